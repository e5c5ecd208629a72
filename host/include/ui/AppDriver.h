#pragma once
// Driver steps on the application: menus and actions, the front document and
// selections, as a user takes them (see "The UI driver and pictures" in
// host/README.md). Each step ends with the host's idle turn.

#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "ITableModel.h"
#include "UIDRef.h"

namespace zhost::ui {
// A menu item as shown: its action, text (translated), shortcut and state.
struct MenuItemState {
  ActionID action;
  std::string text;
  std::string shortcut;  // in "DefaultContext", empty when none
  bool enabled = false;
  bool checked = false;
};

class ZHOST_API AppDriver {
 public:
  // Shows a menu: rebuilds its dynamic menus, then asks the components for
  // its items' states. Answers "" or why not ("no menu Main:X").
  static std::string showMenu(const std::string& menuPath, std::vector<MenuItemState>* items);
  // Chooses an action (from a menu or by its shortcut) in the active context;
  // an unknown or disabled action is refused ("action 0xA7B05 is disabled").
  static std::string chooseAction(ActionID action, IPMUnknown* widget = nil);
  // The item of a menu with the text, as shown.
  static std::string chooseMenuItem(const std::string& menuPath, const std::string& text);
  static std::string bringToFront(IDataBase* document);
  static std::string selectPageItems(const UIDList& items);
  static std::string selectText(const UIDRef& story, int32 start, int32 end);
  static std::string selectTableCells(const UIDRef& table, const GridArea& cells);
};
}  // namespace zhost::ui
