/*
 * Sends clicks through the UI driver to trees in dialogs and panels and checks the effect outside
 * the tree: a dialog closed and applied, or a menu popped up. Each driver run returns a failure
 * text, empty when the step could be carried out, which says nothing about whether the handler
 * acted. The effects are therefore read from the dialog, the recorded applies, the list of
 * popped-up menus and the log.
 */
#include "HostTesting.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "ui/Actions.h"
#include "ui/Menus.h"
#include "UiLogOptions.h"
#include "UiTreesFixture.h"
#include "ui/Driver.h"
#include "ui/Panels.h"

namespace uitrees {
namespace {
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;
using Strings = std::vector<std::string>;
constexpr uint32 kList = 0xE7573;

// Returns null when the dialog cannot be created, so check the result before using it.
IDialog* openDialog(int32 rsrc) {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  IDialog* dialog = mgr->CreateNewDialog(RsrcSpec(LocaleSetting::GetLocale(), kTestPlugIn, kViewRsrcType, rsrc),
                                         IDialog::kMovableModal);
  if (dialog) dialog->Open();
  return dialog;
}

TEST_F(UiTreesTest, ADoubleClickClosesTheDialogAsOKNamingTheWidget) {
  IDialog* dialog = openDialog(102);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Driver::run(Step::click(Target::dialog(102), kList, 1)), "");
  EXPECT_FALSE(dialog->IsOpen());
  // The apply receives the ID of the clicked list, kList, not that of an OK button.
  EXPECT_EQ(applied(), Strings{"apply 0xE7573"});

  // Without a closeable observer the dialog stays open.
  IDialog* other = openDialog(103);
  EXPECT_EQ(Driver::run(Step::click(Target::dialog(103), kList, 1)), "");
  EXPECT_TRUE(other->IsOpen());
  // The record accumulates within a test: still one entry means the second dialog applied nothing.
  EXPECT_EQ(applied().size(), 1u);
  EXPECT_EQ(takeAssertions(), Strings{"observer"});
}

TEST_F(UiTreesTest, ARightClickOpensThePanelsMenuWhenItHasOne) {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(0xE7580)));
  const Step right = Step::click(Target::panel(0xE7580), 0xE7581, 2);
  EXPECT_EQ(Driver::run(right), "");
  EXPECT_TRUE(zhost::testing::menusPoppedUp().empty());
  InterfacePtr<IPanelMenuData> menu(panels->GetPanelFromWidgetID(WidgetID(0xE7580)), PMIID(IPanelMenuData::kDefaultIID));
  ASSERT_TRUE(menu);
  // The name is all that changes between the two clicks, so it alone decides whether a menu opens.
  menu->SetMenuName(PMString("ZOLT:Tree", PMString::kDontTranslateDuringCall));
  EXPECT_EQ(Driver::run(right), "");
  EXPECT_EQ(zhost::testing::menusPoppedUp(), Strings{"ZOLT:Tree at 100,45"});
  EXPECT_TRUE(takeAssertions().empty());

  // Without a menu manager nothing opens; the handler's own source reports it.
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IActionManager> actions(application->QueryActionManager());
  zhost::testing::removeInterface(actions.get(), PMIID(IMenuManager::kDefaultIID));
  EXPECT_EQ(Driver::run(right), "");
  EXPECT_EQ(zhost::testing::menusPoppedUp().size(), 1u);
  // Taken once and kept: takeAssertions() would consume the text, and the checks below also need
  // the source path and method name in it.
  const std::string log = takeLog();
  EXPECT_EQ(softwareAssertions(log), Strings{"menuMgr"});
  EXPECT_NE(log.find("software assert: indesign/uiCode/inZOLTUITreeEventHandlers.cpp, "), std::string::npos);
  EXPECT_NE(log.find(", RButtonDn, menuMgr"), std::string::npos);
}
}  // namespace
}  // namespace uitrees
