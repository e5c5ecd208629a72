// The type-ahead search dialog opened by the search action, answered by the
// stand-in server while the driver types, and the search result dialog.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UiBridgeFixture.h"
#include "UiLogOptions.h"
#include "dtpZOLTStringUtils.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "inZOLTSearchResultController.h"
#include "inZOLTTypeaheadIDs.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/AppDriver.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"

namespace {

using namespace inZOLTTypeaheadIDs;
using Driver = zhost::ui::Driver;
using Step = zhost::ui::Step;
using Target = zhost::ui::Target;

constexpr uint32 kTypeaheadSearchAction = 0xA7B6D;
constexpr uint32 kLastSearchResultsAction = 0xA7B72;

class TypeAheadDialogTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override {
    UiBridgeFixture::SetUp();
    server().resetFailures();
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    Driver::clearFailures();
    Driver::registerStep("typeahead picture", [this](const Step& step) {
      drawn.clear();
      const std::string path = ::testing::TempDir() + "zolt-typeahead-" + step.text;
      const std::string failure = zhost::ui::snapshot(step.target, path, &drawn);
      pictureBytes = failure.empty() ? readFile(path).size() : 0;
      return failure;
    });
    dtpTypeAheadSearchState::resetForTesting();
    loadLogic();
    authenticateWithStandardVersion();
    inZOLTUIActionComponent::Views views = inZOLTUIActionComponent::installedViews();
    views.selectedNodes = [] { return std::vector<dtpTreeNode>(); };
    views.showObject = [this](const std::vector<dtpZOLTObjectRef>& path) { shown.push_back(path); };
    inZOLTUIActionComponent::setViews(std::move(views));
    server().clearRequests();
    takeLog();
  }
  void TearDown() override {
    dtpTypeAheadSearchState::resetForTesting();
    UiBridgeFixture::TearDown();
  }

  static Target dialog() { return Target::dialog(kTypeaheadDialog); }
  static Step type(const std::string& text) { return Step::setText(dialog(), kSearchText.Get(), text); }
  static Step check(WidgetID box, bool on = true) { return Step::setChecked(dialog(), box.Get(), on); }
  static Step selectRow(WidgetID tree, const std::string& row) {
    return Step::custom("select tree rows", dialog(), tree.Get(), row);
  }
  static Step picture(int32 rsrc, const std::string& file) {
    return Step::custom("typeahead picture", Target::dialog(rsrc), 0, file);
  }

  // Runs the search action with the steps queued for its dialog.
  void search(const std::vector<Step>& steps) {
    for (const Step& step : steps) Driver::queue(step);
    ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kTypeaheadSearchAction)), "");
  }

  std::vector<std::string> drawnTexts() const {
    std::vector<std::string> texts;
    for (const auto& text : drawn) texts.push_back(text.text);
    return texts;
  }
  bool drew(const std::string& text) const {
    for (const auto& t : drawn)
      if (t.text == text) return true;
    return false;
  }
  std::size_t typeAheadRequests() const {
    std::size_t count = 0;
    for (const auto& request : server().requests())
      if (request.body.find("typeAheadSearch") != std::string::npos) ++count;
    return count;
  }
  std::vector<std::string> assertions() { return softwareAssertions(takeLog()); }

  std::vector<std::vector<dtpZOLTObjectRef>> shown;
  std::vector<zhost::ui::DrawnText> drawn;
  std::size_t pictureBytes = 0;
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
};

// A search of one match: OK takes it without a selected row; the chosen
// path is what the search action reveals, its row naming the objects above.
TEST_F(TypeAheadDialogTest, TheOnlyMatchIsTakenAndTheChosenPathIsRevealed) {
  search({type("Spa"), check(kClassProduct), check(kShowPaths), picture(kTypeaheadDialog, "one-match.png"),
          selectRow(kPathTree, "Garden tools"), Step::closeDialog(dialog(), true)});
  EXPECT_EQ(Driver::failures(), std::vector<std::string>());
  EXPECT_GT(pictureBytes, 1000u);
  EXPECT_TRUE(drew("Spade(P-SPADE)")) << testing::PrintToString(drawnTexts());
  EXPECT_TRUE(drew("Garden tools")) << testing::PrintToString(drawnTexts());
  // Object classes only: the attribute ones are hidden.
  EXPECT_TRUE(drew("Product"));
  EXPECT_FALSE(drew("Attribute group"));
  EXPECT_EQ(state.selectedMatch.name, L"Spade");
  ASSERT_FALSE(state.chosenPath.empty());
  EXPECT_EQ(state.chosenPath.back().objectRef.objectID, L"P-SPADE");
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].size(), state.chosenPath.size());
  EXPECT_EQ(shown[0].back().objectID, L"P-SPADE");
  EXPECT_EQ(assertions(), std::vector<std::string>());
}

// Several matches: OK waits for a row; the paths shown name the objects
// above the match; without a path row the match's own path is revealed and
// the chosen path stays empty.
TEST_F(TypeAheadDialogTest, OfSeveralMatchesTheSelectedRowIsTaken) {
  search({type("Garden Hose"), check(kClassProduct), Step::press(dialog(), kOKButtonWidgetID.Get()),
          selectRow(kMatchTree, "Garden Hose 25 m(P-HOSE-25)"), check(kShowPaths),
          picture(kTypeaheadDialog, "paths.png"), Step::closeDialog(dialog(), true)});
  EXPECT_TRUE(drew("Watering/Garden Hose")) << testing::PrintToString(drawnTexts());
  const std::vector<std::string> failures = Driver::failures();
  ASSERT_EQ(failures.size(), 1u) << testing::PrintToString(failures);
  EXPECT_NE(failures[0].find("disabled"), std::string::npos) << failures[0];
  EXPECT_EQ(state.selectedMatch.name, L"Garden Hose 25 m");
  EXPECT_TRUE(state.chosenPath.empty());
  // Sorted by name, a prefix first.
  ASSERT_GE(state.matches.size(), 4u);
  EXPECT_EQ(state.matches[0].name, L"Garden Hose");
  EXPECT_EQ(state.matches[1].name, L"Garden Hose 15 m");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], state.selectedMatch.path);
}

// The paths shown belong to the only match of the last search: typing on
// to several matches with none selected leaves no stale path to choose.
TEST_F(TypeAheadDialogTest, ANewSearchDropsThePathsOfTheOldMatch) {
  search({type("Spa"), check(kClassProduct), check(kShowPaths), type("S"),
          picture(kTypeaheadDialog, "typed-on.png"), Step::closeDialog(dialog(), false)});
  EXPECT_EQ(Driver::failures(), std::vector<std::string>());
  EXPECT_GT(state.matches.size(), 1u);
  EXPECT_TRUE(state.paths.empty());
  EXPECT_FALSE(drew("Garden tools")) << testing::PrintToString(drawnTexts());
}

// Without a configured minimum no class starts checked, so typing asks the
// server nothing; Cancel leaves nothing chosen from an earlier search.
TEST_F(TypeAheadDialogTest, UncheckedClassesAskNothingAndCancelChoosesNothing) {
  state.selectedMatch.name = L"left over";
  state.chosenPath.resize(1);
  search({type("Spade"), Step::press(dialog(), kOKButtonWidgetID.Get()), Step::closeDialog(dialog(), false)});
  ASSERT_EQ(Driver::failures().size(), 1u) << testing::PrintToString(Driver::failures());
  EXPECT_EQ(typeAheadRequests(), 0u);
  EXPECT_TRUE(state.matches.empty());

  search({type("Spade"), check(kClassProduct), selectRow(kMatchTree, "Spade(P-SPADE)"),
          Step::closeDialog(dialog(), false)});
  EXPECT_GE(typeAheadRequests(), 1u);
  EXPECT_EQ(state.matches.size(), 1u);
  EXPECT_TRUE(state.selectedMatch.path.empty());
  EXPECT_TRUE(state.chosenPath.empty());
  EXPECT_TRUE(shown.empty());
}

// The template panel's search looks for attributes: only their classes show.
TEST_F(TypeAheadDialogTest, InAttributeModeOnlyTheAttributeClassesAreOffered) {
  state.attributeSearch = true;
  Driver::queue(picture(kTypeaheadDialog, "attributes.png"));
  Driver::queue(Step::closeDialog(dialog(), false));
  inZOLTUIUtils::showDialogWithTitle(kTypeaheadDialog, true, PMString("0xa7b00kinZOLTSearchKey"));
  EXPECT_EQ(Driver::failures(), std::vector<std::string>());
  for (const char* label : {"Attribute group", "Attribute", "Reference", "Table type", "Commercial"})
    EXPECT_TRUE(drew(label)) << label;
  for (const char* label : {"Product", "Asset", "Classification", "Entity", "Publishing"})
    EXPECT_FALSE(drew(label)) << label;
}

// After a search the structure menu lists its matches again: one row per
// match as the search showed it, and the row picked is revealed in the
// structure view as the search reveals its match; Cancel reveals nothing.
// Before a search, or after the template panel's attribute search, there is
// nothing to list and the menu item is off.
TEST_F(TypeAheadDialogTest, TheLastSearchResultsListItsMatchesAndRevealThePickedOne) {
  EXPECT_NE(zhost::ui::AppDriver::chooseAction(ActionID(kLastSearchResultsAction)), "");
  state.matches.resize(1);
  state.attributeSearch = true;
  EXPECT_NE(zhost::ui::AppDriver::chooseAction(ActionID(kLastSearchResultsAction)), "");
  search({type("Garden Hose"), check(kClassProduct), Step::closeDialog(dialog(), false)});
  ASSERT_GE(state.matches.size(), 4u);
  ASSERT_TRUE(shown.empty());
  const std::vector<dtpTypeAheadMatch> matches = state.matches;
  const std::string picked = dtpZOLTStringUtils::toUTF8(dtpTypeAheadSearchState::getRowText(matches[2]));

  struct Case {
    bool ok;
    std::size_t revealed;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.ok);
    shown.clear();
    Driver::clearFailures();
    Driver::queue(picture(kSearchResultDialog, c.ok ? "last-results.png" : "last-results-cancelled.png"));
    Driver::queue(Step::custom("select tree rows", Target::dialog(kSearchResultDialog), kResultTree.Get(), picked));
    Driver::queue(Step::closeDialog(Target::dialog(kSearchResultDialog), c.ok));
    ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kLastSearchResultsAction)), "");
    EXPECT_EQ(Driver::failures(), std::vector<std::string>());
    EXPECT_GT(pictureBytes, 1000u);
    EXPECT_TRUE(drew("Results found: " + std::to_string(matches.size()))) << testing::PrintToString(drawnTexts());
    for (const dtpTypeAheadMatch& match : matches) {
      EXPECT_TRUE(drew(dtpZOLTStringUtils::toUTF8(dtpTypeAheadSearchState::getRowText(match))))
          << testing::PrintToString(drawnTexts());
    }
    ASSERT_EQ(shown.size(), c.revealed);
    if (c.revealed) {
      EXPECT_EQ(shown[0], matches[2].path);
    }
  }
  EXPECT_EQ(assertions(), std::vector<std::string>());
}

using TextResult = dtpTypeAheadSearchState::TextResult;

// The search result dialog counts its results ("+" from 50 on, when the
// search may have stopped early) and keeps the index of the row picked.
TEST_F(TypeAheadDialogTest, TheSearchResultDialogCountsItsResultsAndKeepsThePickedRow) {
  struct Case {
    int32 results;
    const char* row;  // picked, none when null
    const char* status;
    int32 picked;
  };
  const Case cases[] = {
      {49, "Result 7", "Results found: 49", 7},
      {50, "Result 0", "Results found: 50+", 0},
      {0, nullptr, "Results found: 0", -1},
      {1, nullptr, "Results found: 1", -1},
      {3, nullptr, "Results found: 3", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results);
    state.results.clear();
    state.selectedResult = -1;
    for (int32 i = 0; i < c.results; ++i)
      state.results.push_back(std::make_unique<TextResult>(L"Result " + std::to_wstring(i)));
    Driver::clearFailures();
    Driver::queue(picture(kSearchResultDialog, "results.png"));
    if (c.row) Driver::queue(Step::custom("select tree rows", Target::dialog(kSearchResultDialog), kResultTree.Get(), c.row));
    Driver::queue(Step::closeDialog(Target::dialog(kSearchResultDialog), true));
    EXPECT_EQ(inZOLTSearchResultController::show(), c.picked);
    EXPECT_EQ(Driver::failures(), std::vector<std::string>());
    EXPECT_GT(pictureBytes, 1000u);
    EXPECT_TRUE(drew(c.status)) << testing::PrintToString(drawnTexts());
    EXPECT_EQ(drew("Result 0"), c.results > 0);
  }
  EXPECT_EQ(inZOLTSearchResultController::statusText(L"no marker", 60), L"no marker");
  EXPECT_EQ(inZOLTSearchResultController::statusText(L"%%N%%/%%N%%", 2), L"2/%%N%%");
}

}  // namespace
