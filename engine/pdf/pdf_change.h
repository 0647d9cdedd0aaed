#pragma once
// Internal: loading a PDF for change and saving it, shared by every page
// operation, the marks and the forms (qpdf TUs only, built as C++17).
//
// Loading does not decrypt: a PDF that needs a password to open is refused; one
// with only an owner password (restrictions) opens and keeps its encryption
// when saved.
#include <memory>
#include <string>

// qpdf 11: no PointerHolder in our code; JSON complete before the object
// headers use it.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/JSON.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "base/files.h"

namespace pryn::pdf::detail {

// Throws UserError "This PDF is protected with a password." or "This PDF is
// damaged and cannot be read." (also for a PDF without a readable page tree).
std::unique_ptr<QPDF> openForChange(const Bytes& bytes);

enum class Compression {
  Usual,    // streams compressed, object streams generated
  Smallest, // and every Flate stream recompressed at level 9
};

// Writes the PDF with object streams, after updating the appearances of
// form fields that ask for it (forms.h). Throws UserError "The PDF could not be
// written." when the library fails.
Bytes saveChanged(QPDF& pdf, Compression compression = Compression::Usual);

// The document's /Title as UTF-8, or "".
std::string documentTitle(QPDF& pdf);

}  // namespace pryn::pdf::detail
