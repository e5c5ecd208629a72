// Driver steps on menus, actions, the front document and selections, and
// pictures of menus.

#include "ui/AppDriver.h"

#include <algorithm>
#include <cstdio>

#include "AppInternal.h"
#include "ui/Menus.h"
#include "ui/MenuSnapshot.h"
#include "ui/Scheduler.h"

namespace zhost::ui {
namespace {
std::string hexAction(ActionID action) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", action.Get());
  return text;
}

std::string translated(PMString text) {
  text.Translate();
  return text.GetUTF8String();
}

// The step's own result, after the host's idle turn.
std::string finish(std::string failure) {
  idle();
  return failure;
}

IActiveContext* context() { return activeContext(); }

InterfacePtr<IActionManager> actionManager() {
  return InterfacePtr<IActionManager>(GetExecutionContextSession(), PMIID(IActionManager::kDefaultIID));
}

std::string shortcutOf(ActionID action) {
  InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), PMIID(IShortcutManager::kDefaultIID));
  VirtualKey key = kVirtualNullKey;
  int16 modifiers = 0;
  PMString where;
  for (int32 n = 0; shortcuts && shortcuts->GetNthShortcutForAction(action, n, &key, &modifiers, &where); ++n)
    if (where.GetUTF8String() == kDefaultShortcutContext) return ShortcutUtils::CreateShortcutString(key, modifiers).GetUTF8String();
  return "";
}

// The menu's items as shown, without the idle turn.
std::string show(const std::string& menuPath, std::vector<MenuItemState>* items) {
  InterfacePtr<IMenuManager> menus(GetExecutionContextSession(), PMIID(IMenuManager::kDefaultIID));
  InterfacePtr<IActionManager> actions = actionManager();
  if (!menus || !actions) return "the host has no menus";
  const PMString path(menuPath.c_str(), PMString::kDontTranslateDuringCall);
  if (menus->GetMenuActions(path).empty() && menus->GetSubMenus(path).empty()) return "no menu " + menuPath;
  // Dynamic menus first, so that the states cover what they add.
  for (ActionID action : menus->GetMenuActions(path)) {
    if (!actions->IsDynamicMenuAction(action)) continue;
    InterfacePtr<IDynamicMenu> dynamic(componentBoss(actions->GetActionComponentClass(action)),
                                       PMIID(IDynamicMenu::kDefaultIID));
    if (dynamic) dynamic->RebuildMenu(action, nil);
  }
  ActionStateList states(menus->GetMenuActions(path));
  actions->UpdateActionStates(context(), &states);
  if (!items) return "";
  items->clear();
  for (const ActionStateList::Entry& e : states.entries()) {
    MenuItemState item;
    item.action = e.action;
    item.text = translated(e.name.empty() ? actions->GetActionName(e.action) : e.name);
    item.shortcut = shortcutOf(e.action);
    item.enabled = (e.state & kEnabledAction) != 0;
    item.checked = (e.state & kSelectedAction) != 0;
    items->push_back(std::move(item));
  }
  return "";
}

std::string choose(ActionID action, IPMUnknown* widget) {
  InterfacePtr<IActionManager> actions = actionManager();
  if (!actions) return "the host has no actions";
  switch (actions->PerformAction(context(), action, kInvalidMousePoint, widget)) {
    case kSuccess:
      return "";
    case kActionDisabledError:
      return "action " + hexAction(action) + " is disabled";
    default:
      return "no action " + hexAction(action);
  }
}
}  // namespace

std::string AppDriver::showMenu(const std::string& menuPath, std::vector<MenuItemState>* items) {
  return finish(show(menuPath, items));
}

std::string AppDriver::chooseAction(ActionID action, IPMUnknown* widget) { return finish(choose(action, widget)); }

std::string AppDriver::chooseMenuItem(const std::string& menuPath, const std::string& text) {
  std::vector<MenuItemState> items;
  std::string failure = show(menuPath, &items);
  if (!failure.empty()) return finish(failure);
  auto found = std::find_if(items.begin(), items.end(), [&](const MenuItemState& i) { return i.text == text; });
  if (found == items.end()) return finish("no item \"" + text + "\" in menu " + menuPath);
  return finish(choose(found->action, nil));
}

std::string AppDriver::bringToFront(IDataBase* document) {
  return finish(setFrontDocument(document) ? "" : "the document is not open");
}

std::string AppDriver::selectPageItems(const UIDList& items) {
  return finish(ui::selectPageItems(items) ? "" : "the items are no page items of an open document");
}

std::string AppDriver::selectText(const UIDRef& story, int32 start, int32 end) {
  return finish(ui::selectText(story, start, end) ? "" : "no story of an open document");
}

std::string AppDriver::selectTableCells(const UIDRef& table, const GridArea& cells) {
  return finish(ui::selectTableCells(table, cells) ? "" : "no cells of a table of an open document");
}

std::string snapshotMenu(const std::string& menuPath, const std::string& path, std::vector<DrawnText>* texts) {
  std::vector<MenuItemState> items;
  std::string failure = show(menuPath, &items);
  idle();
  if (!failure.empty()) return failure;
  constexpr double kRow = 18, kTitle = 20, kWidth = 260, kCheck = 14;
  const std::string name = menuPath.substr(menuPath.rfind(':') == std::string::npos ? 0 : menuPath.rfind(':') + 1);
  SnapshotPort port(kWidth, kTitle + kRow * double(items.size()) + 4);
  const PMRect whole(0, 0, kWidth, kTitle + kRow * double(items.size()) + 4);
  port.fill(whole, 0.96);
  port.fill(PMRect(0, 0, kWidth, kTitle), 0.82);
  port.text(PMPoint(6, 14), name, 0, kWidth - 12);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemState& item = items[i];
    const double top = kTitle + kRow * double(i) + 2, baseline = top + 13;
    const double grey = item.enabled ? 0 : 0.6;
    if (item.checked) port.text(PMPoint(4, baseline), "x", grey);
    const double shortcutWidth = item.shortcut.empty() ? 0 : SnapshotPort::textWidth(item.shortcut) + 8;
    port.text(PMPoint(kCheck + 4, baseline), item.text, grey, kWidth - kCheck - 8 - shortcutWidth);
    if (!item.shortcut.empty()) port.text(PMPoint(kWidth - shortcutWidth, baseline), item.shortcut, grey);
  }
  port.frame(whole, 0.3);
  if (texts) *texts = port.texts();
  return port.writePNG(path);
}
}  // namespace zhost::ui
