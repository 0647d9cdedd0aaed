/*
 * Turns each submenu of the application menu table into a GTK menu under a titled entry of the
 * bar, with one widget per item. Every menu and item shares one accelerator group added to the
 * window. Activating an item calls the command callback with the item's id, or the predefined
 * callback with its action.
 */
#include "menu_bar.h"

namespace pryn::host {
namespace {

// Holds the callbacks and the item by address, so both must outlive the menu widgets that use
// them.
struct ItemData {
  const MenuCallbacks* callbacks;
  const MenuItem* item;
};

void onActivate(GtkMenuItem*, gpointer data) {
  auto* itemData = static_cast<ItemData*>(data);
  if (itemData->item->kind == MenuItemKind::Command) itemData->callbacks->command(itemData->item->id);
  else itemData->callbacks->predefined(itemData->item->action);
}

GtkWidget* buildItem(const MenuItem& item, const MenuCallbacks& callbacks, GtkAccelGroup* accelerators) {
  if (item.kind == MenuItemKind::Separator) return gtk_separator_menu_item_new();
  GtkWidget* widget = gtk_menu_item_new_with_label(item.label.c_str());
  std::string accelerator = gtkAccelerator(item.accelerator);
  if (!accelerator.empty()) {
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
    // A string gtk_accelerator_parse cannot read leaves key at 0, and the item then gets no
    // shortcut.
    if (key != 0) gtk_widget_add_accelerator(widget, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
  }
  // An item with a reason is shown greyed out, with the reason as its tooltip.
  if (!item.unavailableReason.empty()) {
    gtk_widget_set_sensitive(widget, FALSE);
    gtk_widget_set_tooltip_text(widget, item.unavailableReason.c_str());
  }
  // Each item owns its ItemData; the destroy notify deletes it when the signal handler is dropped
  // with the widget.
  auto* data = new ItemData{&callbacks, &item};
  g_signal_connect_data(widget, "activate", G_CALLBACK(onActivate), data,
                        [](gpointer p, GClosure*) { delete static_cast<ItemData*>(p); }, GConnectFlags(0));
  return widget;
}

}  // namespace

GtkWidget* buildMenuBar(GtkWindow* window, const MenuCallbacks& callbacks) {
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accelerators);
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Submenu& submenu : applicationMenu()) {
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
    for (const MenuItem& item : submenu.items) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), buildItem(item, callbacks, accelerators));
    }
    GtkWidget* title = gtk_menu_item_new_with_label(submenu.title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
  }
  // The window keeps its own reference from gtk_window_add_accel_group, so dropping this one
  // leaves the group alive.
  g_object_unref(accelerators);
  return bar;
}

}  // namespace pryn::host
