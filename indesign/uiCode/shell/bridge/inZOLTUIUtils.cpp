/*
 * Implements the UI's helper functions as a chain of lookups on the host: session or utilities
 * object first, then the interface wanted, then the action, with a return as soon as a link is
 * missing. Dialog helpers funnel into showDialogImpl, and both queryDocCommand overloads into
 * utilsQueryDocCommandOf. Changes to document data and the scroll position are made by filling a
 * host command and processing it, and a failed command has its global error reset here. Nothing is
 * cached between calls, so a result reflects the document that is active or in front at that
 * moment.
 */
#include "inZOLTUIUtils.h"

#include <algorithm>
#include <cstdlib>

#include "CAlert.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ui/ToolBox.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Actions.h"
#include "ui/EventHandler.h"
#include "ui/Menus.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"
#include "ui/ActiveContext.h"
#include "ui/Dialogs.h"
#include "ui/Shortcuts.h"

namespace {

constexpr PluginID kUtilsUIPluginID{0xA7B00};
constexpr uint32 kUtilsSetDocDataCmdBoss = 0xA7A08;
// Passed to both Save and SaveAs, so a change here alters how either of them deals with the user.
constexpr int32 kSaveUIFlags = 2;
// The IDs for which CreateNewDialog gets true as its last argument. The search is linear, so order
// does not matter. A new dialog gets false unless its ID is added: 4725 is listed and gets true,
// 4726 is not and gets false.
constexpr int32 kFlaggedDialogs[] = {251,  2140, 2300, 2400, 3200, 3240, 4150, 4310,
                                     4320, 4321, 4710, 4724, 4725, 4800, 4802};

struct DefaultShortcut {
  uint32 action;
  const char* shortcut;
};
// addShortcuts treats this table as one unit: either each row is installed or none is, so adding a
// row also adds a condition under which the whole set is held back.
constexpr DefaultShortcut kDefaultShortcuts[] = {{0xA7B10, "Shift+Ctrl+1"}, {0xA7B25, "Shift+Ctrl+2"},
                                                 {0xA7B01, "Shift+Ctrl+3"}, {0xA7B11, "Shift+Ctrl+4"},
                                                 {0xA7B0A, "Shift+Ctrl+5"}, {0x196, "Shift+Ctrl+6"}};

InterfacePtr<IApplication> utilsQueryApplication() {
  ISession* session = GetExecutionContextSession();
  if (!session) return {};
  return InterfacePtr<IApplication>(session, PMIID(IApplication::kDefaultIID));
}

IActiveContext* utilsActiveContext() {
  ISession* session = GetExecutionContextSession();
  return session ? session->GetActiveContext() : nil;
}

IDocument* utilsFrontDocument() {
  InterfacePtr<ILayoutUIUtils> layout(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  return layout ? layout->GetFrontDocument() : nil;
}

// The result of QueryInterface carries a reference and is handed out as a raw pointer, so wrap it
// in an InterfacePtr straight away. A nil document is asserted, while a document that lacks the
// interface gives nil without a message.
IinZOLTLogicDocCmd* utilsQueryDocCommandOf(IDocument* document) {
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return nil;
  }
  return static_cast<IinZOLTLogicDocCmd*>(document->QueryInterface(PMIID(IinZOLTLogicDocCmd::kDefaultIID)));
}

// Reads the leading number of a page label and ignores what follows: "12" and "12a" both give 12.
// A label that does not start with a number, such as "iv", leaves end at the start of the text and
// gives -1, which keeps it apart from a page labelled 0.
int32 utilsPageNumberOf(const PMString& text) {
  std::string digits = text.GetUTF8String();
  char* end = nullptr;
  long number = std::strtol(digits.c_str(), &end, 10);
  if (end == digits.c_str()) return -1;
  return static_cast<int32>(number);
}

// Gates saveTemplateAsDocument, which later stores kind 3. That value must stay out of this list,
// or a converted document would still count as a template.
bool utilsIsTemplateKind(int32 kind) { return kind == 1 || kind == 4 || kind == 6 || kind == 7; }

}  // namespace

namespace inZOLTUIUtils {

bool isFlaggedDialog(int32 dialogID) {
  return std::find(std::begin(kFlaggedDialogs), std::end(kFlaggedDialogs), dialogID) != std::end(kFlaggedDialogs);
}

// The common path of the showDialog variants. Title and boolData are pointers so that nil can mean
// "leave as the resource has it", which is different from an empty title or from false. Both are
// read before the function returns, so callers may pass addresses of their own parameters.
void showDialogImpl(int32 dialogID, bool wait, const PMString* title, const bool* boolData) {
  InterfacePtr<IApplication> application = utilsQueryApplication();
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "application");
    return;
  }
  InterfacePtr<IDialogMgr> dialogMgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  if (!dialogMgr) {
    dtpSoftwareAssert(DTP_SRC, "dialogMgr");
    return;
  }
  RsrcSpec spec(LocaleSetting::GetLocale(), kUtilsUIPluginID, kViewRsrcType, dialogID);
  IDialog* dialog = dialogMgr->CreateNewDialog(spec, IDialog::kMovableModal, true, true, isFlaggedDialog(dialogID));
  if (!dialog) {
    dtpSoftwareAssert(DTP_SRC, "dialog");
    return;
  }
  // The flag is stored on the dialog's panel, not on the dialog object, so the panel's boss must
  // provide IBoolData. A dialog without it is not opened at all when a flag was passed.
  if (boolData) {
    IControlView* panel = dialog->GetDialogPanel();
    InterfacePtr<IBoolData> data(panel ? static_cast<IBoolData*>(panel->QueryInterface(PMIID(IBoolData::kDefaultIID)))
                                       : nil);
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "boolData");
      return;
    }
    data->Set(*boolData);
  }
  if (title) {
    InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
    if (!window) {
      dtpSoftwareAssert(DTP_SRC, "window");
      return;
    }
    window->SetTitle(*title);
  }
  // Opening comes last, so code that runs on opening already finds the flag and the title in
  // place.
  dialog->Open();
  if (wait) dialog->WaitForDialog();
}

void showDialog(int32 dialogID, bool wait) { showDialogImpl(dialogID, wait, nil, nil); }

void showDialogWithTitle(int32 dialogID, bool wait, const PMString& title) {
  showDialogImpl(dialogID, wait, &title, nil);
}

void showDialogWithBoolData(int32 dialogID, bool wait, const PMString& title, bool boolData) {
  showDialogImpl(dialogID, wait, &title, &boolData);
}

// The same dialog, 3200, serves both directions. The writeback flag picks the title and also
// travels to the panel, so the two cannot disagree. The key is translated here because
// showDialogImpl sets the title just as it receives it.
void showUpdateDialog(bool writeback) {
  PMString title(writeback ? "0xa7b00kinZOLTUIDBUWritebackDialogTitleKey" : "0xa7b00kinZOLTUIDBUDialogTitleKey");
  title.Translate();
  showDialogWithBoolData(3200, true, title, writeback);
}

// Works like showUpdateDialog with dialog 4725: remount picks the title and is also the flag the
// panel receives.
void showMountedItemsDialog(bool remount) {
  PMString title(remount ? "0xa7b00kinZOLTUIMIRemountItemsDlgTitleKey" : "0xa7b00kinZOLTUIMIUnlockItemsDlgTitleKey");
  title.Translate();
  showDialogWithBoolData(4725, true, title, remount);
}

IinZOLTLogicDocCmd* queryDocCommand(IActiveContext* context) {
  return utilsQueryDocCommandOf(context ? context->GetContextDocument() : nil);
}

IinZOLTLogicDocCmd* queryDocCommand() { return utilsQueryDocCommandOf(utilsFrontDocument()); }

const dtpZOLTDocDataHolder& getZOLTDocDataHolder() {
  // Static because the function returns a reference, which has to outlive the call on the failure
  // paths too. A caller cannot tell this holder from the data of a document that has none set.
  static const dtpZOLTDocDataHolder empty;
  IActiveContext* context = utilsActiveContext();
  if (!context) {
    dtpSoftwareAssert(DTP_SRC, "activeContext");
    return empty;
  }
  IDocument* document = context->GetContextDocument();
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return empty;
  }
  InterfacePtr<IinZOLTLogicDocPersistData> data(document, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "logicDocData");
    return empty;
  }
  // The holder lives on the document, not on this reference.
  return data->getDataHolder();
}

// Writes through a command instead of changing the document's holder directly. A failure is not
// passed on to the caller, who has to read the data back to learn whether it was stored.
void setZOLTDocData(const dtpZOLTDocDataHolder& holder) {
  IActiveContext* context = utilsActiveContext();
  if (!context) {
    dtpSoftwareAssert(DTP_SRC, "activeContext");
    return;
  }
  IDocument* document = context->GetContextDocument();
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return;
  }
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(kUtilsSetDocDataCmdBoss)));
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return;
  }
  // This is the command's own copy of the interface, used to carry the new holder. The document
  // itself is named only by the item list, so both must be filled before ProcessCommand.
  InterfacePtr<IinZOLTLogicDocPersistData> data(command, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return;
  }
  data->setDataHolder(holder);
  command->SetItemList(UIDList(::GetUIDRef(document)));
  if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// Walks the pages in list order and scrolls to the first whose label starts with pageNumber. The
// number is matched against the label, not the position: in a document whose first page is
// labelled 5, asking for 5 finds index 0. With sections that repeat numbers the earliest page
// wins, and when no label matches nothing happens and nothing is asserted.
void scrollToPage(IActiveContext* context, int32 pageNumber) {
  IDocument* document = context ? context->GetContextDocument() : nil;
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return;
  }
  InterfacePtr<IPageList> pages(document, PMIID(IPageList::kDefaultIID));
  if (!pages) {
    dtpSoftwareAssert(DTP_SRC, "pageList");
    return;
  }
  IDataBase* db = ::GetDataBase(document);
  for (int32 i = 0; i < pages->GetPageCount(); ++i) {
    UID page = pages->GetNthPageUID(i);
    PMString text;
    pages->GetPageString(page, &text, false);
    if (utilsPageNumberOf(text) != pageNumber) continue;

    InterfacePtr<IHierarchy> hierarchy(db, page, PMIID(IHierarchy::kDefaultIID));
    if (!hierarchy) {
      dtpSoftwareAssert(DTP_SRC, "pageHier");
      return;
    }
    // The scroll command takes the spread as its item, while the page is passed separately as UID
    // data further down, so the spread has to be found from the page's hierarchy first.
    UIDRef spread(db, hierarchy->GetSpreadUID());
    InterfacePtr<ISpread> spreadObject(spread, PMIID(ISpread::kDefaultIID));
    if (!spreadObject) {
      dtpSoftwareAssert(DTP_SRC, "spread");
      return;
    }
    // The layout data comes from the view of the given context, so it is that view which scrolls.
    // A context without a layout view ends here.
    IPMUnknown* view = context->GetContextView();
    InterfacePtr<ILayoutControlData> layoutData(
        view ? static_cast<ILayoutControlData*>(view->QueryInterface(PMIID(ILayoutControlData::kDefaultIID))) : nil);
    if (!layoutData) {
      dtpSoftwareAssert(DTP_SRC, "layoutControlData");
      return;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(kScrollToPageCmdBoss)));
    if (!command) {
      dtpSoftwareAssert(DTP_SRC, "cmd");
      return;
    }
    command->SetItemList(UIDList(spread));
    InterfacePtr<IBoolData> boolData(command, PMIID(IBoolData::kDefaultIID));
    if (!boolData) {
      dtpSoftwareAssert(DTP_SRC, "boolData");
      return;
    }
    boolData->Set(false);
    InterfacePtr<ILayoutCmdData> layoutCmdData(command, PMIID(ILayoutCmdData::kDefaultIID));
    if (!layoutCmdData) {
      dtpSoftwareAssert(DTP_SRC, "layoutCmdData");
      return;
    }
    layoutCmdData->Set(::GetUIDRef(document), layoutData);
    InterfacePtr<IUIDData> uidData(command, PMIID(IUIDData::kDefaultIID));
    if (!uidData) {
      dtpSoftwareAssert(DTP_SRC, "uidData");
      return;
    }
    uidData->Set(db, page);
    // The global error is cleared after a failed scroll, since an error left set would make later
    // commands fail as well.
    if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return;
  }
}

void toggleStructureView() {
  InterfacePtr<IApplication> application = utilsQueryApplication();
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return;
  }
  InterfacePtr<IActionManager> actionMgr(application->QueryActionManager());
  if (!actionMgr) {
    dtpSoftwareAssert(DTP_SRC, "actionMgr");
    return;
  }
  actionMgr->PerformAction(utilsActiveContext(), kToggleStructurePaneActionID, kInvalidMousePoint);
}

// The document command is queried only as a condition: without one for the front document the
// answer is false. Having no front view is an ordinary case and gives false without an assertion,
// whereas a view that lacks the pane interface is asserted and counts as shown.
bool structureViewShown() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(queryDocCommand());
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return false;
  }
  InterfacePtr<IFrontViewUtils> viewUtils(
      static_cast<IFrontViewUtils*>(UtilsBoss::QueryUtils(PMIID(IFrontViewUtils::kDefaultIID))));
  InterfacePtr<IPMUnknown> view(viewUtils ? viewUtils->QueryFrontView() : nil);
  if (!view) return false;
  InterfacePtr<IStructurePaneState> pane(view, PMIID(IStructurePaneState::kDefaultIID));
  if (!pane) {
    dtpSoftwareAssert(DTP_SRC, "structureIsShown");
    return true;
  }
  return pane->GetState() == 1;
}

// Accepts 0x200 to 0x2FF and everything from 0xFF00 up. So 0x1FF and 0x300 are false, while 0x200,
// 0x2FF and 0xFF00 are true.
bool isJapaneseFeatureSet(uint16 featureSet) {
  return (featureSet >= 0x200 && featureSet <= 0x2FF) || featureSet >= 0xFF00;
}

bool isJapaneseFeatureSet() { return isJapaneseFeatureSet(LocaleSetting::GetLocale().GetFeatureSetId()); }

void saveTemplateAsDocument(IActiveContext* context) {
  if (!context) {
    dtpSoftwareAssert(DTP_SRC, "pActiveContext");
    return;
  }
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(queryDocCommand());
  if (!docCmd) return;
  // A local copy, so the edits at the end touch nothing until setDocDataHolder hands them back.
  dtpZOLTDocDataHolder data = docCmd->getDocDataHolder();
  if (!utilsIsTemplateKind(data.DL)) {
    PMString message("0xa7b00kinZOLTUIDocumentNotATemplateKey");
    message.Translate();
    CAlert::ModalAlert(message, "OK", "", "", 1, 2);
    return;
  }
  IDocument* document = context->GetContextDocument();
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return;
  }
  SDKFileSaveChooser chooser;
  chooser.SetFilename(PMString("document", PMString::kDontTranslateDuringCall));
  PMString description("0xa7b00kinZOLTXMLFileFilterKey");
  description.Translate();
  chooser.AddFilter("indd", description);
  chooser.ShowDialog();
  // Cancelling the chooser leaves both the file and the document data untouched.
  if (!chooser.IsChosen()) return;

  InterfacePtr<IDocumentFileHandler> files(
      static_cast<IDocumentFileHandler*>(UtilsBoss::QueryUtils(PMIID(IDocumentFileHandler::kDefaultIID))));
  if (!files) {
    dtpSoftwareAssert(DTP_SRC, "fileHandler");
    return;
  }
  // Stored under the chosen file, the template becomes an ordinary document.
  // Where the file could not be written, marking it so anyway would cut a
  // template that stayed a template off its server object; it is left as it
  // was, and the host's error is reset so that later commands still run.
  if (files->SaveAs(::GetUIDRef(document), chooser.GetIDFile(), kSaveUIFlags) != kSuccess) {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return;
  }
  // Kind 3 is not one of the kinds utilsIsTemplateKind accepts (1, 4, 6 and 7), so calling this
  // again on the converted document ends in the "not a template" alert. The two references are
  // replaced by default ones in the same step, and the three changes are stored together.
  data.DL = 3;
  data.O = dtpZOLTObjectRef();
  data.PO = dtpZOLTObjectRef();
  docCmd->setDocDataHolder(data, false);
}

// A modified document is saved first only if it has a file already and ASBDB is set. With ASBDB
// off, a modified document goes straight to the alert. A document that was never saved also gets
// the alert, because no file name is asked for here.
bool checkForUnSavedDocument(IDocument* document) {
  IDataBase* db = document ? ::GetDataBase(document) : nil;
  const bool hasFile = document && document->GetSaveState() == 1;
  if (db && hasFile && db->IsModified() && indtpZOLTUtils::getZOLTAppDataHolder().ASBDB) {
    // saveDocument has already reported its failure, so returning here avoids a second message.
    if (!saveDocument(document)) return false;
  }
  // IsModified is asked again because the save above may have changed the answer; a document that
  // is still modified after a successful save is refused.
  if (db && hasFile && !db->IsModified()) return true;
  dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTUISave2DiskB4DBkey");
  return false;
}

bool saveDocument(IDocument* document) {
  InterfacePtr<IDocumentFileHandler> files(
      static_cast<IDocumentFileHandler*>(UtilsBoss::QueryUtils(PMIID(IDocumentFileHandler::kDefaultIID))));
  if (!document || !files) {
    dtpSoftwareAssert(DTP_SRC, "saveCmd");
    return false;
  }
  if (files->Save(::GetUIDRef(document), kSaveUIFlags) == kSuccess) return true;
  // Code and text must be read before the reset on the next lines, which clears the error they
  // describe.
  ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
  PMString error = ErrorUtils::PMGetGlobalErrorString();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  dtpLogErrorAlert(DTP_SRC, "Process Command failed (%d : %s)\n", static_cast<int>(code),
                   error.GetUTF8String().c_str());
  return false;
}

// Works in three passes: look for existing assignments, parse and test the key combinations, then
// add. Nothing is added until the first two passes are through, so the early returns never leave a
// partial set behind.
void addShortcuts() {
  InterfacePtr<IApplication> application = utilsQueryApplication();
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return;
  }
  InterfacePtr<IActionManager> actions(application->QueryActionManager());
  if (!actions) {
    dtpSoftwareAssert(DTP_SRC, "actionMgr");
    return;
  }
  InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), PMIID(IShortcutManager::kDefaultIID));
  if (!shortcuts) {
    dtpSoftwareAssert(DTP_SRC, "shortCutMgr");
    return;
  }
  // One action that already has a shortcut is enough to stop. This makes repeated calls harmless
  // and keeps a user's own assignment; a user who removed five of the six does not get them back.
  for (const DefaultShortcut& entry : kDefaultShortcuts)
    if (shortcuts->GetNumShortcutsForAction(ActionID(entry.action)) > 0) return;

  const PMString context(kDefaultShortcutContext, PMString::kDontTranslateDuringCall);
  struct Parsed {
    VirtualKey key = kVirtualNullKey;
    int16 modifiers = 0;
  };
  Parsed parsed[std::size(kDefaultShortcuts)];
  for (std::size_t i = 0; i < std::size(kDefaultShortcuts); ++i) {
    if (!ShortcutUtils::ParseShortcutString(PMString(kDefaultShortcuts[i].shortcut), &parsed[i].key,
                                            &parsed[i].modifiers))
      return;
    // A combination taken by another action in this context is not overridden. If only the sixth
    // is taken, the first five are not installed either.
    if (shortcuts->IsShortcutInUse(parsed[i].key, parsed[i].modifiers, context) != kInvalidActionID) return;
  }
  for (std::size_t i = 0; i < std::size(kDefaultShortcuts); ++i)
    shortcuts->AddShortcut(ActionID(kDefaultShortcuts[i].action), context, parsed[i].key, parsed[i].modifiers);
}

}  // namespace inZOLTUIUtils

namespace {
InterfacePtr<IToolBoxUtils> queryToolBox() {
  return InterfacePtr<IToolBoxUtils>(
      static_cast<IToolBoxUtils*>(UtilsBoss::QueryUtils(PMIID(IToolBoxUtils::kDefaultIID))));
}
}  // namespace

void inZOLTUIUtils::activateTextEditor() {
  InterfacePtr<IToolBoxUtils> tools = queryToolBox();
  if (!tools) {
    dtpSoftwareAssert(DTP_SRC, "toolBoxUtils");
    return;
  }
  InterfacePtr<ITool> active(tools->QueryActiveTool(kToolTypeLayout));
  // Compares the exact class, so another text tool does not count as active and is replaced by the
  // I-beam tool.
  if (active && ::GetClass(active.get()) == ClassID(kIBeamToolBoss)) return;
  InterfacePtr<ITool> beam(tools->QueryTool(ClassID(kIBeamToolBoss)));
  if (!beam) {
    dtpSoftwareAssert(DTP_SRC, "beamTool");
    return;
  }
  tools->SetActiveTool(beam, kToolTypeLayout);
}

void inZOLTUIUtils::activateLayoutManipulationTool() {
  InterfacePtr<IToolBoxUtils> tools = queryToolBox();
  if (!tools) {
    dtpSoftwareAssert(DTP_SRC, "toolBoxUtils");
    return;
  }
  InterfacePtr<ITool> active(tools->QueryActiveTool(kToolTypeLayout));
  // Tests the kind of tool rather than its class, so a user working with another layout selection
  // tool keeps it and is not moved to the pointer.
  if (active && active->IsToolKind(ITool::kLayoutSelectionToolKind)) return;
  InterfacePtr<ITool> pointer(tools->QueryTool(ClassID(kPointerToolBoss)));
  if (!pointer) {
    dtpSoftwareAssert(DTP_SRC, "tool");
    return;
  }
  tools->SetActiveTool(pointer, kToolTypeLayout);
}

// Without an active swatch list the result is empty. A swatch that has no string data is skipped,
// so an index into the result need not be the swatch's index in the host list.
std::vector<std::wstring> inZOLTUIUtils::activeSwatchNames() {
  std::vector<std::wstring> names;
  InterfacePtr<ISwatchUtils> utils(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(PMIID(ISwatchUtils::kDefaultIID))));
  InterfacePtr<ISwatchList> list(utils ? utils->QueryActiveSwatchList() : nil);
  if (!list) return names;
  IDataBase* db = ::GetDataBase(list.get());
  for (int32 i = 0; i < list->GetNumSwatches(); ++i) {
    InterfacePtr<IStringData> name(db, list->GetNthSwatchUID(i), PMIID(IStringData::kDefaultIID));
    if (name) names.push_back(inZOLTWidgetWide(name->Get()));
  }
  return names;
}
