// The action census: every action the UI plug-in registers is chosen once,
// on a selection that enables it, and what the user sees must change: a
// dialog opens, a view selects, the document or the server receives
// something, an alert tells. An action that changes nothing fails, unless it
// is meant to do nothing there (the row says why).

#include <algorithm>
#include <fstream>
#include <set>

#include "CensusWorld.h"
#include "IinZOLTLogicDocCmd.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"

namespace census {
namespace {

const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new World);

// One action of the census: the set-up that enables it, what choosing it
// changes, or why it changes nothing.
struct Row {
  uint32 action;
  const char* name;
  std::function<void()> setUp;
  std::function<void()> check;
  // The action is meant to change nothing in this state: why.
  const char* changesNothing = nullptr;
  // A known fault, reported as skipped: "does nothing: why".
  const char* knownFault = nullptr;
  // The panel whose menu the action is chosen from (its widget fires it); 0 the main menu.
  int32 panel = 0;
};

std::string chooseAction(const Row& row) {
  if (row.panel)
    return Driver::run(Step::custom("choose action", Target::panel(row.panel), 0, [&] {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X", row.action);
      return std::string(text);
    }()));
  return AppDriver::chooseAction(ActionID(row.action));
}

// A document in front, with one text frame showing the name of P-SPADE
// placed from the server; made again when an earlier row closed it.
struct PlacedName {
  IDataBase* db = nil;
  UIDRef frame;
};
PlacedName& placed() {
  static PlacedName name;
  return name;
}

const std::vector<Row>& rows();

class Census : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    Driver::clearFailures();
    zhost::testing::clearAlerts();
    seenDialogs().clear();
    World::server().resetFailures();
    World::server().clearRequests();
  }
};

TEST_P(Census, ChoosingTheActionChangesWhatTheUserSees) {
  const Row& row = rows()[GetParam()];
  if (row.knownFault) GTEST_SKIP() << row.knownFault;
  if (row.setUp) {
    row.setUp();
    if (HasFatalFailure() || IsSkipped()) return;
  }
  Driver::clearFailures();
  zhost::testing::clearAlerts();
  World::server().clearRequests();
  ASSERT_EQ(chooseAction(row), "");
  if (row.changesNothing) {
    EXPECT_TRUE(queuedStepsRan());
    EXPECT_EQ(alertTexts(), "") << row.changesNothing;
    EXPECT_TRUE(seenDialogs().empty()) << row.changesNothing;
    return;
  }
  ASSERT_TRUE(row.check) << "a row without a check censuses nothing";
  row.check();
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
  char id[16];
  std::snprintf(id, sizeof id, "%X_", rows()[info.param].action);
  return id + std::string(rows()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Actions, Census, ::testing::Range(std::size_t(0), rows().size()), rowName);

TEST(CensusCoverage, TheTableNamesEveryActionThePlugInRegisters) {
  std::set<uint32> inTable;
  for (const Row& row : rows()) inTable.insert(row.action);
  const std::vector<uint32> registered = registeredActions();
  ASSERT_FALSE(registered.empty());
  for (uint32 action : registered)
    EXPECT_TRUE(inTable.count(action)) << "action 0x" << std::hex << std::uppercase << action
                                       << " is missing from the census";
  for (uint32 action : inTable)
    EXPECT_NE(std::find(registered.begin(), registered.end(), action), registered.end())
        << "the census names action 0x" << std::hex << std::uppercase << action << ", which nobody registers";
}

// Checks -------------------------------------------------------------------

// The dialog opened (and was left with Cancel by the queued steps).
std::function<void()> dialogOpened(int32 rsrc) {
  return [rsrc] {
    EXPECT_TRUE(queuedStepsRan());
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_EQ(seenDialogs()[0].rsrc, rsrc);
    EXPECT_FALSE(seenDialogs()[0].title.empty());
  };
}
std::function<void()> expecting(int32 rsrc) {
  return [rsrc] { expectDialog(rsrc); };
}

std::function<void()> alertShown(std::string text) {
  return [text] { EXPECT_NE(alertTexts().find(text), std::string::npos) << alertTexts(); };
}

// The menu item's check mark turned over.
std::function<void()> checkFlips(const char* menu, uint32 action, std::shared_ptr<bool> before) {
  return [=] { EXPECT_NE(menuItem(menu, action).checked, *before); };
}
std::function<void()> noteCheck(const char* menu, uint32 action, std::shared_ptr<bool> before) {
  return [=] {
    const auto item = menuItem(menu, action);
    ASSERT_TRUE(item.enabled);
    *before = item.checked;
  };
}
Row toggle(uint32 action, const char* name, const char* menu, int32 panel = 0) {
  auto before = std::make_shared<bool>(false);
  Row row{action, name, noteCheck(menu, action, before), checkFlips(menu, action, before)};
  row.panel = panel;
  return row;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = [] {
    std::vector<Row> t;
    auto add = [&](Row row) { t.push_back(std::move(row)); };

    // The main menu.
    add({0xA7B00, "About", nullptr, alertShown("ZOLT")});
    add({0xA7B03, "AboutFromHelp", nullptr, alertShown("ZOLT")});
    add({0xA7B05, "Connect", expecting(2100), dialogOpened(2100)});
    add({0xA7B06, "ChangeVersion", expecting(4320), dialogOpened(4320)});
    add(toggle(0xA7B0B, "PreferenceSC", "Main:ZOLT:Preferences"));
    add(toggle(0xA7B0D, "PreferenceFS", "Main:ZOLT:Preferences"));
    add(toggle(0xA7B0C, "PreferenceGP", "Main:ZOLT:Preferences"));
    return t;
  }();
  return table;
}

}  // namespace
}  // namespace census
