// Driver steps on menus, actions, the front document and selections, and
// pictures of menus.

#include "ui/AppDriver.h"

#include <algorithm>
#include <cstdio>

#include "AppInternal.h"
#include "ui/Menus.h"
#include "ui/Panels.h"
#include "ui/MenuSnapshot.h"
#include "ui/Scheduler.h"

namespace zhost::ui {
namespace {
// The buffer holds the longest text an ID can give: "0x", eight digits and the end mark make 11 of
// its 16 bytes. ID 26 reads "0x1A".
std::string appHexAction(ActionID action) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", action.Get());
  return text;
}

// Takes the string by value because Translate changes it in place; the caller's name stays
// untranslated.
std::string menuText(PMString text) {
  text.Translate();
  return text.GetUTF8String();
}

// The step's own result, after the host's idle turn.
std::string endAppStep(std::string failure) {
  // The step has already run when this is entered, since its result is the argument. Its failure
  // text passes through unchanged, and an empty text means success.
  idle();
  return failure;
}

IActiveContext* appContext() { return activeContext(); }

InterfacePtr<IActionManager> appActionManager() {
  return InterfacePtr<IActionManager>(GetExecutionContextSession(), PMIID(IActionManager::kDefaultIID));
}

std::string menuShortcutOf(ActionID action) {
  InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), PMIID(IShortcutManager::kDefaultIID));
  VirtualKey key = kVirtualNullKey;
  int16 modifiers = 0;
  PMString where;
  // Asks for the action's shortcuts by rising index until there are no more. Those of other
  // contexts are skipped, and the first one of the default context wins.
  for (int32 n = 0; shortcuts && shortcuts->GetNthShortcutForAction(action, n, &key, &modifiers, &where); ++n)
    if (where.GetUTF8String() == kDefaultShortcutContext) return ShortcutUtils::CreateShortcutString(key, modifiers).GetUTF8String();
  return "";
}

// The menu's items as shown, without the idle turn.
std::string showMenuItems(const std::string& menuPath, std::vector<MenuItemState>* items) {
  InterfacePtr<IMenuManager> menus(GetExecutionContextSession(), PMIID(IMenuManager::kDefaultIID));
  InterfacePtr<IActionManager> actions = appActionManager();
  if (!menus || !actions) return "the host has no menus";
  const PMString path(menuPath.c_str(), PMString::kDontTranslateDuringCall);
  // A menu with nothing but submenus passes this test and gives an empty item list, not a failure.
  if (menus->GetMenuActions(path).empty() && menus->GetSubMenus(path).empty()) return "no menu " + menuPath;
  // Dynamic menus first, so that the states cover what they add.
  for (ActionID action : menus->GetMenuActions(path)) {
    if (!actions->IsDynamicMenuAction(action)) continue;
    InterfacePtr<IDynamicMenu> dynamic(componentBoss(actions->GetActionComponentClass(action)),
                                       PMIID(IDynamicMenu::kDefaultIID));
    if (dynamic) dynamic->RebuildMenu(action, nil);
  }
  // The actions are asked for again because RebuildMenu may have changed the menu since the loop
  // above began.
  ActionStateList states(menus->GetMenuActions(path));
  actions->UpdateActionStates(appContext(), &states);
  // Without a list to fill, the call still rebuilds the dynamic menus and updates the action
  // states.
  if (!items) return "";
  items->clear();
  for (const ActionStateList::Entry& e : states.entries()) {
    MenuItemState item;
    item.action = e.action;
    // A name set during the state update goes before the registered one, so items that rename
    // themselves show their current text.
    item.text = menuText(e.name.empty() ? actions->GetActionName(e.action) : e.name);
    item.shortcut = menuShortcutOf(e.action);
    item.enabled = (e.state & kEnabledAction) != 0;
    item.checked = (e.state & kSelectedAction) != 0;
    items->push_back(std::move(item));
  }
  return "";
}

// Performs the action without the idle turn, so that callers decide when that comes. An empty
// result means success.
std::string chooseInContext(ActionID action, IPMUnknown* widget) {
  InterfacePtr<IActionManager> actions = appActionManager();
  if (!actions) return "the host has no actions";
  switch (actions->PerformAction(appContext(), action, kInvalidMousePoint, widget)) {
    case kSuccess:
      return "";
    case kActionDisabledError:
      return "action " + appHexAction(action) + " is disabled";
    default:
      return "no action " + appHexAction(action);
  }
}
}  // namespace

std::string AppDriver::showMenu(const std::string& menuPath, std::vector<MenuItemState>* items) {
  return endAppStep(showMenuItems(menuPath, items));
}

std::string AppDriver::chooseAction(ActionID action, IPMUnknown* widget) { return endAppStep(chooseInContext(action, widget)); }

// Compares the text exactly with the translated item text; of two items with the same text the
// first is chosen. A disabled item is found too, and its failure then comes from performing the
// action.
std::string AppDriver::chooseMenuItem(const std::string& menuPath, const std::string& text) {
  std::vector<MenuItemState> items;
  std::string failure = showMenuItems(menuPath, &items);
  if (!failure.empty()) return endAppStep(failure);
  auto found = std::find_if(items.begin(), items.end(), [&](const MenuItemState& i) { return i.text == text; });
  if (found == items.end()) return endAppStep("no item \"" + text + "\" in menu " + menuPath);
  return endAppStep(chooseInContext(found->action, nil));
}

std::string AppDriver::bringToFront(IDataBase* document) {
  return endAppStep(setFrontDocument(document) ? "" : "the document is not open");
}

std::string AppDriver::selectPageItems(const UIDList& items) {
  // The namespace is needed here and in the next two methods: the bare name would find the member
  // function itself, not the free function.
  return endAppStep(ui::selectPageItems(items) ? "" : "the items are no page items of an open document");
}

std::string AppDriver::selectText(const UIDRef& story, int32 start, int32 end) {
  return endAppStep(ui::selectText(story, start, end) ? "" : "no story of an open document");
}

std::string AppDriver::selectTableCells(const UIDRef& table, const GridArea& cells) {
  return endAppStep(ui::selectTableCells(table, cells) ? "" : "no cells of a table of an open document");
}

// The idle turn comes before the drawing; the picture shows the item states gathered before that
// turn.
std::string snapshotMenu(const std::string& menuPath, const std::string& path, std::vector<DrawnText>* texts) {
  std::vector<MenuItemState> items;
  std::string failure = showMenuItems(menuPath, &items);
  idle();
  if (!failure.empty()) return failure;
  constexpr double kRow = 18, kTitle = 20, kWidth = 260, kCheck = 14;
  // The title is the part after the last colon: "Main:Edit" gives "Edit", and a path without a
  // colon is used whole.
  const std::string name = menuPath.substr(menuPath.rfind(':') == std::string::npos ? 0 : menuPath.rfind(':') + 1);
  // Three items make a picture 20 + 3 * 18 + 4 = 78 high.
  SnapshotPort port(kWidth, kTitle + kRow * double(items.size()) + 4);
  const PMRect whole(0, 0, kWidth, kTitle + kRow * double(items.size()) + 4);
  port.fill(whole, 0.96);
  port.fill(PMRect(0, 0, kWidth, kTitle), 0.82);
  port.text(PMPoint(6, 14), name, 0, kWidth - 12);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemState& item = items[i];
    // The second item (i = 1) has its top at 20 + 18 + 2 = 40 and its baseline at 53.
    const double top = kTitle + kRow * double(i) + 2, baseline = top + 13;
    const double grey = item.enabled ? 0 : 0.6;
    if (item.checked) port.text(PMPoint(4, baseline), "x", grey);
    // The 8 extra points become the right margin. A shortcut 30 wide reserves 38, so it starts at
    // 222 and ends at 252 of 260, and the item text gets 260 - 14 - 8 - 38 = 200.
    const double shortcutWidth = item.shortcut.empty() ? 0 : SnapshotPort::textWidth(item.shortcut) + 8;
    port.text(PMPoint(kCheck + 4, baseline), item.text, grey, kWidth - kCheck - 8 - shortcutWidth);
    if (!item.shortcut.empty()) port.text(PMPoint(kWidth - shortcutWidth, baseline), item.shortcut, grey);
  }
  port.frame(whole, 0.3);
  // Copied before the file is written, so the caller has the texts even when writing fails.
  if (texts) *texts = port.texts();
  return port.writePNG(path);
}
IControlView* shownPanel(int32 panelID);

// These steps report failures as text and leave the idle turn out, unlike the AppDriver methods
// above.
void registerAppSteps() {
  Driver::registerStep("show panel", [](const Step& step) -> std::string {
    if (step.target.kind != Target::kPanel) return "show panel: the target is no panel";
    InterfacePtr<IPanelMgr> mgr(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    if (!mgr || !mgr->ShowPanelByWidgetID(WidgetID(uint32(step.target.id))))
      return "show panel " + appHexAction(ActionID(uint32(step.target.id))) + ": no such panel";
    return "";
  });
  Driver::registerStep("choose action", [](const Step& step) -> std::string {
    char* end = nullptr;
    // Base 0 takes the notation from the prefix: "0x1A" and "26" both give 26.
    const unsigned long action = std::strtoul(step.text.c_str(), &end, 0);
    // Empty text needs its own test, because parsing it also stops at the end mark and would pass
    // as action 0. Left-over characters, as in "12ab", are refused.
    if (step.text.empty() || !end || *end) return "choose action: \"" + step.text + "\" is no action ID";
    // Stays nil for the front dialog, so the action is then performed without a widget.
    IControlView* panel = nil;
    if (step.target.kind == Target::kPanel) {
      panel = shownPanel(step.target.id);
      if (!panel) return "choose action " + step.text + ": panel " + appHexAction(ActionID(uint32(step.target.id))) + " is not shown";
    } else if (step.target.kind != Target::kFrontDialog) {
      return "choose action " + step.text + ": the target is no panel";
    }
    std::string failure = chooseInContext(ActionID(uint32(action)), panel);
    return failure.empty() ? "" : "choose action " + step.text + ": " + failure;
  });
}
}  // namespace zhost::ui
