// Feeds arbitrary bytes to the DOCX import: it must answer HTML or a UserError, never crash or hang.
#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "convert/import/docx_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pryn::Bytes bytes(data, data + size);
  try {
    pryn::convert::convertDocxToHtml(bytes);
  } catch (const pryn::UserError&) {
  }
  return 0;
}
