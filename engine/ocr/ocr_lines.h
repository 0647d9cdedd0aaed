#pragma once
// Recognised lines as the host and `pryn ocr` answer them: geometry as
// fractions of the image, y measured upward from the image's bottom edge.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pryn::ocr {

// A line's box in image pixels (origin top-left, y downward).
struct PixelBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

struct OcrLine {
  std::string text;  // as the engine gives it
  double x = 0;      // left edge ÷ image width
  double y = 0;      // 1 − bottom ÷ image height
  double width = 0;
  double height = 0;
  std::optional<double> confidence;  // 0 to 1, when the engine supplies one
};

// The record of a line whose box is `box` in an image of width × height
// pixels. Values that come out non-finite stay so; toJson writes them as null.
OcrLine lineRecord(std::string text, const PixelBox& box, int imageWidth, int imageHeight,
                   std::optional<double> confidence = std::nullopt);

// {"lines": [{text, x, y, width, height[, confidence]} …], "engine": "tesseract"}
nlohmann::ordered_json toJson(const std::vector<OcrLine>& lines);

}  // namespace pryn::ocr
