#pragma once
// Text recognition with Tesseract, in a module loaded on the first call (see
// ocr_module.h). Each thread that recognises keeps one engine, made on its
// first page and reused (making one costs far more than reading a page).
// Failures throw UserError with a message for the user:
//   "No image data was provided for OCR."
//   "This image has no readable size for OCR."
//   "OCR failed: {reason}"   (undecodable image, no language data, engine error)
//   "OCR timed out."         (a page took longer than 30 s)
//   the module loader's message when pryn-ocr.so is missing
#include <cstdint>
#include <span>
#include <vector>

#include "ocr/ocr_lines.h"

namespace pryn::ocr {

// Pixels of 1 (grey), 3 (RGB) or 4 (RGBA) bytes, rows top to bottom.
struct PixelView {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 3;
  std::span<const std::uint8_t> pixels;
};

// True when an engine can be made with at least one installed language.
// Probed once per process; false when the module is missing.
bool ocrAvailable();

// The lines of a picture, in the engine's reading order.
std::vector<OcrLine> recognisePixels(const PixelView& image);

// The lines of an encoded PNG or JPEG picture.
std::vector<OcrLine> recogniseImage(std::span<const std::uint8_t> encoded);

}  // namespace pryn::ocr
