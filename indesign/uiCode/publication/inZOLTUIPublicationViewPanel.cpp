/*
 * Keeps the publication panel in step with three sources: the front document, the tree's selection
 * and the variant drop-down. Update takes context changes and widget changes, while LazyUpdate
 * takes page-item changes from the attached document's workspace. Both lead to
 * buildVariantSelectionDropdown, which fills the drop-down and the entries vector side by side, so
 * that a drop-down position is also an index into entries. Widget changes then normally end in
 * refreshPlannedPageVariant, which hands the chosen variant to the planned-page view. AutoAttach
 * has to run before any of this, and AutoDetach undoes it.
 */
#include "inZOLTUIPublicationViewPanel.h"

#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPlannedPageData.h"
#include "indesign/uiCode/previews/IinZOLTPagePreviewData.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "inZOLTPublicationViewIDs.h"
#include "inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/TreeView.h"

namespace pvpIDs = inZOLTPublicationViewIDs;

namespace {
constexpr const char* kPvpObserverCategory = "inZOLTUIPublicationViewPanelObserver";

// The reference is released again on return, so the caller gets a borrowed pointer and must not
// release it.
ISubject* pvpActiveContextSubject() {
  IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
  InterfacePtr<ISubject> subject(context, PMIID(ISubject::kDefaultIID));
  return subject.get();
}

// The document's workspace subject (one reference), nil when missing.
ISubject* pvpQueryWorkspaceSubject(IDocument* document) {
  InterfacePtr<IWorkspace> workspace(::GetDataBase(document), document->GetDocWorkSpace(),
                                     PMIID(IWorkspace::kDefaultIID));
  // forget() hands the reference on to the caller, who has to hold the result in an InterfacePtr
  // or release it.
  InterfacePtr<ISubject> subject(workspace.get(), PMIID(ISubject::kDefaultIID));
  return subject.forget();
}

IDocument* pvpFrontDocument() {
  InterfacePtr<ILayoutUIUtils> layout(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  // Borrowed like the context's subject; nil when there is no layout utility or no front document.
  return layout ? layout->GetFrontDocument() : nil;
}

// The interface by number of a widget's boss (one reference), or nil.
IPMUnknown* pvpQueryByIID(IControlView* view, uint32 iid) {
  // The result is typed as IPMUnknown but points to the interface that iid names, so a caller's
  // static_cast must name that same interface. A nil view is passed through as nil, which lets
  // lookups be chained with one check at the end.
  return view ? view->QueryInterface(PMIID(iid)) : nil;
}
}  // namespace

class inZOLTUIPublicationViewPanelControlView : public PalettePanelView {
 public:
  using PalettePanelView::PalettePanelView;

  // Each side is limited by itself: 150 x 400 becomes 207 x 400. The limits lie a hair under 207
  // and 230, so that a size short of them only by rounding is kept as it is.
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    const double width = double(dimensions.X()) < 206.99999999 ? 207.0 : double(dimensions.X());
    const double height = double(dimensions.Y()) < 229.99999999 ? 230.0 : double(dimensions.Y());
    return PMPoint(width, height);
  }

  void Resize(const PMPoint& dimensions, bool invalidate) override {
    // The base class resizes the panel first; the area is then fitted to the height the band
    // leaves. With a band 40 high, a panel of 300 x 500 gives an area of 300 x 460. A missing band
    // counts as height 0.
    PalettePanelView::Resize(dimensions, invalidate);
    InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
    IControlView* area = panel ? panel->FindWidget(WidgetID(pvpIDs::kAreaWidgetID)) : nil;
    if (!area) return;
    IControlView* band = panel->FindWidget(WidgetID(pvpIDs::kBandWidgetID));
    const double bandHeight = band ? double(band->GetFrame().Height()) : 0;
    area->Resize(PMPoint(dimensions.X(), double(dimensions.Y()) - bandHeight), invalidate);
  }
};

inZOLTUIPublicationViewPanelObserver::inZOLTUIPublicationViewPanelObserver(IPMUnknown* boss)
    : CObserver(boss),
      tree(WidgetID(pvpIDs::kTreeWidgetID)),
      label(WidgetID(pvpIDs::kVariantLabelWidgetID)),
      dropDown(WidgetID(pvpIDs::kVariantDropDownWidgetID)),
      pagesPanel(WidgetID(pvpIDs::kPagesPanelWidgetID)),
      plannedPageView(WidgetID(pvpIDs::kPlannedPageWidgetID)) {}

// A panel that goes while a document is shown leaves no lazy attachment behind.
inZOLTUIPublicationViewPanelObserver::~inZOLTUIPublicationViewPanelObserver() = default;

void inZOLTUIPublicationViewPanelObserver::AutoAttach() {
  if (ISubject* subject = pvpActiveContextSubject()) {
    // The flag records that the attachment was really made, so AutoDetach doesn't detach from a
    // context that was never attached to.
    subject->AttachObserver(this, PMIID(IActiveContext::kDefaultIID), GetAttachIID());
    contextAttached = true;
  }
  ObserverIPanelControlDataAdaptor adaptor(this);
  dropDown.attachObserver(adaptor);
  tree.attachObserver(adaptor);
  label.activate(adaptor);
  dropDown.activate(adaptor);
  pagesPanel.activate(adaptor);
  plannedPageView.activate(adaptor);
  // The panel's rows and the planned-page view open the panel's popup menu.
  InterfacePtr<IPanelMenuData> menuData(this, PMIID(IPanelMenuData::kDefaultIID));
  if (menuData) menuData->SetMenuName(PMString(pvpIDs::kPopupMenuName));
  // Comes last because it fills the drop-down at once and reads the planned-page view, both of
  // which are activated above.
  attachToFrontDoc();
}

void inZOLTUIPublicationViewPanelObserver::AutoDetach() {
  if (contextAttached) {
    if (ISubject* subject = pvpActiveContextSubject())
      subject->DetachObserver(this, PMIID(IActiveContext::kDefaultIID), GetAttachIID());
    contextAttached = false;
  }
  // The document goes before the widgets are deactivated, mirroring the order in AutoAttach.
  detachFromDoc();
  ObserverIPanelControlDataAdaptor adaptor(this);
  dropDown.detachObserver(adaptor, dropDown.getObserverProtocol());
  tree.detachObserver(adaptor, tree.getObserverProtocol());
  label.deactivate();
  dropDown.deactivate();
  pagesPanel.deactivate();
  plannedPageView.deactivate();
}

void inZOLTUIPublicationViewPanelObserver::attachToFrontDoc() {
  // Leaving the previous document first keeps the observer attached to one workspace at a time,
  // even when the same document is reported again.
  detachFromDoc();
  document = pvpFrontDocument();
  if (!document) {
    // Without a document this call only empties and hides the drop-down; the shared view code is
    // told as well, so that it can drop the old document's state.
    buildVariantSelectionDropdown(false);
    inZOLTPublicationViewUtils::frontDocumentChanged();
    return;
  }
  InterfacePtr<ISubject> subject(pvpQueryWorkspaceSubject(document));
  if (!subject) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  // A lazy attachment reports through LazyUpdate, not Update, which is why the page-item protocol
  // is handled only there.
  subject->AttachObserver(ISubject::kLazyAttachment, this, PMIID(pvpIDs::kPageItemDataProtocol), GetAttachIID());
  // The old position is not kept, since it belonged to the list of another document.
  buildVariantSelectionDropdown(false);
  inZOLTPublicationViewUtils::frontDocumentChanged();
}

void inZOLTUIPublicationViewPanelObserver::detachFromDoc() {
  if (!document) return;
  InterfacePtr<ISubject> subject(pvpQueryWorkspaceSubject(document));
  if (!subject) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  subject->DetachObserver(ISubject::kLazyAttachment, this, PMIID(pvpIDs::kPageItemDataProtocol), GetAttachIID());
  // Cleared so that a second call does nothing; both AutoDetach and attachToFrontDoc call this
  // method.
  document = nullptr;
}

void inZOLTUIPublicationViewPanelObserver::LazyUpdate(ISubject*, const PMIID& protocol, const LazyNotificationData*) {
  if (protocol.Get() != pvpIDs::kPageItemDataProtocol) return;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPvpObserverCategory, "Observer triggered buildVariantSelectionDropdown");
  // The document is still the same one here, so the chosen position is kept if the rebuilt list is
  // long enough for it.
  buildVariantSelectionDropdown(true);
  inZOLTPublicationViewUtils::frontDocumentChanged();
}

void inZOLTUIPublicationViewPanelObserver::Update(const ClassID&, ISubject* theSubject, const PMIID& protocol,
                                                  void* changedBy) {
  if (protocol.Get() == IActiveContext::kDefaultIID) {
    const auto* message = static_cast<const IActiveContext::ContextInfo*>(changedBy);
    // Other context changes, such as a new selection, carry a different key and are ignored.
    if (message && message->Key().Get() == IDocument::kDefaultIID) attachToFrontDoc();
    return;
  }
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "controlView");
    return;
  }
  const uint32 id = view->GetWidgetID().Get();
  if (id == pvpIDs::kTreeWidgetID) {
    // Set by treeSelectionChanged when the preview or the node can't be reached; the planned-page
    // view then keeps the variant it had.
    bool stop = false;
    treeSelectionChanged(stop);
    if (stop) return;
  } else if (id == pvpIDs::kVariantDropDownWidgetID) {
    variantChosen();
  }
  refreshPlannedPageVariant();
}

void inZOLTUIPublicationViewPanelObserver::treeSelectionChanged(bool& stop) {
  // Comes first because the variants offered depend on the plan selected in the tree.
  buildVariantSelectionDropdown(true);
  InterfacePtr<IinZOLTPlannedPageData> pageData(
      static_cast<IinZOLTPlannedPageData*>(pvpQueryByIID(plannedPageView.getControlView(), pvpIDs::kPlannedPageDataIID)));
  if (!pageData) return;
  // The preview widget sits inside the pages panel. Each lookup passes nil on to the next, so the
  // one check of preview covers the whole chain.
  InterfacePtr<IPanelControlData> panel(
      static_cast<IPanelControlData*>(pvpQueryByIID(pagesPanel.getControlView(), IPanelControlData::kDefaultIID)));
  IControlView* previewView = panel ? panel->FindWidget(WidgetID(pvpIDs::kPreviewWidgetID)) : nil;
  InterfacePtr<IinZOLTPagePreviewData> preview(
      static_cast<IinZOLTPagePreviewData*>(pvpQueryByIID(previewView, IinZOLTPagePreviewData::kDefaultIID)));
  if (!preview) {
    dtpSoftwareAssert(DTP_SRC, "actualData");
    stop = true;
    return;
  }
  NodeIDList selected;
  tree.getSelectedNodes(selected);
  // The old page and picture are dropped before the selection is looked at, so that none, several
  // or a node of another kind leaves no stale preview behind.
  pageData->getPageData().invalidate();
  preview->clearPicture();
  dtpZOLTObjectRef remembered;
  if (selected.size() == 1) {
    const inZOLTUIIntNodeID* nodeID = inZOLTUIIntNodeID::of(selected.front());
    if (!nodeID) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      stop = true;
      return;
    }
    dtpIntPath path = nodeID->getPath();
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
    // The path from the tree has to pass getModelPath before getNode may use it; the && keeps
    // getNode from running when that fails.
    if (dtpPublicationTreeController::getInstance().getModelPath(path, 0) &&
        model.getNode(path).kind == dtpPublicationTreeNode::kPlannedPage) {
      dtpPublicationTreeNode& node = model.getNode(path);
      pageData->setObjectDetail(node.getObjectDetail());
      // Copied out so that scrolling can wait until the page data and the preview are both set.
      remembered = node.objectRef;
      preview->setObjectDetail(node.getVersionDetail());
    }
  }
  if (!remembered.isEmpty() && indtpZOLTUtils::getZOLTAppDataHolder().PVSC)
    inZOLTPublicationViewUtils::scrollDocumentsToPageForPlan(remembered);
}

void inZOLTUIPublicationViewPanelObserver::variantChosen() {
  if (entries.empty()) return;
  // checkedEntry lets negative values through, so no selection (-1) ends at the next test. The
  // blank first entry does go on and passes the version ID of a default variant.
  const int32 index = checkedEntry(dropDown.getSelection());
  if (index < 0) return;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  // Placed items name their variants by version, not by the name the drop-down shows.
  docCmd->showVariant(entries[std::size_t(index)].variant.versionObjectID);
}

int32 inZOLTUIPublicationViewPanelObserver::checkedEntry(int32 index) const {
  // With 3 entries, index 5 is logged and becomes 0, the blank entry. Callers must rule out an
  // empty list themselves, as 0 would then be no valid index, and must test for negative values,
  // which come back unchanged.
  if (index >= int32(entries.size())) {
    dtpLogMessage(DTP_SRC, kLogError, "Variant Selection dropdown index error %d >= %d", index, int(entries.size()));
    return 0;
  }
  return index;
}

void inZOLTUIPublicationViewPanelObserver::refreshPlannedPageVariant() {
  InterfacePtr<IinZOLTPlannedPageData> pageData(
      static_cast<IinZOLTPlannedPageData*>(pvpQueryByIID(plannedPageView.getControlView(), pvpIDs::kPlannedPageDataIID)));
  if (!pageData) return;
  const int32 selection = dropDown.getSelection();
  if (selection >= 0 && !entries.empty()) {
    const VariantEntry& entry = entries[std::size_t(checkedEntry(selection))];
    // For a top-level variant the parent's version is empty; for a child it is the version of the
    // node it is listed under.
    pageData->getPageData().setVariants(entry.variant.versionObjectID, entry.parentVersionID);
  } else {
    // Two empty IDs replace an earlier choice when nothing is selected or the plan offers no
    // variants.
    pageData->getPageData().setVariants(std::wstring(), std::wstring());
  }
  plannedPageView.invalidate();
}

void inZOLTUIPublicationViewPanelObserver::resetPagesPanelFrame() {
  // The frame is set to the value it already has; callers use this after showing or hiding the
  // label and drop-down next to it.
  if (IControlView* view = pagesPanel.getControlView()) view->SetFrame(view->GetFrame(), true);
}

// Rebuilds the list from the selected plan. Without a document, or for a plan that doesn't use
// markets, the label and drop-down are hidden and entries stays empty, which variantChosen and
// refreshPlannedPageVariant test for.
void inZOLTUIPublicationViewPanelObserver::buildVariantSelectionDropdown(bool keepSelection) {
  // Read before clear(), which takes the selection away with the strings.
  const int32 remembered = dropDown.getSelection();
  dropDown.clear();
  entries.clear();
  InterfacePtr<IPMUnknown> pageData(pvpQueryByIID(plannedPageView.getControlView(), pvpIDs::kPlannedPageDataIID));
  if (!document) {
    label.hide();
    dropDown.hide();
    if (pageData) plannedPageView.invalidate();
    return;
  }
  const dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  if (!detail.pagePlan.useMarkets) {
    label.hide();
    dropDown.hide();
    resetPagesPanelFrame();
    plannedPageView.invalidate();
    return;
  }
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  const std::vector<dtpPlanVariant> choices = docCmd->getVariantChoices(detail);
  // Fills the shared hierarchy model that the loop below reads; the empty path stands for its
  // root.
  dtpVariantHierarchyModel::buildTree(detail.pagePlan.planVariants, &choices);
  // The blank entry is always enabled and always at index 0, which is where checkedEntry falls
  // back to.
  addVariantEntry(L" ", dtpPlanVariant(), std::wstring(), true);
  const int32_t top = dtpVariantHierarchyModel::getNumChildren(dtpIntPath());
  // Flattens two levels in order: A with children B and C, followed by D, gives blank 0, A 1, B 2,
  // C 3 and D 4. Children are indented by two spaces, and deeper levels are not listed.
  for (int32_t i = 0; i < top; ++i) {
    const dtpVariantHierarchyModel::Node& node = dtpVariantHierarchyModel::getNode(dtpIntPath{i});
    addVariantEntry(dtpVariantHierarchyModel::getDisplayName(node.variant), node.variant, std::wstring(), node.mounted);
    for (const dtpVariantHierarchyModel::Node& child : node.children) {
      addVariantEntry(L"  " + dtpVariantHierarchyModel::getDisplayName(child.variant), child.variant, node.variant.name,
                      child.mounted);
      // addVariantEntry leaves this field empty, so it is filled in on the entry just added.
      entries.back().parentVersionID = node.variant.versionObjectID;
    }
  }
  label.show();
  dropDown.show();
  // It is the position that is restored, not the variant. A remembered 3 is dropped when the new
  // list has only 3 rows, 0 to 2.
  if (keepSelection && remembered >= 0 && remembered < dropDown.getLength()) dropDown.select(remembered, false);
  resetPagesPanelFrame();
  plannedPageView.invalidate();
}

void inZOLTUIPublicationViewPanelObserver::addVariantEntry(const std::wstring& text, const dtpPlanVariant& variant,
                                                           const std::wstring& parentName, bool enabled) {
  // Each call adds one row and one entry together; adding to only one of them would shift every
  // later index.
  dropDown.addString(text);
  entries.push_back({variant, parentName, std::wstring()});
  // The new row is the last, hence length minus 1. Callers pass the variant's mounted flag, so a
  // variant that isn't mounted is listed but can't be chosen.
  dropDown.enableItem(dropDown.getLength() - 1, enabled, false);
}

ZHOST_IMPLEMENTATION(inZOLTUIPublicationViewPanelControlView, 0xA7B4D);
ZHOST_IMPLEMENTATION(inZOLTUIPublicationViewPanelObserver, 0xA7B4E);
