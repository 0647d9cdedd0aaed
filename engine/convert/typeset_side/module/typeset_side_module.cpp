// The typeset PDF module (pryn-typeset.so): the call of typeset_side.h made
// with the engine's Pango/Cairo exporter.
#include "convert/export/pdf/typeset_pdf.h"
#include "convert/typeset_side/typeset_side.h"

namespace pryn::convert {
namespace {

class TypesetLibraries final : public TypesetSide {
 public:
  Bytes exportPdf(const Json& document, const doc::PageSettings& settings, const std::string& title) const override {
    return exportTypesetPdf(document, settings, title);
  }
};

}  // namespace
}  // namespace pryn::convert

const pryn::convert::TypesetSide* pryn_typeset_module() {
  static const pryn::convert::TypesetLibraries side;
  return &side;
}
