// The task tree against the stand-in server: grouping by publication through
// the task filter, the split of mount-plan descriptions, the free/total
// counts, and the panel's actions with their locks and releases.

#include "UiModelsFixture.h"
#include "dtpTaskFilter.h"
#include "dtpTaskTreeController.h"
#include "dtpZOLTTaskPanelUtils.h"

namespace {

// One task of a task list reply.
std::string taskXml(const std::string& id, const std::string& publication, const std::string& kind,
                    const std::string& extra = "", const std::string& process = "Review",
                    const std::string& description = "", bool flow = false) {
  // An empty description falls back to the ID, so such tasks are labelled by ID. An empty
  // publication leaves its element out altogether. The text must begin with "<values" and end with
  // "</values>", because answerLock cuts exactly these off.
  return "<values priority=\"1\" zoltFlowSpecifics=\"" + std::string(flow ? "true" : "false") +
         "\" canRelease=\"true\"><taskID>" + id + "</taskID><procDescription>" + process +
         "</procDescription><description>" + (description.empty() ? id : description) +
         "</description><zoltDescription>" + kind + "</zoltDescription><startedBy>admin</startedBy>" + extra +
         (publication.empty() ? "" : "<publicationName>" + publication + "</publicationName>") + "</values>";
}

// "caption(count): label, label | ..." of the root's groups, after the root's count.
std::wstring describeTaskTree() {
  // Reads the tree as it stands, so the caller has to reload or rebuild it first.
  dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
  const dtpTaskTreeModel& model = dtpTaskTreeModel::getInstance();
  const dtpIntPath root = model.rootPath;
  std::wstring text = controller.getCountText(root);
  // A path lists child indices from the root down: {g} is a group and {g, t} a task within it.
  for (int32_t g = 0; g < model.getNode(root).childCount; ++g) {
    const dtpIntPath group{g};
    const dtpTaskTreeNode node = model.getNode(group);
    text += L" | " + node.caption + L"(" + controller.getCountText(group) + L"):";
    for (int32_t t = 0; t < node.childCount; ++t) {
      const dtpTaskTreeNode task = model.getNode({g, t});
      text += L" " + task.label;
      // A "!" marks a task node that breaks a rule: its kind is 2, it repeats its group's caption
      // and its own count is "0/0". The expected texts hold no "!", so one bad node fails the
      // comparison.
      if (task.kind != 2 || task.caption != node.caption || controller.getCountText({g, t}) != L"0/0") text += L"!";
    }
  }
  return text;
}

}  // namespace

class TaskTreeTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before logging in on a broken fixture.
    if (HasFatalFailure()) return;
    logInWithVersion();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    // The name is written with a small e, while one task below is locked by "Editor", so a lock of
    // the user's own is covered too.
    preferences.UN = L"editor";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }
  void TearDown() override {
    // The handlers are static and capture locals of the tests, so they must not outlive the test
    // that set them. The filter is shared in the same way and is dropped as well.
    dtpTaskTreeController::setPanelHandlers({});
    dtpTaskFilter::resetForTesting();
    UiModelsServerTest::TearDown();
  }
  static void answerTaskList(const std::string& tasks) {
    // Sets up the server's reply beforehand, so it has to come before the reload that fetches the
    // list.
    server().answerRaw(
        "/IntegrationAPI/WfmWS",
        ZoltTestServer::envelope("<wfm:getTaskListResponse><result><status>OK</status>" + tasks +
                                 "</result></wfm:getTaskListResponse>"));
  }

  // The task given as a task list entry.
  static void answerLock(const std::string& status, std::string task) {
    // Turns a list entry into the lock reply's element: 7 is the length of "<values" and 9 that of
    // "</values>". For "<values a></values>" of 19 characters the middle is 3 long, " a>", giving
    // "<taskInfo a></taskInfo>". An empty task leaves the element out.
    if (!task.empty()) task = "<taskInfo" + task.substr(7, task.size() - 7 - 9) + "</taskInfo>";
    server().answerRaw(
        "/IntegrationAPI/WfmWS", ZoltTestServer::envelope("<wfm:lockTaskResponse><result><status>" + status +
                                                          "</status>" + task + "</result></wfm:lockTaskResponse>"));
  }
  static std::vector<std::string> releases() { return bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:releaseTask>"); }
};

TEST_F(TaskTreeTest, TasksAreGroupedByPublicationThroughTheFilterAndCounted) {
  // Grouping consults the filter, so the key has to be switched off before the reload. It is
  // matched against the kind of t8.
  dtpTaskFilter::getInstance().load(L"Hidden");
  int refreshes = 0;
  dtpTaskTreeController::setPanelHandlers({nullptr, nullptr, [&refreshes] { ++refreshes; }, nullptr});
  // Only t5 is split into group Cat and label "Page 3", its publication X giving way. The others
  // keep their description: t6 because "Flat planning" differs in case, t7 because the closing
  // quote is missing, and t9 because its flow flag is set.
  answerTaskList(taskXml("t1", "A", "Proof") + taskXml("t2", "B", "Proof", "<lockedBy>Editor</lockedBy>") +
                 taskXml("t3", "A", "Proof", "<lockedBy>editor2</lockedBy>") + taskXml("t4", "", "Proof") +
                 taskXml("t5", "X", "Proof", "", "Mount plan", "Page 3 in 'Cat'") +
                 taskXml("t6", "A", "Proof", "", "Flat planning", "Page 3 in 'Cat'") +
                 taskXml("t7", "", "Proof", "", "Flat Planning", "Page 4 in 'Cat") +
                 taskXml("t8", "Hidden", "Hidden") +
                 taskXml("t9", "A", "Proof", "", "Mount plan", "Page 5 in 'Cat'", true));
  dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
  controller.reload();
  // Fetched: the model is answered without asking again.
  const std::size_t fetches = bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:getTaskList>").size();
  controller.getModel();
  EXPECT_EQ(bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:getTaskList>").size(), fetches);
  EXPECT_EQ(refreshes, 1);
  // The first number counts tasks without a holder, the second all of them. In A only t3 is
  // locked, hence 3/4. In B the user's own lock also counts as taken, hence 0/1. The sums give
  // 6/8, without the filtered t8. The group without a caption comes last, although t4 arrived
  // before t5.
  EXPECT_EQ(describeTaskTree(), L"6/8 | A(3/4): t1 t3 Page 3 in 'Cat' Page 5 in 'Cat' | B(0/1): t2 | Cat(1/1): Page 3 "
                                L"| (2/2): t4 Page 4 in 'Cat");
  EXPECT_EQ(controller.getRootPath(), dtpIntPath());
  EXPECT_TRUE(controller.hasChildren({}));
  EXPECT_FALSE(controller.hasChildren({0, 0}));
  // A path that leads to no node gives an empty text, not "0/0".
  EXPECT_EQ(controller.getCountText({7}), L"");
  EXPECT_EQ(dtpTaskTreeModel::getInstance().getNode({0, 1}).filterKey, L"Proof");
  EXPECT_EQ(dtpTaskTreeModel::getInstance().getNode({0, 1}).task.taskID.getID(), L"t3");

  // A filter change rebuilds from the kept list without asking the server.
  server().clearRequests();
  // Loading replaces the keys, so "Hidden" is on again and t8, absent so far, returns from the
  // kept list. The tree itself follows only with the rebuild.
  dtpTaskFilter::getInstance().load(L"Proof");
  controller.rebuild();
  EXPECT_EQ(describeTaskTree(), L"1/1 | Hidden(1/1): t8");
  EXPECT_TRUE(server().requests().empty());
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
}

TEST_F(TaskTreeTest, AcceptReleasesTheLockOnlyWhenTheDialogIsCancelledAndReloadsAlways) {
  struct Case {
    const char* name;
    bool confirm;
    std::size_t releases;
  };
  // The dialog's answer decides: false gives the lock back with one release, true keeps it and
  // sends none.
  for (const Case& c : {Case{"cancelled", false, 1}, Case{"confirmed", true, 0}}) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> modes;
    std::wstring shown;
    dtpTaskTreeController::setPanelHandlers({[&](int32_t mode, const dtpTaskInfo& task) {
                                               modes.push_back(mode);
                                               shown = task.taskID.getID();
                                               return c.confirm;
                                             },
                                             nullptr, nullptr, nullptr});
    dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
    controller.reload();  // the sample's tasks T-100 and T-101
    ASSERT_EQ(dtpTaskTreeModel::getInstance().getNode({0, 0}).task.taskID.getID(), L"T-100");
    // Cleared after the first reload, so the single list request counted below is the one that
    // acceptTask makes itself.
    server().clearRequests();
    controller.acceptTask({0, 0});
    EXPECT_EQ(modes, std::vector<int32_t>{1});
    EXPECT_EQ(shown, L"T-100");
    ASSERT_EQ(releases().size(), c.releases);
    if (c.releases) {
      EXPECT_THAT(releases()[0], ::testing::HasSubstr("<taskID>T-100</taskID><isCancel>true</isCancel>"));
      // Giving up a lock sends no variables, only the task ID and the cancel flag.
      EXPECT_THAT(releases()[0], ::testing::Not(::testing::HasSubstr("<name>")));
    }
    EXPECT_EQ(bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:getTaskList>").size(), 1u);
  }

  // A lock held by someone else: no dialog, an alert, and the list reloaded.
  int dialogs = 0;
  dtpTaskTreeController::setPanelHandlers(
      {[&](int32_t, const dtpTaskInfo&) { return ++dialogs > 0; }, nullptr, nullptr, nullptr});
  // The three actions are called through member pointers, because a refused lock must end alike
  // for each of them.
  for (auto action : {&dtpTaskTreeController::acceptTask, &dtpTaskTreeController::showTaskDetails,
                      &dtpTaskTreeController::completeTask}) {
    server().clearRequests();
    // Any status other than OK refuses the lock, and its text needs no task with it. As no lock
    // was gained, there is none to release either.
    answerLock("Task is locked by editor", "");
    (dtpTaskTreeController::getInstance().*action)({0, 0});
    EXPECT_EQ(takeAlerts().size(), 1u);
    EXPECT_EQ(bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:getTaskList>").size(), 1u);
    EXPECT_TRUE(releases().empty());
  }
  EXPECT_EQ(dialogs, 0);
}

TEST_F(TaskTreeTest, CompleteSendsTheMarkedVariablesWithValuesAndACancelledReturnRestoresThem) {
  // The markings are character codes: 82 is R, 79 is O and 68 is D. The four variables cover R
  // with a value, O and R without one, and D with one.
  const std::string variables =
      "<variables><name>a</name><type>0</type><value>x</value><description>A</description><marking>82</marking></variables>"
      "<variables><name>b</name><type>0</type><value/><description>B</description><marking>79</marking></variables>"
      "<variables><name>c</name><type>0</type><value/><description>C</description><marking>82</marking></variables>"
      "<variables><name>d</name><type>0</type><value>y</value><description>D</description><marking>68</marking></variables>";
  dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();

  // As the panel's dialog does: the dialog edits its own copy of the task.
  dtpTaskTreeController::setPanelHandlers({[](int32_t mode, const dtpTaskInfo& task) {
                                             EXPECT_EQ(mode, 3);
                                             // The task is handed over as const, so the edit goes
                                             // to the dialog's copy, which must be set first.
                                             // Display index 1 is "b", and its typed value has to
                                             // find its way into the release.
                                             dtpZOLTTaskPanelUtils::setDialogTask(task);
                                             dtpZOLTTaskPanelUtils::setDisplayVariableValue(
                                                 dtpZOLTTaskPanelUtils::getDialogTask(), 1, L"typed");
                                             return true;
                                           },
                                           [] { return std::wstring(L"Done & checked"); }, nullptr, nullptr});
  answerTaskList(taskXml("T-7", "A", "Proof", variables));
  controller.reload();
  server().clearRequests();
  answerLock("OK", taskXml("T-7", "A", "Proof", variables));
  controller.completeTask({0, 0});
  ASSERT_EQ(releases().size(), 1u);
  const std::string release = releases()[0];
  // Only variables marked R or O that hold a value are sent: "a" had one and "b" was given one.
  // "c" is left out for its empty value and "d" for its marking, despite its value.
  EXPECT_THAT(release, ::testing::HasSubstr("<taskID>T-7</taskID><isCancel>false</isCancel>"));
  EXPECT_THAT(release, ::testing::HasSubstr("<name>a</name>"));
  EXPECT_THAT(release, ::testing::HasSubstr("<value>typed</value>"));
  EXPECT_THAT(release, ::testing::HasSubstr("Done &amp; checked"));
  EXPECT_THAT(release, ::testing::Not(::testing::HasSubstr("<name>c</name>")));
  EXPECT_THAT(release, ::testing::Not(::testing::HasSubstr("<name>d</name>")));
  EXPECT_EQ(bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:getTaskList>").size(), 1u);

  // Return cancelled: the lock stays, the node's values come back, nothing is sent.
  dtpTaskTreeController::setPanelHandlers({[](int32_t mode, const dtpTaskInfo&) { return mode != 2; }, nullptr,
                                           nullptr, nullptr});
  answerTaskList(taskXml("T-7", "A", "Proof", variables));
  controller.reload();
  server().clearRequests();
  std::string changed = variables;
  // The 16 is the length of "<value>x</value>", which occurs only in variable "a". The lock reply
  // thus carries another value than the node.
  changed.replace(changed.find("<value>x</value>"), 16, "<value>server</value>");
  answerLock("OK", taskXml("T-7", "A", "Proof", changed));
  controller.returnTask({0, 0});
  EXPECT_TRUE(releases().empty());
  // Unlike a cancelled accept, a cancelled return does not reload the list, so the node has to be
  // restored in place.
  EXPECT_TRUE(bodiesHolding("/IntegrationAPI/WfmWS", "<wfm:getTaskList>").empty());
  const dtpTaskInfo kept = dtpTaskTreeModel::getInstance().getNode({0, 0}).task;
  ASSERT_EQ(kept.variables.size(), 4u);
  // The lock reply brought "server", but after the cancel the node again shows the value it had
  // before.
  EXPECT_EQ(kept.variables[0].value, L"x");
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
}

class TaskTreeOfflineTest : public UiModelsTest {};

TEST_F(TaskTreeOfflineTest, WithoutAConnectionTheTreeHoldsOnlyTheRoot) {
  dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
  // Without a connection the reload is no error: it leaves the root alone and raises no alert.
  controller.reload();
  const dtpTaskTreeModel& model = controller.getModel();
  ASSERT_EQ(model.nodes.size(), 1u);
  EXPECT_EQ(model.getNode({}).kind, 0);
  EXPECT_EQ(controller.getCountText({}), L"0/0");
  EXPECT_FALSE(controller.hasChildren({}));
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
}

TEST_F(TaskTreeOfflineTest, TheModelRefusesAChildWithoutParentAndWarnsOfASecondRoot) {
  // A model of its own, not the shared instance, so it starts without even a root.
  dtpTaskTreeModel model;
  dtpTaskTreeNode group;
  group.kind = 1;
  group.childCount = 5;  // assigned as given
  // A refused child is not stored and gives the empty path, which is also the path of the root.
  EXPECT_EQ(model.addChild({0}, group), dtpIntPath());
  EXPECT_TRUE(model.nodes.empty());
  model.setRootNode();
  EXPECT_EQ(model.addChild({}, group), dtpIntPath({0}));
  EXPECT_EQ(model.addChild({}, group), dtpIntPath({1}));
  // The node's own count stays 5 though it has no children here, while each added child raises the
  // parent's count by one.
  EXPECT_EQ(model.getNode({1}).childCount, 5);
  EXPECT_EQ(model.getNode({}).childCount, 2);
  EXPECT_TRUE(model.isRoot({}));
  EXPECT_FALSE(model.isRoot({0}));
  // A second root is warned about but still set: it replaces the first, and its child count starts
  // again from 0.
  model.setRootNode();
  EXPECT_EQ(model.getNode({}).childCount, 0);
  EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"dtpTaskTreeModel::addChild - parent not found\n",
                                                    "root node not null when setRootNode called\n"}));
}
