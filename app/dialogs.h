#pragma once
// The native file dialogs the page asks for:
// - open_dialog {title, filters} → the chosen path, or null when cancelled
//   (one file, no folders);
// - save_dialog {title, defaultName, filters} → the chosen path, or null; the
//   dialog asks before replacing an existing file.
// filters: [{name, extensions: ["pdf", …]}], extensions without the dot and
// matched without regard to case; the first filter is selected. A malformed
// filter list fails with "The dialog's filters must be a list of {name,
// extensions}.". The dialogs are modal to the window but do not hold the
// main loop: the command answers when the user closes the dialog.
//
// With automation on, two test hooks are added: automation_answer_dialogs
// {answers: [path or null, …]} queues answers that the next dialogs give
// without showing (in order), and automation_dialog_requests answers every
// request so far as {kind: "open" | "save", title, defaultName, filters}.
#include <gtk/gtk.h>

#include "core/command_channel.h"

namespace pryn::host {

void registerDialogCommands(CommandChannel& channel, GtkWindow* parent, bool automation);

}  // namespace pryn::host
