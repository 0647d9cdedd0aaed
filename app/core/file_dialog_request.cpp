#include "core/file_dialog_request.h"

#include "base/errors.h"

namespace pryn::host {
namespace {

constexpr const char* kBadFiltersMessage = "The dialog's filters must be a list of {name, extensions}.";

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
  std::string defaultName = kind == DialogKind::Save ? args.at("defaultName").get<std::string>() : "";
  return {kind, args.at("title").get<std::string>(), std::move(defaultName), filtersFrom(args.at("filters"))};
}

json requestJson(const FileDialogRequest& request) {
  json filters = json::array();
  for (const FileFilter& filter : request.filters) filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  return {{"kind", request.kind == DialogKind::Open ? "open" : "save"},
          {"title", request.title},
          {"defaultName", request.defaultName},
          {"filters", std::move(filters)}};
}

bool DialogAutomation::answer(const FileDialogRequest& request, json& path) {
  if (!enabled) return false;
  requests.push_back(requestJson(request));
  if (answers.empty()) return false;
  path = std::move(answers.front());
  answers.pop_front();
  return true;
}

void DialogAutomation::queue(const json& given) {
  for (const json& answer : given) {
    if (!answer.is_string() && !answer.is_null()) throw UserError("Each answer must be a path or null.");
    answers.push_back(answer);
  }
}

}  // namespace pryn::host
