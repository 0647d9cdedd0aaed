#pragma once
// Text recognition with Tesseract. Each thread that recognises keeps one
// engine, made on its first page and reused (making one costs far more than
// reading a page). Failures throw UserError with a message for the user:
//   "No image data was provided for OCR."
//   "This image has no readable size for OCR."
//   "OCR failed: {reason}"   (undecodable image, no language data, engine error)
//   "OCR timed out."         (a page took longer than 30 s)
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

// Tesseract's OpenMP threads make a page several times slower on a small
// machine; the limit is read once when the OpenMP runtime loads, so the
// process starts itself again with OMP_THREAD_LIMIT=1 unless it is set.
// Call first thing in main; returns only when the limit is in place (or the
// restart failed, in which case OCR still works, only slower).
void restartWithSingleThreadedOcr(char** argv);

// True when an engine can be made with at least one installed language.
// Probed once per process.
bool ocrAvailable();

// The lines of a picture, in the engine's reading order.
std::vector<OcrLine> recognisePixels(const PixelView& image);

// The lines of an encoded PNG or JPEG picture.
std::vector<OcrLine> recogniseImage(std::span<const std::uint8_t> encoded);

}  // namespace pryn::ocr
