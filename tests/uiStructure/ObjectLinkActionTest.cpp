// The object-link action on the structure view as a user takes it: the URL
// dialog shows the link to the selected node, and a link edited there to
// another node brings that node into view, selected.

#include "UiStructureFixture.h"
#include "inZOLTTreeViewUtils.h"
#include "ui/AppDriver.h"

namespace {
constexpr int32 kURLDialog = 4724;
constexpr uint32 kURLText = 0xA7BE0;
constexpr ActionID kObjectLinkAction{0xA7B5E};

// Reads the front dialog, whichever it is; rsrc only goes into the fallback text. A missing
// dialog, panel or widget passes null down the chain and ends in "<no dialog 4724>", which then
// shows up in the failed comparison.
std::string dialogText(int32 rsrc, uint32 widget) {
  InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  InterfacePtr<IPanelControlData> panel(front ? front->GetDialogPanel() : nullptr,
                                        PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(WidgetID(widget)) : nullptr,
                                      PMIID(ITextControlData::kDefaultIID));
  return text ? text->GetString().GetUTF8String() : "<no dialog " + std::to_string(rsrc) + ">";
}
}  // namespace

TEST_F(UiStructureTest, TheLinkActionShowsTheSelectedNodesLinkAndOpensAnEditedOne) {
  logIn();
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(kStructurePanel)));
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  ASSERT_EQ(onStructure("select tree rows", "Group BIG-002"), "");

  std::string shownInDialog;
  // An empty answer means the step succeeded. The step writes to shownInDialog by reference while
  // the action runs.
  Driver::registerStep("read the link", [&](const Step&) {
    shownInDialog = dialogText(kURLDialog, kURLText);
    return std::string();
  });
  const Target url = Target::dialog(kURLDialog);
  // The steps are queued before the action is chosen, because they act on the dialog it opens.
  // Their order matters: the link is read before it is replaced, and button 1 then confirms.
  Driver::queue(Step::custom("read the link", url));
  Driver::queue(Step::setText(url, kURLText, "zolt://classification?id=BIG-005&versionid=VER-STD"));
  Driver::queue(Step::press(url, 1));
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(kObjectLinkAction), "");
  // Queued steps have no caller to answer to, so their failures are collected and checked here,
  // apart from the action's own result.
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());

  const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
  EXPECT_EQ(shownInDialog, "zolt://classification?contextid=" + dtpZOLTStringUtils::toUTF8(version.contextID.getID()) +
                               "&editor=DTPStructureView&id=BIG-002&versionid=VER-STD&workspaceid=" +
                               dtpZOLTStringUtils::toUTF8(version.workspaceID.getID()));
  std::vector<std::string> selected;
  for (const dtpTreeNode& node : inZOLTTreeViewUtils::getSelectedNodeData())
    selected.push_back(dtpZOLTStringUtils::toUTF8(node.name));
  // Exactly one name also proves that BIG-002 lost its selection.
  EXPECT_EQ(selected, std::vector<std::string>{"Group BIG-005"});
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}
