#include "dialogs.h"

#include <cctype>
#include <memory>
#include <string>

namespace pryn::host {
namespace {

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

}  // namespace

void showFileDialog(GtkWindow* parent, const FileDialogRequest& request, Responder answer) {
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

}  // namespace pryn::host
