#pragma once
// PNG and JPEG pictures made ready for a PDF: decoded pixels for PNG, the
// untouched stream for JPEG (PDF readers decode it themselves); and JPEG
// encoding for pictures the PDF compression stores smaller.
#include <optional>
#include <vector>

#include "base/files.h"

namespace pryn::pdf {

struct RasterPicture {
  int width = 0;
  int height = 0;
  bool jpeg = false;
  int channels = 0;                 // PNG: 4 (RGBA); JPEG: its components (1, 3 or 4)
  std::vector<std::uint8_t> pixels; // PNG only, rows top to bottom
};

// Answers nothing for bytes that are not a readable PNG (any colour type,
// turned into 8-bit RGBA) or a JPEG whose header can be read. Pictures with
// more than kMaxPicturePixels (base/data_url.h) are refused rather than decoded.
std::optional<RasterPicture> readPngPicture(const Bytes& bytes);
std::optional<RasterPicture> readJpegPicture(const Bytes& bytes);

// A baseline JPEG of 8-bit grey (1 channel) or RGB (3 channels) pixels, rows
// top to bottom, at `quality` (1–100). Empty when the encoder fails.
Bytes encodeJpeg(int width, int height, int channels, const std::vector<std::uint8_t>& pixels, int quality);

}  // namespace pryn::pdf
