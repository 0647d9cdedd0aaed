#include "convert/pdf_side/pdf_side.h"

#include "base/module_loader.h"

// Linked in by tests and tools; otherwise the module is loaded.
#pragma weak pryn_pdf_module

namespace pryn::convert {

const PdfSide& pdfSide() {
  static const PdfSide& side = moduleInterface(&pryn_pdf_module, "pryn-pdf.so", "pryn_pdf_module");
  return side;
}

}  // namespace pryn::convert
