// The publication view panel's actions: which of them the host may offer for
// the selected planned page and the front document, and what each does up to
// the call into zoltlink-logic; and the popup menu's dynamic entry, which adds
// the variant actions before the menu shows.
#include <algorithm>
#include <sstream>

#include "CAlert.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ILayout.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPlannedPageData.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPublicationViewIDs.h"
#include "inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Actions.h"
#include "ui/Dialogs.h"
#include "ui/Menus.h"
#include "ui/Panels.h"
#include "ui/Widgets.h"

namespace pvaIDs = inZOLTPublicationViewIDs;

namespace {
// Hides the front view's structure pane while a call changes the document.
class pvaStructureViewHidden {
 public:
  // Remembers whether the pane was shown, because the host call is a toggle: run on a pane that is
  // already hidden, it would open it.
  pvaStructureViewHidden() : hidden(inZOLTUIUtils::structureViewShown()) {
    if (hidden) inZOLTUIUtils::toggleStructureView();
  }
  ~pvaStructureViewHidden() { show(); }
  // Can be called early, for instance before the end of the scope; the flag is cleared, so the
  // destructor does not toggle a second time.
  void show() {
    if (hidden) inZOLTUIUtils::toggleStructureView();
    hidden = false;
  }
  // A copy would carry the flag along and toggle the pane once more when destroyed.
  pvaStructureViewHidden(const pvaStructureViewHidden&) = delete;
  pvaStructureViewHidden& operator=(const pvaStructureViewHidden&) = delete;

 private:
  bool hidden;
};

// Looks the panel up anew on each call instead of keeping a pointer, since the user can close and
// reopen it.
InterfacePtr<IControlView> pvaQueryPanel() {
  InterfacePtr<IPalettePanelUtils> utils(
      static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  return InterfacePtr<IControlView>(utils->QueryPanelByWidgetID(WidgetID(pvaIDs::kPanelWidgetID)));
}

IControlView* pvaFindInPanel(uint32 id) {
  InterfacePtr<IControlView> panel(pvaQueryPanel());
  InterfacePtr<IPanelControlData> data(panel.get(), PMIID(IPanelControlData::kDefaultIID));
  // Also reached when the panel was not found, because the interface is then queried from nil.
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "panelData");
    return nil;
  }
  return data->FindWidget(WidgetID(id));
}

// The context document's facade (one reference), or nil after the assertion.
IinZOLTLogicDocCmd* pvaQueryDocCmd(IActiveContext* ac) {
  // The document comes from the action's context, so the commands act on the document the host
  // offered the action for.
  IDocument* document = ac ? ac->GetContextDocument() : nil;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  if (!docCmd) dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
  // Hands the reference over to the caller, who puts it into an InterfacePtr so that it is
  // released again.
  return docCmd.forget();
}

std::wstring pvaDecimal(int32_t number) { return std::to_wstring(number); }

// The logic calls take the workspace from the detail, so this runs before a mount or a change of
// content; it overwrites what the selected object brought along.
void pvaUseCurrentWorkspace(dtpObjectDetail& detail) {
  detail.workspaceID = dtpUIDBFacade::getInstance().getCurrentVersion().workspaceID;
}

// A stored mount matches a current one with the same object and place object
// and every filter version of the stored one.
bool pvaMountMatches(const dtpCellMount& stored, const dtpCellMount& current) {
  // The comparison goes one way. Stored filter versions a, b match a current mount with b, a, c,
  // as order and additions do not count; a current mount with a alone does not match. An empty
  // stored list matches on the two IDs.
  if (!(stored.objectID == current.objectID) || !(stored.placeObjectID == current.placeObjectID)) return false;
  return std::all_of(stored.filterVersionObjectIDList.begin(), stored.filterVersionObjectIDList.end(),
                     [&](const std::wstring& version) {
                       return std::find(current.filterVersionObjectIDList.begin(),
                                        current.filterVersionObjectIDList.end(),
                                        version) != current.filterVersionObjectIDList.end();
                     });
}

// True when each mount of the stored plan is still found in some cell of the current one. Stored A
// with current A, B is unchanged, stored A, B with current A is not. The cell a mount sits in is
// not compared, and a stored plan without mounts passes.
bool pvaPlanUnchanged(const dtpPagePlan& stored, const dtpPagePlan& current) {
  for (const dtpPageCell& cell : stored.cells)
    for (const dtpCellMount& mount : cell.mounts) {
      const bool found = std::any_of(current.cells.begin(), current.cells.end(), [&](const dtpPageCell& c) {
        return std::any_of(c.mounts.begin(), c.mounts.end(), [&](const dtpCellMount& m) { return pvaMountMatches(mount, m); });
      });
      if (!found) return false;
    }
  return true;
}
}  // namespace

// Serves the panel's actions. The host calls UpdateActionStates to learn what may be chosen and
// DoAction when something is; the selected planned page and the document are read again in each,
// so nothing is carried over between the two.
class inZOLTPublicationViewPanelActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;

  void UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint, IPMUnknown*) override;
  void DoAction(IActiveContext* ac, ActionID actionID, GSysPoint, IPMUnknown*) override;

  int32 getCurrentPage(IActiveContext* ac, PMString* pageName) const;
  IinZOLTPlannedPageData* getPlannedPageData() const;
  std::wstring getSelectedVariant(const dtpPagePlan& plan) const;

 private:
  void doMountPlannedPage(IActiveContext* ac, bool onCurrentPage);
  void doUnmountPlannedPage(IActiveContext* ac);
  void doRemountPlannedPage(IActiveContext* ac);
  void doSelectedCellAction(IActiveContext* ac, int32 kind);
  void doCreateDocFromPlan(IActiveContext* ac);
  void doMountChosenVariants(dtpObjectDetail& detail, IinZOLTLogicDocCmd* docCmd);
  void doMountAnotherVariant(IActiveContext* ac);
  void doVariantContent(IActiveContext* ac, int32 mode, int32 dialog, const char* titleKey, bool sibling, bool remove);
};

// Returns the index of the page shown in the context's layout view, or -1 without a document, a
// view or a page list. The name is filled in only when the page was found, so callers test the
// result before they use it.
int32 inZOLTPublicationViewPanelActionComponent::getCurrentPage(IActiveContext* ac, PMString* pageName) const {
  IDocument* document = ac ? ac->GetContextDocument() : nil;
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return -1;
  }
  IPMUnknown* view = ac->GetContextView();
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "cv");
    return -1;
  }
  InterfacePtr<ILayoutControlData> layout(view, PMIID(ILayoutControlData::kDefaultIID));
  InterfacePtr<IPageList> pages(document, PMIID(IPageList::kDefaultIID));
  // No assertion here, unlike above: the front view may be something other than a layout.
  if (!layout || !pages) return -1;
  const UID page = layout->GetPage();
  const int32 index = pages->GetPageIndex(page);
  if (index >= 0 && pageName) pages->GetPageString(page, pageName, false);
  return index;
}

// The data sits on the planned-page widget in the panel. The caller owns the returned reference
// and must hold it in an InterfacePtr; it may be nil.
IinZOLTPlannedPageData* inZOLTPublicationViewPanelActionComponent::getPlannedPageData() const {
  IControlView* view = pvaFindInPanel(pvaIDs::kPlannedPageWidgetID);
  InterfacePtr<IinZOLTPlannedPageData> data(view, PMIID(IinZOLTPlannedPageData::kDefaultIID));
  return data.forget();
}

// Finds the variant by its version ID inside the drop-down's text: with the text Spring 4711, the
// variant whose version ID is 4711 gives its name. An empty result means that no variant is
// chosen.
std::wstring inZOLTPublicationViewPanelActionComponent::getSelectedVariant(const dtpPagePlan& plan) const {
  IControlView* dropDown = pvaFindInPanel(pvaIDs::kVariantDropDownWidgetID);
  std::wstring text;
  InterfacePtr<ITextControlData> data(dropDown, PMIID(ITextControlData::kDefaultIID));
  // A hidden drop-down counts as no choice, even if it still holds a text from an earlier page.
  if (dropDown && dropDown->IsVisible() && data) text = fromPMString(data->GetString());
  if (text.empty() || plan.planVariants.empty()) return std::wstring();
  // The first match in the plan's order wins; a variant without a version ID matches whatever text
  // is chosen.
  for (const dtpPlanVariant& variant : plan.planVariants)
    if (variant.versionObjectID.empty() || text.find(variant.versionObjectID) != std::wstring::npos)
      return variant.name;
  return std::wstring();
}

// Works out the facts about page, document and cells once, then goes through the host's list and
// sets each action's state from them. Actions it does not know keep the state they came with.
void inZOLTPublicationViewPanelActionComponent::UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint,
                                                                   IPMUnknown*) {
  const bool P = inZOLTPublicationViewUtils::isPlannedPageSelected();
  IDocument* document = ac ? ac->GetContextDocument() : nil;
  const bool D = document != nil;
  InterfacePtr<ILayoutControlData> layout(ac ? ac->GetContextView() : nil, PMIID(ILayoutControlData::kDefaultIID));
  const bool L = layout != nil;
  const bool J = inZOLTUIUtils::isJapaneseFeatureSet();
  // Without a planned page an empty detail stands in; the flags read from the plan test P first.
  const dtpObjectDetail detail = P ? inZOLTPublicationViewUtils::getSelectedObjectDetail() : dtpObjectDetail();
  const dtpPagePlan& plan = detail.pagePlan;
  // Becomes true when the front document already has the selected planned page on one of its
  // pages; mounting needs it false, the unmount and remount actions need it true.
  bool M = false;
  if (P && D) {
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
    if (docCmd)
      for (const auto& entry : docCmd->getPageToPlanMap())
        if (entry.second == detail.objectRef.objectID) M = true;
  }
  const bool T = P && !plan.publicationTemplateObjectID.isEmpty();
  // Opening needs exactly one asset, since with several there would be no telling which to open.
  const bool A = P && inZOLTPublicationViewUtils::getSelectedVersionDetail().assets.size() == 1;
  const bool U = P && plan.useMarkets;
  const bool V = P && !getSelectedVariant(plan).empty();
  bool mountCell = false, unmountCell = false, remountCell = false;
  // A plan with markets needs a chosen variant before a cell can be acted on; without one all
  // three cell flags stay false.
  if (!(U && !V)) {
    InterfacePtr<IinZOLTPlannedPageData> pageData(getPlannedPageData());
    const std::set<int32_t> cells = pageData ? pageData->getPageData().getSelectedEntries() : std::set<int32_t>();
    // For a single cell the plan and the mounted state decide: planned only allows mount, mounted
    // only allows unmount, both allow remount, neither allows nothing.
    if (cells.size() == 1) {
      const uint32_t c = uint32_t(*cells.begin());
      const bool planned = pageData->getPageData().hasPlanCells(c);
      const bool mounted = pageData->getPageData().hasComparisonCells(c);
      mountCell = planned && !mounted;
      unmountCell = !planned && mounted;
      remountCell = planned && mounted;
    } else if (cells.size() > 1) {
      // With several cells selected only remount is offered, without a look at what each cell
      // holds.
      remountCell = true;
    }
  }
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  for (int32 i = 0; i < list->Length(); ++i) {
    const uint32 action = list->GetNthAction(i).Get();
    // Captures the loop's index, so it has to be made anew for each action.
    auto enable = [&](bool on) { list->SetNthActionState(i, on ? kEnabledAction : kDisabled_Unselected); };
    switch (action) {
      case pvaIDs::kMountPlannedPage: enable(P && D && !M && !J); break;
      case pvaIDs::kMountOnCurrentPage: enable(P && D && L && !M && !J); break;
      case pvaIDs::kUnmountPlannedPage:
      case pvaIDs::kRemountPlannedPage: enable(M && !J); break;
      case pvaIDs::kUnmountSelectedCells: enable(unmountCell && M && !J); break;
      case pvaIDs::kMountSelectedCells: enable(mountCell && M && !J); break;
      case pvaIDs::kRemountSelectedCells: enable(remountCell && M && !J); break;
      case pvaIDs::kOpenPlannedPageDocument: enable(A && !J); break;
      case pvaIDs::kCreateDocFromPlan: enable(T && !J); break;
      // Five actions share one rule: the page must be mounted here and its plan must use markets.
      case pvaIDs::kMountAnotherVariant:
      case pvaIDs::kRemoveCopiedVariantContent:
      case pvaIDs::kRemoveCommonSiblingVariantContent:
      case pvaIDs::kCopyVariantContent:
      case pvaIDs::kCopySiblingVariantContent: enable(M && U && !J); break;
      case pvaIDs::kImportPlanNotes: enable(D && !J); break;
      // The exception to the Japanese feature set rule: a document is all it needs.
      case pvaIDs::kSaveTemplateAsDocument: enable(D); break;
      case pvaIDs::kScrollToMountedPage:
        // A switch, so it stays enabled and shows its state as a tick.
        list->SetNthActionState(i, preferences.PVSC ? int16(kEnabledAction | kSelectedAction) : int16(kEnabledAction));
        break;
      case pvaIDs::kPagePickup: enable(false); break;
      default:
        // The layout actions have consecutive numbers, so the distance from the first gives the
        // layout: the third, first plus 2, is ticked while the preference holds 2.
        if (action >= pvaIDs::kFirstLayout && action <= pvaIDs::kLastLayout)
          list->SetNthActionState(i, preferences.PV == int32_t(action - pvaIDs::kFirstLayout)
                                         ? int16(kEnabledAction | kSelectedAction)
                                         : int16(kEnabledAction));
        break;
    }
  }
}

// Dispatches to the methods below. The preferences are changed on a copy, and comparing that copy
// with the stored ones at the end tells whether the panel has to be laid out again.
void inZOLTPublicationViewPanelActionComponent::DoAction(IActiveContext* ac, ActionID actionID, GSysPoint, IPMUnknown*) {
  dtpZOLTAppDataHolder working = indtpZOLTUtils::getZOLTAppDataHolder();
  const uint32 action = actionID.Get();
  switch (action) {
    case pvaIDs::kMountPlannedPage: doMountPlannedPage(ac, false); break;
    case pvaIDs::kMountOnCurrentPage: doMountPlannedPage(ac, true); break;
    case pvaIDs::kUnmountPlannedPage: doUnmountPlannedPage(ac); break;
    case pvaIDs::kRemountPlannedPage: doRemountPlannedPage(ac); break;
    case pvaIDs::kUnmountSelectedCells: doSelectedCellAction(ac, 0); break;
    case pvaIDs::kMountSelectedCells: doSelectedCellAction(ac, 1); break;
    case pvaIDs::kRemountSelectedCells: doSelectedCellAction(ac, 2); break;
    // The braces give the wait cursor a scope, so it ends with this case.
    case pvaIDs::kOpenPlannedPageDocument: {
      AcquireWaitCursor wait;
      indtpUIDTPAdaptor::openDocument(inZOLTPublicationViewUtils::getSelectedVersionDetail());
      break;
    }
    case pvaIDs::kCreateDocFromPlan: doCreateDocFromPlan(ac); break;
    case pvaIDs::kScrollToMountedPage: working.PVSC = !working.PVSC; break;
    case pvaIDs::kReloadTree: dtpPublicationTreeController::getInstance().resetTree(); break;
    case pvaIDs::kImportPlanNotes: {
      AcquireWaitCursor wait;
      indtpUIDTPAdaptor::importNotes();
      break;
    }
    case pvaIDs::kSaveTemplateAsDocument: inZOLTUIUtils::saveTemplateAsDocument(ac); break;
    case pvaIDs::kMountAnotherVariant: doMountAnotherVariant(ac); break;
    case pvaIDs::kRemoveCopiedVariantContent:
      doVariantContent(ac, 1, pvaIDs::kVariantDialog, "0xa7b00kinZOLTRemoveCopiedVariantContentTitleKey", false, true);
      break;
    case pvaIDs::kRemoveCommonSiblingVariantContent:
      doVariantContent(ac, 2, pvaIDs::kSiblingVariantDialog, "0xa7b00kinZOLTRemoveCommonSiblingVariantContentTitleKey",
                       true, true);
      break;
    case pvaIDs::kCopyVariantContent:
      doVariantContent(ac, 3, pvaIDs::kVariantDialog, "0xa7b00kinZOLTCopyVariantContentTitleKey", false, false);
      break;
    case pvaIDs::kCopySiblingVariantContent:
      doVariantContent(ac, 5, pvaIDs::kSiblingVariantDialog, "0xa7b00kinZOLTUISiblingVariantDialogTitleKey", true, false);
      break;
    default:
      // The reverse of the test in UpdateActionStates: the action's distance from the first layout
      // is stored, 0 to 5.
      if (action >= pvaIDs::kFirstLayout && action <= pvaIDs::kLastLayout) working.PV = int32_t(action - pvaIDs::kFirstLayout);
      break;
  }
  // No preference changed, as after a mount or when the current layout is picked again: the panel
  // is brought up to date with the document and the layout is left alone.
  if (working == indtpZOLTUtils::getZOLTAppDataHolder()) {
    inZOLTPublicationViewUtils::frontDocumentChanged();
    return;
  }
  // Stored before the frame is set, because the layout that follows is to use the new values.
  indtpZOLTUtils::setZOLTAppDataHolder(working);
  // The pages panel lays its two views out anew when its frame is set.
  if (IControlView* pages = pvaFindInPanel(pvaIDs::kPagesPanelWidgetID)) pages->SetFrame(pages->GetFrame(), true);
}

// Mounts the selected planned page in one of two ways. Plans with markets go through the variant
// dialog and end there; the others ask before replacing a mounted page, then mount and, if the
// preference is set, scroll to the result.
void inZOLTPublicationViewPanelActionComponent::doMountPlannedPage(IActiveContext* ac, bool onCurrentPage) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
  if (!docCmd) return;
  dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  // Taken before the name may be replaced below, so it is the plan's own page number.
  const int32_t number = inZOLTPublicationViewUtils::getPlanPageNumber(detail);
  if (onCurrentPage) {
    PMString pageName;
    // Nothing has been changed yet, so without a current page the action simply ends.
    if (getCurrentPage(ac, &pageName) == -1) return;
    // The detail's name carries the target page to the logic call; the current page's name takes
    // the place of the planned one.
    detail.name = fromPMString(pageName);
  }
  if (detail.pagePlan.useMarkets) {
    dtpVariantHierarchyModel::setDialogMode(true, 0);
    pvaStructureViewHidden hidden;
    doMountChosenVariants(detail, docCmd.get());
    return;
  }
  pvaStructureViewHidden hidden;
  if (inZOLTPublicationViewUtils::getPagePlanMountedOn(detail) != -1) {
    PMString message("0xa7b00kinZOLTPublicationViewAlreadyMountedKey");
    message.Translate();
    PMString ok("OK"), cancel("Cancel");
    ok.Translate();
    cancel.Translate();
    // 1 is the first button, OK. Any other answer leaves before the document is touched, and the
    // structure pane comes back as the scope ends.
    if (CAlert::ModalAlert(message, ok, cancel, PMString(), 1, 4) != 1) return;
    // The old plan has to leave the page before the new one is mounted on it.
    docCmd->unmountPlanFromPage(number);
  }
  pvaUseCurrentWorkspace(detail);
  docCmd->mountPlannedPage(detail);
  if (indtpZOLTUtils::getZOLTAppDataHolder().PVSC)
    inZOLTPublicationViewUtils::scrollDocumentsToPageForPlan(detail.objectRef);
}

void inZOLTPublicationViewPanelActionComponent::doUnmountPlannedPage(IActiveContext* ac) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
  if (!docCmd) return;
  const dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  // The state is checked again although UpdateActionStates asked for a mounted page, so a missing
  // mount ends in a message and not in a call.
  if (inZOLTPublicationViewUtils::getPagePlanMountedOn(detail) == -1) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTPublicationViewNotMountedKey");
    return;
  }
  pvaStructureViewHidden hidden;
  docCmd->unmountPlannedPage(detail);
}

// Takes the planned page off and puts the selected state of the plan back on the same page.
void inZOLTPublicationViewPanelActionComponent::doRemountPlannedPage(IActiveContext* ac) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
  if (!docCmd) return;
  dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  const int32_t page = inZOLTPublicationViewUtils::getPagePlanMountedOn(detail);
  if (page == -1) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTPublicationViewNotMountedKey");
    return;
  }
  // The page was looked up before the unmount, as the lookup could no longer find it afterwards;
  // its number goes into the name as the target. A plan mounted on page 7 is mounted again with
  // the name 7.
  detail.name = pvaDecimal(page);
  pvaStructureViewHidden hidden;
  docCmd->unmountPlannedPage(detail);
  if (detail.pagePlan.useMarkets) {
    dtpVariantHierarchyModel::setDialogMode(true, 0);
    doMountChosenVariants(detail, docCmd.get());
    return;
  }
  pvaUseCurrentWorkspace(detail);
  docCmd->mountPlannedPage(detail);
}

// Serves the three cell actions: kind 0 unmounts, 1 mounts, 2 remounts. They differ only in which
// of two lists is filled, as the logic plug-in gets both in one call.
void inZOLTPublicationViewPanelActionComponent::doSelectedCellAction(IActiveContext* ac, int32 kind) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
  if (!docCmd) return;
  dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  InterfacePtr<IinZOLTPlannedPageData> pageData(getPlannedPageData());
  if (!pageData) {
    dtpSoftwareAssert(DTP_SRC, "pageData");
    return;
  }
  // A copy, so the cells and their contents stay the same for the whole action, even if the view's
  // data is replaced while the document changes.
  const dtpZOLTPlannedPageData data = pageData->getPageData();
  const std::set<int32_t> cells = data.getSelectedEntries();
  if (cells.empty()) return;
  const int32_t page = inZOLTPublicationViewUtils::getPagePlanMountedOn(detail);
  if (page == -1) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTPublicationViewNotMountedKey");
    return;
  }
  detail.name = pvaDecimal(page);
  pvaUseCurrentWorkspace(detail);
  std::vector<int32> indexes;
  // What to mount: the plan's cell indexes. Filled for mount and remount, left empty for unmount.
  if (kind == 1 || kind == 2)
    for (int32_t cell : cells) {
      // -1 means the entry has no cell in the plan, so there is nothing to mount for it.
      const int32_t index = data.getFirstCellIndex(uint32_t(cell));
      if (index != -1) indexes.push_back(index);
    }
  dtpPlanCellMountList records;
  // What to take off: the mounted items of each selected cell. Remount fills both lists, so with
  // two cells of three items each it passes six records and up to two indexes.
  if (kind == 0 || kind == 2)
    for (int32_t cell : cells) {
      const auto mounted = data.getMountedItems(uint32_t(cell));
      records.insert(records.end(), mounted.begin(), mounted.end());
    }
  // Empty for plans without variants; UpdateActionStates keeps the cell actions disabled for a
  // plan with markets and no chosen variant.
  const std::wstring variant = getSelectedVariant(detail.pagePlan);
  pvaStructureViewHidden hidden;
  docCmd->cellAction(detail, records, indexes, variant);
}

// Makes a new document from the plan. Without markets one call does it; with markets the first
// checked variant creates the document and the others are mounted into it.
void inZOLTPublicationViewPanelActionComponent::doCreateDocFromPlan(IActiveContext* ac) {
  dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
  detail.workspaceID = version.workspaceID;
  InterfacePtr<IinZOLTLogicCmd> logicCmd(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logicCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicCmd");
    return;
  }
  // The wait cursor covers this way only, as the other one opens a dialog first.
  if (!detail.pagePlan.useMarkets) {
    AcquireWaitCursor wait;
    logicCmd->createDocFromPlan(detail, version.contextID, version.workspaceID);
  } else {
    dtpVariantHierarchyModel::setDialogMode(false, 0);
    PMString title("0xa7b00kinZOLTUICreateDocFromPlanTitleKey");
    title.Translate();
    inZOLTUIUtils::showDialogWithTitle(pvaIDs::kVariantDialog, true, title);
    std::vector<dtpPlanVariant> variants = dtpVariantHierarchyModel::getCheckedVariants();
    // With nothing checked no document is created.
    if (variants.empty()) return;
    logicCmd->createDocFromVariantPlan(detail, variants.front().name);
    // The first variant is already in the new document. Of the checked A, B and C, A creates it
    // and B and C are mounted; a single checked variant leaves an empty list for the call.
    variants.erase(variants.begin());
    pvaStructureViewHidden hidden;
    // The new document is in front now.
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
    if (!docCmd) return;
    docCmd->mountPlanVariants(detail, variants);
  }
  if (indtpZOLTUtils::getZOLTAppDataHolder().PVSC)
    inZOLTPublicationViewUtils::scrollDocumentsToPageForPlan(detail.objectRef);
}

// Shared end of mount, remount and mount another variant. The caller has to set the dialog mode
// first, since the dialog and the list of checked variants both work on dtpVariantHierarchyModel.
void inZOLTPublicationViewPanelActionComponent::doMountChosenVariants(dtpObjectDetail& detail,
                                                                      IinZOLTLogicDocCmd* docCmd) {
  inZOLTUIUtils::showDialog(pvaIDs::kVariantDialog, true);
  // Read after the dialog has returned, as it holds the user's choice.
  const std::vector<dtpPlanVariant> variants = dtpVariantHierarchyModel::getCheckedVariants();
  if (variants.empty()) return;
  pvaUseCurrentWorkspace(detail);
  // Does nothing when the caller has hidden the pane already: it is then not shown, so this object
  // neither hides it nor brings it back too early.
  pvaStructureViewHidden hidden;
  docCmd->mountPlanVariants(detail, variants);
}

// Adds further variants to a planned page that is already mounted, provided the plan still
// contains what was mounted from it.
void inZOLTPublicationViewPanelActionComponent::doMountAnotherVariant(IActiveContext* ac) {
  dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
  if (!docCmd) return;
  const auto plans = inZOLTPublicationViewUtils::getMountedPlans(docCmd.get(), detail.objectRef.objectID);
  // Exactly one mounted plan, and that of the selected object, is needed, as the stored plan is
  // compared next; none or several end in a message with their number.
  if (plans.size() != 1 || plans.begin()->first != detail.objectRef.objectID) {
    dtpLogErrorAlert(DTP_SRC, "Mount another variant, problem finding mounted plan %d", int(plans.size()));
    return;
  }
  // Variants of a plan that lost mounts would not fit those already on the page; mounts added
  // since then do no harm to this test.
  if (!pvaPlanUnchanged(plans.begin()->second, detail.pagePlan)) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTUIPlanChangeSinceMountKey");
    return;
  }
  dtpVariantHierarchyModel::setDialogMode(true, 0);
  doMountChosenVariants(detail, docCmd.get());
}

// Shared by the four actions that copy or remove content between variants. The mode selects what
// the dialog's model offers, sibling selects the logic call and remove is handed on as 1 or 0.
void inZOLTPublicationViewPanelActionComponent::doVariantContent(IActiveContext* ac, int32 mode, int32 dialog,
                                                                 const char* titleKey, bool sibling, bool remove) {
  dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  dtpVariantHierarchyModel::setDialogMode(true, mode);
  PMString title(titleKey);
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(dialog, true, title);
  const std::vector<dtpPlanVariant> variants = dtpVariantHierarchyModel::getCheckedVariants();
  if (variants.empty()) return;
  pvaUseCurrentWorkspace(detail);
  pvaStructureViewHidden hidden;
  // Fetched after the dialog, so cancelling an empty choice never reports a missing document.
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(pvaQueryDocCmd(ac));
  if (!docCmd) return;
  // The sibling call also needs the variant selected in the dialog, beside the checked ones.
  if (sibling)
    docCmd->processCopySiblingVariantContent(detail, dtpVariantHierarchyModel::getSelectedVariant().name, variants,
                                             remove ? 1 : 0);
  else
    docCmd->processVariantContent(detail, variants, remove ? 1 : 0);
}

// Adds the variant actions to the popup menu at run time. It lives on the same boss as the action
// component, which addAction registers as the one that carries them out.
class inZOLTUIPublicationViewDynamicMenu : public CPMUnknown<IDynamicMenu> {
 public:
  using CPMUnknown::CPMUnknown;

  void RebuildMenu(ActionID, IPMUnknown*) override {
    InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
    if (!application) {
      dtpSoftwareAssert(DTP_SRC, "app");
      return;
    }
    InterfacePtr<IActionManager> actionMgr(application->QueryActionManager());
    if (!actionMgr) {
      dtpSoftwareAssert(DTP_SRC, "actionMgr");
      return;
    }
    InterfacePtr<IMenuManager> menuMgr(actionMgr.get(), PMIID(IMenuManager::kDefaultIID));
    if (!menuMgr) {
      dtpSoftwareAssert(DTP_SRC, "menuMgr");
      return;
    }
    // The last argument is the place in the menu; steps of 0.01 keep the five entries together and
    // in this order.
    addAction("0xa7b00kinZOLTUIMountAnotherVariantKey", pvaIDs::kMountAnotherVariant, menuMgr, actionMgr, 1.8);
    addAction("0xa7b00kinZOLTRemoveCopiedVariantContentKey", pvaIDs::kRemoveCopiedVariantContent, menuMgr, actionMgr, 1.81);
    addAction("0xa7b00kinZOLTRemoveCommonSiblingVariantContentKey", pvaIDs::kRemoveCommonSiblingVariantContent, menuMgr,
              actionMgr, 1.82);
    addAction("0xa7b00kinZOLTCopyVariantContentKey", pvaIDs::kCopyVariantContent, menuMgr, actionMgr, 1.83);
    addAction("0xa7b00kinZOLTCopySiblingVariantContentKey", pvaIDs::kCopySiblingVariantContent, menuMgr, actionMgr, 1.84);
  }

  void addAction(const char* nameKey, uint32 action, IMenuManager* menuMgr, IActionManager* actionMgr,
                 double position) {
    // RebuildMenu runs again each time the menu is built, so an action that is already registered
    // is skipped together with its menu entry; otherwise the entries would double.
    if (actionMgr->IsValidAction(ActionID(action))) return;
    InterfacePtr<IActionComponent> component(this, PMIID(IActionComponent::kDefaultIID));
    if (!component) {
      dtpSoftwareAssert(DTP_SRC, "actionComponent");
      return;
    }
    // The action has to be registered before the menu entry that refers to its ID is added.
    actionMgr->AddAction(component.get(), ActionID(action), PMString(nameKey), PMString("KBSCE Other"), 0, 1, 0, 0);
    menuMgr->AddMenuItem(ActionID(action), PMString(pvaIDs::kPopupMenuName), position);
  }
};

ZHOST_IMPLEMENTATION(inZOLTPublicationViewPanelActionComponent, 0xA7B4F);
ZHOST_IMPLEMENTATION(inZOLTUIPublicationViewDynamicMenu, 0xA7B8F);
