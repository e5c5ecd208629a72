// The type-ahead search dialog's splitter: which of its lists keeps its
// height depends on the mode, and a resized dialog reaches the path list.

#include <sstream>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "ISession.h"
#include "UiBridgeFixture.h"
#include "UiLogOptions.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "inZOLTTypeaheadIDs.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/Splitters.h"

namespace {
using namespace inZOLTTypeaheadIDs;

// What the splitter step saw in the open dialog.
struct TypeaheadSplitterSeen {
  // Both numbers start at -1, so a look that never happened can't pass for a splitter with 0
  // invalidations.
  int32 state = -1;
  int32 invalidations = -1;
  std::vector<double> matchTree, pathTree;  // the lists' panes, in the splitter
  std::vector<double> pathList, outer;       // the path list in its pane, the dialog's panel
};

// The search dialog's panel; the start-up's login dialog may be in front.
IPanelControlData* typeaheadSplitterPanel() {
  // Without a dialog manager the loop's condition fails at once and the answer is nil, the same as
  // when no open dialog matches.
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  for (int32 i = 0; mgr && i < mgr->GetOpenDialogCount(); ++i) {
    IDialog* dialog = mgr->GetNthOpenDialog(i);
    // The dialog is found by its resource ID and not by being in front, so a dialog on top of it
    // doesn't matter.
    if (!dialog || dialog->GetRsrcID() != kTypeaheadDialog) continue;
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
    // The pointer is borrowed: the InterfacePtr drops its reference on return, and the open dialog
    // is what keeps the panel alive. Use it within one step and don't store it.
    return panel.get();
  }
  return nil;
}

// The four numbers are left, top, right and bottom, in that order. A missing widget gives an empty
// vector, which matches none of the expected frames, so the comparison fails instead of the step
// crashing.
std::vector<double> typeaheadSplitterFrame(IPanelControlData* panel, WidgetID id) {
  IControlView* view = panel->FindWidget(id);
  if (!view) return {};
  const PMRect f = view->GetFrame();
  return {f.Left(), f.Top(), f.Right(), f.Bottom()};
}

// Each test queues its steps first and then opens the dialog. The steps run while it is open and
// leave what they saw in seen and drawn, which the test compares once the dialog is closed.
class TypeAheadSplitterTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiBridgeFixture::SetUp();
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    // Failures are kept by the Driver class and not by the fixture, so those of an earlier test
    // would otherwise count here.
    Driver::clearFailures();
    dtpTypeAheadSearchState::resetForTesting();
    loadLogic();
    authenticateWithStandardVersion();
    // The step captures this fixture and writes into its seen, so it has to be registered anew for
    // each test. An empty string means success; other text says what was not found, and then seen
    // keeps its former values.
    Driver::registerStep("typeahead splitter", [this](const Step&) {
      IPanelControlData* panel = typeaheadSplitterPanel();
      if (!panel) return std::string("no dialog");
      IControlView* splitter = panel->FindWidget(kSplitter);
      InterfacePtr<ISplitterControlData> data(splitter, PMIID(ISplitterControlData::kDefaultIID));
      if (!data) return std::string("no splitter");
      seen.state = data->GetSplitterState();
      seen.invalidations = splitter->GetInvalidateCount();
      seen.matchTree = typeaheadSplitterFrame(panel, kMatchTree);
      // Mind the names: pathTree gets the frame of kPathsPane, the pane in the splitter, while
      // pathList gets the frame of kPathTree, the list inside that pane.
      seen.pathTree = typeaheadSplitterFrame(panel, kPathsPane);
      seen.pathList = typeaheadSplitterFrame(panel, kPathTree);
      InterfacePtr<IControlView> dialogView(panel, PMIID(IControlView::kDefaultIID));
      const PMRect outer = dialogView ? dialogView->GetFrame() : PMRect();
      seen.outer = {outer.Left(), outer.Top(), outer.Right(), outer.Bottom()};
      return std::string();
    });
    Driver::registerStep("typeahead splitter picture", [this](const Step& step) {
      // Clearing first means drawn holds the texts of the latest picture alone. The step's text
      // ends the file name: "no-splitter.png" is written as zolt-typeahead-no-splitter.png in the
      // temporary directory.
      drawn.clear();
      return zhost::ui::snapshot(step.target, ::testing::TempDir() + "zolt-typeahead-" + step.text, &drawn);
    });
    // What the start-up logged is thrown away, so that assertions() reports only what the test
    // itself caused.
    takeLog();
  }
  void TearDown() override {
    // The search state is shared by the whole process. It is reset here as well as in SetUp, so
    // the mode a test chose doesn't reach tests of other fixtures.
    dtpTypeAheadSearchState::resetForTesting();
    UiBridgeFixture::TearDown();
  }

  // Opens the dialog in the mode with the steps queued for it.
  void openTypeahead(bool attributeMode, const std::vector<Step>& steps) {
    // The mode must be set and the steps queued before the dialog is shown: the tests read seen
    // and the failures as soon as this call returns, and the last queued step closes the dialog.
    dtpTypeAheadSearchState::getInstance().attributeSearch = attributeMode;
    for (const Step& step : steps) Driver::queue(step);
    inZOLTUIUtils::showDialogWithTitle(kTypeaheadDialog, true, PMString("0xa7b00kinZOLTSearchKey"));
  }
  std::vector<std::string> assertions() { return softwareAssertions(takeLog()); }

  // Each look overwrites the one before, so a test that compares several moments has to copy it in
  // between.
  TypeaheadSplitterSeen seen;
  std::vector<zhost::ui::DrawnText> drawn;
};
}  // namespace

// The dialog grows by 40 x 100: both lists get wider, and the list whose
// pane is not fixed gets taller.
TEST_F(TypeAheadSplitterTest, TheModeChoosesTheFixedListAndAResizeReachesThePathList) {
  const Target dialog = Target::dialog(kTypeaheadDialog);
  // The dialog goes from 460 x 394 to 500 x 494, so the lists go from 440 to 480 wide. In object
  // mode the matches stay 156 high and the path pane grows from 100 to 200 (160 to 360). In
  // attribute mode the matches grow to 256 and the path pane stays 100 high (260 to 360). The 4
  // points between the panes remain.
  const struct {
    bool attributeMode;
    int32 state;
    std::vector<double> matchTree, pathTree;
  } cases[] = {
      {false, ISplitterControlData::kFirstPaneFixed, {0, 0, 480, 156}, {0, 160, 480, 360}},
      {true, ISplitterControlData::kSecondPaneFixed, {0, 0, 480, 256}, {0, 260, 480, 360}},
  };
  for (const auto& c : cases) {
    Driver::clearFailures();
    // The look after the resize replaces the first one, so the frames compared below are those of
    // the enlarged dialog.
    openTypeahead(c.attributeMode, {Step::custom("typeahead splitter", dialog),
                                    Step::custom("resize", dialog, 0, "500x494"),
                                    Step::setChecked(dialog, kShowPaths.Get(), 2),
                                    Step::custom("typeahead splitter picture", dialog, 0,
                                                 c.attributeMode ? "splitter-attributes.png" : "splitter-objects.png"),
                                    Step::custom("typeahead splitter", dialog), Step::closeDialog(dialog, false)});
    EXPECT_EQ(Driver::failures(), std::vector<std::string>());
    EXPECT_EQ(seen.state, c.state) << c.attributeMode;
    EXPECT_EQ(seen.matchTree, c.matchTree) << c.attributeMode;
    EXPECT_EQ(seen.pathTree, c.pathTree) << c.attributeMode;
    // The list's frame is relative to its pane and so starts at 0, 0. In object mode its height is
    // 360 - 160 = 200, in attribute mode 360 - 260 = 100.
    EXPECT_EQ(seen.pathList, (std::vector<double>{0, 0, c.pathTree[2], c.pathTree[3] - c.pathTree[1]}))
        << "the path list fills its pane";
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(assertions(), std::vector<std::string>());
  }
}

// Hiding the paths gives the path list's height back, the dialog shrinking;
// showing them again makes room only when their pane was left too small.
TEST_F(TypeAheadSplitterTest, ShowingAndHidingThePathsResizesTheDialog) {
  const Target dialog = Target::dialog(kTypeaheadDialog);
  std::vector<TypeaheadSplitterSeen> steps;
  // The step holds the local vector by reference, so it may be queued only within this test.
  Driver::registerStep("typeahead splitter keep", [&](const Step&) {
    steps.push_back(seen);
    return std::string();
  });
  // The order matters: keep copies whatever seen holds, so a look has to come right before it.
  const Step look = Step::custom("typeahead splitter", dialog), keep = Step::custom("typeahead splitter keep", dialog);
  openTypeahead(false, {Step::setChecked(dialog, kShowPaths.Get(), 1), look, keep,
                        Step::setChecked(dialog, kShowPaths.Get(), 0), look, keep,
                        Step::setChecked(dialog, kShowPaths.Get(), 1), look, keep,
                        Step::custom("typeahead splitter picture", dialog, 0, "paths-shown-again.png"),
                        Step::closeDialog(dialog, false)});
  EXPECT_EQ(Driver::failures(), std::vector<std::string>());
  // This stops the test when a look is missing, because the lines below index all three.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].outer, (std::vector<double>{0, 0, 460, 394})) << "a pane of 100 points is left as it is";
  // The dialog loses exactly the path list's height: 394 - 100 = 294.
  EXPECT_EQ(steps[1].outer, (std::vector<double>{0, 0, 460, 294}));
  EXPECT_EQ(steps[1].pathList, (std::vector<double>{0, 0, 440, 0}));
  // The path list comes back 205 high and the dialog grows by the same amount: 294 + 205 = 499.
  EXPECT_EQ(steps[2].outer, (std::vector<double>{0, 0, 460, 499}));
  EXPECT_EQ(steps[2].matchTree, (std::vector<double>{0, 0, 440, 156})) << "object mode keeps the matches' height";
  EXPECT_EQ(steps[2].pathList, (std::vector<double>{0, 0, 440, 205}));
  EXPECT_EQ(assertions(), std::vector<std::string>());
}

// The splitter starts with its first pane fixed: object mode leaves it alone.
TEST_F(TypeAheadSplitterTest, TheStateIsSetOnlyWhenItDiffers) {
  const Target dialog = Target::dialog(kTypeaheadDialog);
  // Setting the state invalidates the splitter once, so the count tells whether it was set: 0 in
  // object mode, 1 in attribute mode.
  for (const auto& [attributeMode, invalidations] : {std::pair{false, 0}, std::pair{true, 1}}) {
    openTypeahead(attributeMode, {Step::custom("typeahead splitter", dialog), Step::closeDialog(dialog, false)});
    EXPECT_EQ(seen.invalidations, invalidations) << attributeMode;
  }
}

TEST_F(TypeAheadSplitterTest, ASplitterWithoutControlDataIsReportedAndTheDialogStaysUsable) {
  // The interface is taken from the class before the dialog opens, so the splitter is created
  // without it.
  zhost::testing::removeInterfaceFromClass(zhost::ui::kSplitterWidgetBoss, PMIID(ISplitterControlData::kDefaultIID));
  const Target dialog = Target::dialog(kTypeaheadDialog);
  // The splitter step is left out on purpose: without control data it would answer "no splitter"
  // and add a failure of its own.
  openTypeahead(false, {Step::custom("typeahead splitter picture", dialog, 0, "no-splitter.png"),
                        Step::setText(dialog, kSearchText.Get(), "Spa"), Step::closeDialog(dialog, false)});
  EXPECT_EQ(Driver::failures(), std::vector<std::string>());
  EXPECT_EQ(assertions(), std::vector<std::string>{"splitterControlData"});
  // The picture was taken before the search text was typed, so "Product" has to be there from the
  // opening of the dialog.
  bool drewProduct = false;
  for (const auto& t : drawn) drewProduct = drewProduct || t.text == "Product";
  EXPECT_TRUE(drewProduct);
}
