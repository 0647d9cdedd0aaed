#pragma once
// Builds the GTK menu bar from the menu table (core/menu_table.h).
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "core/menu_table.h"

namespace pryn::host {

struct MenuCallbacks {
  std::function<void(const std::string& id)> command;
  std::function<void(PredefinedAction action)> predefined;
};

// The menu bar with its accelerators attached to `window`.
GtkWidget* buildMenuBar(GtkWindow* window, const MenuCallbacks& callbacks);

}  // namespace pryn::host
