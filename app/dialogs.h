#pragma once
// The native file dialogs behind open_dialog and save_dialog (see
// core/command_table.cpp): one file, no folders; the save dialog asks before
// replacing an existing file. Filter extensions match without regard to case;
// the first filter is selected. The dialogs are modal to the window but do not
// hold the main loop: `answer` gets the chosen path, or null when cancelled.
#include <gtk/gtk.h>

#include "core/command_channel.h"
#include "core/file_dialog_request.h"

namespace pryn::host {

void showFileDialog(GtkWindow* parent, const FileDialogRequest& request, Responder answer);

}  // namespace pryn::host
