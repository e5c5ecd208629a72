// The diagnostics panel's model: the tree of stage names a run builds, where
// it stops, what it tells the panel and the rolling log.

#include "UiModelsFixture.h"
#include "dtpDiagnosticDisplay.h"

namespace {

// Attaching in the constructor means the count covers just what the model announces while this
// object exists. Creating one right before an action therefore isolates the notifications of that
// action.
class DiagnosticPanelStandIn : public Observer {
 public:
  DiagnosticPanelStandIn() { attach(&dtpDiagnosticDisplay::Model::getInstance()); }
  void update(Subject*) override { ++notified; }
  int notified = 0;
};

// Letters stand in the fixed order enter, message, exit, with a dash for a flag that is off, so a
// node that stops on messages and exit gives "-MX".
std::string diagnosticFlags(const dtpDiagnosticDisplay::NodeValue& node) {
  return std::string(node.breakOnEnter ? "E" : "-") + (node.breakOnMessage ? "M" : "-") + (node.breakOnExit ? "X" : "-");
}

// "[path]name:flags" of every node, in path order.
std::string describeDiagnostics() {
  // The root has the empty path and prints as "[]". A space follows each node, the last one too,
  // so expected texts must end in a space.
  std::string text;
  for (const auto& [path, node] : dtpDiagnosticDisplay::Model::getInstance().nodes)
    text += "[" + dtpIntPath::toString(path) + "]" + std::string(node.text.begin(), node.text.end()) + ":" +
            diagnosticFlags(node) + " ";
  return text;
}

}  // namespace

class DiagnosticDisplayTest : public UiModelsTest {
 protected:
  // The model is one shared instance, so nodes, log lines and the current path left by an earlier
  // test would shift the paths and depths expected here.
  void SetUp() override {
    UiModelsTest::SetUp();
    dtpDiagnosticDisplay::Model::resetForTesting();
  }
  void TearDown() override {
    dtpDiagnosticDisplay::Model::resetForTesting();
    UiModelsTest::TearDown();
  }
  // Bound when the fixture is constructed, before SetUp resets the model. The tests rely on the
  // reset keeping the same instance.
  dtpDiagnosticDisplay::Model& model = dtpDiagnosticDisplay::Model::getInstance();
};

// The steps form one continuous run: each starts from the tree, flags and pending stop the
// previous one left, so they can't be reordered or run singly.
TEST_F(DiagnosticDisplayTest, ARunBuildsOneNodePerStageNameStopsWhereAskedAndTellsThePanel) {
  using D = dtpDiagnosticDisplay;
  struct Step {
    const char* what;
    std::function<void()> act;
    // Whether the panel hears of the step at all; the number of notifications is not pinned.
    bool notifies;
    dtpIntPath current;
    bool pending;
    std::wstring lastLine;
  };
  const std::vector<Step> steps = {
      {"a new stage stops on entry", [] { D::diagnosticInfo(L"Mount", D::kEnter); }, true, {0}, true,
       L"(1) Mount enter"},
      {"resume", [] { D::resume(); }, true, {0}, false, L"(1) Mount enter"},
      {"a message stops while the stage asks for it", [] { D::diagnosticMessage(L"placing 3 items"); }, true, {0},
       true, L"(1) placing 3 items"},
      {"no stop on messages any more",
       [] {
         // A new node starts with its enter and message flags on. Switching both off here leaves
         // Mount with no flags, which is why the quiet message and the later second entry of Mount
         // do not stop.
         D::resume();
         D::setBreak(D::kBreakOnMessage, {0}, false);
         D::setBreak(D::kBreakOnEnter, {0}, false);
       },
       true, {0}, false, L"(1) placing 3 items"},
      {"a quiet message", [] { D::diagnosticMessage(L"done"); }, false, {0}, false, L"(1) done"},
      {"a nested stage under the first", [] { D::diagnosticInfo(L"Cell", D::kEnter); }, true, {0, 0}, true,
       L"(2) Cell enter"},
      {"leaving the nested stage counts the depth before leaving",
       [] {
         // The logged number is the length of the path before it is shortened: Cell leaves from
         // {0, 0}, so the line says (2) although the current path is {0} afterwards.
         D::resume();
         D::diagnosticInfo(L"Cell", D::kExit);
       },
       true, {0}, false, L"(2) Cell exit"},
      {"back at the root is told even without a stop", [] { D::diagnosticInfo(L"Mount", D::kExit); }, true, {}, false,
       L"(1) Mount exit"},
      {"the same name again reuses its node and the user's flags", [] { D::diagnosticInfo(L"Mount", D::kEnter); },
       false, {0}, false, L"(1) Mount enter"},
      {"a stage that stops on exit",
       [] {
         // The stop is pending although the path is already back at the root, so the exit flag is
         // taken from the node being left, not from the one returned to.
         D::setBreak(D::kBreakOnExit, {0}, true);
         D::diagnosticInfo(L"Mount", D::kExit);
       },
       true, {}, true, L"(1) Mount exit"},
      {"a second name under the root", [] {
         // Mount keeps {0} after its exit, so the next new name under the root becomes {1}.
         D::resume();
         D::diagnosticInfo(L"Paginate", D::kEnter);
       },
       true, {1}, true, L"(1) Paginate enter"},
      {"an unknown step changes nothing and tells only a pending stop", [] { D::diagnosticInfo(L"Paginate", 7); },
       true, {1}, true, L"(1) Paginate enter"},
  };
  for (const Step& step : steps) {
    DiagnosticPanelStandIn panel;
    step.act();
    EXPECT_EQ(panel.notified > 0, step.notifies) << step.what;
    EXPECT_EQ(model.currentPath, step.current) << step.what;
    EXPECT_EQ(model.breakPending, step.pending) << step.what;
    // An assertion rather than an expectation, because back() on an empty log would be undefined.
    ASSERT_FALSE(model.logLines.empty());
    EXPECT_EQ(model.logLines.back(), step.lastLine) << step.what;
  }
  // Cell and Paginate still have the flags of a new node, Mount has just the exit flag set during
  // the run, and the root has none.
  EXPECT_EQ(describeDiagnostics(), "[]:--- [0]Mount:--X [0, 0]Cell:EM- [1]Paginate:EM- ");
  EXPECT_EQ(model.getNumChildren({}), 2);
  EXPECT_EQ(model.getNumChildren({0}), 1);
  EXPECT_EQ(model.getNumChildren({1}), 0);
  EXPECT_EQ(takeLog(), "");
}

TEST_F(DiagnosticDisplayTest, TheLogKeepsTheLastHundredLines) {
  // No stage is entered, so the depth shown is 0. Of 150 lines the oldest 50 are dropped, which
  // makes 51 the first one left.
  for (int line = 1; line <= 150; ++line) dtpDiagnosticDisplay::diagnosticMessage(std::to_wstring(line));
  ASSERT_EQ(model.logLines.size(), 100u);
  EXPECT_EQ(model.logLines.front(), L"(0) 51");
  EXPECT_EQ(model.logLines.back(), L"(0) 150");
}

TEST_F(DiagnosticDisplayTest, AColumnTitleFlipsThatColumnForEveryNodeAfterTheFirstStage) {
  // With no stage entered yet there is no node {0} to take the flag from, so the click is reported
  // with that path.
  dtpDiagnosticDisplay::titleClick(dtpDiagnosticDisplay::kBreakOnExit);
  EXPECT_THAT(takeLog(), ::testing::HasSubstr("titleClick node is invalid - 0"));

  dtpDiagnosticDisplay::diagnosticInfo(L"A", dtpDiagnosticDisplay::kEnter);
  dtpDiagnosticDisplay::diagnosticInfo(L"B", dtpDiagnosticDisplay::kEnter);
  // Makes the two stages disagree in the enter column, A on and B off, so the second click shows
  // whose flag decides.
  dtpDiagnosticDisplay::setBreak(dtpDiagnosticDisplay::kBreakOnEnter, {0, 0}, false);
  DiagnosticPanelStandIn panel;
  dtpDiagnosticDisplay::titleClick(dtpDiagnosticDisplay::kBreakOnExit);
  EXPECT_EQ(describeDiagnostics(), "[]:--X [0]A:EMX [0, 0]B:-MX ");
  // A's enter flag is on, so the column goes off everywhere. Inverting each node by itself would
  // have switched B on instead.
  dtpDiagnosticDisplay::titleClick(dtpDiagnosticDisplay::kBreakOnEnter);
  EXPECT_EQ(describeDiagnostics(), "[]:--X [0]A:-MX [0, 0]B:-MX ");
  EXPECT_EQ(panel.notified, 2);

  // Flags of a node that does not exist, or of no column, are not set.
  dtpDiagnosticDisplay::setBreak(dtpDiagnosticDisplay::kBreakOnEnter, {3, 1}, true);
  // The node {0} exists here; it is the column 5 that matches no flag.
  dtpDiagnosticDisplay::setBreak(5, {0}, false);
  EXPECT_EQ(describeDiagnostics(), "[]:--X [0]A:-MX [0, 0]B:-MX ");
  EXPECT_THAT(takeLog(), ::testing::HasSubstr("setBreak node is invalid - 3, 1"));
}

TEST_F(DiagnosticDisplayTest, AStageRunningWhereTheTreeHasNoNodeIsReportedAndChangesNoNode) {
  dtpDiagnosticDisplay::diagnosticInfo(L"A", dtpDiagnosticDisplay::kEnter);
  dtpDiagnosticDisplay::resume();
  // The path is set by hand to a place the tree lacks. Resuming first clears the stop from
  // entering A, so breakPending can show that the steps below raise none.
  model.currentPath = {4, 2};
  const std::string before = describeDiagnostics();

  dtpDiagnosticDisplay::diagnosticInfo(L"B", dtpDiagnosticDisplay::kEnter);
  EXPECT_EQ(model.currentPath, dtpIntPath({4, 2}));
  dtpDiagnosticDisplay::diagnosticMessage(L"lost");
  dtpDiagnosticDisplay::diagnosticInfo(L"B", dtpDiagnosticDisplay::kExit);
  // Leaving shortens the path even where no node exists, while entering above did not lengthen it.
  EXPECT_EQ(model.currentPath, dtpIntPath({4}));
  EXPECT_FALSE(model.breakPending);
  EXPECT_EQ(describeDiagnostics(), before);
  EXPECT_EQ(model.logLines.back(), L"(2) B exit");

  const std::string log = takeLog();
  for (const char* line :
       {"Current node is invalid - enter", "Current node is invalid - message", "Current node is invalid - exit"})
    EXPECT_EQ(count(log, line), 1) << line;

  // More exits than entries stay at the root.
  model.currentPath = {};
  // The path is already empty, so there is no last index to remove.
  dtpDiagnosticDisplay::diagnosticInfo(L"B", dtpDiagnosticDisplay::kExit);
  EXPECT_EQ(model.currentPath, dtpIntPath());
}
