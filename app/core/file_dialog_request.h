#pragma once
// What the page asks of a native file dialog, read from a command's arguments,
// and the answers end-to-end tests queue in place of a person.
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pryn::host {

using nlohmann::json;

enum class DialogKind { Open, Save };

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct FileDialogRequest {
  DialogKind kind;
  std::string title;
  std::string defaultName;
  std::vector<FileFilter> filters;
};

// open_dialog {title, filters} and save_dialog {title, defaultName, filters}.
// A malformed filter list fails with "The dialog's filters must be a list of
// {name, extensions}.".
FileDialogRequest fileDialogRequestFrom(DialogKind kind, const json& args);
// {kind: "open" | "save", title, defaultName, filters}, as the automation hook reports it.
json requestJson(const FileDialogRequest& request);

// Answers queued by end-to-end tests (only with --automation), and what the page asked for.
struct DialogAutomation {
  bool enabled = false;
  std::deque<json> answers;
  json requests = json::array();

  // Records the request; answers true with `path` set when a queued answer stands in for the dialog.
  bool answer(const FileDialogRequest& request, json& path);
  // Queues answers (each a path or null); anything else fails with "Each answer must be a path or null.".
  void queue(const json& answers);
};

}  // namespace pryn::host
