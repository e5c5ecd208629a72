// The task actions that show a task's object, taken as a user takes them: the
// panel's "show in the structure view" and "show in the publication view",
// and the detail dialog's publication view choice, bring the view forward
// with the task's planned page selected.

#include "TasksFixture.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"

using namespace tasksIDs;

namespace {
// A free flow task whose node is the linked object.
TaskXml linkedTask(const std::string& url) {
  return TaskXml{"G1", "Spring Catalogue 2027", "Layout", "", true,
                 "<nodeURL>" + url + "</nodeURL>" + taskVariableXml("approved", "false", "Layout approved", 'R')};
}
const TaskXml kGardenTask = linkedTask("zolt://PlannedPage?id=PP-GARDEN-1&amp;versionid=VER-STD");

std::string structureSelection() {
  std::string names;
  for (const dtpTreeNode& node : inZOLTTreeViewUtils::getSelectedNodeData())
    names += dtpZOLTStringUtils::toUTF8(node.name) + ";";
  return names;
}
std::string publicationSelection() {
  return dtpZOLTStringUtils::toUTF8(inZOLTPublicationViewUtils::getSelectedObjectRef().objectID);
}
}  // namespace

class TaskShowObjectTest : public TasksTest {
 protected:
  void selectTask(const TaskXml& task) {
    serveTasks(task.xml());
    ASSERT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kPanel), kTree,
                                       "Publication: Spring Catalogue 2027 (1/1)")),
              "");
    const Texts shown = rows();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(selectRow(shown[1]), "");
  }
};

TEST_F(TaskShowObjectTest, ThePanelsShowActionsSelectTheTasksObjectInTheirView) {
  struct Case {
    uint32 action;
    TaskXml task;
    std::function<std::string()> selection;
    std::string selected;
  };
  const Case cases[] = {
      {kShowInStructure, linkedTask("zolt://classification?id=BIG-005&amp;versionid=VER-STD"), structureSelection,
       "Group BIG-005;"},
      {kShowInPublication, kGardenTask, publicationSelection, "PP-GARDEN-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    selectTask(c.task);
    ASSERT_EQ(choose(c.action), "");
    EXPECT_EQ(c.selection(), c.selected);
    EXPECT_THAT(takeAlerts(), ::testing::IsEmpty());
  }
}

TEST_F(TaskShowObjectTest, AnAcceptanceWithThePublicationViewChoiceSelectsTheTasksPage) {
  selectTask(kGardenTask);
  answerLock(kGardenTask);
  Driver::queue(Step::setChecked(Target::dialog(kDialog), kSecondBox, true));
  queueClose(true);
  ASSERT_EQ(choose(kAccept), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  EXPECT_EQ(publicationSelection(), "PP-GARDEN-1");
}
