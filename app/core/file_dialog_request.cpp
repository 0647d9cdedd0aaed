/*
 * Turns a dialog command's JSON arguments into a FileDialogRequest, settles the extension of a
 * saved path against the filters, and stands in for the dialog in end-to-end tests. Tests fill the
 * answer queue through queue(), which checks each answer's shape. answer() then records every
 * request as JSON through requestJson and consumes one queued answer per dialog, in order. A save
 * answer given as {path, filter} runs through savedPathFor, the rule the real dialog also applies.
 */
#include <algorithm>

#include "core/file_dialog_request.h"

#include "base/ascii.h"
#include "base/errors.h"

namespace pryn::host {
namespace {

constexpr const char* kBadFiltersMessage = "The dialog's filters must be a list of {name, extensions}.";

// Each entry must be {name: string, extensions: [string, ...]}; the first bad entry or extension
// aborts the whole list with the same UserError, and an empty list gives no filters.
std::vector<FileFilter> filtersFrom(const json& given) {
  std::vector<FileFilter> filters;
  for (const json& entry : given) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("extensions") ||
        !entry["extensions"].is_array()) {
      throw UserError(kBadFiltersMessage);
    }
    FileFilter filter{entry["name"].get<std::string>(), {}};
    for (const json& extension : entry["extensions"]) {
      if (!extension.is_string()) throw UserError(kBadFiltersMessage);
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

FileDialogRequest fileDialogRequestFrom(DialogKind kind, const json& args) {
  bool save = kind == DialogKind::Save;
  // Only save dialogs require defaultName, and at() throws when it is missing; title and filters
  // are required for both kinds, while folder and multiple fall back to empty and false when
  // absent or of the wrong type.
  std::string defaultName = save ? args.at("defaultName").get<std::string>() : "";
  std::string folder = save && args.contains("folder") && args["folder"].is_string() ? args["folder"].get<std::string>() : "";
  bool multiple = !save && args.contains("multiple") && args["multiple"].is_boolean() && args["multiple"].get<bool>();
  return {kind, args.at("title").get<std::string>(), std::move(defaultName), filtersFrom(args.at("filters")),
          std::move(folder), multiple};
}

std::string savedPathFor(const std::string& chosen, const std::vector<FileFilter>& filters, std::size_t selectedFilter) {
  if (filters.empty()) return chosen;
  std::size_t slash = chosen.find_last_of('/');
  std::size_t dot = chosen.find_last_of('.');
  // The dot counts only when it lies in the last path segment and is not that segment's first
  // character, so "/a/.profile" and "/a.b/name" have no typed extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    std::string typed = asciiLowered(chosen.substr(dot + 1));
    for (const FileFilter& filter : filters) {
      for (const std::string& extension : filter.extensions) {
        if (asciiLowered(extension) == typed) return chosen;
      }
    }
  }
  // Example: filters [PDF: pdf] and [Text: txt] with selected 1 turn "/tmp/report" into
  // "/tmp/report.txt", while "/tmp/report.PDF" stays as typed because pdf is listed.
  const FileFilter& selected = filters[selectedFilter < filters.size() ? selectedFilter : 0];
  return selected.extensions.empty() ? chosen : chosen + "." + selected.extensions.front();
}

json requestJson(const FileDialogRequest& request) {
  json filters = json::array();
  for (const FileFilter& filter : request.filters) filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  json described = {{"kind", request.kind == DialogKind::Open ? "open" : "save"},
                    {"title", request.title},
                    {"defaultName", request.defaultName},
                    {"filters", std::move(filters)},
                    {"folder", request.folder}};
  // The key appears only when true, so requests for a single file and every save request carry no
  // multiple key.
  if (request.multiple) described["multiple"] = true;
  return described;
}

bool DialogAutomation::answer(const FileDialogRequest& request, json& path) {
  // Without automation nothing is recorded.
  if (!enabled) return false;
  requests.push_back(requestJson(request));
  // The request is recorded even when no answer is queued; false then means no answer stood in.
  if (answers.empty()) return false;
  json given = std::move(answers.front());
  answers.pop_front();
  if (!given.is_object()) {
    // A plain string answering a dialog that allows several files becomes a one-item list; null,
    // lists and other strings pass through unchanged.
    path = request.multiple && given.is_string() ? json::array({std::move(given)}) : std::move(given);
    return true;
  }
  std::string filter = given["filter"].get<std::string>();
  std::size_t selected = 0;
  while (selected < request.filters.size() && request.filters[selected].name != filter) ++selected;
  std::string chosen = given["path"].get<std::string>();
  // Open answers are used exactly as queued; only save answers have their extension settled.
  path = request.kind == DialogKind::Save ? savedPathFor(chosen, request.filters, selected) : chosen;
  return true;
}

void DialogAutomation::queue(const json& given) {
  for (const json& answer : given) {
    bool picked = answer.is_object() && answer.contains("path") && answer["path"].is_string() &&
                  answer.contains("filter") && answer["filter"].is_string();
    bool several = answer.is_array() && std::all_of(answer.begin(), answer.end(), [](const json& item) { return item.is_string(); });
    // A {path, filter} object lacking either string, or a list holding a non-string, is rejected
    // here so answer() can read its fields unchecked; answers queued before the bad one stay
    // queued.
    if (!answer.is_string() && !answer.is_null() && !picked && !several) {
      throw UserError("Each answer must be a path, a list of paths or null.");
    }
    answers.push_back(answer);
  }
}

}  // namespace pryn::host
