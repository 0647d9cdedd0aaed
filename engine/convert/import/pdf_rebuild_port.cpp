#include "convert/import/pdf_rebuild_port.h"

#include "base/errors.h"

namespace pryn::convert {

// The rebuild module is wired in here once it lands; until then PDF imports
// need ImportOptions::openPdf.
RebuiltPdf rebuildPdfForImport(const Bytes&) {
  throw UserError("Rebuilding PDF files as documents is not available in this build.");
}

}  // namespace pryn::convert
