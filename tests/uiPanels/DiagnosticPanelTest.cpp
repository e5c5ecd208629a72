// The diagnostics panel through the UI driver: the stages as a tree with
// break columns, the log list, Continue, the column title buttons, the
// panel's smallest size and its picture.

#include "DiagPanelsFixture.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"

namespace {
constexpr int32 kDiagPanel = 0x195;
constexpr uint32 kScopeTree = 0xA7B2A;
constexpr uint32 kLogList = 0xA7B33;
constexpr uint32 kContinue = 0xA7B2C;
constexpr uint32 kScopeText = 0xA7B2B;
constexpr uint32 kLogText = 0xA7B34;
// The order is that of the columns: break on enter, on message, on exit. The marks in scopeRows()
// follow it, and the title buttons from 0xA7B30 to 0xA7B32 run the same way.
const std::vector<uint32> kBreakBoxes = {0xA7B2D, 0xA7B2E, 0xA7B2F};
using DiagStrings = std::vector<std::string>;
}  // namespace

class DiagnosticPanelTest : public DiagPanelsTest {
 protected:
  void SetUp() override {
    DiagPanelsTest::SetUp();
    if (HasFatalFailure()) return;
    // Login comes before showing the panel, and a fatal failure in it has to be checked here
    // because it returns from logInAt() alone.
    logInAt();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(panels()->ShowPanelByWidgetID(WidgetID(uint32(kDiagPanel))));
  }

  static DiagStrings scopeRows() { return treeRows(panelWidget(kDiagPanel, kScopeTree), kScopeText, kBreakBoxes); }
  static DiagStrings logRows() { return treeRows(panelWidget(kDiagPanel, kLogList), kLogText); }
  static bool continueEnabled() { return panelWidget(kDiagPanel, kContinue)->IsEnabled(); }
  // The paths of the scope tree's selected nodes.
  static std::vector<dtpIntPath> selectedScopes() {
    InterfacePtr<ITreeViewController> controller(panelWidget(kDiagPanel, kScopeTree),
                                                 PMIID(ITreeViewController::kDefaultIID));
    NodeIDList nodes;
    controller->GetSelectedItems(nodes);
    std::vector<dtpIntPath> paths;
    // A path lists child positions from the top: {0} is the first stage and {0, 0} the first stage
    // inside it.
    for (const NodeID& node : nodes) paths.push_back(inZOLTUIIntNodeID::of(node)->getPath());
    return paths;
  }
  static InterfacePtr<IinZOLTUITreeComposite> compositeOf(uint32 tree) {
    return InterfacePtr<IinZOLTUITreeComposite>(panelWidget(kDiagPanel, tree),
                                                PMIID(IinZOLTUITreeComposite::kDefaultIID));
  }
  // The driver answers with an error text, so a press that cannot be carried out fails the test
  // here.
  static void press(uint32 button) { EXPECT_EQ(Driver::run(Step::press(Target::panel(kDiagPanel), button)), ""); }
};

// The panel follows the model only while its observer is enabled.
TEST_F(DiagnosticPanelTest, ADisabledPanelObserverLeavesTheListsAsTheyWere) {
  InterfacePtr<IObserver> observer(panels()->GetPanelFromWidgetID(WidgetID(uint32(kDiagPanel))),
                                   PMIID(IObserver::kDefaultIID));
  ASSERT_TRUE(observer);
  ASSERT_EQ(logRows(), DiagStrings{});
  // The model keeps recording while the observer is off; it is the panel that stops following.
  observer->SetEnabled(false);
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kEnter);
  EXPECT_EQ(logRows(), DiagStrings{});
  EXPECT_FALSE(continueEnabled());
  observer->SetEnabled(true);
  dtpDiagnosticDisplay::diagnosticMessage(L"seen");
  // Enabling refreshes nothing by itself in this test; the next change does, and it brings in the
  // line missed meanwhile. The number in front is the depth of the open stage.
  EXPECT_EQ(logRows(), (DiagStrings{"(1) place enter", "(1) seen"}));
  EXPECT_TRUE(continueEnabled());
}

TEST_F(DiagnosticPanelTest, ARunStopsAtTheStageEnteredAndContinueLetsItGoOn) {
  EXPECT_EQ(scopeRows(), DiagStrings{});
  EXPECT_FALSE(continueEnabled());

  // A new stage stops on entering it.
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kEnter);
  // A stage seen for the first time breaks on entering and on messages, but not on leaving.
  EXPECT_EQ(scopeRows(), DiagStrings{"place [xx.]"});
  EXPECT_EQ(selectedScopes(), std::vector<dtpIntPath>{dtpIntPath({0})});
  EXPECT_TRUE(continueEnabled());

  press(kContinue);
  // Continue clears the pending break in the model, and the selection that marked the stopped
  // stage goes with it.
  EXPECT_FALSE(dtpDiagnosticDisplay::Model::getInstance().breakPending);
  EXPECT_FALSE(continueEnabled());
  EXPECT_EQ(selectedScopes(), std::vector<dtpIntPath>{});

  // The stopped stage is revealed below its parent.
  dtpDiagnosticDisplay::diagnosticInfo(L"frame", dtpDiagnosticDisplay::kEnter);
  EXPECT_EQ(scopeRows(), (DiagStrings{"place [xx.]", "frame [xx.]"}));
  // The inner stage is selected although its parent had not been opened by hand, so the tree must
  // have expanded it.
  EXPECT_EQ(selectedScopes(), std::vector<dtpIntPath>{dtpIntPath({0, 0})});
  press(kContinue);
  // Messages break by default, which is why another Continue is needed before the exits.
  dtpDiagnosticDisplay::diagnosticMessage(L"fitted");
  press(kContinue);
  dtpDiagnosticDisplay::diagnosticInfo(L"frame", dtpDiagnosticDisplay::kExit);
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kExit);
  // Both exits pass without a stop because the third flag is off for new stages.
  EXPECT_FALSE(continueEnabled());
  EXPECT_EQ(logRows(), (DiagStrings{"(1) place enter", "(2) frame enter", "(2) fitted", "(2) frame exit",
                                "(1) place exit"}));

  // Only a stage with children has an expander, open while it is expanded.
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kDiagPanel, kScopeTree), PMIID(ITreeViewMgr::kDefaultIID));
  // Row 0 is "place", which holds "frame"; row 1 is "frame", which holds nothing.
  for (int32 row = 0; row < 2; ++row) {
    InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(manager->GetNthRowNode(row)));
    IControlView* expander = widgetIn(widget.get(), 1566);
    InterfacePtr<IBooleanControlData> open(expander, PMIID(IBooleanControlData::kDefaultIID));
    EXPECT_EQ(expander->IsVisible(), row == 0) << row;
    EXPECT_EQ(open->IsSelected(), row == 0) << row;
  }

  const DiagStrings drawn = picture(Target::panel(kDiagPanel), "diagnostics");
  // The picture may hold further texts, such as titles, so just the named ones are required.
  EXPECT_THAT(drawn, ::testing::IsSupersetOf({"Continue", "place", "frame", "(1) place exit"}));
  EXPECT_EQ(Driver::failures(), DiagStrings{});
  // The panel's sources log at error level, so an empty log means that the whole run reported no
  // error.
  EXPECT_EQ(takeLog(), "");
}

TEST_F(DiagnosticPanelTest, TitleButtonsFlipAColumnAndRowBoxesSetOneFlag) {
  // Leaving each stage before entering the next puts both at the top level, with the paths {0} and
  // {1}. The break from entering is still pending after the exit, so it is released here.
  for (const wchar_t* stage : {L"place", L"table"}) {
    dtpDiagnosticDisplay::diagnosticInfo(stage, dtpDiagnosticDisplay::kEnter);
    dtpDiagnosticDisplay::diagnosticInfo(stage, dtpDiagnosticDisplay::kExit);
    press(kContinue);
  }
  EXPECT_EQ(scopeRows(), (DiagStrings{"place [xx.]", "table [xx.]"}));

  // The first stage's flag decides the new value of the whole column.
  press(0xA7B30);
  EXPECT_EQ(scopeRows(), (DiagStrings{"place [.x.]", "table [.x.]"}));
  // Here the first stage's exit flag is off, so both rows turn on.
  press(0xA7B32);
  EXPECT_EQ(scopeRows(), (DiagStrings{"place [.xx]", "table [.xx]"}));

  // A box writes its flag at once, without a refresh.
  EXPECT_EQ(Driver::run(Step::setChecked(Target::panel(kDiagPanel), 0xA7B2E, false)), "");
  const auto& model = dtpDiagnosticDisplay::Model::getInstance();
  EXPECT_FALSE(model.nodes.at(dtpIntPath({0})).breakOnMessage);
  EXPECT_TRUE(model.nodes.at(dtpIntPath({1})).breakOnMessage);
  EXPECT_TRUE(model.nodes.at(dtpIntPath({0})).breakOnExit);
  EXPECT_EQ(scopeRows(), (DiagStrings{"place [..x]", "table [.xx]"}));
  EXPECT_EQ(Driver::failures(), DiagStrings{});
}

TEST_F(DiagnosticPanelTest, RowsAreIndentedByDepthAndForeignNodesAreRefused) {
  auto scopes = compositeOf(kScopeTree);
  ASSERT_TRUE(scopes);
  struct Case {
    NodeID node;
    double indent;
  };
  // The indent is 10 for each step in the path, so an empty path gives 0 and three steps give 30.
  // A node of another kind is reported once and gets the indent of a first-level row.
  const Case cases[] = {{inZOLTUIIntNodeID::make(0xA7B98, {}), 0},
                        {inZOLTUIIntNodeID::make(0xA7B98, {0}), 10},
                        {inZOLTUIIntNodeID::make(0xA7B98, {0, 0, 0}), 30},
                        {kInvalidNodeID, 10}};
  for (const Case& c : cases) EXPECT_EQ(double(scopes->getIndentForNode(c.node)), c.indent);
  EXPECT_EQ(count(takeLog(), "nodeID"), 1);
  // The two trees use different node types, so a node made for one cannot stand in for a row of
  // the other.
  EXPECT_EQ(scopes->getNodeType(), 0xA7B98);
  EXPECT_EQ(compositeOf(kLogList)->getNodeType(), 0xA7B9B);

  // In the tree, a stage at depth 3 has its expander at 30 with its text after it, and
  // the break boxes of every depth stay under their column buttons.
  for (const wchar_t* stage : {L"a", L"b", L"c"}) dtpDiagnosticDisplay::diagnosticInfo(stage, 0);
  EXPECT_EQ(scopeRows(), (DiagStrings{"a [xx.]", "b [xx.]", "c [xx.]"}));
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kDiagPanel, kScopeTree), PMIID(ITreeViewMgr::kDefaultIID));
  for (int32 depth = 1; depth <= 3; ++depth) {
    InterfacePtr<IControlView> row(manager->QueryWidgetFromNode(manager->GetNthRowNode(depth - 1)));
    const double rowLeft = double(row->GetFrame().Left());
    const PMRect expander = widgetIn(row.get(), 1566)->GetFrame();
    // Frames inside a row are measured from the row's own left edge, so that edge is added to get
    // the position in the tree.
    EXPECT_EQ(rowLeft + double(expander.Left()), 10.0 * depth);
    EXPECT_EQ(double(widgetIn(row.get(), kScopeText)->GetFrame().Left()), double(expander.Right()));
    for (int column = 0; column < 3; ++column) {
      const PMRect title = panelWidget(kDiagPanel, 0xA7B30 + uint32(column))->GetFrame();
      const PMRect box = widgetIn(row.get(), kBreakBoxes[std::size_t(column)])->GetFrame();
      // The boxes must undo the row's indent: their place is compared with the same title button
      // at all three depths.
      EXPECT_GT(rowLeft + double(box.Left()), double(title.Left())) << depth << "/" << column;
      EXPECT_LT(rowLeft + double(box.Right()), double(title.Right())) << depth << "/" << column;
    }
  }
  InterfacePtr<IControlView> row(manager->QueryWidgetFromNode(manager->GetNthRowNode(2)));

  // A row naming no stage keeps its text; a node of another kind is refused.
  EXPECT_TRUE(scopes->applyNodeIDToWidget(inZOLTUIIntNodeID::make(0xA7B98, {5}), row.get(), 0));
  EXPECT_EQ(textOf(widgetIn(row.get(), kScopeText)), "c");
  EXPECT_FALSE(scopes->applyNodeIDToWidget(kInvalidNodeID, row.get(), 0));
  const std::string log = takeLog();
  EXPECT_EQ(count(log, "Apply node to widget - node is not in model"), 1);
  EXPECT_EQ(count(log, "nodeID"), 1);
}

TEST_F(DiagnosticPanelTest, TheLogListShowsTheLastHundredLinesAndRevealsTheLast) {
  for (int i = 0; i < 120; ++i) dtpDiagnosticDisplay::diagnosticMessage(L"line " + std::to_wstring(i));
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kEnter);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kDiagPanel, kLogList), PMIID(ITreeViewMgr::kDefaultIID));
  ASSERT_EQ(manager->GetRowCount(), 100);
  InterfacePtr<IControlView> last(manager->QueryWidgetFromNode(manager->GetNthRowNode(99)));
  // A widget exists for rows in view, so having one for row 99 proves that the list scrolled to
  // its end.
  ASSERT_TRUE(last) << "the last line is not revealed";
  EXPECT_EQ(textOf(widgetIn(last.get(), kLogText)), "(1) place enter");
  InterfacePtr<IControlView> first(manager->QueryWidgetFromNode(manager->GetNthRowNode(0)));
  // The opposite check: row 0 is out of view. It must come before logRows(), which scrolls through
  // the whole list.
  EXPECT_FALSE(first);
  EXPECT_EQ(logRows().front(), "(0) line 21");

  auto log = compositeOf(kLogList);
  // The empty path is the root, which counts the lines; a line has no children of its own.
  EXPECT_EQ(log->getNumChildren({}), 100);
  EXPECT_EQ(log->getNumChildren({3}), 0);
  // Read again here, because logRows() has scrolled the list since this widget was fetched.
  const std::string shown = textOf(widgetIn(last.get(), kLogText));
  // Lines run from 0 to 99, so 100 is the first position past the end. The widget keeps its text
  // and the miss is logged.
  EXPECT_TRUE(log->applyNodeIDToWidget(inZOLTUIIntNodeID::make(0xA7B9B, {100}), last.get(), 0));
  EXPECT_EQ(textOf(widgetIn(last.get(), kLogText)), shown);
  EXPECT_EQ(count(takeLog(), "Apply node to widget - node is not in model"), 1);
}

TEST_F(DiagnosticPanelTest, AHiddenPanelIsNotRefreshedAndStopsAtItsSmallestSize) {
  panels()->HidePanelByWidgetID(WidgetID(uint32(kDiagPanel)));
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kEnter);
  // The model is waiting at the new stage, but the hidden panel still shows its old state; showing
  // it again brings the button up to date.
  EXPECT_FALSE(continueEnabled());
  ASSERT_TRUE(panels()->ShowPanelByWidgetID(WidgetID(uint32(kDiagPanel))));
  EXPECT_TRUE(continueEnabled());

  struct Case {
    const char* asked;
    double width, height;
  };
  // The sizes test well below the minimum, one unit below it in both directions, and clearly above
  // it, where the request is taken as it stands.
  for (const Case& c : {Case{"100x20", 207, 50}, Case{"206x49", 207, 50}, Case{"400x300", 400, 300}}) {
    EXPECT_EQ(Driver::run(Step::custom("resize", Target::panel(kDiagPanel), 0, c.asked)), "") << c.asked;
    const PMRect panel = panels()->GetPanelFromWidgetID(WidgetID(uint32(kDiagPanel)))->GetFrame();
    EXPECT_EQ(double(panel.Width()), c.width) << c.asked;
    EXPECT_EQ(double(panel.Height()), c.height) << c.asked;
    const PMRect content = panelWidget(kDiagPanel, 0xA7B35)->GetFrame();
    EXPECT_EQ(double(content.Width()), c.width) << c.asked;
    // The content follows the panel's width but leaves 20 of its height, so 50 gives 30 and 300
    // gives 280.
    EXPECT_EQ(double(content.Height()), c.height - 20) << c.asked;
  }
}

TEST_F(DiagnosticPanelTest, ChangesFromObjectsMissingHostPiecesAreReportedAndIgnored) {
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kEnter);
  ASSERT_EQ(scopeRows(), DiagStrings{"place [xx.]"});
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kDiagPanel, kScopeTree), PMIID(ITreeViewMgr::kDefaultIID));
  InterfacePtr<IControlView> row(manager->QueryWidgetFromNode(manager->GetNthRowNode(0)));
  InterfacePtr<ISubject> box(widgetIn(row.get(), kBreakBoxes[0]), PMIID(ISubject::kDefaultIID));
  InterfacePtr<IObserver> rowObserver(row.get(), PMIID(IObserver::kDefaultIID));
  InterfacePtr<IObserver> panelObserver(panels()->GetPanelFromWidgetID(WidgetID(uint32(kDiagPanel))),
                                        PMIID(IObserver::kDefaultIID));
  ASSERT_TRUE(box && rowObserver && panelObserver);
  // Clears the box without notifying, so the model's flag stays on. A later write from the box
  // then shows up as a change.
  InterfacePtr<ITriStateControlData>(box.get(), PMIID(ITriStateControlData::kDefaultIID))->Deselect(true, false);

  struct Case {
    IObserver* observer;
    ISubject* subject;
    const char* assertion;
  };
  auto scopes = compositeOf(kScopeTree);
  // The first case has a row observer but no changed object; the second has a real box, but its
  // observer belongs to the panel, which carries no tree node. Each is reported once under a
  // different name.
  for (const Case& c : {Case{rowObserver.get(), nullptr, "cv"}, Case{panelObserver.get(), box.get(), "treeNodeData"}}) {
    scopes->nodeObserverUpdate(c.observer, kFalseStateMessage, c.subject, PMIID(ITriStateControlData::kDefaultIID),
                               nullptr);
    EXPECT_EQ(count(takeLog(), c.assertion), 1) << c.assertion;
  }
  // The panel's own update takes the same care: a message without a subject is reported and
  // presses nothing.
  panelObserver->Update(kTrueStateMessage, nullptr, PMIID(IBooleanControlData::kDefaultIID), nullptr);
  EXPECT_EQ(count(takeLog(), "cv"), 1);
  const auto& model = dtpDiagnosticDisplay::Model::getInstance();
  // The box has been off since the start of the test, so a flag still on shows that none of the
  // refused calls wrote it. The pending break shows that Continue was not triggered either.
  EXPECT_TRUE(model.nodes.at(dtpIntPath({0})).breakOnEnter);
  EXPECT_TRUE(model.breakPending);

  // The row's own observer writes the box's state.
  scopes->nodeObserverUpdate(rowObserver.get(), kFalseStateMessage, box.get(), PMIID(ITriStateControlData::kDefaultIID),
                             nullptr);
  EXPECT_FALSE(model.nodes.at(dtpIntPath({0})).breakOnEnter);
  EXPECT_EQ(takeLog(), "");
}
