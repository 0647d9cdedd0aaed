/*
 * Holds the application menu as a table built once on first use and shared read-only afterwards,
 * and converts its cross-platform accelerator strings into GTK's notation. Small builders fill
 * MenuItem for the three kinds: command items carry an id, label and optional accelerator;
 * separators carry only their kind; predefined items carry a shell action and a label. The
 * submenus keep the order File, Edit, View, Format, Review, Window, Help.
 */
#include "core/menu_table.h"

#include <sstream>

#include "base/ascii.h"

namespace pryn::host {
namespace {

// Command items leave action at PredefinedAction::None and unavailableReason empty.
MenuItem command(const char* id, const char* label, const char* accelerator = "") {
  return {MenuItemKind::Command, id, label, accelerator};
}
// The tooltip of a control whose feature arrives in a later version (the page's
// toolbar reads it through tools/shared-messages.mjs); such a menu item sets it
// as its unavailableReason.
constexpr const char* kNotYetAvailable = "Not available yet: this feature arrives in a later version.";

MenuItem separator() { return {MenuItemKind::Separator, "", "", ""}; }
// Predefined items carry no id and no accelerator, only the action and label.
MenuItem predefined(PredefinedAction action, const char* label) {
  return {MenuItemKind::Predefined, "", label, "", action};
}

// Close appears in both File and Window, each time as the predefined CloseWindow action; Cut,
// Copy, Paste and Select All are predefined too and carry no accelerator in this table.
std::vector<Submenu> buildMenu() {
  return {
      {"File",
       {command("file-new", "New", "CmdOrCtrl+N"), command("file-new-template", "New from Template…"),
        command("file-open", "Open…", "CmdOrCtrl+O"), command("file-open-recent", "Open Recent…"), separator(),
        command("file-save", "Save", "CmdOrCtrl+S"), command("file-save-as", "Save As…", "CmdOrCtrl+Shift+S"),
        command("file-export-pdf", "Export PDF…"),
        command("file-export-prynshow", "Export to Pryn Show (.prynshow)…"),
        command("file-print", "Print…", "CmdOrCtrl+P"), separator(), command("file-mail-merge", "Mail Merge…"),
        separator(), predefined(PredefinedAction::CloseWindow, "Close")}},
      {"Edit",
       {command("edit-undo", "Undo", "CmdOrCtrl+Z"), command("edit-redo", "Redo", "CmdOrCtrl+Shift+Z"), separator(),
        predefined(PredefinedAction::Cut, "Cut"), predefined(PredefinedAction::Copy, "Copy"),
        predefined(PredefinedAction::Paste, "Paste"), predefined(PredefinedAction::SelectAll, "Select All"),
        separator(), command("edit-find", "Find…", "CmdOrCtrl+F"),
        command("edit-replace", "Find and Replace…", "CmdOrCtrl+Alt+F"),
        command("edit-paste-plain", "Paste and Match Style", "CmdOrCtrl+Alt+Shift+V")}},
      {"View",
       {command("view-zoom-in", "Zoom In", "CmdOrCtrl+Plus"), command("view-zoom-out", "Zoom Out", "CmdOrCtrl+-"),
        command("view-zoom-0", "Actual Size", "CmdOrCtrl+0"), separator(), command("view-rulers", "Rulers"),
        command("view-focus", "Focus Mode"), separator(), command("view-appearance-light", "Light Appearance"),
        command("view-appearance-dark", "Dark Appearance"), command("view-appearance-system", "System Appearance"),
        separator(), command("view-palette-quendra", "Theme: Quendra"), command("view-palette-warm", "Theme: Warm"),
        command("view-palette-windows", "Theme: Windows"), command("view-palette-mac", "Theme: Mac"),
        command("view-palette-pineapple", "Theme: Pineapple"), command("view-palette-matrix", "Theme: Matrix"),
        command("view-palette-miami", "Theme: Miami")}},
      {"Format",
       {command("format-bold", "Bold", "CmdOrCtrl+B"), command("format-italic", "Italic", "CmdOrCtrl+I"),
        command("format-underline", "Underline", "CmdOrCtrl+U"), separator(), command("format-untable", "Untable…"),
        command("format-avrel-resume", "Avrel Resume")}},
      {"Review",
       {command("review-track-changes", "Track Changes"), command("review-accept-all", "Accept All Changes"),
        command("review-reject-all", "Reject All Changes"), separator(), command("review-compare", "Compare…")}},
      {"Window",
       {predefined(PredefinedAction::Minimize, "Minimize"), predefined(PredefinedAction::Maximize, "Maximize"),
        separator(), predefined(PredefinedAction::CloseWindow, "Close")}},
      {"Help",
       {command("help-tips", "Show Tips"), command("help-account", "Halvex Account…"),
        command("help-about", "About Pryn Write")}},
  };
}

}  // namespace

const std::vector<Submenu>& applicationMenu() {
  // A function-local static is initialised once, safely even if threads race, and lives until
  // exit, so callers may keep the returned reference.
  static const std::vector<Submenu> menu = buildMenu();
  return menu;
}

std::string gtkAccelerator(const std::string& accelerator) {
  if (accelerator.empty()) return {};
  std::string modifiers;
  std::string key;
  // The string is split on every '+', so the plus key must be spelled "Plus"; "CmdOrCtrl++" is
  // rejected by the trailing-'+' check.
  std::stringstream parts(accelerator);
  std::string part;
  std::vector<std::string> tokens;
  while (std::getline(parts, part, '+')) tokens.push_back(part);
  // "CmdOrCtrl+Plus" splits cleanly; a trailing "+" would leave an empty key.
  if (tokens.empty() || accelerator.back() == '+') return {};
  // Every token but the last is a modifier; example: "CmdOrCtrl+Alt+Shift+V" gives
  // "<Control><Alt><Shift>" and then the key "v".
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string& modifier = tokens[i];
    // An unknown modifier name such as "Super" makes the whole accelerator unparseable instead of
    // being dropped.
    if (modifier == "CmdOrCtrl" || modifier == "Ctrl" || modifier == "Control") modifiers += "<Control>";
    else if (modifier == "Shift") modifiers += "<Shift>";
    else if (modifier == "Alt") modifiers += "<Alt>";
    else return {};
  }
  const std::string& last = tokens.back();
  // Only "Plus", "-" and a single letter or digit are understood as keys, so names like "F5" or
  // "Tab" give an empty result; letters are lowered, "N" becoming "n", and "CmdOrCtrl+0" gives
  // "<Control>0".
  if (last == "Plus") key = "plus";
  else if (last == "-") key = "minus";
  else if (last.size() == 1 && isAsciiAlphanumeric(last[0]))
    key = std::string(1, asciiLower(last[0]));
  else return {};
  return modifiers + key;
}

}  // namespace pryn::host
