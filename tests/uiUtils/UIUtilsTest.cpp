// The UI plug-in's helpers: dialogs by resource ID, the front document's
// command and data, the layout view and structure pane, saving, shortcuts.

#include "CAlert.h"
#include "CmdUtils.h"
#include "IAdornments.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILayout.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "HostTesting.h"
#include "InterfacePtr.h"
#include "UiUtilsFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "indesign/uiCode/shell/actions/inZOLTUIToggleXMLViewCmd.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Actions.h"
#include "ui/ActiveContext.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Shortcuts.h"

using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;

namespace {

// The pointer is borrowed from the session's manager, so callers must not release it.
IDialogMgr* utilsDialogMgr() {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  return mgr.get();
}

IActiveContext* utilsContext() { return GetExecutionContextSession()->GetActiveContext(); }

// Reads the state directly from the document's layout view, independently of the helpers under
// test: 0 is hidden and 1 is shown. A view without the pane gives -1, so a missing pane cannot
// pass for a hidden one. The document needs an open layout window.
int32 structurePaneState(const UIDRef& document) {
  InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(document.GetDataBase()));
  InterfacePtr<IStructurePaneState> pane(view, PMIID(IStructurePaneState::kDefaultIID));
  return pane ? pane->GetState() : -1;
}

// Gives one text per action in the order asked, made of the context and the first shortcut, for
// example "DefaultContext Shift+Ctrl+1". An action without a shortcut gives an empty text rather
// than being left out, so positions still match the list passed in.
std::vector<std::string> shortcutTexts(const std::vector<uint32>& actions) {
  InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), PMIID(IShortcutManager::kDefaultIID));
  std::vector<std::string> texts;
  for (uint32 action : actions) {
    VirtualKey key = kVirtualNullKey;
    int16 modifiers = 0;
    PMString context;
    std::string text;
    if (shortcuts->GetNthShortcutForAction(ActionID(action), 0, &key, &modifiers, &context))
      text = context.GetUTF8String() + " " + ShortcutUtils::CreateShortcutString(key, modifiers).GetUTF8String();
    texts.push_back(text);
  }
  return texts;
}

// The order is part of the test: the actions here are expected to get Shift+Ctrl+1 to Shift+Ctrl+6
// in turn.
const std::vector<uint32> kShortcutActions = {0xA7B10, 0xA7B25, 0xA7B01, 0xA7B11, 0xA7B0A, 0x196};

}  // namespace

TEST_F(UiUtilsTest, DialogsGetTheFinalCreationFlagOnlyWhenListedAndOpenWithTitleAndBoolean) {
  struct Case {
    int32 rsrc;
    bool flagged;
  } cases[] = {{2140, true}, {2100, false}, {3200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rsrc);
    // With false the call returns while the dialog is still open, so it can be examined as the
    // front dialog. It is cancelled at the end of each round so that the next round finds its own.
    inZOLTUIUtils::showDialog(c.rsrc, false);
    IDialog* dialog = utilsDialogMgr()->GetFrontmostDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRsrcID(), c.rsrc);
    // The first two flags are the same for every dialog here. The third is what differs: set for
    // 2140 and 3200, not for 2100.
    EXPECT_EQ(dialog->GetCreationFlags(), (std::vector<bool>{true, true, c.flagged}));
    EXPECT_EQ(dialog->GetDialogType(), IDialog::kMovableModal);
    zhost::ui::pressCancel(dialog);
  }

  // The update dialog waits: the driver closes it; title and boolean were set before it opened.
  Driver::queue(Step::closeDialog(Target::dialog(3200), false));
  inZOLTUIUtils::showUpdateDialog(true);
  EXPECT_EQ(utilsDialogMgr()->GetOpenDialogCount(), 0);
  EXPECT_TRUE(Driver::failures().empty());

  inZOLTUIUtils::showMountedItemsDialog(false);  // nothing queued: the loop cancels it
  // The driver notes a dialog it had no step for as a failure. Here that is intended, so the note
  // is dropped.
  Driver::clearFailures();
  inZOLTUIUtils::showDialogWithBoolData(4725, false, PMString("0xa7b00kinZOLTUIMIUnlockItemsDlgTitleKey"), true);
  IDialog* dialog = utilsDialogMgr()->GetFrontmostDialog();
  ASSERT_NE(dialog, nullptr);
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  // The title was passed as a key and must arrive translated.
  EXPECT_EQ(window->GetTitle().GetUTF8String(), "Unlock items");
  // The boolean is kept on the dialog's panel, not on the dialog itself.
  InterfacePtr<IBoolData> flag(dialog->GetDialogPanel(), PMIID(IBoolData::kDefaultIID));
  ASSERT_TRUE(flag);
  EXPECT_TRUE(flag->Get());
  zhost::ui::pressCancel(dialog);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiUtilsTest, ADialogThatCannotBeBuiltOrCarriesNoBooleanOpensNothing) {
  inZOLTUIUtils::showDialogWithBoolData(2100, true, PMString("title"), true);
  inZOLTUIUtils::showDialog(9999, true);
  EXPECT_EQ(utilsDialogMgr()->GetOpenDialogCount(), 0);
  // No step was queued, so a dialog that had opened and waited would have left a failure here.
  EXPECT_TRUE(Driver::failures().empty());
  // The first call stops because dialog 2100 has nowhere to keep a boolean, the second because
  // there is no dialog 9999. Each reports once, in the order of the calls.
  EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"boolData", "dialog"}));
}

TEST_F(UiUtilsTest, WithoutADocumentTheDocumentHelpersGiveNeutralAnswers) {
  loadLogic();
  EXPECT_EQ(inZOLTUIUtils::queryDocCommand(), nullptr);
  EXPECT_EQ(inZOLTUIUtils::queryDocCommand(utilsContext()), nullptr);
  EXPECT_EQ(inZOLTUIUtils::getZOLTDocDataHolder().DL, 0);
  inZOLTUIUtils::setZOLTDocData(dtpZOLTDocDataHolder());
  inZOLTUIUtils::scrollToPage(utilsContext(), 1);
  EXPECT_FALSE(inZOLTUIUtils::structureViewShown());
  inZOLTUIUtils::saveTemplateAsDocument(nullptr);
  // The reports are compared in the order of the calls, so moving a call above changes this list.
  // The last entry belongs to the null context given to the template call.
  EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"doc", "doc", "document", "document", "document", "doc",
                                                         "logicDocCmd", "pActiveContext"}));
}

TEST_F(UiUtilsTest, TheFrontDocumentsDataIsReadAndStoredThroughTheLogicPlugIn) {
  loadLogic();
  UIDRef document = makeDocument("data", 1);
  // Fetched before anything is stored, so that reading through it later shows that the helper
  // wrote to this same document's data.
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  ASSERT_TRUE(docCmd);

  dtpZOLTDocDataHolder data;
  data.DL = 4;
  data.O = dtpZOLTObjectRef(L"77", L"DTPDocument");
  inZOLTUIUtils::setZOLTDocData(data);
  const dtpZOLTDocDataHolder& stored = inZOLTUIUtils::getZOLTDocDataHolder();
  EXPECT_EQ(stored.DL, 4);
  EXPECT_EQ(stored.O.objectID, L"77");
  EXPECT_EQ(docCmd->getDocDataHolder().DL, 4);
  EXPECT_TRUE(takeAssertions().empty());
  (void)document;
}

TEST_F(UiUtilsTest, ScrollingGoesToTheFirstPageOfThatNumberAndIgnoresUnknownNumbers) {
  // Pages numbered 1, 2 and, in a second section, 1, 2 again.
  UIDRef document = makeDocument("pages", 4);
  InterfacePtr<IPageList> pages(document, PMIID(IPageList::kDefaultIID));
  InterfacePtr<ICommand> section(CmdUtils::CreateCommand(ClassID(kNewSectionCmdBoss)));
  section->SetItemList(UIDList(document));
  InterfacePtr<ISectionCmdData> sectionData(section, PMIID(ISectionCmdData::kDefaultIID));
  // The new section starts at the third page, index 2, and counts from 1 again. The four pages are
  // thus numbered 1, 2, 1, 2, and both numbers used below are ambiguous.
  sectionData->Set(UIDRef(), pages->GetNthPageUID(2), 1, PMString(""), PMString(""), 0);
  ASSERT_EQ(CmdUtils::ProcessCommand(section), kSuccess);
  zhost::LayoutWindows::open(document);
  InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(document.GetDataBase()));
  InterfacePtr<ILayoutControlData> shown(view, PMIID(ILayoutControlData::kDefaultIID));
  InterfacePtr<ISpreadList> spreads(document, PMIID(ISpreadList::kDefaultIID));

  inZOLTUIUtils::scrollToPage(utilsContext(), 2);
  // Number 2 belongs to the pages at index 1 and 3, and the first of them is shown. The view must
  // move to that page's spread as well.
  EXPECT_EQ(shown->GetPage(), pages->GetNthPageUID(1));
  EXPECT_EQ(shown->GetSpreadRef().GetUID(), spreads->GetNthSpreadUID(1));
  inZOLTUIUtils::scrollToPage(utilsContext(), 9);
  // No page has number 9, so the view stays on the page at index 1 where the call before left it.
  EXPECT_EQ(shown->GetPage(), pages->GetNthPageUID(1));
  inZOLTUIUtils::scrollToPage(utilsContext(), 1);
  // Again the first match: index 0, not the page at index 2 that has the same number.
  EXPECT_EQ(shown->GetPage(), pages->GetNthPageUID(0));
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiUtilsTest, TheStructurePaneTogglesAndItsRefreshCommandKeepsItsState) {
  loadLogic();
  UIDRef document = makeDocument("structure", 1);
  zhost::LayoutWindows::open(document);
  EXPECT_FALSE(inZOLTUIUtils::structureViewShown());

  // Hidden: the refresh leaves it hidden.
  InterfacePtr<ICommand> refresh(CmdUtils::CreateCommand(ClassID(kinZOLTUIToggleXMLViewCmdBoss)));
  ASSERT_TRUE(refresh);
  EXPECT_EQ(CmdUtils::ProcessCommand(refresh), kSuccess);
  // Checked in the view itself. The value 0 also shows that the pane exists, because a missing one
  // would give -1.
  EXPECT_EQ(structurePaneState(document), 0);

  inZOLTUIUtils::toggleStructureView();
  EXPECT_TRUE(inZOLTUIUtils::structureViewShown());
  // The second run gets a command of its own, as a command object is made for one processing. This
  // time the pane is shown, and it must still be shown afterwards.
  InterfacePtr<ICommand> again(CmdUtils::CreateCommand(ClassID(kinZOLTUIToggleXMLViewCmdBoss)));
  EXPECT_EQ(CmdUtils::ProcessCommand(again), kSuccess);
  EXPECT_EQ(structurePaneState(document), 1);
  // The command's name is the bare key, not a translated text.
  EXPECT_EQ(again->GetName().GetUTF8String(), "0xa7b00kinZOLTUIStartupKey");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiUtilsTest, WithoutTheActionManagerTheStructurePaneIsLeftAsItWas) {
  loadLogic();
  UIDRef document = makeDocument("no actions", 1);
  zhost::LayoutWindows::open(document);
  // Removed after the window is open, so that the missing manager affects the toggle and not the
  // preparation.
  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IActionManager::kDefaultIID));
  inZOLTUIUtils::toggleStructureView();
  // The toggle goes through the action manager. Without it the pane keeps its hidden state and the
  // failure is reported once.
  EXPECT_EQ(structurePaneState(document), 0);
  EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"actionMgr"}));
}

TEST_F(UiUtilsTest, JapaneseFeatureSetsAreTheTwoHundredsAndFromFF00On) {
  struct Case {
    uint16 featureSet;
    bool japanese;
  } cases[] = {{0x200, true}, {0x2FF, true}, {0xFF00, true}, {0xFFFF, true},
               {0x300, false}, {0xFEFF, false}, {0x1FF, false}, {0x100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.featureSet);
    zhost::testing::setFeatureSet(c.featureSet);
    EXPECT_EQ(inZOLTUIUtils::isJapaneseFeatureSet(), c.japanese);
  }
}

TEST_F(UiUtilsTest, OnlyATemplateIsSavedAsAnOrdinaryDocumentUnderTheChosenFile) {
  loadLogic();
  UIDRef document = makeDocument("template", 1);
  dtpZOLTDocDataHolder data;
  // A document with value 3 is not a template; the value 1 set further down makes it one. The
  // first is refused with an alert before the file chooser appears.
  data.DL = 3;
  inZOLTUIUtils::setZOLTDocData(data);
  inZOLTUIUtils::saveTemplateAsDocument(utilsContext());
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].text, "The document is not a template");
  EXPECT_EQ(zhost::testing::alerts()[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_TRUE(zhost::testing::choosersShown().empty());

  // A template: cancelled, then chosen.
  data.DL = 1;
  // Both references are filled so that finding them empty after the save is a result of the save.
  data.O = dtpZOLTObjectRef(L"5", L"DTPDocument");
  data.PO = dtpZOLTObjectRef(L"6", L"Publication");
  inZOLTUIUtils::setZOLTDocData(data);
  // An empty answer is the chooser being cancelled: nothing is saved and the document remains a
  // template.
  zhost::testing::queueChooserAnswer("");
  inZOLTUIUtils::saveTemplateAsDocument(utilsContext());
  EXPECT_EQ(inZOLTUIUtils::getZOLTDocDataHolder().DL, 1);

  // A file that cannot be written leaves the template as it was.
  zhost::testing::queueChooserAnswer((root / "no-such-folder" / "saved.indd").string());
  inZOLTUIUtils::saveTemplateAsDocument(utilsContext());
  EXPECT_EQ(inZOLTUIUtils::getZOLTDocDataHolder().DL, 1);
  EXPECT_EQ(inZOLTUIUtils::getZOLTDocDataHolder().O.objectID, L"5");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // Still the one alert from the refusal at the start; neither the cancelled nor the failed
  // attempt adds another.
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);

  const std::string path = (root / "saved.indd").string();
  zhost::testing::queueChooserAnswer(path);
  inZOLTUIUtils::saveTemplateAsDocument(utilsContext());
  // The open document itself moves to the chosen file, so this is not a copy saved beside it.
  EXPECT_EQ(document.GetDataBase()->GetFilePath(), path);
  EXPECT_TRUE(std::filesystem::exists(path));
  const dtpZOLTDocDataHolder& saved = inZOLTUIUtils::getZOLTDocDataHolder();
  // The saved document now has the value 3 of an ordinary document, and both references to server
  // objects are gone.
  EXPECT_EQ(saved.DL, 3);
  EXPECT_TRUE(saved.O.objectID.empty() && saved.O.objectTypeID.empty());
  EXPECT_TRUE(saved.PO.objectID.empty() && saved.PO.objectTypeID.empty());
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiUtilsTest, ADocumentGoesToTheServerOnlyWhenSavedToDisk) {
  loadLogic();
  UIDRef document = makeDocument("unsaved", 1);
  InterfacePtr<IDocument> doc(document, PMIID(IDocument::kDefaultIID));

  // Never saved: alert, refused.
  EXPECT_FALSE(inZOLTUIUtils::checkForUnSavedDocument(doc));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].text, "Save the document to disk first");

  // Saved, then changed: refused unless the preferences save it first.
  const std::string path = (root / "unsaved.indd").string();
  ASSERT_EQ(zhost::Documents::save(document.GetDataBase(), path), kSuccess);
  EXPECT_TRUE(inZOLTUIUtils::checkForUnSavedDocument(doc));
  // Sets the changed state directly, so no real edit is needed. The file on disk exists but no
  // longer counts as up to date.
  document.GetDataBase()->SetModified(true);
  EXPECT_FALSE(inZOLTUIUtils::checkForUnSavedDocument(doc));
  EXPECT_EQ(zhost::testing::alerts().size(), 2u);

  // The holder is read, changed in one field and stored whole, so the other preferences keep their
  // values.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.ASBDB = true;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  EXPECT_TRUE(inZOLTUIUtils::checkForUnSavedDocument(doc));
  // The check has saved the document by itself: the changed state is gone and the number of alerts
  // stays at two.
  EXPECT_FALSE(document.GetDataBase()->IsModified());
  EXPECT_EQ(zhost::testing::alerts().size(), 2u);
}

TEST_F(UiUtilsTest, AFailedSaveIsReportedAndTheErrorCleared) {
  UIDRef document = makeDocument("readonly", 1);
  InterfacePtr<IDocument> doc(document, PMIID(IDocument::kDefaultIID));
  const std::filesystem::path folder = root / "locked";
  std::filesystem::create_directories(folder);
  // A first successful save gives the document a file path. Once its folder is removed, the next
  // save has a known target that it cannot write to.
  ASSERT_EQ(zhost::Documents::save(document.GetDataBase(), (folder / "doc.indd").string()), kSuccess);
  std::filesystem::remove_all(folder);  // the file's folder is gone: saving fails
  document.GetDataBase()->SetModified(true);

  EXPECT_FALSE(inZOLTUIUtils::saveDocument(doc));
  // A global error left set would make the host refuse later commands, so the helper has to clear
  // it after reporting.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);
  // Tests that the text starts with these words. What follows the bracket is not checked.
  EXPECT_EQ(zhost::testing::alerts()[0].text.rfind("Process Command failed (", 0), 0u);
}

TEST_F(UiUtilsTest, DefaultShortcutsAreInstalledOnceAndNotOverAnotherActionsShortcut) {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IActionManager> actions(application->QueryActionManager());
  for (uint32 action : kShortcutActions) {
    // This action is not added here, although it is expected to receive the sixth shortcut like
    // the others.
    if (action == 0x196) continue;
    ASSERT_TRUE(actions->AddAction(ClassID(0xA7BF4), ActionID(action), PMString("action")));
  }
  // An action outside the list, used to occupy one of the shortcuts.
  ASSERT_TRUE(actions->AddAction(ClassID(0xA7BF4), ActionID(0xA7B70), PMString("other")));
  InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), PMIID(IShortcutManager::kDefaultIID));
  VirtualKey key = kVirtualNullKey;
  int16 modifiers = 0;
  ASSERT_TRUE(ShortcutUtils::ParseShortcutString(PMString("Shift+Ctrl+3"), &key, &modifiers));

  // Taken by another action: none is given.
  ASSERT_TRUE(shortcuts->AddShortcut(ActionID(0xA7B70), PMString("DefaultContext"), key, modifiers));
  inZOLTUIUtils::addShortcuts();
  // Installation is all or nothing: just the third shortcut is taken, yet all six actions come
  // back with an empty text.
  EXPECT_EQ(shortcutTexts(kShortcutActions), std::vector<std::string>(6));

  // With the obstacle gone, the same call now gives every action its shortcut, so the refusal
  // before left nothing behind that blocks a later run.
  shortcuts->RemoveShortcut(ActionID(0xA7B70), PMString("DefaultContext"), key, modifiers);
  inZOLTUIUtils::addShortcuts();
  const std::vector<std::string> expected = {"DefaultContext Shift+Ctrl+1", "DefaultContext Shift+Ctrl+2",
                                             "DefaultContext Shift+Ctrl+3", "DefaultContext Shift+Ctrl+4",
                                             "DefaultContext Shift+Ctrl+5", "DefaultContext Shift+Ctrl+6"};
  EXPECT_EQ(shortcutTexts(kShortcutActions), expected);

  // Once the first has its shortcut, a second run gives nothing back.
  ASSERT_TRUE(ShortcutUtils::ParseShortcutString(PMString("Shift+Ctrl+2"), &key, &modifiers));
  // Removes the second action's shortcut while the first action keeps its own. The first one
  // having a shortcut is enough to end the run, so a shortcut removed later is not put back.
  shortcuts->RemoveShortcut(ActionID(0xA7B25), PMString("DefaultContext"), key, modifiers);
  inZOLTUIUtils::addShortcuts();
  EXPECT_EQ(shortcutTexts({0xA7B25}), std::vector<std::string>{""});
  EXPECT_TRUE(takeAssertions().empty());
}
