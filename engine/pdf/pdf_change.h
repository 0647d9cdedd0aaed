#pragma once
// Internal: loading a PDF for change and saving it, shared by every page
// operation, the marks and the forms (qpdf TUs only, built as C++17).
//
// Loading does not decrypt: a PDF that needs a password to open is refused; one
// with only an owner password (restrictions) opens and keeps its encryption
// when saved.
#include <filesystem>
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

// Throws UserError "This PDF is protected with a password.", "This PDF is
// damaged and cannot be read." or "This PDF has no pages.". The bytes must
// outlive the answer (they are read in place).
std::unique_ptr<QPDF> openForChange(const Bytes& bytes);

// As openForChange, reading the file as the writer needs it rather than all
// at once. The file must stay unchanged until the PDF is written.
std::unique_ptr<QPDF> openFileForChange(const std::filesystem::path& path);

enum class Compression {
  Usual,    // streams compressed, object streams generated
  Smallest, // and every Flate stream recompressed at level 9
};

// Writes the PDF with object streams, after updating the appearances of
// form fields that ask for it (field_appearance.h). `sizeHint` (the input's
// size) saves regrowing the output. Throws UserError "The PDF could not be
// written." when the library fails.
Bytes saveChanged(QPDF& pdf, std::size_t sizeHint, Compression compression = Compression::Usual);

// As saveChanged, into an open file descriptor; answers the bytes written.
// Failing writes throw std::system_error.
std::size_t saveChangedTo(QPDF& pdf, int fd, Compression compression);

// An image XObject of 8-bit samples in `colourSpace` ("/DeviceRGB", …): `data`
// raw (compressed when written) or, with `jpeg`, a JPEG kept as it is.
QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const std::string& colourSpace,
                             const std::string& data, bool jpeg);

}  // namespace pryn::pdf::detail
