// The task detail dialog opened by the task panel's actions: what each mode
// shows, the variables it lets the user edit, and what reaches the server
// when the user confirms or cancels.

#include "../host/LayoutFixture.h"
#include "TasksFixture.h"
#include "generic/uiModels/dtpSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"

namespace {
using namespace tasksIDs;
}  // namespace

// Opens the task detail dialog through the panel's actions and checks what it shows and what the
// server receives. The dialog's steps are queued first with queueCheck, Driver::queue and
// queueClose, and they run in that order once choose() opens the dialog, so the expectations
// inside them stand above the action that triggers them. A failed step appears in
// Driver::failures(), which the tests read afterwards. workflowCalls() then gives the order of the
// server calls, and releaseBody() the content of the release.
class TaskDetailDialogTest : public TasksTest {
 protected:
  // Serves one task in the list and as the lock's answer, selects it and chooses the action.
  std::string actOn(const TaskXml& task, uint32 action) {
    serveTasks(task.xml());
    for (const std::string& row : rows())
      if (row.rfind("Publication: ", 0) == 0) {
        EXPECT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kPanel), kTree, row)), "");
      }
    const Texts shown = rows();
    // One group and one task are expected. ASSERT cannot be used in a function that returns a
    // string, so the size is tested again and "no row" is returned; that is not empty, so the
    // caller's ASSERT_EQ against "" fails.
    EXPECT_EQ(shown.size(), 2u);
    if (shown.size() != 2u) return "no row";
    EXPECT_EQ(selectRow(shown[1]), "");
    // The lock's answer must be in place before the action is chosen, because choosing it sends
    // lockTask.
    answerLock(task);
    return choose(action);
  }
  static std::string dialogTitle() {
    InterfacePtr<IWindow> window(dialog(), PMIID(IWindow::kDefaultIID));
    return window ? window->GetTitle().GetUTF8String() : "<none>";
  }
  // Gives the state of both boxes as one text, each ended by "; ". A ticked first box and an
  // unticked second one, both usable, read "shown enabled checked; shown enabled; ".
  static std::string boxes() {
    std::string text;
    for (uint32 box : {kFirstBox, kSecondBox})
      text += std::string(shown(box) ? "shown" : "hidden") + (enabled(box) ? " enabled" : " disabled") +
              (checked(box) ? " checked" : "") + "; ";
    return text;
  }
};

TEST_F(TaskDetailDialogTest, DetailsShowOnlyCloseAndReadOnlyValues) {
  Texts drawn;
  queueCheck([&] {
    EXPECT_EQ(dialogTitle(), "Task details");
    EXPECT_EQ(textOf(dialogWidget(kLabel)), "Garden, page 1 (18/12/30 17:00) - 2");
    EXPECT_EQ(textOf(dialogWidget(kProcess)),
              "In Page production process 'Lay out Garden, page 1' started by editor on 01/12/26 09:00");
    EXPECT_TRUE(shown(kCancelButton));
    EXPECT_EQ(textOf(dialogWidget(kCancelButton)), "Close");
    // With the OK button hidden, the button labelled "Close" is the only way out that this mode
    // offers.
    for (uint32 hidden : {kOKButton, kFirstBox, kSecondBox, kSectionTree, kSaveOption, kNote}) EXPECT_FALSE(shown(hidden));
    // The "(ro)" behind a value marks a variable that the user cannot edit in this dialog.
    EXPECT_EQ(variableRows(), Texts{"Layout approved=false (ro)"});
    drawn = picture(Target::dialog(kDialog), "taskDetails");
  });
  Driver::queue(Step::press(Target::dialog(kDialog), kCancelButton));
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kPanel), kTree,
                                     "Publication: Spring Catalogue 2027 (1/1)")),
            "");
  ASSERT_EQ(selectRow("1 (Layout) - Garden, page 1"), "");
  ASSERT_EQ(choose(kDetails), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  EXPECT_THAT(drawn, ::testing::IsSupersetOf({"Task details", "Layout approved", "false", "Close"}));
  // Looking at a task locks it and nothing else.
  EXPECT_EQ(workflowCalls(), Texts{"lockTask"});
}

TEST_F(TaskDetailDialogTest, CancellingAnAcceptanceGivesTheLockBack) {
  queueCheck([&] {
    EXPECT_EQ(dialogTitle(), "Accept task");
    EXPECT_EQ(textOf(dialogWidget(kOKButton)), "Accept");
    EXPECT_EQ(textOf(dialogWidget(kCancelButton)), "Cancel");
    // No page and no link: both choices shown, neither possible.
    EXPECT_EQ(boxes(), "shown disabled; shown disabled; ");
  });
  // False closes the dialog as cancelled, true as confirmed.
  queueClose(false);
  ASSERT_EQ(actOn(TaskXml{"N1", "Cat"}, kAccept), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  // The lock was taken when the dialog opened, so cancelling has to release it; the list is loaded
  // again after that.
  EXPECT_EQ(workflowCalls(), (Texts{"lockTask", "releaseTask", "getTaskList"}));
  const std::string release = releaseBody();
  EXPECT_NE(release.find(">N1<"), std::string::npos) << release;
  // A cancelled acceptance and a completed task both send releaseTask; the isCancel value is what
  // tells them apart.
  EXPECT_NE(release.find("isCancel>true<"), std::string::npos) << release;
}

TEST_F(TaskDetailDialogTest, ConfirmingAnAcceptanceKeepsTheLock) {
  queueCheck([&] {
    // The sample task names a planned page: the publication view choice is offered and taken.
    EXPECT_EQ(boxes().substr(boxes().find(';') + 2), "shown enabled checked; ");
  });
  queueClose(true);
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kPanel), kTree,
                                     "Publication: Spring Catalogue 2027 (1/1)")),
            "");
  ASSERT_EQ(selectRow("1 (Layout) - Garden, page 1"), "");
  ASSERT_EQ(choose(kAccept), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  const Texts calls = workflowCalls();
  EXPECT_EQ(calls.front(), "lockTask");
  // Accepting means keeping the task, so no release may appear anywhere between the lock and the
  // final reload.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "releaseTask"), 0);
  EXPECT_EQ(calls.back(), "getTaskList");
}

TEST_F(TaskDetailDialogTest, CompletingSendsTheEditedVariablesAndTheNote) {
  // The last argument of each variable sets its treatment: 'R' can be edited, 'D' is listed
  // read-only, and 'H' does not appear in the dialog. One of each is served to see which of them
  // travel back.
  const TaskXml task{"C1", "Cat", "Proof", "admin", true,
                     "<deadline d=\"5\" m=\"3\" y=\"2027\" h=\"14\" tm=\"30\" s=\"0\"/>" +
                         taskVariableXml("status", "open", "Status", 'R') + taskVariableXml("fixed", "kept", "Fixed", 'D') +
                         taskVariableXml("hidden", "secret", "Hidden", 'H')};
  queueCheck([&] {
    EXPECT_EQ(dialogTitle(), "Task completed");
    EXPECT_EQ(textOf(dialogWidget(kOKButton)), "Completed");
    // No document is open: nothing to save.
    EXPECT_EQ(boxes(), "shown disabled; shown disabled; ");
    EXPECT_TRUE(shown(kSectionTree) && shown(kSaveOption) && shown(kNote));
    EXPECT_FALSE(enabled(kSectionTree) || enabled(kSaveOption));
    EXPECT_EQ(variableRows(), (Texts{"Status=open", "Fixed=kept (ro)"}));
  });
  // The order of the queue matters: both values are typed, the next step checks that they have
  // arrived, and only then is OK pressed.
  Driver::queue(Step::setText(Target::dialog(kDialog), kVariableValue, "done"));
  Driver::queue(Step::setText(Target::dialog(kDialog), kNote, "Checked & fine"));
  queueCheck([&] {
    // An edit goes into the dialog's task at once.
    EXPECT_EQ(dtpZOLTTaskPanelUtils::getDialogTask().variables[0].value, L"done");
    picture(Target::dialog(kDialog), "taskCompleted");
  });
  Driver::queue(Step::press(Target::dialog(kDialog), kOKButton));
  ASSERT_EQ(actOn(task, kComplete), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  EXPECT_EQ(workflowCalls(), (Texts{"lockTask", "releaseTask", "getTaskList"}));
  const std::string release = releaseBody();
  EXPECT_NE(release.find("isCancel>false<"), std::string::npos) << release;
  EXPECT_NE(release.find(">done<"), std::string::npos) << release;
  // In the request the ampersand must be escaped as XML, whereas the note kept by the panel below
  // still holds the plain character.
  EXPECT_NE(release.find("Checked &amp; fine"), std::string::npos) << release;
  // Only variables the user may give back travel.
  EXPECT_EQ(release.find("kept"), std::string::npos) << release;
  EXPECT_EQ(release.find("secret"), std::string::npos) << release;
  EXPECT_EQ(inZOLTTaskPanelUtils::getNote(), L"Checked & fine");
}

TEST_F(TaskDetailDialogTest, CancellingAReturnSendsNothingAndPutsTheValuesBack) {
  const TaskXml task{"R1", "Cat", "Proof", "admin", false,
                     taskVariableXml("status", "open", "Status", 'R') + taskVariableXml("fixed", "kept", "Fixed", 'D')};
  queueCheck([&] {
    EXPECT_EQ(dialogTitle(), "Return task");
    EXPECT_EQ(textOf(dialogWidget(kOKButton)), "Return");
    for (uint32 hidden : {kFirstBox, kSecondBox, kSectionTree, kSaveOption, kNote}) EXPECT_FALSE(shown(hidden));
    EXPECT_EQ(variableRows(), (Texts{"Status=open", "Fixed=kept (ro)"}));
  });
  Driver::queue(Step::setText(Target::dialog(kDialog), kVariableValue, "changed"));
  queueClose(false);
  ASSERT_EQ(actOn(task, kReturn), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  // Unlike a cancelled acceptance, a cancelled return sends no releaseTask and does not reload:
  // the task stays with its user.
  EXPECT_EQ(workflowCalls(), Texts{"lockTask"});
  // The path {0, 0} is the first task of the first group, the only one served. Its variables must
  // still hold "open", although "changed" was typed into the dialog.
  const dtpTaskTreeNode node = dtpTaskTreeModel::getInstance().getNode({0, 0});
  ASSERT_EQ(node.task.variables.size(), 2u);
  EXPECT_EQ(node.task.variables[0].value, L"open");
}

TEST_F(TaskDetailDialogTest, ARefusedLockOpensNoDialogAndReloads) {
  serveTasks(TaskXml{"L1", "Cat", "Proof", "admin"}.xml());
  // The first number in a group's name counts its tasks held by nobody, the second all its tasks;
  // this single task is held by admin, hence 0/1.
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kPanel), kTree, "Publication: Cat (0/1)")), "");
  ASSERT_EQ(selectRow("Proof: Check L1"), "");
  // The steps of actOn are written out here because actOn would install a successful answer for
  // the lock. This answer carries a refusal as its status.
  server().answerRaw("/IntegrationAPI/WfmWS",
                     ZoltTestServer::envelope("<wfm:lockTaskResponse><result><status>Task is locked by editor</status>"
                                              "</result></wfm:lockTaskResponse>"));
  // A refused lock is not a failure of the action, so choose() still returns an empty text.
  ASSERT_EQ(choose(kComplete), "");
  EXPECT_EQ(Driver::failures(), Texts{});
  EXPECT_EQ(workflowCalls(), (Texts{"lockTask", "getTaskList"}));
}

TEST_F(TaskDetailDialogTest, CompletingWithAnUnsavedDocumentCountsAsCancelled) {
  layoutfixture::newDocument("unsaved");
  queueCheck([&] {
    // A document is open: saving it is offered and chosen, with a section and an option.
    EXPECT_EQ(boxes(), "shown enabled checked; shown enabled; ");
    EXPECT_TRUE(enabled(kSectionTree) && enabled(kSaveOption));
  });
  // The first box governs the other save controls: unticking it must disable the section tree, the
  // option and the second box, and ticking it again must bring all three back.
  Driver::queue(Step::setChecked(Target::dialog(kDialog), kFirstBox, false));
  queueCheck([&] {
    EXPECT_FALSE(enabled(kSectionTree) || enabled(kSaveOption) || enabled(kSecondBox));
  });
  Driver::queue(Step::setChecked(Target::dialog(kDialog), kFirstBox, true));
  queueCheck([&] { EXPECT_TRUE(enabled(kSectionTree) && enabled(kSaveOption) && enabled(kSecondBox)); });
  queueClose(true);
  ASSERT_EQ(actOn(TaskXml{"U1", "Cat", "Proof", "admin", true, taskVariableXml("status", "open", "Status", 'R')},
                  kComplete),
            "");
  EXPECT_EQ(Driver::failures(), Texts{});
  // The document has no file: the user is told to save it first and nothing is released.
  EXPECT_EQ(takeAlerts().size(), 1u);
  // The user confirmed, but the task was neither released nor the list reloaded, so the task
  // remains locked as it was.
  EXPECT_EQ(workflowCalls(), Texts{"lockTask"});
}

TEST_F(TaskDetailDialogTest, CompletingWithASavedDocumentSavesItToTheServerFirst) {
  layoutfixture::Doc doc = layoutfixture::newDocument("saved");
  const std::string path = (std::filesystem::path(std::string(ZOLT_BINARY_DIR)) / "tests/uiTasks/saved.indd").string();
  // Saving gives the document a file, which is the difference from the unsaved case, where the
  // completion stops at an alert.
  ASSERT_EQ(zhost::Documents::save(doc.db(), path), kSuccess);
  std::vector<std::string> saves;
  // The installed views are kept so that they can be put back after the action. Only
  // performDTPSave is replaced in the copy, so the other views work as usual.
  const auto installed = inZOLTUIActionComponent::installedViews();
  auto views = installed;
  views.performDTPSave = [&](IDocument* document) {
    saves.push_back(document ? "front document" : "none");
    // The save runs before the task is released.
    EXPECT_TRUE(workflowCalls() == Texts{"lockTask"});
  };
  inZOLTUIActionComponent::setViews(views);
  // Ticking the second box must arrive in the save settings as closeAfterSave, which is read after
  // the action.
  Driver::queue(Step::setChecked(Target::dialog(kDialog), kSecondBox, true));
  queueClose(true);
  ASSERT_EQ(actOn(TaskXml{"S1", "Cat", "Proof", "admin", true}, kComplete), "");
  inZOLTUIActionComponent::setViews(installed);
  EXPECT_EQ(Driver::failures(), Texts{});
  EXPECT_EQ(saves, Texts{"front document"});
  EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::saveSettings().closeAfterSave);
  EXPECT_EQ(workflowCalls(), (Texts{"lockTask", "releaseTask", "getTaskList"}));
}
