// The icons of the task tree's rows: a flow task paints the icon of its node's
// user type (the missing-icon picture for a type the server has no icon for);
// publication groups and other tasks paint none.

#include <map>

#include "RowIconPicture.h"
#include "TasksFixture.h"

class TaskIconsTest : public TasksTest {
 protected:
  static void expandTaskGroups() {
    for (const std::string& group : rows())
      if (group.rfind("Publication: ", 0) == 0 || group.rfind("Without publication", 0) == 0) {
        EXPECT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(tasksIDs::kPanel), tasksIDs::kTree, group)),
                  "");
      }
  }
};

TEST_F(TaskIconsTest, FlowTasksPaintTheIconOfTheirNodesUserType) {
  // The sample list's flow task lies on a planned page.
  expandTaskGroups();
  struct Case {
    std::string row;
    std::wstring icon;  // empty: no icon at all
  };
  const auto check = [](const std::vector<Case>& cases) {
    const std::filesystem::path pictures = std::filesystem::path(ZOLT_BINARY_DIR) / "tests/uiTasks/pictures";
    std::filesystem::create_directories(pictures);
    std::map<std::string, IControlView*> byName;
    forEachRow([&](IControlView* row) { byName[textOf(widgetIn(row, tasksIDs::kRowName))] = row; });
    for (const Case& c : cases) {
      ASSERT_EQ(byName.count(c.row), 1u) << c.row;
      const std::string found =
          rowIconPicture::rowIconDiffers(byName[c.row], c.icon.empty() ? L"Version.gif" : c.icon, pictures,
                                         "task-row " + c.row);
      EXPECT_EQ(found, c.icon.empty() ? "0 images painted" : "") << c.row;
    }
  };
  check({{"Publication: Spring Catalogue 2027 (1/1)", L""},
         {"1 (Layout) - Garden, page 1", L"PlannedPage.gif"},
         {"Kitchen: Check the Kitchen texts", L""}});
  EXPECT_THAT(picture(Target::panel(tasksIDs::kPanel), "task-icons"),
              ::testing::Contains("1 (Layout) - Garden, page 1"));

  // Rows are reused: a row that showed one type's icon shows the next one's.
  serveTasks(TaskXml{"F1", "Cat", "Proof", "", true, "<nodeName>Tool</nodeName>", "true",
                     "nodeUserObjectType=\"Tool\""}
                 .xml() +
             TaskXml{"F2", "Cat", "Proof", "", true, "<nodeName>Catalogue</nodeName>", "true",
                     "nodeUserObjectType=\"Catalogue\""}
                 .xml() +
             TaskXml{"F3", "Cat", "Proof", "", true, "<nodeName>Unknown</nodeName>", "true",
                     "nodeUserObjectType=\"No such type\""}
                 .xml() +
             TaskXml{"F4", "Cat", "Check", "", false}.xml());
  expandTaskGroups();
  check({{"Tool - Proof", L"Product.gif"},
         {"Catalogue - Proof", L"Publication.gif"},
         {"Unknown - Proof", L"MissingIcon.gif"},
         {"Check: Check F4", L""}});
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
