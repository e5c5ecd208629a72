// The task filter dialog on a logged-in host with tasks fetched: its rows,
// OK applying the flags to the task tree and the preference, Cancel leaving
// both alone.

#include "DiagPanelsFixture.h"
#include "generic/uiModels/dtpTaskFilter.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/Dialogs.h"

namespace {
constexpr int32 kFilterDialog = 4710;
constexpr uint32 kFilterTree = 0x7FD25;
constexpr uint32 kFilterBox = 0xA7B2B;
using FilterStrings = std::vector<std::string>;

// The publication becomes the task's group in the tree and the kind is the key of the filter. The
// texts are inserted without XML escaping, so they must not contain markup characters.
std::string filterTaskXml(const std::string& id, const std::string& publication, const std::string& kind) {
  return "<values priority=\"1\" zoltFlowSpecifics=\"false\" canRelease=\"true\"><taskID>" + id +
         "</taskID><procDescription>Review</procDescription><description>" + id + "</description><zoltDescription>" +
         kind + "</zoltDescription><startedBy>admin</startedBy><publicationName>" + publication +
         "</publicationName></values>";
}
}  // namespace

// Gives each test a logged-in host and a way to fetch three known tasks, read the grouped tree and
// drive the dialog. The filter and the tree model are shared instances, so state would carry over
// between tests without the reset in TearDown.
class TaskFilterDialogTest : public DiagPanelsTest {
 protected:
  void SetUp() override {
    DiagPanelsTest::SetUp();
    if (HasFatalFailure()) return;
    logInAt();
  }
  void TearDown() override {
    dtpTaskFilter::resetForTesting();
    DiagPanelsTest::TearDown();
  }

  // Fetches three tasks, with the kinds in TKF switched off.
  void fetchTasks(const std::wstring& storedFilter) {
    // The order matters: the stored kinds are written first, then the filter is reset so that it
    // starts from them, and only then does the reload build the tree. TKF names the kinds that are
    // off, joined by "|".
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.TKF = storedFilter;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    dtpTaskFilter::resetForTesting();
    server().answerRaw("/IntegrationAPI/WfmWS",
                       ZoltTestServer::envelope("<wfm:getTaskListResponse><result><status>OK</status>" +
                                                filterTaskXml("t1", "A", "Proof") + filterTaskXml("t2", "B", "Layout") +
                                                filterTaskXml("t3", "A", "Layout") +
                                                "</result></wfm:getTaskListResponse>"));
    dtpTaskTreeController::getInstance().reload();
    // Forgets the fetch itself, so a test can later show that applying the filter sent no request.
    server().clearRequests();
  }

  // "publication:tasks" of each group of the task tree.
  static FilterStrings groups() {
    // The counts come from the tree after filtering, so a group whose tasks are all hidden does
    // not appear.
    const dtpTaskTreeModel& model = dtpTaskTreeModel::getInstance();
    FilterStrings texts;
    for (int32_t g = 0; g < model.getNode(model.rootPath).childCount; ++g) {
      const dtpTaskTreeNode node = model.getNode({g});
      texts.push_back(dtpZOLTStringUtils::toUTF8(node.caption) + ":" + std::to_string(node.childCount));
    }
    return texts;
  }
  static std::wstring storedFilter() { return indtpZOLTUtils::getZOLTAppDataHolder().TKF; }

  // Opens the dialog without waiting; its rows as "key [x]" or "key [.]".
  static FilterStrings openDialog() {
    // The false lets the call return while the dialog is open, so the test can work on it. The
    // caller has to close it with close(). If none opened, the placeholder row makes the
    // comparison fail with a readable message.
    inZOLTUIUtils::showDialog(kFilterDialog, false);
    InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    IDialog* dialog = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
    if (!dialog) return {"<no dialog>"};
    FilterStrings rows;
    for (const std::string& row : treeRows(widgetIn(dialog, kFilterTree), kFilterBox, {kFilterBox}))
      rows.push_back(row);
    return rows;
  }
  static std::string uncheckFirstKind() {
    // All rows share one checkbox ID, and the driver acts on the first row. Rows are in key order,
    // so with these tasks that is Layout.
    return Driver::run(Step::setChecked(Target::dialog(kFilterDialog), kFilterBox, false));
  }
  static std::string close(bool ok) { return Driver::run(Step::closeDialog(Target::dialog(kFilterDialog), ok)); }
};

TEST_F(TaskFilterDialogTest, SwitchingAKindOffHidesItsTasksAtOnceAndStoresIt) {
  fetchTasks(L"");
  EXPECT_EQ(groups(), (FilterStrings{"A:2", "B:1"}));
  EXPECT_EQ(openDialog(), (FilterStrings{"Layout [x]", "Proof [x]"}));
  const FilterStrings drawn = picture(Target::dialog(kFilterDialog), "taskFilter");
  EXPECT_THAT(drawn, ::testing::IsSupersetOf({"Task filter", "Layout", "Proof", "OK", "Cancel"}));

  EXPECT_EQ(uncheckFirstKind(), "");
  // Layout covers t2 and t3. Hiding them leaves t1 in A, and B, which held only t2, disappears.
  EXPECT_EQ(close(true), "");
  // B's only task is gone with its group; nothing was asked of the server.
  EXPECT_EQ(groups(), FilterStrings{"A:1"});
  EXPECT_EQ(storedFilter(), L"Layout");
  EXPECT_FALSE(dtpTaskFilter::getInstance().isEnabled(L"Layout"));
  EXPECT_TRUE(server().requests().empty());

  // The next opening starts from the applied flags.
  EXPECT_EQ(openDialog(), (FilterStrings{"Layout [.]", "Proof [x]"}));
  EXPECT_EQ(close(false), "");
  EXPECT_EQ(Driver::failures(), FilterStrings{});
}

TEST_F(TaskFilterDialogTest, CancelLeavesTheTreeTheFilterAndThePreferenceAsTheyWere) {
  fetchTasks(L"");
  EXPECT_EQ(openDialog(), (FilterStrings{"Layout [x]", "Proof [x]"}));
  EXPECT_EQ(uncheckFirstKind(), "");
  EXPECT_EQ(close(false), "");
  EXPECT_EQ(groups(), (FilterStrings{"A:2", "B:1"}));
  EXPECT_EQ(storedFilter(), L"");
  EXPECT_TRUE(dtpTaskFilter::getInstance().isEnabled(L"Layout"));
  // A count of zero shows that neither listing the kinds nor the cancelled click left an entry in
  // the filter.
  EXPECT_EQ(dtpTaskFilter::getInstance().getCount(), 0u);
}

TEST_F(TaskFilterDialogTest, ConfirmingWithoutChangesRewritesTheStoredKindsInKeyOrder) {
  fetchTasks(L"Zeta|Layout");
  EXPECT_EQ(groups(), FilterStrings{"A:1"});
  // Zeta has no task but is listed because it is stored as switched off. OK therefore keeps it,
  // and the stored text changes only in order, from "Zeta|Layout" to "Layout|Zeta".
  EXPECT_EQ(openDialog(), (FilterStrings{"Layout [.]", "Proof [x]", "Zeta [.]"}));
  EXPECT_EQ(close(true), "");
  EXPECT_EQ(storedFilter(), L"Layout|Zeta");
  EXPECT_EQ(groups(), FilterStrings{"A:1"});
}
