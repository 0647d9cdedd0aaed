#pragma once
// The application menu as data: the GTK builder and the tests read the same table.
#include <string>
#include <vector>

namespace pryn::host {

enum class MenuItemKind { Command, Separator, Predefined };

enum class PredefinedAction { None, Cut, Copy, Paste, SelectAll, Minimize, Maximize, CloseWindow };

struct MenuItem {
  MenuItemKind kind;
  std::string id;           // command items only
  std::string label;        // command items: exact; predefined: the shell's label
  std::string accelerator;  // cross-platform form, "CmdOrCtrl+N"; empty for none
  PredefinedAction action = PredefinedAction::None;
  // Set while the item's feature has not landed: the item is disabled and this is its tooltip.
  std::string unavailableReason = {};
};

struct Submenu {
  std::string title;
  std::vector<MenuItem> items;
};

// File, Edit, View, Format, Review, Window, Help, in order.
const std::vector<Submenu>& applicationMenu();

// "CmdOrCtrl+Shift+S" → "<Control><Shift>s" for GTK; empty when unparseable.
std::string gtkAccelerator(const std::string& accelerator);

}  // namespace pryn::host
