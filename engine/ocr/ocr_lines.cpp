/*
 * Converts a recognised line's pixel box into fractions of the image, with y flipped to count
 * upward from the bottom edge, and serialises the lines as the "lines"/"engine" JSON answer. Key
 * order in each record follows insertion because ordered_json is used.
 */
#include "ocr/ocr_lines.h"

#include <cmath>

namespace pryn::ocr {
namespace {

// JSON has no NaN or infinity, so non-finite values (from a zero image size, for instance) are
// written as null.
nlohmann::ordered_json number(double value) { return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr); }

}  // namespace

OcrLine lineRecord(std::string text, const PixelBox& box, int imageWidth, int imageHeight,
                   std::optional<double> confidence) {
  const double width = imageWidth;
  const double height = imageHeight;
  // Example: a 200×100 image with box left 20, top 10, right 120, bottom 30 gives x 0.1, y 1 − 0.3
  // = 0.7, width 0.5, height 0.2.
  return {std::move(text),
          box.left / width,
          1 - box.bottom / height,
          (box.right - box.left) / width,
          (box.bottom - box.top) / height,
          confidence};
}

nlohmann::ordered_json toJson(const std::vector<OcrLine>& lines) {
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const OcrLine& line : lines) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["text"] = line.text;
    record["x"] = number(line.x);
    record["y"] = number(line.y);
    record["width"] = number(line.width);
    record["height"] = number(line.height);
    if (line.confidence) record["confidence"] = number(*line.confidence);
    records.push_back(std::move(record));
  }
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["lines"] = std::move(records);
  answer["engine"] = "tesseract";
  return answer;
}

}  // namespace pryn::ocr
