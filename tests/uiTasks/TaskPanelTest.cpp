// The task panel on a logged-in host: the tasks grouped by publication with
// their names and looks, the actions enabled by the selected task, the filter
// and the current-version toggle.

#include "TasksFixture.h"
#include "ui/Tips.h"

namespace {
using namespace tasksIDs;

// 5 March of that year, 14:30.
std::string deadlineXml(int year) {
  // deadlineXml(2000) gives 5 March 2000, 14:30, which the tests use as a deadline that has long
  // passed.
  return "<deadline d=\"5\" m=\"3\" y=\"" + std::to_string(year) + "\" h=\"14\" tm=\"30\" s=\"0\"/>";
}

// The local time that many seconds from now.
std::string deadlineFromNowXml(std::time_t seconds) {
  const std::time_t at = std::time(nullptr) + seconds;
  std::tm local{};
  // The deadline's fields carry no time zone, so they are filled from local time.
  localtime_r(&at, &local);
  // tm_mon counts from 0 and tm_year from 1900, so March 2027 is held as 2 and 127 and written as
  // m="3" y="2027".
  return "<deadline d=\"" + std::to_string(local.tm_mday) + "\" m=\"" + std::to_string(local.tm_mon + 1) + "\" y=\"" +
         std::to_string(local.tm_year + 1900) + "\" h=\"" + std::to_string(local.tm_hour) + "\" tm=\"" +
         std::to_string(local.tm_min) + "\" s=\"" + std::to_string(local.tm_sec) + "\"/>";
}
// One day in seconds, 86,400, to match the seconds that deadlineFromNowXml expects.
constexpr std::time_t kDay = 24 * 60 * 60;

// What the tests compare of a drawn row. The flags default to false, so naming only the text, as
// in RowLooks{"Publication: Cat (1/2)"}, demands a plain row without an icon.
struct RowLooks {
  std::string name;
  bool red = false;
  bool bold = false;
  bool icon = false;
  bool operator==(const RowLooks&) const = default;
};
// Lets a failed comparison print a readable row such as "Proof: Check R1 red bold". It has to stay
// in the same namespace as RowLooks, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const RowLooks& r) {
  return out << r.name << (r.red ? " red" : "") << (r.bold ? " bold" : "") << (r.icon ? " icon" : "");
}
}  // namespace

// Most tests here serve a task list, open its groups with expandAll() and compare the rows that
// the tree then shows. Tests that need a dialog queue its steps before choosing the action.
class TaskPanelTest : public TasksTest {
 protected:
  // Reads the looks from the row widgets themselves, in display order. Tasks in a closed group
  // have no row yet, so expandAll() has to come first when tasks are to be seen.
  static std::vector<RowLooks> looks() {
    std::vector<RowLooks> all;
    forEachRow([&](IControlView* row) {
      IControlView* name = widgetIn(row, kRowName);
      InterfacePtr<IUIColorSpec> colour(name, PMIID(IUIColorSpec::kDefaultIID));
      InterfacePtr<IUIFontSpec> font(name, PMIID(IUIFontSpec::kDefaultIID));
      const RealAGMColor c = colour ? colour->GetRGBColor(0) : RealAGMColor();
      IControlView* icon = widgetIn(row, kRowIcon);
      // Red is judged with a tolerance on the red and green parts, while blue is not looked at.
      // Font ID 264 counts as bold, and an icon counts only if its widget exists and is visible.
      all.push_back({textOf(name), c.red > 0.8 && c.green < 0.1, font && font->GetFontID(0) == 264,
                     icon && icon->IsVisible(false)});
    });
    return all;
  }
  // Groups are recognised by the start of their names, so task rows are passed over. The names
  // must match the panel's wording, or the groups stay closed without a failure here.
  static void expandAll() {
    for (const std::string& group : rows())
      if (group.rfind("Publication: ", 0) == 0 || group.rfind("Without publication", 0) == 0) {
        EXPECT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kPanel), kTree, group)), "");
      }
  }
};

TEST_F(TaskPanelTest, ListsTheServersTasksUnderTheirPublicationsOnceLoggedOn) {
  // The log-on loaded the list: one group per publication, the tasks without one last.
  EXPECT_EQ(header(), "1/2 Tasks");
  EXPECT_EQ(rows(), (Texts{"Publication: Spring Catalogue 2027 (1/1)", "Without publication (0/1)"}));
  expandAll();
  // The flow task held by nobody is bold and has an icon; the flags left out demand that the
  // groups and the other task are plain.
  EXPECT_EQ(looks(), (std::vector<RowLooks>{{"Publication: Spring Catalogue 2027 (1/1)"},
                                            {"1 (Layout) - Garden, page 1", false, true, true},
                                            {"Without publication (0/1)"},
                                            {"Kitchen: Check the Kitchen texts"}}));
  const Texts drawn = picture(Target::panel(kPanel), "taskPanel");
  EXPECT_THAT(drawn, ::testing::IsSupersetOf({"1/2 Tasks", "1 (Layout) - Garden, page 1",
                                              "Kitchen: Check the Kitchen texts"}));
  EXPECT_EQ(Driver::failures(), Texts{});
}

TEST_F(TaskPanelTest, RowNamesColoursAndFontsFollowTheTask) {
  // F1 is overdue and free, F2 is held by editor and due in a day, and F3 has no publication but
  // carries a comment. Each row name, colour and font below follows from these differences.
  serveTasks(TaskXml{"F1", "Cat", "Proof", "", true, "<nodeName>(Left)</nodeName>" + deadlineXml(2000), "true",
                     "plannedPageNumber=\"12\""}
                 .xml() +
             TaskXml{"F2", "Cat", "Proof", "editor", true, "<nodeName>Left</nodeName>" + deadlineFromNowXml(kDay)}.xml() +
             TaskXml{"F3", "", "Check", "admin", false,
                     deadlineFromNowXml(kDay) + taskVariableXml("COMMENT", "Mind the margins", "Comment", 'D')}
                 .xml());
  expandAll();
  std::vector<RowLooks> shown = looks();
  // Two groups and three tasks. Positions 1 and 2 belong to the first group, position 4 to the
  // group without a publication.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0], RowLooks{"Publication: Cat (1/2)"});
  // Held by a user and not yet due, so neither bold nor red; the icon stays because it is a flow
  // task.
  EXPECT_EQ(shown[2], (RowLooks{"Left - Proof", false, false, true}));
  EXPECT_EQ(shown[3], RowLooks{"Without publication (0/1)"});
  // Overdue and held by nobody: red and bold.
  EXPECT_TRUE(shown[1].red && shown[1].bold) << shown[1];
  EXPECT_EQ(shown[4], RowLooks{"Check: Check F3"});
  // The tip adds the task's comment.
  Texts tips;
  forEachRow([&](IControlView* row) {
    InterfacePtr<ITip> tip(row, PMIID(ITip::kDefaultIID));
    tips.push_back(tip ? tip->GetTipText(PMPoint(1, 1)).GetUTF8String() : "<none>");
  });
  // The COMMENT variable's value follows the row's name on a second line. Without a comment, the
  // tip is just the name, as for the row at index 2.
  EXPECT_EQ(tips.back(), "Check: Check F3\nMind the margins");
  EXPECT_EQ(tips[2], "Left - Proof");
}

// Rows are reused: a group drawn in the widget of an overdue task held by
// nobody keeps none of that task's red or emphasised font.
TEST_F(TaskPanelTest, AGroupInARowThatShowedAnOverdueTaskIsDrawnPlain) {
  serveTasks(TaskXml{"R1", "Cat", "Proof", "", false, deadlineXml(2000)}.xml() +
             TaskXml{"R2", "Cat", "Proof", "", false, deadlineXml(2000)}.xml() +
             TaskXml{"R3", "Cat", "Proof", "", false, deadlineXml(2000)}.xml());
  expandAll();
  // This must hold first: it proves that the second to fourth rows really were red and bold before
  // they are used again.
  ASSERT_EQ(looks(), (std::vector<RowLooks>{{"Publication: Cat (3/3)"},
                                            {"Proof: Check R1", true, true},
                                            {"Proof: Check R2", true, true},
                                            {"Proof: Check R3", true, true}}));
  // The first group stays open; the rows below it now show groups.
  serveTasks(TaskXml{"R4", "Cat", "Proof", "admin"}.xml() + TaskXml{"R5", "Fair", "Proof", "admin"}.xml() +
             TaskXml{"R6", "Shop", "Proof", "admin"}.xml() + TaskXml{"R7", "", "Proof", "admin"}.xml());
  // The third and fourth rows showed overdue tasks and now show the groups Fair and Shop, so a
  // colour or font left behind would be seen there. R4 is held by admin and has no deadline, so
  // its row is plain too.
  EXPECT_EQ(looks(), (std::vector<RowLooks>{{"Publication: Cat (0/1)"},
                                            {"Proof: Check R4"},
                                            {"Publication: Fair (0/1)"},
                                            {"Publication: Shop (0/1)"},
                                            {"Without publication (0/1)"}}));
}

// Overdue is judged by the clock: red once the deadline has passed.
TEST_F(TaskPanelTest, ATaskIsRedOnceItsDeadlineLiesBeforeTheClock) {
  struct Case {
    std::time_t fromNow;
    bool red;
  };
  // Five minutes ahead leaves time for the test itself to run before the deadline passes; one
  // minute back is already overdue.
  const Case cases[] = {{5 * 60, false}, {-60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromNow);
    serveTasks(TaskXml{"D1", "Cat", "Proof", "admin", false, deadlineFromNowXml(c.fromNow)}.xml());
    expandAll();
    const std::vector<RowLooks> shown = looks();
    ASSERT_EQ(shown.size(), 2u);
    // The task is held by admin, so it is not bold in either case and only the colour changes.
    EXPECT_EQ(shown[1], (RowLooks{"Proof: Check D1", c.red, false, false}));
  }
}

TEST_F(TaskPanelTest, ATaskWithoutADeadlineIsNeitherDatedNorOverdue) {
  struct Case {
    const char* what;
    std::string deadline;
    bool red;
    std::string label;  // the first line of the task's details
  };
  // A missing deadline leaves the bracketed date out of the label altogether. Day 0 still counts
  // as a date: it makes the task overdue, and the label prints it as it was sent, as 00/03/21.
  const Case cases[] = {
      {"no deadline", "", false, "Proof - 1"},
      {"a passed deadline", deadlineXml(2000), true, "Proof (05/03/00 14:30) - 1"},
      // Day 0 of March is the last day of February: a date all the same.
      {"day 0", "<deadline d=\"0\" m=\"3\" y=\"2021\" h=\"14\" tm=\"30\" s=\"0\"/>", true,
       "Proof (00/03/21 14:30) - 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    serveTasks(TaskXml{"D1", "Cat", "Proof", "", false, c.deadline}.xml());
    expandAll();
    const std::vector<RowLooks> shown = looks();
    ASSERT_EQ(shown.size(), 2u);
    // Nobody holds the task, so it is bold in all three cases; red alone depends on the deadline.
    EXPECT_EQ(shown[1], (RowLooks{"Proof: Check D1", c.red, true, false}));
    std::string label;
    // The label exists only while the dialog is open, so a queued step copies it out, and the
    // dialog is then cancelled.
    queueCheck([&] { label = textOf(dialogWidget(kLabel)); });
    queueClose(false);
    ASSERT_EQ(selectRow("Proof: Check D1"), "");
    // The lock's answer repeats the same deadline, so the list and the locked task agree on the
    // date whichever of them the label uses.
    answerLock(TaskXml{"D1", "Cat", "Proof", "", false, c.deadline});
    ASSERT_EQ(choose(kAccept), "");
    EXPECT_EQ(Driver::failures(), Texts{});
    EXPECT_EQ(label, c.label);
  }
}

TEST_F(TaskPanelTest, FlowTaskNamesShowPageNodeAndObject) {
  struct Case {
    std::string page;
    std::string node;
    bool showIDs;
    std::string name;
  };
  // Brackets are put around the node's name when it has none, so "(Left)" and "Left" both give "12
  // (Left) - Proof". Page 0 means no page: the number goes and so do the brackets. With showIDs,
  // the id from the node's URL follows in square brackets.
  const Case cases[] = {
      {"12", "(Left)", false, "12 (Left) - Proof"},
      {"12", "Left", false, "12 (Left) - Proof"},
      {"0", "Left", false, "Left - Proof"},
      {"3", "Right", true, "3 (Right) [PP-7] - Proof"},
  };
  for (const Case& c : cases) {
    // The holder is copied, changed in one field and written back whole, so the other preferences
    // keep their values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.SIDAN = c.showIDs;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    serveTasks(TaskXml{"F1", "Cat", "Proof", "", true,
                       "<nodeURL>zolt://PlannedPage?id=PP-7</nodeURL><nodeName>" + c.node + "</nodeName>", "true",
                       "plannedPageNumber=\"" + c.page + "\""}
                   .xml());
    expandAll();
    EXPECT_EQ(rows(), (Texts{"Publication: Cat (1/1)", c.name})) << c.name;
  }
}

TEST_F(TaskPanelTest, ActionsFollowTheSelectedTasksLock) {
  // The five tasks differ in owner and kind. The owner "Admin" of A2 is treated as the user's own,
  // since that task can be returned and completed while those of editor cannot.
  serveTasks(TaskXml{"A1", "Cat", "Proof", ""}.xml() + TaskXml{"A2", "Cat", "Mine", "Admin"}.xml() +
             TaskXml{"A3", "Cat", "Theirs", "editor"}.xml() +
             TaskXml{"A4", "Cat", "FlowTheirs", "editor", true, "", "false"}.xml() +
             TaskXml{"A5", "Cat", "FlowFree", "", true,
                     "<nodeURL>zolt://PlannedPage?id=PP-1</nodeURL>" + taskVariableXml("x", "1", "X", 'R')}
                 .xml());
  // Nothing selected: only the list's own actions.
  const Texts idle = menu();
  // An item in round brackets is disabled. The order of this list fixes the positions that the
  // loop below reads.
  EXPECT_EQ(idle, (Texts{"(Accept task)", "(Return task)", "(Complete task)", "(Task details...)", "Refresh",
                         "(Show in the structure view)", "(Show in the publication view)", "(Go to page)",
                         "Filter tasks...", "Tasks of the current version only"}));
  expandAll();
  struct Case {
    std::string row;
    bool accept, giveBack, complete, details, links;
  };
  // The ordinary tasks can be accepted when free, and returned or completed when they are the
  // user's own; those held by editor allow none of these. The free flow task also offers its
  // details and, through its node's URL, both views.
  const Case cases[] = {
      {"Proof: Check A1", true, false, false, false, false},
      {"Mine: Check A2", false, true, true, false, false},
      {"Theirs: Check A3", false, false, false, false, false},
      {"FlowTheirs", false, false, false, false, false},
      {"FlowFree", true, true, false, true, true},
  };
  for (const Case& c : cases) {
    // A case may name only part of a row, such as "FlowFree", so the full name is looked up in the
    // tree. If nothing matches, the part itself is kept and selectRow fails with it.
    std::string row = c.row;
    for (const std::string& shown : rows())
      if (shown.find(c.row) != std::string::npos) row = shown;
    ASSERT_EQ(selectRow(row), "") << row;
    const Texts items = menu();
    ASSERT_EQ(items.size(), 10u);
    // Tests only the first character, so a ticked item such as "[x] ..." counts as enabled.
    auto on = [](const std::string& item) { return item.front() != '('; };
    EXPECT_EQ(on(items[0]), c.accept) << row;
    EXPECT_EQ(on(items[1]), c.giveBack) << row;
    EXPECT_EQ(on(items[2]), c.complete) << row;
    EXPECT_EQ(on(items[3]), c.details) << row;
    EXPECT_EQ(on(items[5]), c.links) << row;
    EXPECT_EQ(on(items[6]), c.links) << row;
    EXPECT_TRUE(on(items[8]) && on(items[9])) << row;
  }
  // Selecting rows and reading the menu must not lock a task or reload the list.
  EXPECT_TRUE(workflowCalls().empty());
}

TEST_F(TaskPanelTest, TheCurrentVersionToggleLimitsTheListAndExpandsTheTree) {
  ASSERT_EQ(choose(kCurrentVersion), "");
  EXPECT_TRUE(indtpZOLTUtils::getZOLTAppDataHolder().STFCP);
  const auto lists = server().requestsTo("/IntegrationAPI/WfmWS");
  // Choosing the toggle causes exactly one new request for the list, and its body must name the
  // current version.
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_NE(lists[0].body.find("VER-STD"), std::string::npos);
  EXPECT_EQ(menu().back(), "[x] Tasks of the current version only");
  // The standard version has no tasks of its own: the server answers them all; every row is open.
  EXPECT_EQ(rows(), (Texts{"Publication: Spring Catalogue 2027 (1/1)", "1 (Layout) - Garden, page 1",
                           "Without publication (0/1)", "Kitchen: Check the Kitchen texts"}));

  // Choosing the action again clears the stored flag and the "[x] " in front of the menu item.
  ASSERT_EQ(choose(kCurrentVersion), "");
  EXPECT_FALSE(indtpZOLTUtils::getZOLTAppDataHolder().STFCP);
  EXPECT_EQ(menu().back(), "Tasks of the current version only");
}

TEST_F(TaskPanelTest, TheFilterActionHidesAKindOfTask) {
  // Both steps are queued before the action is chosen: one kind is unticked, then the filter
  // dialog is confirmed.
  Driver::queue(Step::setChecked(Target::dialog(4710), 0xA7B2B, false));
  Driver::queue(Step::closeDialog(Target::dialog(4710), true));
  ASSERT_EQ(choose(kFilter), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  // The first kind in key order ("Garden, page 1") is off; its group went with it.
  EXPECT_EQ(rows(), Texts{"Without publication (0/1)"});
  // The header counts only what the filter leaves: one task, which somebody holds. Before, it was
  // 1/2.
  EXPECT_EQ(header(), "0/1 Tasks");
  // The preference stores the name of the hidden kind, not those still shown.
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().TKF, L"Garden, page 1");
}

TEST_F(TaskPanelTest, ThePanelKeepsAUsableSize) {
  // Both measures asked for lie below the panel's smallest size, so 100 by 50 becomes 207 by 200.
  EXPECT_EQ(zhost::ui::resizePanel(kPanel, PMPoint(100, 50)), "");
  const PMRect frame = panels()->GetPanelFromWidgetID(WidgetID(uint32(kPanel)))->GetFrame();
  EXPECT_EQ(double(frame.Width()), 207.0);
  EXPECT_EQ(double(frame.Height()), 200.0);
}
