#pragma once
// The typeset PDF export (the page view's look, fonts embedded), made with
// Pango and Cairo in the module pryn-typeset.so, loaded on the first call of
// typesetSide(): commands that never write such a PDF do not load those
// libraries. The call keeps the contract and messages of exportTypesetPdf.
#include <string>

#include "base/files.h"
#include "convert/export/node_json.h"
#include "doc/page_settings.h"

namespace pryn::convert {

class TypesetSide {
 public:
  // exportTypesetPdf
  virtual Bytes exportPdf(const Json& document, const doc::PageSettings& settings, const std::string& title) const = 0;

 protected:
  ~TypesetSide() = default;
};

// Loads the module on the first call; throws the module loader's UserError
// when it is missing.
const TypesetSide& typesetSide();

}  // namespace pryn::convert

// The module's entry, the one symbol pryn-typeset.so exports.
extern "C" const pryn::convert::TypesetSide* pryn_typeset_module();
