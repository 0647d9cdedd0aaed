#pragma once
// The PDF rebuild as the dispatcher uses it by default.
#include "convert/import/import_dispatcher.h"

namespace pryn::convert {

// Rebuilds PDF bytes into document HTML. Throws UserError when the PDF cannot be read.
RebuiltPdf rebuildPdfForImport(const Bytes& pdf);

}  // namespace pryn::convert
