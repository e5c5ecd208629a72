// Driver steps on menus and actions: a menu shows its items with the states
// their components give, after its dynamic menus were rebuilt; disabled and
// unknown actions are refused; each step ends with the idle turn; a menu
// draws to PNG with the texts it shows.

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "ILinks.h"
#include "ScriptRunner.h"
#include "UiAppFixture.h"
#include "ui/AppDriver.h"
#include "ui/MenuSnapshot.h"

namespace uiapp {
namespace {
using zhost::ui::AppDriver;
using zhost::ui::MenuItemState;

// Checks driver steps from outside, by the answer strings they give and by the log of what the
// test components were asked to do. An empty answer means the step was done; otherwise the text
// says what was refused. SetUp loads three actions into one menu and sets the states that
// answers() gives for them, and the tests then show, choose from and draw that menu. The last test
// goes through the same driver from a script file. As log() gathers lines from every call, tests
// clear it before the part they measure.
class AppDriverTest : public UiAppTest {
 protected:
  void SetUp() override {
    UiAppTest::SetUp();
    auto menus = nlohmann::json::parse(R"({"actions": [
      {"action": "0xB1A40", "component": "0xB1A01", "text": "0xb1a00kFirst", "menu": "Main:Test", "position": 1},
      {"action": "0xB1A41", "component": "0xB1A01", "text": "0xb1a00kSecond", "menu": "Main:Test", "position": 2,
       "shortcut": "Shift+Ctrl+1"},
      {"action": "0xB1A42", "component": "0xB1A01", "text": "0xb1a00kMore", "menu": "Main:Test", "position": 3,
       "dynamic": true}]})");
    std::string error;
    ASSERT_TRUE(zhost::ui::readMenusResource(menus, kPrefix, &error)) << error;
    // 0xb1a00kMore gets no string here, so the menu shows that item by its key.
    zhost::StringTable::set("0xb1a00kFirst", "First");
    zhost::StringTable::set("0xb1a00kSecond", "Second");
    zhost::StringTable::set("0xb1a00kAdded", "Added");
    answers()[0xB1A40] = {kEnabledAction | kSelectedAction, ""};
    answers()[0xB1A41] = {kDisabled_Unselected, ""};
    // 0xB1A4E is not in the menu resource. It comes into the menu when the dynamic action 0xB1A42
    // is rebuilt, and its answer also carries a text.
    answers()[0xB1A4E] = {kEnabledAction, "0xb1a00kSecond"};
  }
  // Writes each item as its text, then the shortcut if it has one, then "disabled" and "checked"
  // where they hold. A disabled second item gives "Second Shift+Ctrl+1 disabled".
  static std::string shown(const std::vector<MenuItemState>& items) {
    std::vector<std::string> lines;
    for (const MenuItemState& i : items)
      lines.push_back(i.text + (i.shortcut.empty() ? "" : " " + i.shortcut) + (i.enabled ? "" : " disabled") +
                      (i.checked ? " checked" : ""));
    return joined(lines);
  }
};

TEST_F(AppDriverTest, MenuShowsItsItemsStatesAfterRebuildingItsDynamicMenus) {
  std::vector<MenuItemState> items;
  ASSERT_EQ(AppDriver::showMenu("Main:Test", &items), "");
  // The rebuild has to come before the update, or 0xB1A4E would not be among the actions asked for
  // their state.
  EXPECT_EQ(joined(log()), "rebuild 0xB1A42 | update 0xB1A40 0xB1A41 0xB1A42 0xB1A4E");
  // A text set by the state update replaces the action's own.
  EXPECT_EQ(shown(items), "First checked | Second Shift+Ctrl+1 disabled | 0xb1a00kMore | Second");
  EXPECT_EQ(AppDriver::showMenu("Main:None", &items), "no menu Main:None");
}

TEST_F(AppDriverTest, ChoosingRefusesDisabledAndUnknownActionsAndEndsWithTheIdleTurn) {
  InterfacePtr<ICommand> later(namedCommand("later"));
  CmdUtils::ScheduleCommand(later);
  log().clear();
  EXPECT_EQ(AppDriver::chooseAction(ActionID(0xB1A41)), "action 0xB1A41 is disabled");
  // The scheduled command ran although the action was refused, so the idle turn does not depend on
  // success.
  EXPECT_EQ(joined(log()), "update 0xB1A41 | run later");
  log().clear();
  EXPECT_EQ(AppDriver::chooseAction(ActionID(0xB1A4F)), "no action 0xB1A4F");
  EXPECT_EQ(AppDriver::chooseMenuItem("Main:Test", "First"), "");
  // The unknown action left nothing in the log. Choosing by text rebuilds and updates the whole
  // menu to find the item, then updates 0xB1A40 alone once more before performing it.
  EXPECT_EQ(joined(log()), "rebuild 0xB1A42 | update 0xB1A40 0xB1A41 0xB1A42 0xB1A4E | update 0xB1A40 | do 0xB1A40 with document");
  EXPECT_EQ(AppDriver::chooseMenuItem("Main:Test", "Third"), "no item \"Third\" in menu Main:Test");
}

TEST_F(AppDriverTest, SelectionStepsNameWhatTheyRefuse) {
  EXPECT_EQ(AppDriver::selectPageItems(UIDList(frame(PMRect(0, 0, 10, 10)))), "");
  // doc.ref names the document itself, which is neither a story nor a table.
  EXPECT_EQ(AppDriver::selectText(doc.ref, 0, 1), "no story of an open document");
  EXPECT_EQ(AppDriver::selectTableCells(doc.ref, GridArea(0, 0, 1, 1)), "no cells of a table of an open document");
  // The new document takes the front, so bringing the first one forward is a real change.
  UIDRef other = zhost::Documents::newDocument("other");
  EXPECT_EQ(AppDriver::bringToFront(doc.db()), "");
  EXPECT_EQ(context()->GetContextDocument()->GetName().GetUTF8String(), "text");
  zhost::Documents::close(other.GetDataBase());
  EXPECT_EQ(AppDriver::bringToFront(other.GetDataBase()), "the document is not open");
}

TEST_F(AppDriverTest, MenuSnapshotDrawsItsTextsAndStates) {
  const std::string file = (folder / "menu.png").string();
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshotMenu("Main:Test", file, &texts), "");
  std::vector<std::string> drawn;
  for (const auto& t : texts) drawn.push_back(t.text);
  // The title is the last part of the menu's path. The "x" stands before First, the only checked
  // item, and a shortcut is drawn as a text of its own.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Test", "x", "First", "Second", "Shift+Ctrl+1", "0xb1a00kMore", "Second"}));
  zhost::DecodedImage png;
  ASSERT_EQ(zhost::Images::decode(file, &png, nullptr), kSuccess);
  EXPECT_EQ(png.width, 520);  // two pixels a point
  // A set keeps each pixel value once, so a picture of one flat colour would give a size of 1.
  std::set<uint32> colours(png.pixels.begin(), png.pixels.end());
  EXPECT_GT(colours.size(), 4u) << "not blank";
  EXPECT_EQ(zhost::ui::snapshotMenu("Main:None", file), "no menu Main:None");
}

TEST_F(AppDriverTest, ScriptsChooseActionsQueueStepsAndRunTheIdleTurn) {
  InterfacePtr<ICommand> later(namedCommand("later"));
  CmdUtils::ScheduleCommand(later);
  log().clear();
  const auto script = folder / "steps.js";
  // In the script, expect() looks for the part inside the answer. An empty part is found in any
  // string, so that case also demands an empty answer. An error thrown there ends the script and
  // fails the RunFile check below.
  std::ofstream(script) << R"(
    var d = app.uiDriver;
    function expect(answer, part) {
      if (answer.indexOf(part) < 0 || (part === "" && answer !== "")) throw new Error("expected " + part + ", got " + answer);
    }
    expect(d.idle(), "");
    expect(d.step("choose action", "front", 0, "0xB1A40"), "");
    expect(d.step("choose action", "front", 0, "0xB1A41"), "choose action 0xB1A41: action 0xB1A41 is disabled");
    expect(d.step("choose action", "front", 0, "later"), "\"later\" is no action ID");
    expect(d.step("choose action", "panel 0xB1A70", 0, "0xB1A40"), "panel 0xB1A70 is not shown");
    expect(d.step("show panel", "panel 0xB1A70"), "no such panel");
    expect(d.step("fly"), "no such step");
    expect(d.queue("press", 2100, 1), "");
    expect(d.queue("step", "choose action", "front", 0, "0xB1A40"), "");
    var thrown = "";
    try { d.queue("press", 2100); } catch (e) { thrown = e.message; }
    expect(thrown, "uiDriver.press needs a target, a widget and its value");
    try { d.queue("jump"); } catch (e) { thrown = e.message; }
    expect(thrown, "uiDriver.queue needs the name of a step's method");
  )";
  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  ASSERT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  // The idle turn ran the scheduled command before any action.
  ASSERT_GE(log().size(), 3u);
  EXPECT_EQ(log()[0], "run later");
  EXPECT_NE(std::find(log().begin(), log().end(), "do 0xB1A40 with document"), log().end());
  // These are the complete "press" and the "step"; the two calls that threw added nothing to the
  // queue.
  EXPECT_EQ(zhost::ui::Driver::queued(), 2u) << "queued for the next modal loop, not run";
}
}  // namespace
}  // namespace uiapp
