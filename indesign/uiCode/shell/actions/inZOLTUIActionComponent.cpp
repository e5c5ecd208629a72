/*
 * Routes the plug-in's menu and panel actions: one switch on the action ID runs an action, and a
 * second switch in the state pass enables, checks and names the items. Both read the structure
 * tree through the inZOLTUIActionViews functions, which prefer an installed callback to the tree
 * view utilities. The callbacks and the convert dialog's state are function statics, shared by the
 * component's instances. The state pass also leaves convertToTags behind, from which the
 * conversion takes its dialog title. Dialog flows prepare shared state, show the dialog, then read
 * back what it left, so that order matters.
 */
#include "inZOLTUIActionComponent.h"

#include <memory>
#include <set>

#include "CAlert.h"
#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "IinZOLTLogicAppPersistData.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "generic/uiModels/dtpLayerVersionController.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/typeahead/inZOLTSearchResultController.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Dialogs.h"
#include "ui/ScriptManager.h"
#include "ui/Selection.h"
#include "ui/Widgets.h"

// The number repeats kImplementationID of the class as a literal, so a change to one has to be
// made in the other.
ZHOST_IMPLEMENTATION(inZOLTUIActionComponent, 0xA7B0F);

namespace {

constexpr char kActionCategory[] = "inZOLTUIActionComponent";
constexpr ClassID kActionSetAppDataCmdBoss{0xA7A09};
constexpr char kActionConvertTagsKey[] = "0xa7b00kinZOLTUIConvertToZOLTTagsKey";
constexpr char kActionConvertTemplateKey[] = "0xa7b00kinZOLTUIConvertToZOLTProductTemplateKey";
constexpr char kActionSearchKey[] = "0xa7b00kinZOLTSearchKey";
constexpr char kActionSearchBelowKey[] = "0xa7b00kinZOLTSearchBelowKey";

// A function static is built at its first use, so views can be installed during start-up whatever
// order the globals are initialised in. The reference is handed out so that setViews can assign
// through it.
inZOLTUIActionComponent::Views& actionInstalledViews() {
  static inZOLTUIActionComponent::Views views;
  return views;
}

PMString actionTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// A null widget, or one without a control view, gives 0. That equals neither widget ID the
// component compares with, so callers need no null check of their own.
int32 actionWidgetIDOf(IPMUnknown* widget) {
  InterfacePtr<IControlView> view(widget ? static_cast<IControlView*>(widget->QueryInterface(
                                               PMIID(IControlView::kDefaultIID)))
                                         : nil);
  return view ? int32(view->GetWidgetID().Get()) : 0;
}

// The pointer comes back empty without a context or a selection, and callers have to test it
// before use.
InterfacePtr<IinZOLTUISuite> queryActionSuite(IActiveContext* ac) {
  ISelectionManager* selection = ac ? ac->GetContextSelection() : nil;
  if (!selection) return {};
  return InterfacePtr<IinZOLTUISuite>(selection, PMIID(IinZOLTUISuite::kDefaultIID));
}

// Statuses 1 and 3 form one group. For 3 the display item reads False and the set item offers
// True; flippedStatus then turns 3 into 2, for which the display item reads True. The two texts
// therefore run opposite ways on purpose of showing the present state and the next one. Status 0
// does not get here, as the state pass disables both items first.
const char* actionStatusMenuText(ActionID action, int32 sr) {
  const bool flagged = sr == 1 || sr == 3;
  if (action == ActionID(0xA7B4F))
    return flagged ? "0xa7b00kinZOLTUIDisplayStatusFalseKey" : "0xa7b00kinZOLTUIDisplayStatusTrueKey";
  return flagged ? "0xa7b00kinZOLTUISetStatusTrueKey" : "0xa7b00kinZOLTUISetStatusFalseKey";
}

// The comparison is exact, including case and the space in Master Document. It decides whether
// 0xA7B4D is enabled; openSelectedObjectDocument does not test the type again.
bool actionIsOpenableDocumentType(const std::wstring& type) {
  for (const wchar_t* known : {L"InDesign Document", L"vemra.ProductTemplate.InDesign", L"vemra.PriceTemplate.InDesign",
                               L"vemra.PageTemplate.InDesign", L"vemra.Master Document.InDesign"})
    if (type == known) return true;
  return false;
}

// Whether a widget of the ID lies in the panel of the widget or of any panel above it.
bool actionHasRelatedWidget(IPMUnknown* widget, int32 id) {
  // A level without a panel is passed over and the climb goes on. It ends with false at a widget
  // that has no IWidgetParent or no parent, and at once for a null start.
  for (IPMUnknown* at = widget; at;) {
    InterfacePtr<IPanelControlData> panel(static_cast<IPanelControlData*>(at->QueryInterface(
        PMIID(IPanelControlData::kDefaultIID))));
    if (panel && panel->FindWidget(WidgetID(id))) return true;
    InterfacePtr<IWidgetParent> parent(static_cast<IWidgetParent*>(at->QueryInterface(PMIID(IWidgetParent::kDefaultIID))));
    at = parent ? parent->GetParent() : nil;
  }
  return false;
}

// What the state update reads once per call.
struct ActionSelectionAnswers {
  // The false defaults stand for a missing suite: nothing is asked then, and the actions that
  // depend on these answers come out disabled.
  bool hasObjectTarget = false;
  bool canEditSelection = false;
  bool isVemraTable = false;
  bool hasTemplateTarget = false;
  bool canApplyGraphic = false;
  bool canApplyText = false;
};

}  // namespace

namespace inZOLTUIActionViews {

const inZOLTUIActionComponent::Views& views() { return actionInstalledViews(); }

std::vector<dtpTreeNode> selectedNodes() {
  const auto& views = actionInstalledViews();
  return views.selectedNodes ? views.selectedNodes() : inZOLTTreeViewUtils::getSelectedNodeData();
}

std::vector<dtpZOLTObjectRef> selectedObjectPath() {
  const auto& views = actionInstalledViews();
  if (views.selectedObjectPath) return views.selectedObjectPath();
  std::vector<dtpZOLTObjectRef> path;
  inZOLTTreeViewUtils::getSelectedObjectPath(path);
  return path;
}

dtpZOLTPageItemDataHolder selectedObjectRef() {
  dtpZOLTPageItemDataHolder holder;
  // The test is on the selectedNodes callback, as there is none for the object reference itself.
  // With it installed, the record is put together from the first node and the current version;
  // otherwise the tree view utility fills it.
  if (!actionInstalledViews().selectedNodes) {
    inZOLTTreeViewUtils::getSelectedObjectRef(holder);
    return holder;
  }
  const std::vector<dtpTreeNode> nodes = selectedNodes();
  if (nodes.empty()) return holder;
  holder.O = nodes.front().objectRef;
  const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
  holder.C = version.contextID;
  holder.W = version.workspaceID;
  return holder;
}

void showObject(const std::vector<dtpZOLTObjectRef>& path) {
  const auto& views = actionInstalledViews();
  if (views.showObject)
    views.showObject(path);
  else
    inZOLTTreeViewUtils::showObject(path);
}

}  // namespace inZOLTUIActionViews

// The whole set is replaced, so a field left empty in the argument clears the callback installed
// there before.
void inZOLTUIActionComponent::setViews(Views views) { actionInstalledViews() = std::move(views); }

// This is a copy: changing it has no effect until it is handed back to setViews.
inZOLTUIActionComponent::Views inZOLTUIActionComponent::installedViews() { return actionInstalledViews(); }

// One state serves every conversion. doConvertToZOLTLinks resets its result before showing the
// dialog, while the other fields keep what the last dialog left.
inZOLTUIActionComponent::ConvertDialogState& inZOLTUIActionComponent::convertDialogState() {
  static ConvertDialogState state;
  return state;
}

// The enabled state is not consulted here, so the called methods check for a missing document
// command, suite or path themselves. An ID without a case is ignored. A new action needs a case
// here and, if its state can vary, one in UpdateActionStates.
void inZOLTUIActionComponent::DoAction(IActiveContext* ac, ActionID actionID, GSysPoint, IPMUnknown* widget) {
  switch (actionID.Get()) {
    case 0xA7B00:
    case 0xA7B03:
      CAlert::InformationAlert(actionTranslated("0xa7b00kinZOLTUIAboutBoxStringKey"));
      break;
    case 0xA7B05:
      inZOLTUIUtils::showDialog(2100, true);
      break;
    case 0xA7B06:
      indtpUIDTPAdaptor::showChangeVersionDialog();
      break;
    case 0xA7B07:
      updateWithAttributeChoice(ac);
      break;
    case 0xA7B08:
      dtpLayerVersionController::getInstance().checkLayerVersions(false);
      break;
    // The three share a method because the ID alone tells it which flag to flip.
    case 0xA7B0B:
    case 0xA7B0C:
    case 0xA7B0D:
      togglePersitantState(actionID);
      break;
    case 0xA7B18:
    case 0xA7B19:
    case 0xA7B1A:
    case 0xA7B1B:
    case 0xA7B1F:
    case 0xA7B23:
    case 0xA7B36:
    case 0xA7B50:
    case 0xA7B53:
    case 0xA7B54:
    case 0xA7B56:
    case 0xA7B57:
      doSelectionAction(ac, actionID);
      break;
    case 0xA7B1C:
      inZOLTUIUtils::showUpdateDialog(false);
      break;
    case 0xA7B1D:
    case 0xA7B1E:
      changePlacedItemAction(ac, actionID);
      break;
    case 0xA7B20:
      doSaveToDoc(ac);
      break;
    case 0xA7B21:
      inZOLTUIUtils::showDialog(2320, true);
      break;
    case 0xA7B22:
      inZOLTUIUtils::showDialog(4200, true);
      break;
    case 0xA7B34:
      doConvertToZOLTLinks(ac);
      break;
    case 0xA7B38:
      switchLinkFilter(ac, true);
      break;
    case 0xA7B39:
      switchLinkFilter(ac, false);
      break;
    case 0xA7B3A:
      inZOLTUIUtils::showUpdateDialog(true);
      break;
    case 0xA7B3B: {
      InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(ac));
      if (!docCmd) {
        dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
        break;
      }
      docCmd->tidyMountTags();
      break;
    }
    case 0xA7B4D:
      openSelectedObjectDocument(ac);
      break;
    case 0xA7B4E:
      dtpUIDBFacade::getInstance().reload();
      break;
    case 0xA7B55:
      inZOLTTreeViewUtils::buildTemplateDropDown();
      break;
    case 0xA7B5C:
      autoPlaceBelow();
      break;
    case 0xA7B5D:
      dumpDocument(ac);
      break;
    case 0xA7B5E:
      openObjectLink(widget);
      break;
    case 0xA7B5F: {
      // handleScript demands a string for its outcome; this action does not read it.
      std::wstring ignored;
      // The request holds no quote, backslash or line end, so it can be written out here without
      // going through xmlActionScript.
      handleScript(ignored, L"app.activeDocument.xmlAction(\"<relinkAssets/>\");");
      break;
    }
    case 0xA7B60:
      inZOLTUIUtils::showMountedItemsDialog(false);
      break;
    case 0xA7B61:
      inZOLTUIUtils::showMountedItemsDialog(true);
      break;
    case 0xA7B69:
      inZOLTUIUtils::saveTemplateAsDocument(ac);
      break;
    case 0xA7B6D:
      search(widget);
      break;
    case 0xA7B72:
      showSearchResults();
      break;
    default:
      break;
  }
}

// The suite, the tree selection and the preferences are read before the loop, so the whole list is
// judged by one snapshot and the suite is not asked again for each item, apart from the two cases
// that need data of their own. Items without a case keep the state they came with.
void inZOLTUIActionComponent::UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint,
                                                 IPMUnknown* widget) {
  const dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  InterfacePtr<IinZOLTUISuite> suite = queryActionSuite(ac);
  ActionSelectionAnswers answers;
  if (suite) {
    answers.hasObjectTarget = suite->hasObjectTarget();
    answers.canEditSelection = suite->canEditSelection();
    answers.isVemraTable = suite->isVemraTable();
    answers.hasTemplateTarget = suite->hasTemplateTarget();
    answers.canApplyGraphic = suite->canApplyinZOLTTemplateGraphicFrameData();
    answers.canApplyText = suite->canApplyinZOLTTemplateTextFrameData();
  }
  const std::vector<dtpTreeNode> nodes = inZOLTUIActionViews::selectedNodes();
  const bool oneNode = nodes.size() == 1;
  IDocument* document = ac ? ac->GetContextDocument() : nil;
  const bool filterOn = dtpTreeModel::getInstance().selectionFilterOn;

  for (int32 i = 0; i < list->Length(); ++i) {
    const uint32 action = list->GetNthAction(i).Get();
    // The check mark goes with the enabled state: when on is false, the checked argument is
    // dropped and the item shows disabled and unchecked.
    auto enable = [&](bool on, bool checked = false) {
      list->SetNthActionState(i, on ? int16(kEnabledAction | (checked ? kSelectedAction : 0)) : int16(kDisabled_Unselected));
    };
    switch (action) {
      case 0xA7B0B:
        enable(true, preferences.SC);
        break;
      // GP and FS exclude each other. While FS is on, the GP item is disabled, and the other way
      // round, so the user turns one off before turning the other on. The rule is kept here:
      // togglePersitantState flips the flag it is given without looking at the other.
      case 0xA7B0C:
        enable(!preferences.FS, preferences.GP);
        break;
      case 0xA7B0D:
        enable(!preferences.GP, preferences.FS);
        break;
      case 0xA7B18:
      case 0xA7B19:
      case 0xA7B1F:
        enable(answers.hasObjectTarget);
        break;
      // These update the selected content, so besides an object target they need a selection that
      // may be edited.
      case 0xA7B1B:
      case 0xA7B36:
        enable(answers.hasObjectTarget && answers.canEditSelection);
        break;
      case 0xA7B53:
      case 0xA7B54:
      case 0xA7B56:
      case 0xA7B57:
        enable(answers.isVemraTable);
        break;
      // These work on the structure tree's object and not on the document selection, so the
      // suite's answers play no part.
      case 0xA7B1A:
      case 0xA7B1D:
      case 0xA7B1E:
        enable(!nodes.empty() && !nodes.front().objectRef.isEmpty());
        break;
      case 0xA7B23: {
        const bool on = oneNode && !nodes.front().objectRef.isEmpty() && answers.canEditSelection &&
                        answers.hasTemplateTarget;
        // An enabled state already implies a suite, since the answers stay false without one. The
        // order of the operands keeps isMarkedPlaceOf from being called, and front() from being
        // read, in the other cases.
        enable(on, on && suite && suite->isMarkedPlaceOf(nodes.front().objectRef));
        break;
      }
      // The kind of the single selected node decides both state and name. An object converts to a
      // template; a value or table needs a place for text, an asset one for graphics. When the
      // item ends up disabled, convertToTags keeps its last value: after an object, a value node
      // with no text target shows the template name greyed out. doConvertToZOLTLinks picks its
      // title by the same flag.
      case 0xA7B34: {
        bool on = false;
        if (document && oneNode) {
          switch (nodes.front().kind) {
            case dtpTreeNode::kObject:
              on = true;
              convertToTags = false;
              break;
            case dtpTreeNode::kValue:
            case dtpTreeNode::kTable:
              on = answers.canApplyText;
              if (on) convertToTags = true;
              break;
            case dtpTreeNode::kAsset:
              on = answers.canApplyGraphic;
              if (on) convertToTags = true;
              break;
            default:
              break;
          }
        }
        enable(on);
        list->SetNthActionName(i, PMString(convertToTags ? kActionConvertTagsKey : kActionConvertTemplateKey));
        break;
      }
      // 0xA7B38 turns the filter on or off and shows which by its check mark. 0xA7B39 gathers the
      // placed objects again for a filter that is already on, so it is disabled while the filter
      // is off.
      case 0xA7B38:
        enable(document != nil, filterOn);
        break;
      case 0xA7B39:
        enable(document != nil && filterOn);
        break;
      case 0xA7B4D: {
        enable(!nodes.empty() && actionIsOpenableDocumentType(nodes.front().userTypeID));
        break;
      }
      case 0xA7B4E:
        enable(indtpUIDBInterface::isConnected());
        break;
      // The status comes from the selection's page item data, and an SR of 0 disables both items.
      // DoAction has no case for 0xA7B4F: its text just tells the status, while 0xA7B50 flips it.
      case 0xA7B4F:
      case 0xA7B50: {
        if (!answers.canEditSelection || !suite) {
          enable(false);
          break;
        }
        dtpZOLTPageItemDataHolder data;
        suite->getinZOLTPageItemData(data);
        if (data.SR == 0) {
          enable(false);
          break;
        }
        enable(true);
        list->SetNthActionName(i, PMString(actionStatusMenuText(ActionID(action), data.SR)));
        break;
      }
      case 0xA7B55:
        enable(true);
        break;
      case 0xA7B5C:
        enable(oneNode);
        break;
      case 0xA7B69:
        enable(document != nil);
        break;
      case 0xA7B6D:
        enable(true);
        // The condition has to match the one in search(), or the menu would promise a search below
        // the node while the dialog opens with the general title.
        list->SetNthActionName(
            i, PMString(actionWidgetIDOf(widget) == kSearchBelowWidget && oneNode ? kActionSearchBelowKey : kActionSearchKey));
        break;
      case 0xA7B72: {
        // The matches of the structure view's last search; the template
        // panel's attribute search leaves none to show here.
        const dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
        enable(!state.attributeSearch && !state.matches.empty());
        break;
      }
      default:
        break;
    }
  }
}

void inZOLTUIActionComponent::handleScript(std::wstring& result, const std::wstring& script) {
  // The script is passed as an argument to %ls and not as the format, so a percent sign in it is
  // not taken for a conversion.
  dtpLogCategoryMessage(DTP_SRC, 4, kActionCategory, "%ls", script.c_str());
  InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  // The utils, manager, engine and runner are fetched one from the other. A missing link asserts,
  // puts its reason into result and returns, so result is set on each way out.
  InterfacePtr<IScriptManager> manager(utils ? utils->QueryScriptManager(kJavaScriptMgrBoss) : nil);
  if (!manager) {
    dtpSoftwareAssert(DTP_SRC, "scriptManager");
    result = L"Failed to get IScriptManager interface";
    return;
  }
  InterfacePtr<IScriptEngine> engine(manager->QueryDefaultEngine());
  if (!engine) {
    dtpSoftwareAssert(DTP_SRC, "scriptEngine");
    result = L"Failed to get IScriptEngine interface";
    return;
  }
  InterfacePtr<IScriptRunner> runner(engine, PMIID(IScriptRunner::kDefaultIID));
  if (!runner) {
    dtpSoftwareAssert(DTP_SRC, "scriptRunner");
    result = L"Failed to get IScriptRunner interface";
    return;
  }
  RunScriptParams params(runner);
  // The text is code and not a string table key, hence the flag that keeps it from being
  // translated.
  const PMString text(dtpZOLTStringUtils::toUTF8(script).c_str(), PMString::kDontTranslateDuringCall);
  if (manager->RunScript(text, params) != kSuccess) {
    result = L"handleScript failed to run script \"" + script + L"\"";
    return;
  }
  // A script that returns nothing yields OK, so a caller that expects data has to check the text
  // it gets, as doConvertToZOLTLinks does with the root name.
  result = params.HasReturnValue() ? dtpZOLTStringUtils::fromUTF8(params.GetReturnValue().GetUTF8String()) : std::wstring(L"OK");
}

void inZOLTUIActionComponent::togglePersitantState(ActionID actionID) {
  ISession* session = GetExecutionContextSession();
  const UIDRef workspace = session ? session->GetWorkspaceRef() : UIDRef();
  if (!workspace.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  InterfacePtr<IinZOLTLogicAppPersistData> appData(workspace, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  if (!appData) {
    dtpSoftwareAssert(DTP_SRC, "logicAppData");
    return;
  }
  // The full record is copied, one flag is flipped and the record is written back, so the other
  // preferences survive. An ID other than these three would write it back unchanged.
  dtpZOLTAppDataHolder holder = appData->getDataHolder();
  if (actionID == ActionID(0xA7B0B)) holder.SC = !holder.SC;
  if (actionID == ActionID(0xA7B0C)) holder.GP = !holder.GP;
  if (actionID == ActionID(0xA7B0D)) holder.FS = !holder.FS;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kActionSetAppDataCmdBoss));
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return;
  }
  // The new values travel on the command's own instance of the data interface, and the item list
  // names the workspace they are meant for. The workspace's instance is used here for reading
  // alone, since InDesign's model is changed through commands.
  InterfacePtr<IinZOLTLogicAppPersistData> setData(command, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  if (!setData) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return;
  }
  setData->setDataHolder(holder);
  command->SetItemList(UIDList(workspace));
  // InDesign refuses further commands while the global error code is set. Clearing it keeps a
  // failed preference toggle from blocking the user's next step.
  if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void inZOLTUIActionComponent::updateWithAttributeChoice(IActiveContext* ac) {
  inZOLTUIUtils::showDialog(2140, true);
  const Views& views = actionInstalledViews();
  // The callback clears the request as it reads it, so it must be called once, and after the
  // dialog. With no callback installed, nothing is updated.
  if (!views.updateRequested || !views.updateRequested()) return;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(ac));
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  // The options are read after the dialog has closed. The empty UIDRef takes the place of the item
  // that doSelectionAction passes for an update of the selection.
  docCmd->update(dtpAttrTreeController::getInstance().updateOptions, UIDRef());
}

void inZOLTUIActionComponent::switchLinkFilter(IActiveContext* ac, bool toggle) {
  if (toggle) {
    dtpTreeController::getInstance().toggleSelectionFilter();
    // The toggle has just happened, so this sees the new state. Going from on to off ends here;
    // going from off to on falls through and gathers the requests, as does a call without toggle.
    if (!dtpTreeModel::getInstance().selectionFilterOn) return;
  }
  std::vector<dtpFrameUpdateData> frames;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(ac));
  if (docCmd) frames = docCmd->getFrameUpdateDataList();
  // The structure tree filters by object requests: one per placed object.
  std::vector<dtpObjectDetailRequest> requests;
  std::set<dtpZOLTObjectRef> seen;
  for (const dtpFrameUpdateData& frame : frames)
    for (const auto& [key, items] : frame.items)
      if (seen.insert(key.object).second) requests.push_back(dtpUIDBFacade::getInstance().makeObjectRequest(key.object));
  dtpTreeController::getInstance().setSelectionRequests(requests);
}

void inZOLTUIActionComponent::openSelectedObjectDocument(IActiveContext*) {
  // The wait cursor lasts as long as this object, so it covers both the lookup in the tree and the
  // opening.
  AcquireWaitCursor wait;
  const dtpZOLTPageItemDataHolder holder = inZOLTUIActionViews::selectedObjectRef();
  indtpUIDTPAdaptor::openDBDocument(holder.O);
}

void inZOLTUIActionComponent::autoPlaceBelow() {
  const std::vector<dtpZOLTObjectRef> path = inZOLTUIActionViews::selectedObjectPath();
  if (path.empty()) return;
  InterfacePtr<IinZOLTLogicCmd> logic(static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) {
    dtpSoftwareAssert(DTP_SRC, "logicCmd");
    return;
  }
  // The path runs from the root down, so its last entry is the selected node itself.
  logic->autoPlaceBelow(path.back(), dtpUIDBFacade::getInstance().getCurrentVersion());
}

void inZOLTUIActionComponent::dumpDocument(IActiveContext* ac) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(ac));
  if (!docCmd) return;
  IDocument* document = ac ? ac->GetContextDocument() : nil;
  SDKFileSaveChooser chooser;
  chooser.SetFilename(document ? document->GetName() : PMString("document", PMString::kDontTranslateDuringCall));
  chooser.AddFilter("xml", actionTranslated("0xa7b00kinZOLTXMLFileFilterKey"));
  chooser.ShowDialog();
  if (!chooser.IsChosen()) return;
  // The last two numbers make the first button the default and the second the cancel button. An
  // answer other than 1 leaves out the frame IDs but does not stop the dump; backing out is
  // possible in the file chooser before.
  const bool withFrameIDs = CAlert::ModalAlert(actionTranslated("0xa7b00kinZOLTUIIncludeFrameIDKey"), actionTranslated("Yes"),
                                               actionTranslated("No"), PMString(), 1, 2) == 1;
  docCmd->dumpDocument(dtpZOLTStringUtils::fromUTF8(chooser.GetPath().GetUTF8String()), withFrameIDs);
}

void inZOLTUIActionComponent::openObjectLink(IPMUnknown* widget) {
  std::wstring view = L"DTPStructureView";
  if (widget && actionHasRelatedWidget(widget, kPublicationViewWidget)) view = L"DTPPublicationView";
  inZOLTObjectLink& link = inZOLTObjectLink::getCurrentLink();
  link.setFromSelection(view);
  // link refers to the shared current link, which can change while the dialog is up. The copy
  // keeps the values the dialog started with, so open() receives both versions.
  const inZOLTObjectLink shown = link;
  inZOLTUIUtils::showDialog(4724, true);
  inZOLTObjectLink::open(inZOLTObjectLink::getCurrentLink(), shown, view);
}

void inZOLTUIActionComponent::search(IPMUnknown* widget) {
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  // The state is shared with the template panel's attribute search. Clearing the flag marks the
  // coming matches as belonging to the structure view, which showSearchResults and its menu state
  // require.
  state.attributeSearch = false;
  state.searchUnder = dtpZOLTObjectRef();
  const std::vector<dtpTreeNode> nodes = inZOLTUIActionViews::selectedNodes();
  const char* title = kActionSearchKey;
  if (actionWidgetIDOf(widget) == kSearchBelowWidget && nodes.size() == 1) {
    state.searchUnder = nodes.front().objectRef;
    title = kActionSearchBelowKey;
  }
  inZOLTUIUtils::showDialogWithTitle(251, true, actionTranslated(title));
  std::vector<dtpZOLTObjectRef> path;
  // A chosen path wins over a selected match. The match counts when its last entry has an object
  // ID; with neither, the path stays empty and the tree is left as it is.
  if (!state.chosenPath.empty()) {
    for (const dtpObjectDetail& detail : state.chosenPath) path.push_back(detail.objectRef);
  } else if (!state.selectedMatch.path.empty() && !state.selectedMatch.path.back().objectID.empty()) {
    path = state.selectedMatch.path;
  }
  if (!path.empty()) inZOLTUIActionViews::showObject(path);
}

void inZOLTUIActionComponent::showSearchResults() {
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  if (state.attributeSearch) return;
  // The picked row is looked up after the list has been shown, so a copy is kept in case the
  // shared state changes meanwhile. The rows are built in the same order, which makes row 2 stand
  // for matches[2].
  const std::vector<dtpTypeAheadMatch> matches = state.matches;
  state.results.clear();
  for (const dtpTypeAheadMatch& match : matches)
    state.results.push_back(std::make_unique<dtpTypeAheadSearchState::TextResult>(dtpTypeAheadSearchState::getRowText(match)));
  state.setSelectedResult(-1);
  const int32 picked = inZOLTSearchResultController::show();
  // The negative test has to come first: cast to size_t, -1 would become a huge number. Together
  // the two tests let through only indexes of the copied list.
  if (picked < 0 || std::size_t(picked) >= matches.size()) return;
  const std::vector<dtpZOLTObjectRef>& path = matches[std::size_t(picked)].path;
  if (!path.empty() && !path.back().objectID.empty()) inZOLTUIActionViews::showObject(path);
}
