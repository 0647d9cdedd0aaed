/*
 * Shows GTK's native file chooser for a FileDialogRequest and answers the page's command when the
 * person responds. showFileDialog configures the chooser (mode, multiple selection, start folder,
 * default name, case-insensitive filters) and puts a copy of the request, the responder and the
 * parent into a heap PendingDialog that the response callback takes over. The callback builds the
 * reply: null on cancel, a list of paths for multiple selection, otherwise one path, which for
 * saves goes through savedPathFor and may ask about replacing an existing file.
 */
#include "dialogs.h"

#include <memory>
#include <string>

#include "base/ascii.h"

namespace pryn::host {
namespace {

// "*.[pP][dD][fF]": GTK's patterns are case-sensitive, file names on disk are not always lower case.
std::string caseInsensitivePattern(const std::string& extension) {
  // Example: "tar.gz" becomes "*.[tT][aA][rR].[gG][zZ]"; glob characters are bracketed, so "[?]"
  // matches only a literal question mark.
  std::string pattern = "*.";
  for (char c : extension) {
    if (isAsciiLetter(c)) {
      pattern += '[';
      pattern += asciiLower(c);
      pattern += asciiUpper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    // The filter's name is what gtk_file_chooser_get_filter reports back later, which is how
    // chosenPath finds the request's filter.
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtkFilter, caseInsensitivePattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
}

struct PendingDialog {
  FileDialogRequest request;
  Responder answer;
  GtkWindow* parent;
};

// The dialog asked about replacing the name as typed; a name that got its
// extension afterwards is asked about here.
bool mayReplace(GtkWindow* parent, const std::string& path) {
  // When the amended path does not exist there is nothing to confirm.
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return true;
  gchar* name = g_path_get_basename(path.c_str());
  GtkWidget* ask = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                          "A file named \u201C%s\u201D already exists. Do you want to replace it?", name);
  g_free(name);
  gtk_dialog_add_buttons(GTK_DIALOG(ask), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT, nullptr);
  // gtk_dialog_run blocks in a nested main loop until the person answers; closing the box counts
  // as not replacing.
  bool replace = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(ask);
  return replace;
}

// A save answer's extension follows the file type (savedPathFor); an open
// answer is the file chosen. Null when the person declines to replace a file.
json chosenPath(const PendingDialog& pending, GtkFileChooser* chooser, const char* file) {
  if (pending.request.kind == DialogKind::Open) return file;
  std::size_t selected = 0;
  // No active filter or a null name leaves selected at 0; a name not in the request leaves it past
  // the end, which savedPathFor treats as the first filter.
  if (GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser)) {
    const char* name = gtk_file_filter_get_name(filter);
    const auto& filters = pending.request.filters;
    while (selected < filters.size() && name != nullptr && filters[selected].name != name) ++selected;
  }
  std::string path = savedPathFor(file, pending.request.filters, selected);
  // The chooser's own overwrite question only saw the name as typed, so a path that gained an
  // extension is asked about again; declining gives null, the same answer as cancelling.
  if (path != file && !mayReplace(pending.parent, path)) return nullptr;
  return path;
}

// The files chosen in a dialog that allows several, in the dialog's order.
json chosenPaths(GtkFileChooser* chooser) {
  json paths = json::array();
  // The list and its strings belong to the caller and are freed right after being copied into the
  // JSON.
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = files; item != nullptr; item = item->next) paths.push_back(static_cast<const char*>(item->data));
  g_slist_free_full(files, g_free);
  return paths;
}

}  // namespace

void showFileDialog(GtkWindow* parent, const FileDialogRequest& request, Responder answer) {
  bool open = request.kind == DialogKind::Open;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title.c_str(), parent, open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
      open ? "_Open" : "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple ? TRUE : FALSE);
  if (!open) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    gtk_file_chooser_set_current_name(chooser, request.defaultName.c_str());
  }
  addFilters(chooser, request.filters);
  // The callback takes ownership through unique_ptr and frees it; the request is copied in because
  // only a reference was passed.
  auto* pending = new PendingDialog{request, std::move(answer), parent};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
                     std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
                     json path = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
                       if (pending->request.multiple) {
                         path = chosenPaths(chooser);
                       } else {
                         gchar* file = gtk_file_chooser_get_filename(chooser);
                         if (file != nullptr) path = chosenPath(*pending, chooser, file);
                         g_free(file);
                       }
                     }
                     // A cancelled or closed dialog still replies, with a null path, so the page's
                     // command completes instead of waiting.
                     pending->answer(Reply{true, path, {}});
                     // Drops the reference from gtk_file_chooser_native_new, ending the dialog
                     // after its response.
                     g_object_unref(native);
                   }),
                   pending);
  // Returns at once; the answer arrives later through the response callback.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace pryn::host
