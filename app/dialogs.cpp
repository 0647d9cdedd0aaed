#include "dialogs.h"

#include <cctype>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"

namespace pryn::host {
namespace {

constexpr const char* kBadFiltersMessage = "The dialog's filters must be a list of {name, extensions}.";

enum class DialogKind { Open, Save };

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogRequest {
  DialogKind kind;
  std::string title;
  std::string defaultName;
  std::vector<FileFilter> filters;
};

// Answers queued by end-to-end tests, and what the page asked for.
struct DialogAutomation {
  bool enabled = false;
  std::deque<json> answers;
  json requests = json::array();
};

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

// "*.[pP][dD][fF]": GTK's patterns are case-sensitive, file names on disk are not always lower case.
std::string caseInsensitivePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

json requestJson(const DialogRequest& request) {
  json filters = json::array();
  for (const FileFilter& filter : request.filters) filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  return {{"kind", request.kind == DialogKind::Open ? "open" : "save"},
          {"title", request.title},
          {"defaultName", request.defaultName},
          {"filters", std::move(filters)}};
}

void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtkFilter, caseInsensitivePattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
}

void showDialog(GtkWindow* parent, const DialogRequest& request, Responder answer) {
  bool open = request.kind == DialogKind::Open;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title.c_str(), parent, open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
      open ? "_Open" : "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  if (!open) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, request.defaultName.c_str());
  }
  addFilters(chooser, request.filters);
  auto* pending = new Responder(std::move(answer));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
                     std::unique_ptr<Responder> respond(static_cast<Responder*>(data));
                     json path = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
                       if (file != nullptr) path = file;
                       g_free(file);
                     }
                     (*respond)(Reply{true, path, {}});
                     g_object_unref(native);
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void runDialog(GtkWindow* parent, DialogAutomation& automation, const DialogRequest& request, Responder answer) {
  if (automation.enabled) {
    automation.requests.push_back(requestJson(request));
    if (!automation.answers.empty()) {
      json path = std::move(automation.answers.front());
      automation.answers.pop_front();
      return answer(Reply{true, std::move(path), {}});
    }
  }
  showDialog(parent, request, std::move(answer));
}

void registerAutomationHooks(CommandChannel& channel, std::shared_ptr<DialogAutomation> automation) {
  channel.add("automation_answer_dialogs", {{"answers", ArgType::Array}}, [automation](const json& args, CommandContext&) {
    for (const json& answer : args.at("answers")) {
      if (!answer.is_string() && !answer.is_null()) throw UserError("Each answer must be a path or null.");
      automation->answers.push_back(answer);
    }
    return json(nullptr);
  });
  channel.add("automation_dialog_requests", {},
              [automation](const json&, CommandContext&) { return automation->requests; });
}

}  // namespace

void registerDialogCommands(CommandChannel& channel, GtkWindow* parent, bool automation) {
  auto state = std::make_shared<DialogAutomation>();
  state->enabled = automation;
  channel.addDeferred("open_dialog", {{"title", ArgType::String}, {"filters", ArgType::Array}},
                      [parent, state](const json& args, CommandContext&, Responder answer) {
                        DialogRequest request{DialogKind::Open, args.at("title").get<std::string>(), "",
                                              filtersFrom(args.at("filters"))};
                        runDialog(parent, *state, request, std::move(answer));
                      });
  channel.addDeferred(
      "save_dialog", {{"title", ArgType::String}, {"defaultName", ArgType::String}, {"filters", ArgType::Array}},
      [parent, state](const json& args, CommandContext&, Responder answer) {
        DialogRequest request{DialogKind::Save, args.at("title").get<std::string>(),
                              args.at("defaultName").get<std::string>(), filtersFrom(args.at("filters"))};
        runDialog(parent, *state, request, std::move(answer));
      });
  if (automation) registerAutomationHooks(channel, state);
}

}  // namespace pryn::host
