// The action manager, menus and shortcuts.

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "AppInternal.h"
#include "IDocumentList.h"
#include "ui/Driver.h"
#include "ui/Menus.h"
#include "ui/Resources.h"
#include "ui/Scheduler.h"

namespace zhost::ui {
namespace {

// Holds no state of its own: actions, menus and shortcuts live in app(), so resetApp clears them
// for every manager at once. The host's own actions are added on demand, which is why methods here
// call addHostActions before they look.
class ActionManager final : public CPMUnknown<IActionManager> {
 public:
  using CPMUnknown::CPMUnknown;
  bool AddAction(ClassID component, ActionID action, const PMString& name, bool dynamicMenu) override {
    addHostActions();
    if (action == kInvalidActionID || app().actions.count(action)) return false;
    // The component class has to be registered with an IActionComponent before its actions are
    // added; otherwise the action is refused, as it is for an ID that is invalid or taken.
    if (HostRegistry::instance().implementationFor(component, PMIID(IActionComponent::kDefaultIID)) == kInvalidImpl)
      return false;
    app().actions[action] = ActionEntry{component, name, dynamicMenu, PMString(), std::vector<int32>(4, 0)};
    return true;
  }
  bool AddAction(IActionComponent* component, ActionID action, const PMString& name, const PMString& area,
                 int32 further1, int32 further2, int32 further3, int32 further4) override {
    if (!component) return false;
    const ClassID cls = ::GetClass(component);
    if (!AddAction(cls, action, name, false)) return false;
    ActionEntry& entry = app().actions[action];
    entry.area = area;
    entry.further = {further1, further2, further3, further4};
    // Keeps the caller's instance, so componentBoss later serves the actions with that very object
    // instead of creating another. If the class has one already, the earlier instance stays.
    if (!app().components.count(cls)) app().components[cls] = InterfacePtr<IPMUnknown>(component, PMIID(IPMUnknown::kDefaultIID));
    return true;
  }
  PMString GetActionArea(ActionID action) const override {
    auto found = app().actions.find(action);
    return found == app().actions.end() ? PMString() : found->second.area;
  }
  std::vector<int32> GetActionFurtherValues(ActionID action) const override {
    auto found = app().actions.find(action);
    return found == app().actions.end() ? std::vector<int32>(4, 0) : found->second.further;
  }
  void RemoveAction(ActionID action) override {
    // Menu items and shortcuts of the action go with it, as they refer to it by ID. A host action
    // removed this way is not added again, because addHostActions works only once per application
    // state.
    app().actions.erase(action);
    std::erase_if(app().menus, [action](const MenuItem& m) { return m.action == action; });
    std::erase_if(app().shortcuts, [action](const ShortcutEntry& s) { return s.action == action; });
  }
  bool IsValidAction(ActionID action) const override {
    addHostActions();
    return app().actions.count(action) != 0;
  }
  PMString GetActionName(ActionID action) const override {
    addHostActions();
    auto found = app().actions.find(action);
    return found == app().actions.end() ? PMString() : found->second.name;
  }
  ClassID GetActionComponentClass(ActionID action) const override {
    addHostActions();
    auto found = app().actions.find(action);
    return found == app().actions.end() ? kInvalidClass : found->second.component;
  }
  bool IsDynamicMenuAction(ActionID action) const override {
    auto found = app().actions.find(action);
    return found != app().actions.end() && found->second.dynamic;
  }
  void UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint mousePoint,
                          IPMUnknown* widget) override {
    addHostActions();
    if (!list) return;
    // Every known action starts enabled; each component sees only its own actions.
    std::vector<ClassID> components;
    // First pass: enables the known actions and collects their component classes, each once.
    // Unknown actions keep the state they came with.
    for (int32 i = 0; i < list->Length(); ++i) {
      auto found = app().actions.find(list->GetNthAction(i));
      if (found == app().actions.end()) continue;
      list->SetNthActionState(i, kEnabledAction);
      if (std::find(components.begin(), components.end(), found->second.component) == components.end())
        components.push_back(found->second.component);
    }
    for (ClassID component : components) {
      // Second pass: each component gets a list of its own actions, and positions remembers where
      // they came from. If the list is A1, B1, A2 and A1 and A2 share a component, own is A1, A2
      // and positions is 0, 2, so the state at own index 1 goes back to list index 2.
      ActionStateList own;
      std::vector<int32> positions;
      for (int32 i = 0; i < list->Length(); ++i) {
        auto found = app().actions.find(list->GetNthAction(i));
        if (found == app().actions.end() || found->second.component != component) continue;
        own.Add(list->GetNthAction(i), kEnabledAction);
        positions.push_back(i);
      }
      InterfacePtr<IActionComponent> served(componentBoss(component), PMIID(IActionComponent::kDefaultIID));
      // Without a served component, its actions keep the enabled state from the first pass;
      // PerformAction still refuses them when it finds no component to call.
      if (!served) continue;
      served->UpdateActionStates(ac, &own, mousePoint, widget);
      for (size_t k = 0; k < positions.size(); ++k) {
        list->SetNthActionState(positions[k], own.GetNthActionState(int32(k)));
        // An empty name means that the component did not rename the action, so a name already in
        // the list is kept.
        if (!own.GetNthActionName(int32(k)).empty()) list->SetNthActionName(positions[k], own.GetNthActionName(int32(k)));
      }
    }
  }
  // Runs the full update on a list of one. The name comes back empty unless the component set one;
  // GetActionName has the registered name.
  int16 GetActionState(IActiveContext* ac, ActionID action, PMString* name) override {
    ActionStateList list({action});
    UpdateActionStates(ac, &list, kInvalidMousePoint, nil);
    if (name) *name = list.GetNthActionName(0);
    return list.GetNthActionState(0);
  }
  ErrorCode PerformAction(IActiveContext* ac, ActionID action, GSysPoint mousePoint, IPMUnknown* widget) override {
    addHostActions();
    auto found = app().actions.find(action);
    if (found == app().actions.end()) return kUnknownActionError;
    ActionStateList list({action});
    // The state is asked for afresh, so an action its component now disables does not run,
    // whatever a menu showed before. Testing the bit with & lets other state bits be set as well.
    UpdateActionStates(ac, &list, mousePoint, widget);
    if (!(list.GetNthActionState(0) & kEnabledAction)) return kActionDisabledError;
    InterfacePtr<IActionComponent> served(componentBoss(found->second.component), PMIID(IActionComponent::kDefaultIID));
    if (!served) return kUnknownActionError;
    served->DoAction(ac, action, mousePoint, widget);
    return kSuccess;
  }
  std::vector<ActionID> GetActions() const override {
    addHostActions();
    std::vector<ActionID> all;
    for (const auto& entry : app().actions) all.push_back(entry.first);
    return all;
  }
};

class MenuManager final : public CPMUnknown<IMenuManager> {
 public:
  using CPMUnknown::CPMUnknown;
  // Adding the same action to the same path again changes nothing, not even the position. The
  // rising order number settles the sequence of items that share a position.
  void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position) override {
    std::string path = menuPath.GetUTF8String();
    for (const MenuItem& item : app().menus)
      if (item.action == action && item.path == path) return;
    app().menus.push_back(MenuItem{action, path, double(position), app().nextMenuOrder++});
  }
  void RemoveMenuItem(const PMString& menuPath, ActionID action) override {
    std::string path = menuPath.GetUTF8String();
    std::erase_if(app().menus, [&](const MenuItem& m) { return m.action == action && m.path == path; });
  }
  std::vector<ActionID> GetMenuActions(const PMString& menuPath) const override {
    std::string path = menuPath.GetUTF8String();
    std::vector<MenuItem> items;
    for (const MenuItem& item : app().menus)
      if (item.path == path) items.push_back(item);
    // Sorts by position and then by order of adding: items at 10, 5 and 10 come out as the second,
    // the first and the third.
    std::stable_sort(items.begin(), items.end(), [](const MenuItem& a, const MenuItem& b) {
      return a.position != b.position ? a.position < b.position : a.order < b.order;
    });
    std::vector<ActionID> actions;
    for (const MenuItem& item : items) actions.push_back(item.action);
    return actions;
  }
  std::vector<PMString> GetSubMenus(const PMString& menuPath) const override {
    std::string prefix = menuPath.GetUTF8String();
    // The colon belongs to the prefix so that "Main" does not match a path such as "Mainly:Edit".
    // An empty path leaves the prefix empty and lists the top menus.
    if (!prefix.empty()) prefix += ":";
    std::vector<PMString> result;
    std::vector<std::string> seen;
    for (const MenuItem& item : app().menus) {
      if (item.path.size() <= prefix.size() || item.path.compare(0, prefix.size(), prefix) != 0) continue;
      // Cuts the path after one level below the prefix. For "Main:Edit:Find" under "Main" the
      // search starts at 5 and finds the colon at 9, giving "Main:Edit". With no further colon the
      // whole path is kept. Results are full paths, each listed once, in the order in which their
      // items were added.
      std::string below = item.path.substr(0, item.path.find(':', prefix.size()));
      if (std::find(seen.begin(), seen.end(), below) != seen.end()) continue;
      seen.push_back(below);
      result.push_back(PMString(below.c_str(), PMString::kDontTranslateDuringCall));
    }
    return result;
  }
};

class ShortcutManager final : public CPMUnknown<IShortcutManager> {
 public:
  using CPMUnknown::CPMUnknown;
  bool AddShortcut(ActionID action, const PMString& context, VirtualKey key, int16 modifiers) override {
    addHostActions();
    if (!app().actions.count(action) || key == kVirtualNullKey) return false;
    // A key with its modifiers belongs to one action per context. Adding the same shortcut again
    // counts as success, while a combination held by another action is refused and stays with its
    // holder.
    ActionID holder = IsShortcutInUse(key, modifiers, context);
    if (holder == action) return true;
    if (holder != kInvalidActionID) return false;
    app().shortcuts.push_back(ShortcutEntry{action, context.GetUTF8String(), key, modifiers});
    return true;
  }
  void RemoveShortcut(ActionID action, const PMString& context, VirtualKey key, int16 modifiers) override {
    std::string c = context.GetUTF8String();
    std::erase_if(app().shortcuts, [&](const ShortcutEntry& s) {
      return s.action == action && s.context == c && s.key == key && s.modifiers == modifiers;
    });
  }
  // The context has to match exactly, so the same keys may serve different actions in different
  // contexts.
  ActionID IsShortcutInUse(VirtualKey key, int16 modifiers, const PMString& context) const override {
    std::string c = context.GetUTF8String();
    for (const ShortcutEntry& s : app().shortcuts)
      if (s.context == c && s.key == key && s.modifiers == modifiers) return s.action;
    return kInvalidActionID;
  }
  int32 GetNumShortcutsForAction(ActionID action) const override {
    return int32(std::count_if(app().shortcuts.begin(), app().shortcuts.end(),
                               [action](const ShortcutEntry& s) { return s.action == action; }));
  }
  bool GetNthShortcutForAction(ActionID action, int32 n, VirtualKey* key, int16* modifiers,
                               PMString* context) const override {
    for (const ShortcutEntry& s : app().shortcuts) {
      // n falls only at shortcuts of this action, because the first test short-circuits. With n =
      // 1 the first match is skipped and lowers n to 0, and the second is returned.
      if (s.action != action || n-- > 0) continue;
      if (key) *key = s.key;
      if (modifiers) *modifiers = s.modifiers;
      if (context) *context = PMString(s.context.c_str(), PMString::kDontTranslateDuringCall);
      return true;
    }
    return false;
  }
};

// The host's own actions: showing the structure pane, and one more that the
// plug-ins give a shortcut.
class HostActions final : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void DoAction(IActiveContext* ac, ActionID action, GSysPoint, IPMUnknown*) override {
    // The other host action arrives here too and has no effect. The context is required because
    // the pane is toggled for its view.
    if (action != kToggleStructurePaneActionID || !ac) return;
    toggleStructurePane(ac->GetContextView());
  }
};

// These codes lie above the range of single characters, so a named key cannot collide with a key
// given by its character. The table is read both ways, by shortcutKeyOf and by
// CreateShortcutString.
const std::pair<const char*, VirtualKey> kNamedKeys[] = {
    {"F1", 0x10001},        {"F2", 0x10002},       {"F3", 0x10003},     {"F4", 0x10004},      {"F5", 0x10005},
    {"F6", 0x10006},        {"F7", 0x10007},       {"F8", 0x10008},     {"F9", 0x10009},      {"F10", 0x1000A},
    {"F11", 0x1000B},       {"F12", 0x1000C},      {"F13", 0x1000D},    {"F14", 0x1000E},     {"F15", 0x1000F},
    {"Tab", 0x10020},       {"Space", 0x10021},    {"Return", 0x10022}, {"Enter", 0x10023},   {"Delete", 0x10024},
    {"Backspace", 0x10025}, {"Escape", 0x10026},   {"Home", 0x10027},   {"End", 0x10028},     {"PageUp", 0x10029},
    {"PageDown", 0x1002A},  {"Left", 0x1002B},     {"Right", 0x1002C},  {"Up", 0x1002D},      {"Down", 0x1002E},
};
// The order here is the order in which CreateShortcutString writes the modifiers.
const std::pair<const char*, int16> kModifierNames[] = {
    {"Shift", kShiftModifier}, {"Ctrl", kControlModifier}, {"Alt", kAltModifier}, {"Cmd", kCommandModifier}};

VirtualKey shortcutKeyOf(const std::string& name) {
  // Names have to match in case, so "f1" is no key.
  for (const auto& [text, key] : kNamedKeys)
    if (name == text) return key;
  // Any visible ASCII character is a key. Letters are folded, so "a" and "A" both give 'A'. A
  // blank is left out by the lower bound and has to be written as "Space".
  if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F) return VirtualKey(std::toupper((unsigned char)(name[0])));
  return kVirtualNullKey;
}

// A number of the plug-in written as a hexadecimal text.
bool readMenuNumber(const nlohmann::json& value, uint32 prefix, bool ownPrefix, uint32* number, std::string* error,
                const std::string& where) {
  if (!value.is_string()) {
    *error = where + ": expected a hexadecimal text";
    return false;
  }
  const std::string text = value.get<std::string>();
  // Accepts 0x and one to eight digits. That limit keeps the value within 32 bits, so the
  // conversion below can neither throw nor lose bits.
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
      !std::all_of(text.begin() + 2, text.end(), [](char c) { return std::isxdigit((unsigned char)(c)) != 0; })) {
    *error = where + ": \"" + text.substr(0, 40) + "\" is no hexadecimal number";
    return false;
  }
  *number = uint32(std::stoul(text.substr(2), nullptr, 16));
  // The low byte is free and the rest has to equal the plug-in's prefix: a prefix of 0x12300
  // admits 0x12300 to 0x123FF.
  if (ownPrefix && (*number & ~0xFFu) != (prefix & ~0xFFu)) {
    *error = where + ": " + text + " lies outside the plug-in's prefix";
    return false;
  }
  return true;
}
}  // namespace

// ---- state

AppState& app() {
  // Allocated once and not deleted, so the plug-in objects it refers to are not released by static
  // destruction when the process ends.
  static AppState* state = new AppState();
  return *state;
}

void addHostActions() {
  AppState& a = app();
  if (a.hostActionsAdded) return;
  // Set before the entries are written, so a nested call returns at once. The entries go straight
  // into the table, because AddAction itself calls this function.
  a.hostActionsAdded = true;
  a.actions[kToggleStructurePaneActionID] =
      ActionEntry{ClassID(kHostActionsBoss), PMString("Structure", PMString::kDontTranslateDuringCall), false, PMString(),
                  std::vector<int32>(4, 0)};
  a.actions[ActionID(0x196)] =
      ActionEntry{ClassID(kHostActionsBoss), PMString("Host action 0x196", PMString::kDontTranslateDuringCall), false,
                  PMString(), std::vector<int32>(4, 0)};
}

// Gives one shared instance per component class, created at first use, so a component keeps its
// state between calls. The pointer is borrowed from app().components and must not be released by
// the caller.
IPMUnknown* componentBoss(ClassID component) {
  auto found = app().components.find(component);
  if (found != app().components.end()) return found->second;
  InterfacePtr<IPMUnknown> boss(CreateObject(component, PMIID(IPMUnknown::kDefaultIID)));
  // Read before the move, which leaves boss empty. A failed creation is not cached, so the next
  // call tries again.
  IPMUnknown* raw = boss;
  if (boss) app().components[component] = std::move(boss);
  return raw;
}

ActionStateList::ActionStateList(const std::vector<ActionID>& actions) {
  for (ActionID a : actions) Add(a);
}
void ActionStateList::Add(ActionID action, int16 state) { fEntries.push_back(Entry{action, state, PMString()}); }
// An index out of range is harmless in these accessors: it reads as an invalid action, a disabled
// state or an empty name, and the setters ignore it.
ActionID ActionStateList::GetNthAction(int32 n) const {
  return n >= 0 && n < Length() ? fEntries[size_t(n)].action : kInvalidActionID;
}
int16 ActionStateList::GetNthActionState(int32 n) const {
  return n >= 0 && n < Length() ? fEntries[size_t(n)].state : int16(kDisabled_Unselected);
}
void ActionStateList::SetNthActionState(int32 n, int16 state) {
  if (n >= 0 && n < Length()) fEntries[size_t(n)].state = state;
}
PMString ActionStateList::GetNthActionName(int32 n) const {
  return n >= 0 && n < Length() ? fEntries[size_t(n)].name : PMString();
}
void ActionStateList::SetNthActionName(int32 n, const PMString& name) {
  if (n >= 0 && n < Length()) fEntries[size_t(n)].name = name;
}

// Checks the whole resource without changing the application and returns a function that carries
// it out. An empty function means refusal, with the reason in error, so one bad row keeps all the
// others out as well.
std::function<void()> checkMenusResource(const nlohmann::json& menus, uint32 prefix, std::string* error) {
  std::string ignored;
  // From here on error is usable even if the caller passed null.
  if (!error) error = &ignored;
  if (!menus.is_object()) {
    *error = "menus.json: expected an object";
    return {};
  }
  for (const auto& [key, value] : menus.items()) {
    // Unknown keys are refused, so a misspelt name shows up as an error instead of being ignored.
    // The rows below get the same treatment.
    if (key != "actions") {
      *error = "menus.json: unknown key \"" + key.substr(0, 40) + "\"";
      return {};
    }
  }
  if (!menus.contains("actions") || !menus["actions"].is_array()) {
    *error = "menus.json: \"actions\" must be a list";
    return {};
  }
  if (menus["actions"].size() > kMaxMenuActions) {
    *error = "menus.json: more than " + std::to_string(kMaxMenuActions) + " actions";
    return {};
  }
  // Holds one checked action until it is applied. The defaults stand for keys left out: position
  // 0, no menu and no shortcut.
  struct Row {
    ActionEntry entry;
    ActionID action;
    std::string menu;
    double position = 0;
    bool inMenu = false;
    VirtualKey key = kVirtualNullKey;
    int16 modifiers = 0;
  };
  std::vector<Row> rows;
  size_t index = 0;
  for (const nlohmann::json& a : menus["actions"]) {
    const std::string where = "menus.json: actions[" + std::to_string(index++) + "]";
    if (!a.is_object()) {
      *error = where + ": expected an object";
      return {};
    }
    Row row;
    for (const auto& [key, value] : a.items()) {
      if (key != "action" && key != "component" && key != "text" && key != "menu" && key != "position" &&
          key != "shortcut" && key != "dynamic") {
        *error = where + ": unknown key \"" + key.substr(0, 40) + "\"";
        return {};
      }
    }
    uint32 number = 0;
    // Returning nullptr yields the empty function that means refusal. readMenuNumber has already
    // filled in error for a bad value, so only the missing key needs a text here.
    if (!a.contains("action") || !readMenuNumber(a["action"], prefix, true, &number, error, where + ".action"))
      return a.contains("action") ? nullptr : (*error = where + ": \"action\" is missing", nullptr);
    row.action = ActionID(number);
    // A plug-in may serve its actions by a host class too.
    if (!a.contains("component") || !readMenuNumber(a["component"], prefix, false, &number, error, where + ".component"))
      return a.contains("component") ? nullptr : (*error = where + ": \"component\" is missing", nullptr);
    row.entry.component = ClassID(number);
    if (!a.contains("text") || !a["text"].is_string() || a["text"].get<std::string>().size() > kMaxMenuText) {
      *error = where + ": \"text\" must be a string key of at most " + std::to_string(kMaxMenuText) + " bytes";
      return {};
    }
    row.entry.name = PMString(a["text"].get<std::string>());
    if (a.contains("menu")) {
      if (!a["menu"].is_string() || a["menu"].get<std::string>().empty() ||
          a["menu"].get<std::string>().size() > kMaxMenuText) {
        *error = where + ": \"menu\" must be a menu path of at most " + std::to_string(kMaxMenuText) + " bytes";
        return {};
      }
      row.menu = a["menu"].get<std::string>();
      row.inMenu = true;
    }
    if (a.contains("position")) {
      if (!a["position"].is_number()) {
        *error = where + ": \"position\" must be a number";
        return {};
      }
      row.position = a["position"].get<double>();
    }
    if (a.contains("dynamic")) {
      if (!a["dynamic"].is_boolean()) {
        *error = where + ": \"dynamic\" must be true or false";
        return {};
      }
      row.entry.dynamic = a["dynamic"].get<bool>();
    }
    if (a.contains("shortcut")) {
      if (!a["shortcut"].is_string() ||
          !ShortcutUtils::ParseShortcutString(PMString(a["shortcut"].get<std::string>()), &row.key, &row.modifiers)) {
        *error = where + ": \"shortcut\" is no shortcut";
        return {};
      }
    }
    // Compares with the earlier rows of this resource; the table of existing actions is checked
    // next. Both tests are needed, since rows are not in that table until they are applied.
    for (const Row& other : rows)
      if (other.action == row.action) {
        *error = where + ": the action is listed twice";
        return {};
      }
    if (app().actions.count(row.action)) {
      *error = where + ": the action exists already";
      return {};
    }
    rows.push_back(std::move(row));
  }
  // The function owns the rows, so the JSON may be gone by the time it runs. It stores entries
  // without checking again, so no action with the same ID should be added between check and call.
  return [rows = std::move(rows)] {
    for (const Row& row : rows) {
    app().actions[row.action] = row.entry;
    if (row.inMenu) app().menus.push_back(MenuItem{row.action, row.menu, row.position, app().nextMenuOrder++});
    // Comes after the action is stored, because AddShortcut refuses an action it does not know. If
    // another action holds the keys, the new action is still added, just without the shortcut.
    if (row.key != kVirtualNullKey) {
      InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), PMIID(IShortcutManager::kDefaultIID));
      if (shortcuts)
        shortcuts->AddShortcut(row.action, PMString(kDefaultShortcutContext, PMString::kDontTranslateDuringCall), row.key,
                               row.modifiers);
    }
    }
  };
}

// Checks and applies in one go; on false the application is unchanged.
bool readMenusResource(const nlohmann::json& menus, uint32 prefix, std::string* error) {
  std::function<void()> apply = checkMenusResource(menus, prefix, error);
  if (!apply) return false;
  apply();
  return true;
}



void registerActionClasses() {
  registerResourceReader("menus.json", [](const nlohmann::json& content, const ResourceContext& context) {
    ResourceResult result;
    // The plug-in's ID serves as the prefix for its action numbers. Nothing is applied here: the
    // function is handed on in the result. The 12 characters cut off below are the length of
    // "menus.json: ".
    result.apply = checkMenusResource(content, context.plugIn.Get(), &result.error);
    // The loader names the file itself.
    if (result.error.rfind("menus.json: ", 0) == 0) result.error.erase(0, 12);
    // Makes sure that a refusal comes with a text.
    if (!result.apply && result.error.empty()) result.error = "refused";
    return result;
  });
  // The end of each driver step is the host's idle point.
  Driver::addStepEndHook([] { idle(); });
  registerHostImplementations({
      {kActionManagerImpl, "HostActionManager", &makeImpl<ActionManager>, false},
      {kMenuManagerImpl, "HostMenuManager", &makeImpl<MenuManager>, false},
      {kShortcutManagerImpl, "HostShortcutManager", &makeImpl<ShortcutManager>, false},
      {kHostActionsImpl, "HostActions", &makeImpl<HostActions>, false},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass(ClassEntry{ClassID(kSessionBoss), "",
                             {{PMIID(IActionManager::kDefaultIID), ImplementationID(kActionManagerImpl)},
                              {PMIID(IMenuManager::kDefaultIID), ImplementationID(kMenuManagerImpl)},
                              {PMIID(IShortcutManager::kDefaultIID), ImplementationID(kShortcutManagerImpl)}},
                             true},
                  "host");
  // The class that addHostActions names as component; componentBoss creates it when a host action
  // is first updated or performed.
  r.registerClass(ClassEntry{ClassID(kHostActionsBoss), "kHostActionsBoss",
                             {{PMIID(IActionComponent::kDefaultIID), ImplementationID(kHostActionsImpl)}}, false},
                  "host");
}

}  // namespace zhost::ui

using zhost::ui::app;

// Depends on the action manager being reachable from the object that carries IApplication. By the
// Query convention the caller receives a reference to release.
IActionManager* IApplication::QueryActionManager() const {
  return static_cast<IActionManager*>(QueryInterface(PMIID(IActionManager::kDefaultIID)));
}

// Splits the text at each plus; the last part is the key and those before it are modifiers.
// "Shift+Ctrl+F5" gives the parts Shift, Ctrl and F5.
bool ShortcutUtils::ParseShortcutString(const PMString& text, VirtualKey* key, int16* modifiers) {
  std::string s = text.GetUTF8String();
  if (s.empty() || s.size() > 64) return false;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t plus = s.find('+', start);
    // A "+" right at the end is the key itself ("Ctrl++").
    if (plus == std::string::npos || plus + 1 == s.size()) {
      // In "Ctrl++" the plus at 4 ends the modifier and the one at 5 is the last character, so "+"
      // becomes the key. "Ctrl+" stays one part, which names no key, and is refused.
      parts.push_back(s.substr(start));
      break;
    }
    parts.push_back(s.substr(start, plus - start));
    start = plus + 1;
  }
  int16 mods = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int16 bit = 0;
    for (const auto& [name, value] : zhost::ui::kModifierNames)
      if (parts[i] == name) bit = value;
    // Refuses an unknown or empty modifier and one that is given twice, such as "Ctrl+Ctrl+A". The
    // order of modifiers does not matter.
    if (bit == 0 || (mods & bit)) return false;
    mods = int16(mods | bit);
  }
  VirtualKey k = zhost::ui::shortcutKeyOf(parts.back());
  if (k == kVirtualNullKey) return false;
  // Written only after the whole text has passed, so a refused text leaves the caller's values
  // alone. Either pointer may be null.
  if (key) *key = k;
  if (modifiers) *modifiers = mods;
  return true;
}

PMString ShortcutUtils::CreateShortcutString(VirtualKey key, int16 modifiers) {
  if (key == kVirtualNullKey) return PMString();
  std::string text;
  // Modifiers come out in table order, so "Ctrl+Shift+a" read and written again becomes
  // "Shift+Ctrl+A".
  for (const auto& [name, value] : zhost::ui::kModifierNames)
    if (modifiers & value) text += std::string(name) + "+";
  std::string keyName;
  for (const auto& [name, value] : zhost::ui::kNamedKeys)
    if (value == key) keyName = name;
  // A key without a name is taken as its character code, which is what shortcutKeyOf returns for
  // single characters.
  if (keyName.empty()) keyName = std::string(1, char(key));
  return PMString((text + keyName).c_str(), PMString::kDontTranslateDuringCall);
}

namespace zhost::ui {
void registerAppClasses() {
  registerActionClasses();
  registerContextClasses();
  registerSelectionClasses();
  registerInterceptorClasses();
  registerScriptManagerClasses();
}

void resetApp() {
  resetIdleTasks();
  // Moved out first: plug-in objects released below may call the host.
  AppState old = std::move(app());
  // A fresh state is in place before old is destroyed at the end of the function, so calls made by
  // objects released then find an empty but usable application. Class registrations are not part
  // of this state and remain.
  app() = AppState();
}
}  // namespace zhost::ui
