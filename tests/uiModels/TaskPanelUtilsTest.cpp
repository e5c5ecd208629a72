// What the task panel and its detail dialog read from a task: the lock state
// against the user name, the shown variables, the two texts, and the answers
// that need a connection.

#include "UiModelsFixture.h"
#include "dtpZOLTTaskPanelUtils.h"

namespace {

// The order of the given variables is kept, since tests address them by position. Each entry gives
// the name, type, value, description and marking letter, and the task's other fields stay at their
// defaults.
dtpTaskInfo taskWithVariables(const std::vector<dtpTaskInfo::Variable>& variables) {
  dtpTaskInfo task;
  task.variables = variables;
  return task;
}

// Reads the stored preferences, changes one field and writes them all back, so the other
// preferences keep their values.
void setUserName(const std::wstring& user) {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.UN = user;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
}

}  // namespace

using TaskPanelUtilsTest = UiModelsTest;

TEST_F(TaskPanelUtilsTest, TheLockStateComparesTheHolderWithTheUserNameIgnoringCase) {
  loadLogic();  // keeps the preferences on the workspace
  struct Case {
    std::wstring lockedBy;
    std::wstring user;
    int32_t state;
  };
  // State 1 means no holder, even when the user name is empty too. State 2 means the holder is the
  // user: "EDITOR" matches "eDiToR". State 3 is any other holder, including the case where the
  // user name is empty.
  for (const Case& c : {Case{L"", L"editor", 1}, Case{L"", L"", 1}, Case{L"Editor", L"editor", 2},
                        Case{L"EDITOR", L"eDiToR", 2}, Case{L"Editor", L"editor2", 3}, Case{L"Editor", L"", 3},
                        Case{L"Editor", L"edit0r", 3}}) {
    // The lock state call takes only the task, so the user name has to be in the preferences
    // before it is asked.
    setUserName(c.user);
    dtpTaskInfo task;
    task.lockedBy = c.lockedBy;
    EXPECT_EQ(dtpZOLTTaskPanelUtils::getTaskLockState(task), c.state) << c.lockedBy << " / " << c.user;
  }
}

TEST_F(TaskPanelUtilsTest, DisplayVariablesSkipHiddenUndescribedAndGotoLinks) {
  // The display list holds the stored entries 1, 4 and 5. "hidden" drops out for its marking H,
  // "bare" for its empty description, and GOTOURL for its name although it has a description and
  // marking D. PAGEURL with the same marking stays.
  dtpTaskInfo task = taskWithVariables({{L"GOTOURL", 0, L"zolt://a", L"Link", 'D'},
                                        {L"first", 0, L"1", L"First", 'R'},
                                        {L"hidden", 0, L"2", L"Hidden", 'H'},
                                        {L"bare", 0, L"3", L"", 'O'},
                                        {L"PAGEURL", 0, L"zolt://p", L"Page", 'D'},
                                        {L"last", 0, L"4", L"Last", 'O'}});
  ASSERT_EQ(dtpZOLTTaskPanelUtils::countDisplayVariables(task), 3);
  std::wstring names;
  // Runs one step beyond both ends: -1 and 3 give a null pointer, written as "- ", while 0 to 2
  // give the three shown variables.
  for (int32_t n = -1; n <= 3; ++n) {
    const dtpTaskInfo::Variable* variable = dtpZOLTTaskPanelUtils::getDisplayVariable(task, n);
    names += variable ? variable->name + L" " : L"- ";
  }
  EXPECT_EQ(names, L"- first PAGEURL last - ");

  // Display index 2 stands for the stored entry 5, so "last" gets the new value. Display index 3
  // is past the shown variables and changes nothing.
  dtpZOLTTaskPanelUtils::setDisplayVariableValue(task, 2, L"new");
  dtpZOLTTaskPanelUtils::setDisplayVariableValue(task, 3, L"none");
  EXPECT_EQ(task.variables[5].value, L"new");
  // This setter counts stored entries, not shown ones. Index 6 equals the size and is ignored,
  // while index 0 reaches the GOTOURL entry that no display index can address.
  task.setVariableValue(6, L"past the end");
  task.setVariableValue(0, L"zolt://b");
  std::wstring values;
  for (const auto& variable : task.variables) values += variable.value + L" ";
  EXPECT_EQ(values, L"zolt://b 1 2 3 zolt://p new ");
}

TEST_F(TaskPanelUtilsTest, TheDialogTextsShowDeadlinePriorityAndProcess) {
  dtpTaskInfo task;
  task.zoltDescription = L"Approve layout";
  task.procDescription = L"Approval";
  task.description = L"Garden";
  task.startedBy = L"editor";
  // std::tm counts months from 0 and years from 1900, so month 2 and year 121 are March 2021,
  // shown as 05/03/21.
  task.deadline.tm_mday = 5;
  task.deadline.tm_mon = 2;
  task.deadline.tm_year = 121;
  task.deadline.tm_hour = 14;
  task.deadline.tm_min = 30;
  task.deadline.tm_isdst = -1;
  task.priority = 2;
  EXPECT_EQ(dtpZOLTTaskPanelUtils::formatTaskLabel(task), L"Approve layout (05/03/21 14:30) - 2");
  // Priority 0 is a value like any other and is still printed, not left out as if it were unset.
  task.priority = 0;
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(dtpZOLTTaskPanelUtils::formatTaskLabel(task)), ::testing::EndsWith(" - 0"));
  // Day 0 is the last day of the month before, a deadline all the same.
  task.deadline.tm_mday = 0;
  // The day is printed as stored, 00/03/21, and not normalised to 28/02/21.
  EXPECT_EQ(dtpZOLTTaskPanelUtils::formatTaskLabel(task), L"Approve layout (00/03/21 14:30) - 0");
  // A task without a deadline shows none, not a date made of the empty record.
  task.deadline = std::tm{};
  EXPECT_EQ(dtpZOLTTaskPanelUtils::formatTaskLabel(task), L"Approve layout - 0");
  // No start date: all fields zero.
  EXPECT_EQ(dtpZOLTTaskPanelUtils::formatProcessText(task),
            L"In Approval process 'Garden' started by editor on 00/01/00 00:00");
}

TEST_F(TaskPanelUtilsTest, WithoutAConnectionLinksVariablesAndCommentsAreNotOffered) {
  // The task carries both a comment and a page link, so the negative answers below come from the
  // missing connection and not from missing data.
  dtpTaskInfo task = taskWithVariables({{L"COMMENT", 0, L"Check it", L"", 'D'}, {L"PAGEURL", 0, L"zolt://p", L"", 'H'}});
  EXPECT_FALSE(dtpZOLTTaskPanelUtils::hasURL(task));
  EXPECT_FALSE(dtpZOLTTaskPanelUtils::hasVariables(task));
  EXPECT_EQ(dtpZOLTTaskPanelUtils::getComment(task), L"");
  EXPECT_EQ(dtpZOLTTaskPanelUtils::getSelectedTask().taskID.getID(), L"");
}

class TaskPanelUtilsServerTest : public UiModelsServerTest {};

TEST_F(TaskPanelUtilsServerTest, ConnectedTheLinkComesFromTheNodeOrALinkVariable) {
  logInWithVersion();
  struct Case {
    const char* name;
    bool flow;
    std::wstring nodeURL;
    std::vector<dtpTaskInfo::Variable> variables;
    bool hasURL;
  };
  // A node link counts only when the task has the flow flag. A link variable counts by its exact,
  // case-sensitive name alone: GOTOURL is enough even with marking H and an empty value.
  const std::vector<Case> cases = {
      {"node link", true, L"zolt://Main/EN/PP-1", {}, true},
      {"node link of a task outside the flow", false, L"zolt://Main/EN/PP-1", {}, false},
      {"page link", false, L"", {{L"PAGEURL", 0, L"zolt://p", L"", 'H'}}, true},
      {"goto link", false, L"", {{L"GOTOURL", 0, L"", L"", 'H'}}, true},
      {"name in lower case", false, L"", {{L"gotourl", 0, L"zolt://g", L"", 'H'}}, false},
  };
  for (const Case& c : cases) {
    dtpTaskInfo task = taskWithVariables(c.variables);
    task.zoltFlowSpecifics = c.flow;
    task.nodeURL = c.nodeURL;
    EXPECT_EQ(dtpZOLTTaskPanelUtils::hasURL(task), c.hasURL) << c.name;
    // Any variable at all makes this true, also those with marking H and no description, which the
    // display list would skip.
    EXPECT_EQ(dtpZOLTTaskPanelUtils::hasVariables(task), !c.variables.empty()) << c.name;
  }
  const dtpTaskInfo commented =
      taskWithVariables({{L"NOTE", 0, L"n", L"", 'D'}, {L"COMMENT", 0, L"Check it", L"", 'D'},
                         {L"COMMENT", 0, L"Second", L"", 'D'}});
  // With two COMMENT variables the first one wins, and a NOTE before it is passed over. A task
  // without variables gives an empty text.
  EXPECT_EQ(dtpZOLTTaskPanelUtils::getComment(commented), L"Check it");
  EXPECT_EQ(dtpZOLTTaskPanelUtils::getComment(dtpTaskInfo()), L"");
}

namespace {

// "/"-joined object IDs of a path.
std::string taskPathText(const std::vector<dtpObjectDetail>& path) {
  // Each object puts a slash before its ID, so an object with an empty ID shows as a double slash.
  // That is why the planned page paths below begin with "//PG-2027".
  std::string text;
  for (const dtpObjectDetail& object : path) text += "/" + dtpZOLTStringUtils::toUTF8(object.objectRef.objectID);
  return text;
}

// The flow flag follows from the node link, because a node link without it is not used. The task
// ID must not be empty, since the goto calls do nothing for a task without one.
dtpTaskInfo linkedTask(const std::wstring& nodeURL, const std::vector<dtpTaskInfo::Variable>& variables) {
  dtpTaskInfo task = taskWithVariables(variables);
  task.taskID = dtpTaskInfo::ID(L"T-1");
  task.zoltFlowSpecifics = !nodeURL.empty();
  task.nodeURL = nodeURL;
  return task;
}

const std::wstring kPlannedPageLink = L"zolt://PlannedPage?contextid=EN&id=PP-GARDEN-1&workspaceid=Main";
const std::wstring kProofClassLink = L"zolt://classification?contextid=EN&id=CL-PROOFS&workspaceid=Main";

}  // namespace

TEST_F(TaskPanelUtilsServerTest, TheTaskObjectPathFollowsTheNodeLinkThenTheLinkVariables) {
  logInWithVersion();
  struct Case {
    const char* name;
    std::wstring nodeURL;
    std::vector<dtpTaskInfo::Variable> variables;
    std::string path;
    bool canGotoPage;
  };
  // The node link is tried first, then the link variables in their order, until one yields a path.
  // In the second case PP-NONE is unknown, so PAGEURL is used and its "DOC%2DPROOF" is decoded to
  // DOC-PROOF. In the fifth case a planned page link in COMMENT is ignored, but the same link in
  // GOTOURL is taken.
  const std::vector<Case> cases = {
      {"planned page of the node", kPlannedPageLink, {}, "//PG-2027/PUB-SPRING/SEC-GARDEN/PP-GARDEN-1", false},
      {"unknown planned page of the node, then a page link",
       L"zolt://PlannedPage?id=PP-NONE",
       {{L"PAGEURL", 0, L"zolt://version?contextid=EN&id=VER-STD&page=DOC%2DPROOF", L"", 'H'}},
       "/CL-PROOFS/DOC-PROOF",
       true},
      {"a classification with its page document",
       L"",
       {{L"GOTOURL", 0, kProofClassLink + L"&page=DOC-PROOF", L"", 'H'}},
       "/CL-PROOFS/DOC-PROOF",
       true},
      {"a page that is not among the classification's children",
       L"",
       {{L"GOTOURL", 0, kProofClassLink + L"&page=DOC-GARDEN", L"", 'H'}},
       "/CL-PROOFS",
       false},
      {"other kinds, unknown documents and other names are passed over",
       L"",
       {{L"GOTOURL", 0, L"zolt://product?id=P-RAKE", L"", 'H'},
        {L"PAGEURL", 0, L"zolt://version?id=VER-STD&page=DOC-NONE", L"", 'H'},
        {L"COMMENT", 0, kPlannedPageLink, L"", 'D'},
        {L"GOTOURL", 0, kPlannedPageLink, L"", 'H'}},
       "//PG-2027/PUB-SPRING/SEC-GARDEN/PP-GARDEN-1",
       false},
      {"nothing found", L"", {{L"GOTOURL", 0, L"zolt://product?id=P-RAKE", L"", 'H'}}, "", false},
  };
  for (const Case& c : cases) {
    const dtpTaskInfo task = linkedTask(c.nodeURL, c.variables);
    EXPECT_EQ(taskPathText(dtpZOLTTaskPanelUtils::getTaskObjectPath(task)), c.path) << c.name;
    // Having a path is not enough: "/CL-PROOFS" and the planned page paths are found, yet they
    // hold no page document to go to.
    EXPECT_EQ(dtpZOLTTaskPanelUtils::canGotoPage(task), c.canGotoPage) << c.name;
  }
}

TEST_F(TaskPanelUtilsServerTest, GotoShowsThePathInTheViewOrExplainsWhyNot) {
  logInWithVersion();
  std::string shown;
  std::vector<std::wstring> asked;
  // The first handler tells which link a view shows, the second receives a path to show. Both
  // refer to locals of this test, so they must be removed before it ends.
  dtpZOLTTaskPanelUtils::setViews({[&](const std::wstring& view) {
                                     asked.push_back(view);
                                     return inZOLTObjectLink(kPlannedPageLink);
                                   },
                                   [&](const std::wstring& view, const std::vector<dtpObjectDetail>& path) {
                                     shown += dtpZOLTStringUtils::toUTF8(view) + ":" + taskPathText(path) + ";";
                                   }});
  const std::string unable = dtpZOLTStringUtils::toUTF8(tr("0xa7b00kUnableToShowObjectKey"));
  // Three tasks for the three outcomes: a path of two objects, a path of one object and no path at
  // all.
  const dtpTaskInfo page = linkedTask(L"", {{L"GOTOURL", 0, kProofClassLink + L"&page=DOC-PROOF", L"", 'H'}});
  const dtpTaskInfo classification = linkedTask(L"", {{L"GOTOURL", 0, kProofClassLink, L"", 'H'}});
  const dtpTaskInfo nothing = linkedTask(L"", {});

  dtpZOLTTaskPanelUtils::gotoInStructureView(page);
  dtpZOLTTaskPanelUtils::gotoInPublicationView(page);
  dtpZOLTTaskPanelUtils::gotoInStructureView(classification);
  // The structure view gets the whole path, the publication view the path without its first
  // object: "/CL-PROOFS/DOC-PROOF" becomes "/DOC-PROOF".
  EXPECT_EQ(shown, "DTPStructureView:/CL-PROOFS/DOC-PROOF;DTPPublicationView:/DOC-PROOF;DTPStructureView:/CL-PROOFS;");
  EXPECT_TRUE(takeAlerts().empty());

  shown.clear();
  dtpZOLTTaskPanelUtils::gotoInPublicationView(classification);  // one object: nothing below the root
  dtpZOLTTaskPanelUtils::gotoInStructureView(nothing);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(takeAlerts(), std::vector<std::string>({unable, unable}));
  dtpTaskInfo anonymous = page;
  // Without a task ID both calls return quietly. Neither a path nor an alert appears, although the
  // link itself could be followed.
  anonymous.taskID = dtpTaskInfo::ID();
  dtpZOLTTaskPanelUtils::gotoInStructureView(anonymous);
  dtpZOLTTaskPanelUtils::gotoInPublicationView(anonymous);
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(takeAlerts().empty());
  // Tasks linked through variables never asked a view for its current link. That question belongs
  // to node links, tried next.
  EXPECT_TRUE(asked.empty());

  // A node link is opened against what the view shows, through the object
  // link: the link already shown asks nothing; the other has its path asked
  // and the structure view bring it forward (this host has no panel for it:
  // the view reports that).
  writeModelLogOptions({"indesign/uiCode/inZOLTTreeViewUtils.cpp", "indesign/uiCode/inZOLTPublicationViewUtils.cpp"});
  server().clearRequests();
  dtpZOLTTaskPanelUtils::gotoInPublicationView(linkedTask(kPlannedPageLink, {}));  // already shown
  EXPECT_TRUE(bodiesHolding(kRetrievalPath, "getPathsToObject").empty());
  EXPECT_EQ(takeLog(), "");
  dtpZOLTTaskPanelUtils::gotoInStructureView(linkedTask(kProofClassLink, {}));
  // The handlers refer to locals, so they are removed before the ASSERT below, which would leave
  // the function on failure.
  dtpZOLTTaskPanelUtils::setViews({});
  const std::vector<std::string> pathRequests = bodiesHolding(kRetrievalPath, "getPathsToObject");
  ASSERT_EQ(pathRequests.size(), 1u);
  EXPECT_NE(pathRequests[0].find("CL-PROOFS"), std::string::npos);
  const std::string log = takeLog();
  EXPECT_EQ(count(log, "software assert"), 1) << log;
  EXPECT_NE(log.find("inZOLTTreeViewUtils"), std::string::npos) << log;
  EXPECT_NE(log.find(", panelData"), std::string::npos) << log;
  // Each node link asked its own view once, in call order, and neither went through the path
  // handler.
  EXPECT_EQ(asked, std::vector<std::wstring>({L"DTPPublicationView", L"DTPStructureView"}));
  EXPECT_EQ(shown, "");
}

TEST_F(TaskPanelUtilsServerTest, GotoPageAsksForThePagesVersionOnlyWhenThereIsOne) {
  logInWithVersion();
  const std::vector<dtpTaskInfo::Variable> proof = {{L"GOTOURL", 0, kProofClassLink + L"&page=DOC-PROOF", L"", 'H'}};
  dtpTaskInfo anonymous = linkedTask(L"", proof);
  // The link stays usable, so only the missing task ID can stop this call.
  anonymous.taskID = dtpTaskInfo::ID();
  dtpZOLTTaskPanelUtils::gotoPage(anonymous);
  dtpZOLTTaskPanelUtils::gotoPage(linkedTask(kPlannedPageLink, {}));
  // Checked before the last call, because requests accumulate. VER-STD is not part of the link, so
  // its appearance afterwards shows that the version was looked up from the page document.
  EXPECT_TRUE(bodiesHolding(kRetrievalPath, "VER-STD").empty());
  dtpZOLTTaskPanelUtils::gotoPage(linkedTask(L"", proof));
  EXPECT_FALSE(bodiesHolding(kRetrievalPath, "VER-STD").empty());
  // The version lies in the spring catalogue, which has no document of its own to open.
  EXPECT_THAT(takeAlerts(), testing::ElementsAre("The server did not send a document that can be opened."));
}
