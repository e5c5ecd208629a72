/*
 * Ties the structure panel's template drop-down, search button and tree to one observer from
 * AutoAttach until AutoDetach. Changes reach Update, which tells the widgets apart by ID and
 * either stores the drop-down's text or starts a search. The search exchanges data with its dialog
 * through the shared dtpTypeAheadSearchState, which is prepared before the dialog opens and read
 * once the call returns.
 */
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

void inZOLTUITreeViewPanelObserver::AutoAttach() {
  ObserverIPanelControlDataAdaptor adaptor(this);
  templateDropDown.attachObserver(adaptor, PMIID(inZOLTStructureIDs::kDropDownProtocol));
  searchButton.attachObserver(adaptor, PMIID(inZOLTStructureIDs::kSearchButtonProtocol));
  tree.activate(adaptor);
  inZOLTTreeViewUtils::buildTemplateDropDown();
  // Only a check: a tree without its options interface is reported, and what was attached above
  // stays attached.
  InterfacePtr<IPMUnknown> options(tree.getControlView(), PMIID(inZOLTStructureIDs::kTreeOptionsIID));
  if (!tree.getControlView() || !options) dtpSoftwareAssert(DTP_SRC, "treeOptions");
}

void inZOLTUITreeViewPanelObserver::AutoDetach() {
  ObserverIPanelControlDataAdaptor adaptor(this);
  templateDropDown.detachObserver(adaptor);
  searchButton.detachObserver(adaptor);
  tree.deactivate();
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
    // The whole holder is read, changed in one field and written back, so the other preferences
    // keep their values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.TN = text ? fromPMString(text->GetString()) : std::wstring();
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  } else if (id == inZOLTStructureIDs::kSearchButtonWidgetID && theChange == kTrueStateMessage) {
    search();
  }
}

void inZOLTUITreeViewPanelObserver::search() {
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  // The state is a singleton, so what an earlier search left in these two fields is reset before
  // the dialog opens.
  state.attributeSearch = false;
  state.searchUnder = dtpZOLTObjectRef();
  PMString title("0xa7b00kinZOLTSearchKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(inZOLTStructureIDs::kTypeAheadSearchDialog, true, title);
  // A chosen path wins over the selected match; the match counts only if its path is not empty and
  // its last object has an ID. Otherwise nothing is revealed.
  if (!state.chosenPath.empty()) {
    std::vector<dtpZOLTObjectRef> path;
    for (const dtpObjectDetail& detail : state.chosenPath) path.push_back(detail.objectRef);
    inZOLTTreeViewUtils::showObject(path);
  } else if (!state.selectedMatch.path.empty() && !state.selectedMatch.path.back().objectID.empty()) {
    inZOLTTreeViewUtils::showObject(std::vector<dtpZOLTObjectRef>(state.selectedMatch.path));
  }
}
