/*
 * Converts a JSON list of marks into Mark values. Helpers read each key: a missing or null key
 * gives its default, and a value of the wrong type throws UserError naming the key, which ends the
 * whole conversion.
 */
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "pdf/pdf_marks.h"

namespace pryn::pdf {
namespace {

using nlohmann::json;

double number(const json& object, const char* key, double fallback = 0) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return fallback;
  // A quoted number such as "12" is rejected, not parsed.
  if (!found->is_number()) throw UserError(std::string("The marks are not valid: ") + key + " must be a number.");
  return found->get<double>();
}

std::string text(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return "";
  if (!found->is_string()) throw UserError(std::string("The marks are not valid: ") + key + " must be text.");
  return found->get<std::string>();
}

const json& list(const json& object, const char* key) {
  // A shared empty array is returned by reference, so an absent list iterates nothing.
  static const json empty = json::array();
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return empty;
  if (!found->is_array()) throw UserError(std::string("The marks are not valid: ") + key + " must be a list.");
  return *found;
}

MarkPoint pointFrom(const json& point) {
  if (!point.is_object()) throw UserError("The marks are not valid: a path point must be {x, y}.");
  return MarkPoint{number(point, "x"), number(point, "y")};
}

Mark markFrom(const json& object) {
  if (!object.is_object()) throw UserError("The marks are not valid: each mark must be an object.");
  Mark mark;
  mark.type = text(object, "type");
  double page = number(object, "page", -1);
  // A missing page reads -1; negatives and values from 1e9 up also become -1, and fractions
  // truncate, so 2.7 gives page 2.
  mark.page = page >= 0 && page < 1e9 ? static_cast<int>(page) : -1;
  mark.color = text(object, "color");
  for (const json& rect : list(object, "rects")) {
    if (!rect.is_object()) throw UserError("The marks are not valid: a rectangle must be {x, y, width, height}.");
    mark.rects.push_back(MarkRect{number(rect, "x"), number(rect, "y"), number(rect, "width"), number(rect, "height")});
  }
  mark.x = number(object, "x");
  mark.y = number(object, "y");
  mark.text = text(object, "text");
  // Text size defaults to 12 when absent.
  mark.size = number(object, "size", 12);
  mark.width = number(object, "width");
  mark.height = number(object, "height");
  for (const json& path : list(object, "paths")) {
    if (!path.is_array()) throw UserError("The marks are not valid: a path must be a list of points.");
    // The path is added before its points, so an empty point list still yields an empty path.
    std::vector<MarkPoint>& points = mark.paths.emplace_back();
    // Each point must be an object; a missing x or y reads as 0.
    for (const json& point : path) points.push_back(pointFrom(point));
  }
  mark.dataUrl = text(object, "dataUrl");
  return mark;
}

}  // namespace

std::vector<Mark> marksFromJson(const json& marks) {
  if (!marks.is_array()) throw UserError("The marks are not valid: expected a list of marks.");
  std::vector<Mark> result;
  // Marks keep their input order.
  for (const json& mark : marks) result.push_back(markFrom(mark));
  return result;
}

}  // namespace pryn::pdf
