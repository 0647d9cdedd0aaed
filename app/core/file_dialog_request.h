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
  std::string folder;  // save only: the folder the dialog starts in, empty for the dialog's own choice
  bool multiple = false;  // open only: several files chosen at once, answered as a list of paths
};

// open_dialog {title, filters, multiple?} and save_dialog {title, defaultName, filters,
// folder?}. A malformed filter list fails with "The dialog's filters must be a
// list of {name, extensions}.".
FileDialogRequest fileDialogRequestFrom(DialogKind kind, const json& args);
// {kind: "open" | "save", title, defaultName, filters, folder, multiple (only when true)}, as the automation hook reports it.
json requestJson(const FileDialogRequest& request);

// The path a save dialog answers, so that its extension and the file type
// agree: a typed extension that one of the filters lists is kept (the name
// the user typed wins over the filter left selected); otherwise the selected
// filter's first extension is appended. Compared ignoring letter case.
// `selectedFilter` out of range counts as the first filter; no filters, no change.
std::string savedPathFor(const std::string& chosen, const std::vector<FileFilter>& filters, std::size_t selectedFilter);

// Answers queued by end-to-end tests (only with --automation), and what the page asked for.
struct DialogAutomation {
  bool enabled = false;
  std::deque<json> answers;
  json requests = json::array();

  // Records the request; answers true with `path` set when a queued answer stands in for the dialog.
  bool answer(const FileDialogRequest& request, json& path);
  // Queues answers: a path, a list of paths (a dialog choosing several; a
  // single path answers such a dialog as a list of one), null, or {path, filter} naming the filter the
  // person picked (a save answer then goes through savedPathFor, as a real
  // dialog's does). Anything else fails with "Each answer must be a path, a list of paths or null.".
  void queue(const json& answers);
};

}  // namespace pryn::host
