// What the task panel and its detail dialog read from a task: the lock state
// against the user name, the shown variables, the two texts, and the answers
// that need a connection.

#include "UiModelsFixture.h"
#include "dtpZOLTTaskPanelUtils.h"

namespace {

dtpTaskInfo taskWithVariables(const std::vector<dtpTaskInfo::Variable>& variables) {
  dtpTaskInfo task;
  task.variables = variables;
  return task;
}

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
  for (const Case& c : {Case{L"", L"editor", 1}, Case{L"", L"", 1}, Case{L"Editor", L"editor", 2},
                        Case{L"EDITOR", L"eDiToR", 2}, Case{L"Editor", L"editor2", 3}, Case{L"Editor", L"", 3},
                        Case{L"Editor", L"edit0r", 3}}) {
    setUserName(c.user);
    dtpTaskInfo task;
    task.lockedBy = c.lockedBy;
    EXPECT_EQ(dtpZOLTTaskPanelUtils::getTaskLockState(task), c.state) << c.lockedBy << " / " << c.user;
  }
}

TEST_F(TaskPanelUtilsTest, DisplayVariablesSkipHiddenUndescribedAndGotoLinks) {
  dtpTaskInfo task = taskWithVariables({{L"GOTOURL", 0, L"zolt://a", L"Link", 'D'},
                                        {L"first", 0, L"1", L"First", 'R'},
                                        {L"hidden", 0, L"2", L"Hidden", 'H'},
                                        {L"bare", 0, L"3", L"", 'O'},
                                        {L"PAGEURL", 0, L"zolt://p", L"Page", 'D'},
                                        {L"last", 0, L"4", L"Last", 'O'}});
  ASSERT_EQ(dtpZOLTTaskPanelUtils::countDisplayVariables(task), 3);
  std::wstring names;
  for (int32_t n = -1; n <= 3; ++n) {
    const dtpTaskInfo::Variable* variable = dtpZOLTTaskPanelUtils::getDisplayVariable(task, n);
    names += variable ? variable->name + L" " : L"- ";
  }
  EXPECT_EQ(names, L"- first PAGEURL last - ");

  dtpZOLTTaskPanelUtils::setDisplayVariableValue(task, 2, L"new");
  dtpZOLTTaskPanelUtils::setDisplayVariableValue(task, 3, L"none");
  EXPECT_EQ(task.variables[5].value, L"new");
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
  task.deadline.tm_mday = 5;
  task.deadline.tm_mon = 2;
  task.deadline.tm_year = 121;
  task.deadline.tm_hour = 14;
  task.deadline.tm_min = 30;
  task.deadline.tm_isdst = -1;
  task.priority = 2;
  EXPECT_EQ(dtpZOLTTaskPanelUtils::formatTaskLabel(task), L"Approve layout (05/03/21 14:30) - 2");
  task.priority = 0;
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(dtpZOLTTaskPanelUtils::formatTaskLabel(task)), ::testing::EndsWith(" - 0"));
  // No start date: all fields zero.
  EXPECT_EQ(dtpZOLTTaskPanelUtils::formatProcessText(task),
            L"In Approval process 'Garden' started by editor on 00/01/00 00:00");
}

TEST_F(TaskPanelUtilsTest, WithoutAConnectionLinksVariablesAndCommentsAreNotOffered) {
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
    EXPECT_EQ(dtpZOLTTaskPanelUtils::hasVariables(task), !c.variables.empty()) << c.name;
  }
  const dtpTaskInfo commented =
      taskWithVariables({{L"NOTE", 0, L"n", L"", 'D'}, {L"COMMENT", 0, L"Check it", L"", 'D'},
                         {L"COMMENT", 0, L"Second", L"", 'D'}});
  EXPECT_EQ(dtpZOLTTaskPanelUtils::getComment(commented), L"Check it");
  EXPECT_EQ(dtpZOLTTaskPanelUtils::getComment(dtpTaskInfo()), L"");
}
