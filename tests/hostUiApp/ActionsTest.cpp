// Actions served by a plug-in's component: states asked before an action is
// performed, disabled actions refused, menus in order, the menus.json reader,
// and shortcut texts with their in-use test.

#include <nlohmann/json.hpp>

#include "UiAppFixture.h"
#include "ui/Shortcuts.h"

namespace uiapp {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ActionsTest : public UiAppTest {};

TEST_F(ActionsTest, StatesComeFromTheServingComponentAndOnlyEnabledActionsRun) {
  addAction(0xB1A40, "Main:Test");
  addAction(0xB1A41, "Main:Test");
  // answers() holds the state and text that the plug-in's component gives for an action when asked
  // to update it.
  answers()[0xB1A40] = {kEnabledAction | kSelectedAction, "checked text"};
  answers()[0xB1A41] = {kDisabled_Unselected, ""};
  // An action of the host and an unknown one keep the host's answers.
  zhost::ui::ActionStateList list({ActionID(0xB1A40), ActionID(0xB1A41), kToggleStructurePaneActionID, ActionID(0xB1A4F)});
  actions()->UpdateActionStates(context(), &list);
  // One update carries both of the component's actions. The host's action and the unknown one are
  // not passed to it.
  EXPECT_EQ(joined(log()), "update 0xB1A40 0xB1A41");
  EXPECT_EQ(list.GetNthActionState(0), kEnabledAction | kSelectedAction);
  EXPECT_EQ(list.GetNthActionName(0).GetUTF8String(), "checked text");
  EXPECT_EQ(list.GetNthActionState(1), kDisabled_Unselected);
  EXPECT_EQ(list.GetNthActionState(2), kEnabledAction);
  EXPECT_EQ(list.GetNthActionState(3), kDisabled_Unselected);

  log().clear();
  // Performing asks for the state anew. Here the answer is disabled, so the log ends after the
  // update with no do entry.
  EXPECT_EQ(actions()->PerformAction(context(), ActionID(0xB1A41)), kActionDisabledError);
  EXPECT_EQ(joined(log()), "update 0xB1A41");
  log().clear();
  EXPECT_EQ(actions()->PerformAction(context(), ActionID(0xB1A40)), kSuccess);
  EXPECT_EQ(joined(log()), "update 0xB1A40 | do 0xB1A40 with document");
  // An ID that was never added gets its own error, apart from the one for a disabled action.
  EXPECT_EQ(actions()->PerformAction(context(), ActionID(0xB1A4F)), kUnknownActionError);
}

TEST_F(ActionsTest, AddingAnActionTwiceOrForAClassWithoutComponentIsRefused) {
  addAction(0xB1A40, "");
  // The ID alone decides: the same component class cannot add it again either, and the first name
  // stays.
  EXPECT_FALSE(actions()->AddAction(ClassID(kComponentBoss), ActionID(0xB1A40), PMString("again"), false));
  EXPECT_FALSE(actions()->AddAction(ClassID(kNamedCmdBoss), ActionID(0xB1A42), PMString("no component"), false));
  // to_string writes decimal, so the expected name is "text 727616".
  EXPECT_EQ(actions()->GetActionName(ActionID(0xB1A40)).GetUTF8String(), "text " + std::to_string(0xB1A40));
  actions()->RemoveAction(ActionID(0xB1A40));
  EXPECT_FALSE(actions()->IsValidAction(ActionID(0xB1A40)));
}

TEST_F(ActionsTest, AnActionAddedWithItsComponentKeepsItsShortcutAreaAndIsServedByIt) {
  InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(ClassID(kComponentBoss)));
  ASSERT_TRUE(component);
  ASSERT_TRUE(actions()->AddAction(component.get(), ActionID(0xB1A40), PMString("0xb1a00kFirst"),
                                   PMString("KBSCE Other"), 0, 1, 0, 0));
  EXPECT_EQ(actions()->GetActionArea(ActionID(0xB1A40)).GetUTF8String(), "KBSCE Other");
  EXPECT_EQ(actions()->GetActionFurtherValues(ActionID(0xB1A40)), (std::vector<int32>{0, 1, 0, 0}));
  // No class was passed when adding; it is found from the component object.
  EXPECT_EQ(actions()->GetActionComponentClass(ActionID(0xB1A40)), ClassID(kComponentBoss));
  EXPECT_EQ(actions()->PerformAction(context(), ActionID(0xB1A40)), kSuccess);
  EXPECT_EQ(joined(log()), "update 0xB1A40 | do 0xB1A40 with document");
  // Refused: the ID is taken, or no component.
  EXPECT_FALSE(actions()->AddAction(component.get(), ActionID(0xB1A40), PMString("again"), PMString("KBSCE Other"), 0,
                                    1, 0, 0));
  // 0xB1A41 is still free, so the null component is the reason for the refusal.
  EXPECT_FALSE(actions()->AddAction(nullptr, ActionID(0xB1A41), PMString("none"), PMString("KBSCE Other"), 0, 1, 0, 0));
  // An action added without an area has none.
  addAction(0xB1A42, "");
  EXPECT_TRUE(actions()->GetActionArea(ActionID(0xB1A42)).empty());
  EXPECT_EQ(actions()->GetActionFurtherValues(ActionID(0xB1A42)), (std::vector<int32>{0, 0, 0, 0}));
}

TEST_F(ActionsTest, MenusListTheirItemsByPositionThenOrderAddedAndNameTheirSubMenus) {
  auto menus = onSession<IMenuManager>();
  addAction(0xB1A40, "");
  addAction(0xB1A41, "");
  addAction(0xB1A42, "");
  menus->AddMenuItem(ActionID(0xB1A40), PMString("Main:Test"), 2);
  menus->AddMenuItem(ActionID(0xB1A41), PMString("Main:Test"), 1);
  menus->AddMenuItem(ActionID(0xB1A42), PMString("Main:Test"), 2);
  menus->AddMenuItem(ActionID(0xB1A42), PMString("Main:Test:More"), 0);
  // 0xB1A41 comes first with position 1; 0xB1A40 and 0xB1A42 share position 2 and follow in the
  // order they were added.
  std::vector<ActionID> expected{ActionID(0xB1A41), ActionID(0xB1A40), ActionID(0xB1A42)};
  EXPECT_EQ(menus->GetMenuActions(PMString("Main:Test")), expected);
  // Only direct children are listed, by full path: Main:Test:More belongs to Main:Test and is
  // absent here. Three items share the path Main:Test, yet it is listed once.
  std::vector<PMString> subMenus = menus->GetSubMenus(PMString("Main"));
  ASSERT_EQ(subMenus.size(), 1u);
  EXPECT_EQ(subMenus[0].GetUTF8String(), "Main:Test");
  EXPECT_EQ(menus->GetSubMenus(PMString("Main:Test")).at(0).GetUTF8String(), "Main:Test:More");
  menus->RemoveMenuItem(PMString("Main:Test"), ActionID(0xB1A40));
  EXPECT_EQ(menus->GetMenuActions(PMString("Main:Test")).size(), 2u);
}

TEST_F(ActionsTest, MenusResourceRegistersActionsMenusAndShortcuts) {
  // The first two entries give positions 2 and 1, so the menu shows them in reverse. The third has
  // no menu: it is registered and found by its shortcut, but does not appear in the menu's list.
  auto menus = nlohmann::json::parse(R"({"actions": [
    {"action": "0xB1A40", "component": "0xB1A01", "text": "0xb1a00kFirst", "menu": "Main:Test", "position": 2,
     "shortcut": "Shift+Ctrl+N"},
    {"action": "0xB1A41", "component": "0xB1A01", "text": "0xb1a00kSecond", "menu": "Main:Test", "position": 1,
     "dynamic": true},
    {"action": "0xB1A42", "component": "0xB1A01", "text": "0xb1a00kKeyOnly", "shortcut": "Alt+F5"}]})");
  std::string error;
  ASSERT_TRUE(zhost::ui::readMenusResource(menus, kPrefix, &error)) << error;
  std::vector<ActionID> expected{ActionID(0xB1A41), ActionID(0xB1A40)};
  EXPECT_EQ(onSession<IMenuManager>()->GetMenuActions(PMString("Main:Test")), expected);
  EXPECT_TRUE(actions()->IsDynamicMenuAction(ActionID(0xB1A41)));
  EXPECT_EQ(actions()->GetActionName(ActionID(0xB1A42)).GetUTF8String(), "0xb1a00kKeyOnly");
  auto shortcuts = onSession<IShortcutManager>();
  // The resource names no context for its shortcuts; they are found in the default one.
  PMString context(kDefaultShortcutContext);
  EXPECT_EQ(shortcuts->IsShortcutInUse(VirtualKey('N'), kShiftModifier | kControlModifier, context), ActionID(0xB1A40));
  // F5 is 0x10000 + 5, in line with F12 as 0x1000C in the table of shortcut texts below.
  EXPECT_EQ(shortcuts->IsShortcutInUse(VirtualKey(0x10005), kAltModifier, context), ActionID(0xB1A42));
}

TEST_F(ActionsTest, MenusResourceRefusesBadInputAndRegistersNothing) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each text is valid JSON, so parsing succeeds and the refusal comes from the reader. The
  // messages are compared in full, including the index of the entry at fault, which counts from 0.
  const Case cases[] = {
      {R"([])", "menus.json: expected an object"},
      {R"({"actions": [], "menus": []})", "menus.json: unknown key \"menus\""},
      {R"({"actions": {}})", "menus.json: \"actions\" must be a list"},
      {R"({"actions": [{"action": "0xB1A40", "component": "0xB1A01", "text": "k", "colour": 1}]})",
       "menus.json: actions[0]: unknown key \"colour\""},
      {R"({"actions": [{"component": "0xB1A01", "text": "k"}]})", "menus.json: actions[0]: \"action\" is missing"},
      {R"({"actions": [{"action": "0xA7B05", "component": "0xB1A01", "text": "k"}]})",
       "menus.json: actions[0].action: 0xA7B05 lies outside the plug-in's prefix"},
      {R"({"actions": [{"action": 725568, "component": "0xB1A01", "text": "k"}]})",
       "menus.json: actions[0].action: expected a hexadecimal text"},
      {R"({"actions": [{"action": "0xB1G40", "component": "0xB1A01", "text": "k"}]})",
       "menus.json: actions[0].action: \"0xB1G40\" is no hexadecimal number"},
      {R"({"actions": [{"action": "0xB1A40", "component": "0xB1A01", "text": "k", "shortcut": "Shift+Hyper+N"}]})",
       "menus.json: actions[0]: \"shortcut\" is no shortcut"},
      {R"({"actions": [{"action": "0xB1A40", "component": "0xB1A01", "text": "k", "menu": ""}]})",
       "menus.json: actions[0]: \"menu\" must be a menu path of at most 512 bytes"},
      {R"({"actions": [{"action": "0xB1A40", "component": "0xB1A01", "text": "k"},
                       {"action": "0xB1A40", "component": "0xB1A01", "text": "k"}]})",
       "menus.json: actions[1]: the action is listed twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(zhost::ui::readMenusResource(nlohmann::json::parse(c.json), kPrefix, &error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
    // This matters most in the last row: its first entry is good and the second repeats the ID.
    // The reader must not leave the first action registered when a later entry fails.
    EXPECT_FALSE(actions()->IsValidAction(ActionID(0xB1A40))) << c.json;
  }
}

// Both conversions are called without an object, so no fixture is set up.
TEST(ShortcutTextTest, ParsesModifiersInAnyOrderAndWritesTheCanonicalOrder) {
  struct Case {
    const char* text;
    bool ok;
    VirtualKey key;
    int16 modifiers;
    const char* canonical;
  };
  // The modifiers are separate bits, and all four together make 15. A key letter may be lower case
  // and is read as N, but modifier names must match in case, so shift+N is refused. In Ctrl++ the
  // last plus is the key itself. A modifier given twice or a key left out is refused.
  const Case cases[] = {
      {"Shift+Ctrl+N", true, 'N', kShiftModifier | kControlModifier, "Shift+Ctrl+N"},
      {"Ctrl+Shift+n", true, 'N', kShiftModifier | kControlModifier, "Shift+Ctrl+N"},
      {"Cmd+Alt+Ctrl+Shift+1", true, '1', 15, "Shift+Ctrl+Alt+Cmd+1"},
      {"F12", true, 0x1000C, 0, "F12"},
      {"Ctrl++", true, '+', kControlModifier, "Ctrl++"},
      {"Alt+PageDown", true, 0x1002A, kAltModifier, "Alt+PageDown"},
      {"", false, 0, 0, ""},
      {"Shift+", false, 0, 0, ""},
      {"Shift+Shift+N", false, 0, 0, ""},
      {"Hyper+N", false, 0, 0, ""},
      {"Shift+Ctrl+NN", false, 0, 0, ""},
      {"shift+N", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    VirtualKey key = kVirtualNullKey;
    // Starts at -1 so that a parser leaving it unset would fail even for F12, which expects 0.
    int16 modifiers = -1;
    EXPECT_EQ(ShortcutUtils::ParseShortcutString(PMString(c.text), &key, &modifiers), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(key, c.key) << c.text;
    EXPECT_EQ(modifiers, c.modifiers) << c.text;
    // The text is rebuilt from key and modifiers alone, so the order typed is lost: Ctrl+Shift+n
    // becomes Shift+Ctrl+N.
    EXPECT_EQ(ShortcutUtils::CreateShortcutString(key, modifiers).GetUTF8String(), c.canonical) << c.text;
  }
}

TEST_F(ActionsTest, AShortcutBelongsToOneActionPerContext) {
  addAction(0xB1A40, "");
  addAction(0xB1A41, "");
  auto shortcuts = onSession<IShortcutManager>();
  const PMString defaults(kDefaultShortcutContext), text("TextContext");
  const int16 mods = kShiftModifier | kControlModifier;
  EXPECT_EQ(shortcuts->IsShortcutInUse('1', mods, defaults), kInvalidActionID);
  ASSERT_TRUE(shortcuts->AddShortcut(ActionID(0xB1A40), defaults, '1', mods));
  EXPECT_EQ(shortcuts->IsShortcutInUse('1', mods, defaults), ActionID(0xB1A40));
  EXPECT_FALSE(shortcuts->AddShortcut(ActionID(0xB1A41), defaults, '1', mods));
  EXPECT_EQ(shortcuts->IsShortcutInUse('1', mods, text), kInvalidActionID);
  EXPECT_TRUE(shortcuts->AddShortcut(ActionID(0xB1A41), text, '1', mods));
  // The key 2 has not been taken in this context, so the refusal comes from the action and not
  // from a clash.
  EXPECT_FALSE(shortcuts->AddShortcut(ActionID(0xB1A4F), defaults, '2', mods)) << "unknown action";
  // The host's own actions take shortcuts too.
  EXPECT_TRUE(shortcuts->AddShortcut(ActionID(0x196), defaults, '6', mods));

  VirtualKey key = 0;
  int16 modifiers = 0;
  PMString where;
  EXPECT_EQ(shortcuts->GetNumShortcutsForAction(ActionID(0xB1A40)), 1);
  // Index 0 is the action's first shortcut. It is the one in TextContext, so the refused try in
  // the default context left nothing behind.
  ASSERT_TRUE(shortcuts->GetNthShortcutForAction(ActionID(0xB1A41), 0, &key, &modifiers, &where));
  EXPECT_EQ(where.GetUTF8String(), "TextContext");
  // Removal names the action, context, key and modifiers, and frees the combination in that
  // context.
  shortcuts->RemoveShortcut(ActionID(0xB1A40), defaults, '1', mods);
  EXPECT_EQ(shortcuts->IsShortcutInUse('1', mods, defaults), kInvalidActionID);
}
}  // namespace
}  // namespace uiapp
