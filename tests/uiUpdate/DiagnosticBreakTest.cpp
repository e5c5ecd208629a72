// A break set in the diagnostics panel holds an update of the document at the
// stage the user chose while the host goes on serving the panel: the panel
// shows where the run stands, and its Continue button lets the run go on.

#include <algorithm>

#include "ISession.h"
#include "UiUpdateFixture.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "ui/Panels.h"
#include "ui/TreeView.h"

namespace {
constexpr int32 kDiagPanel = 0x195;
constexpr uint32 kScopeTree = 0xA7B2A;
constexpr uint32 kContinue = 0xA7B2C;
constexpr uint32 kEnterColumn = 0xA7B30, kMessageColumn = 0xA7B31;
constexpr uint32 kBreakOnEnterBox = 0xA7B2D;

IControlView* diagWidget(uint32 id) {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  InterfacePtr<IPanelControlData> data(panels->GetPanelFromWidgetID(WidgetID(uint32(kDiagPanel))),
                                       PMIID(IPanelControlData::kDefaultIID));
  return data ? data->FindWidget(WidgetID(id)) : nullptr;
}

// What the panel shows while a run is held.
struct Held {
  std::vector<dtpIntPath> selected;
  bool continueEnabled = false;
  std::string rakeText;
};
}  // namespace

class DiagnosticBreakTest : public UiUpdateTest {
 protected:
  void SetUp() override {
    UiUpdateTest::SetUp();
    if (HasFatalFailure()) return;
    dtpDiagnosticDisplay::Model::resetForTesting();
  }
  void TearDown() override {
    // Later tests run without the panel, so nothing of theirs is held.
    InterfacePtr<IPanelMgr>(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID))
        ->HidePanelByWidgetID(WidgetID(uint32(kDiagPanel)));
    dtpDiagnosticDisplay::Model::resetForTesting();
    UiUpdateTest::TearDown();
  }

  static Step onPanel(uint32 button) { return Step::press(Target::panel(kDiagPanel), button); }

  // A document showing the shears' and the rake's prices, updated once with the
  // panel closed, so that the panel knows the update's stages; then the panel
  // is opened and only entering the first stage breaks. Answers how often the
  // first run entered that stage.
  size_t setUpBreakOnFirstStage(PageItemDocument& document) {
    placeValue(document, PMRect(0, 0, 300, 40), "P-SHEARS", "Price");
    rake = placeValue(document, PMRect(0, 100, 300, 140), "P-RAKE", "Price");
    EXPECT_TRUE(updateEverything(document));
    const auto& model = dtpDiagnosticDisplay::Model::getInstance();
    EXPECT_TRUE(model.hasNode(dtpIntPath({0})));
    EXPECT_LT(model.logLines.size(), dtpDiagnosticDisplay::kMaxLogLines) << "the first run's lines are all kept";
    const std::wstring entered = L"(1) " + model.nodes.at(dtpIntPath({0})).text + L" enter";
    const size_t entries = size_t(std::count(model.logLines.begin(), model.logLines.end(), entered));

    EXPECT_EQ(Driver::run(Step::custom("show panel", Target::panel(kDiagPanel))), "");
    for (uint32 button : {kContinue, kEnterColumn, kMessageColumn}) EXPECT_EQ(Driver::run(onPanel(button)), "");
    // The first row's box: entering the first stage.
    EXPECT_EQ(Driver::run(Step::setChecked(Target::panel(kDiagPanel), kBreakOnEnterBox, true)), "");
    EXPECT_TRUE(model.nodes.at(dtpIntPath({0})).breakOnEnter);
    EXPECT_FALSE(model.breakPending);
    changeOnServer("P-RAKE", "Price", "13.75");
    return entries;
  }

  UIDRef rake;
};

TEST_F(DiagnosticBreakTest, AnUpdateWaitsAtTheBreakShowingItUntilContinueIsPressed) {
  PageItemDocument document("diagnostics");
  const size_t breaks = setUpBreakOnFirstStage(document);
  ASSERT_GT(breaks, 0u);
  const std::string before = storyText(rake);

  std::vector<Held> held;
  Driver::registerStep("diagnostics held", [&](const Step&) {
    Held now;
    InterfacePtr<ITreeViewController> tree(diagWidget(kScopeTree), PMIID(ITreeViewController::kDefaultIID));
    NodeIDList nodes;
    tree->GetSelectedItems(nodes);
    for (const NodeID& node : nodes) now.selected.push_back(inZOLTUIIntNodeID::of(node)->getPath());
    now.continueEnabled = diagWidget(kContinue)->IsEnabled();
    now.rakeText = storyText(rake);
    held.push_back(now);
    return std::string();
  });
  for (size_t i = 0; i < breaks; ++i) {
    Driver::queue(Step::custom("diagnostics held", Target::panel(kDiagPanel)));
    Driver::queue(onPanel(kContinue));
  }
  ASSERT_TRUE(updateEverything(document));

  // Held once per entry of the stage, each time showing it, Continue enabled.
  ASSERT_EQ(held.size(), breaks);
  for (const Held& h : held) {
    EXPECT_EQ(h.selected, std::vector<dtpIntPath>{dtpIntPath({0})});
    EXPECT_TRUE(h.continueEnabled);
  }
  // Held before the run changed the rake's price; after Continue it did.
  EXPECT_EQ(held.front().rakeText, before);
  EXPECT_NE(storyText(rake), before);
  EXPECT_NE(storyText(rake).find("13.75"), std::string::npos) << storyText(rake);
  EXPECT_EQ(Driver::queued(), 0u);
  EXPECT_EQ(Driver::failures(), std::vector<std::string>{});
  EXPECT_FALSE(dtpDiagnosticDisplay::Model::getInstance().breakPending);
  EXPECT_FALSE(diagWidget(kContinue)->IsEnabled());
}

TEST_F(DiagnosticBreakTest, ABreakNobodyCanReleaseEndsWithAClearErrorAndTheRunFinishes) {
  PageItemDocument document("diagnostics");
  ASSERT_GT(setUpBreakOnFirstStage(document), 0u);
  ASSERT_TRUE(updateEverything(document));
  EXPECT_NE(storyText(rake).find("13.75"), std::string::npos) << storyText(rake);
  const std::vector<std::string> failures = Driver::failures();
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(failures.front(), "event loop turn with no step left: inZOLTUIIdleTask waits for the user");
}
