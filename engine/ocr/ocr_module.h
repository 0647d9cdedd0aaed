#pragma once
// What the OCR module (pryn-ocr.so, engine/ocr/tesseract) offers the
// functions of ocr_engine.h, which load it on first use. Only that module
// links Tesseract and Leptonica, and with them the OpenMP runtime.
#include "ocr/ocr_engine.h"

namespace pryn::ocr {

class OcrModule {
 public:
  virtual bool available() const = 0;
  virtual std::vector<OcrLine> recognisePixels(const PixelView& image) const = 0;
  virtual std::vector<OcrLine> recogniseImage(std::span<const std::uint8_t> encoded) const = 0;

 protected:
  ~OcrModule() = default;
};

}  // namespace pryn::ocr

// The module's entry, the one symbol pryn-ocr.so exports.
extern "C" const pryn::ocr::OcrModule* pryn_ocr_module();
