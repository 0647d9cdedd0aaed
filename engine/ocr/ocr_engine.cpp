#include "ocr/ocr_engine.h"

#include <cstdlib>

#include "base/module_loader.h"
#include "ocr/ocr_module.h"

// Linked in by tests and tools; otherwise the module is loaded.
#pragma weak pryn_ocr_module

namespace pryn::ocr {
namespace {

const OcrModule& engine() {
  static const OcrModule& module = []() -> const OcrModule& {
    // Tesseract's OpenMP threads make a page several times slower on a small
    // machine. The runtime reads the limit once, when it loads: that is with
    // the module, so it is set just before (a limit the user set is kept).
    setenv("OMP_THREAD_LIMIT", "1", 0);
    return moduleInterface(&pryn_ocr_module, "pryn-ocr.so", "pryn_ocr_module");
  }();
  return module;
}

}  // namespace

bool ocrAvailable() {
  try {
    return engine().available();
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<OcrLine> recognisePixels(const PixelView& image) { return engine().recognisePixels(image); }

std::vector<OcrLine> recogniseImage(std::span<const std::uint8_t> encoded) {
  return engine().recogniseImage(encoded);
}

}  // namespace pryn::ocr
