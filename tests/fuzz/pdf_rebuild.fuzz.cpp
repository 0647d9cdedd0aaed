// Fuzzes the PDF rebuild on whole PDFs, through the parser. The assembly's
// layout rules have their own target (rebuild_assembly), so that mutations
// here are spent on PDFs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/errors.h"
#include "convert/rebuild/pdf_rebuild.h"

// The system PDF library is not instrumented and keeps some caches for the
// process's life; those are not our leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Scanned pages are rendered this small: filling and compressing the pixels
// of a full-scale rendering took most of each input's time.
constexpr double kFuzzRenderingScale = 0.1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    pryn::rebuild::openPdfBytes(std::span(data, size), kFuzzRenderingScale);
  } catch (const pryn::UserError&) {
    // Unreadable PDFs are reported, which is what we want.
  }
  return 0;
}
