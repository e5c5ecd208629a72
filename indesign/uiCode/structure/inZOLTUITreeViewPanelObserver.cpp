#include "indesign/uiCode/structure/inZOLTUITreeViewPanelObserver.h"

#include "HostRegistry.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/structure/inZOLTStructureIDs.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Widgets.h"

ZHOST_IMPLEMENTATION(inZOLTUITreeViewPanelObserver, 0xA7B0B);

namespace {
IControlView* findPanelWidget(IPMUnknown* boss, uint32 id) {
  // The observer's own panel, else its parent's.
  InterfacePtr<IPanelControlData> data(boss, PMIID(IPanelControlData::kDefaultIID));
  if (!data) {
    InterfacePtr<IWidgetParent> parent(boss, PMIID(IWidgetParent::kDefaultIID));
    if (parent) data = InterfacePtr<IPanelControlData>(
                    static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))));
  }
  return data ? data->FindWidget(WidgetID(id)) : nil;
}
}  // namespace

void inZOLTUITreeViewPanelObserver::attachTo(IControlView* widget, uint32 protocol) {
  InterfacePtr<ISubject> subject(widget, PMIID(ISubject::kDefaultIID));
  if (subject) subject->AttachObserver(this, PMIID(protocol), GetAttachIID());
}

void inZOLTUITreeViewPanelObserver::detachFrom(IControlView*& widget, uint32 protocol) {
  InterfacePtr<ISubject> subject(widget, PMIID(ISubject::kDefaultIID));
  if (subject && subject->IsAttached(this, PMIID(protocol), GetAttachIID()))
    subject->DetachObserver(this, PMIID(protocol), GetAttachIID());
  widget = nil;
}

void inZOLTUITreeViewPanelObserver::AutoAttach() {
  IPMUnknown* boss = GetBossObject();
  templateDropDown = findPanelWidget(boss, inZOLTStructureIDs::kTemplateDropDownWidgetID);
  searchButton = findPanelWidget(boss, inZOLTStructureIDs::kSearchButtonWidgetID);
  tree = findPanelWidget(boss, inZOLTStructureIDs::kTreeWidgetID);
  attachTo(templateDropDown, inZOLTStructureIDs::kDropDownProtocol);
  attachTo(searchButton, inZOLTStructureIDs::kSearchButtonProtocol);
  inZOLTTreeViewUtils::buildTemplateDropDown();
  InterfacePtr<IPMUnknown> options(tree, PMIID(inZOLTStructureIDs::kTreeOptionsIID));
  if (!tree || !options) dtpSoftwareAssert(DTP_SRC, "treeOptions");
  // The host attaches a panel's own observer only; the tree's listens while
  // the panel is shown.
  InterfacePtr<IObserver> treeObserver(tree, PMIID(IObserver::kDefaultIID));
  if (treeObserver) treeObserver->AutoAttach();
  assetOptions = findPanelWidget(boss, inZOLTStructureIDs::kAssetOptionsWidgetID);
  InterfacePtr<IObserver> assetOptionsObserver(assetOptions, PMIID(IObserver::kDefaultIID));
  if (assetOptionsObserver) assetOptionsObserver->AutoAttach();
}

void inZOLTUITreeViewPanelObserver::AutoDetach() {
  detachFrom(templateDropDown, inZOLTStructureIDs::kDropDownProtocol);
  detachFrom(searchButton, inZOLTStructureIDs::kSearchButtonProtocol);
  InterfacePtr<IObserver> treeObserver(tree, PMIID(IObserver::kDefaultIID));
  if (treeObserver) treeObserver->AutoDetach();
  tree = nil;
  InterfacePtr<IObserver> assetOptionsObserver(assetOptions, PMIID(IObserver::kDefaultIID));
  if (assetOptionsObserver) assetOptionsObserver->AutoDetach();
  assetOptions = nil;
}

void inZOLTUITreeViewPanelObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*) {
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "controlView");
    return;
  }
  const uint32 id = view->GetWidgetID().Get();
  if (id == inZOLTStructureIDs::kTemplateDropDownWidgetID) {
    InterfacePtr<ITextControlData> text(view.get(), PMIID(ITextControlData::kDefaultIID));
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.TN = text ? fromPMString(text->GetString()) : std::wstring();
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  } else if (id == inZOLTStructureIDs::kSearchButtonWidgetID && theChange == kTrueStateMessage) {
    search();
  }
}

void inZOLTUITreeViewPanelObserver::search() {
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  state.attributeSearch = false;
  state.searchUnder = dtpZOLTObjectRef();
  PMString title("0xa7b00kinZOLTSearchKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(inZOLTStructureIDs::kTypeAheadSearchDialog, true, title);
  if (!state.chosenPath.empty()) {
    std::vector<dtpZOLTObjectRef> path;
    for (const dtpObjectDetail& detail : state.chosenPath) path.push_back(detail.objectRef);
    inZOLTTreeViewUtils::showObject(path);
  } else if (!state.selectedMatch.path.empty() && !state.selectedMatch.path.back().objectID.empty()) {
    inZOLTTreeViewUtils::showObject(std::vector<dtpZOLTObjectRef>(state.selectedMatch.path));
  }
}
