/*
 * Decides whether the selected tree nodes may be dragged and packs them into a place request.
 * After WillDrag has agreed, DoAddDragContent collects the node paths and the panel's asset
 * options, and addDragContent fills the record on the ZOLT handler through fillPlaceData and
 * promises the flavour. The record lives on a handler that is kept between drags, so it is cleared
 * and its settings are written again for a new one. A missing interface is asserted and answered
 * with false or nil.
 */
#include "inZOLTTreeViewDragDropSource.h"

#include <algorithm>

#include "HostRegistry.h"
#include "IinZOLTAssetOptions.h"
#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "inZOLTTreeDDDataExHandler.h"
#include "inZOLTTreeDDLayoutFlavHlpr.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/structure/IinZOLTUIStructureTreeOptions.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/TreeView.h"

namespace {
// The source its assertions are reported under.
constexpr const char* kDragSourceName = "indesign/uiCode/inZOLTTreeViewDragDropSource.cpp";

// Returns false so that a caller can report and fail in one statement. Callers that return a
// pointer ignore the result and return nil themselves.
bool missing(const char* function, const char* expression) {
  dtpSoftwareAssert(kDragSourceName, __LINE__, function, expression);
  return false;
}
}  // namespace

bool inZOLTTreeViewDragDropSource::addDragContent(IDragDropController* controller, std::vector<dtpIntPath> paths, const AssetOptions* options) {
  InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryHandler(kZOLTFlavor) : nil);
  if (!handler) return missing(__func__, "handler");
  // The handler can still hold the content of the previous drag, which would otherwise mix with
  // this one.
  if (!handler->IsEmpty()) handler->Clear();
  if (!paths.empty()) {
    // fillPlaceData adds entries in the order it receives them, so sorting here is what gives node
    // order. The paths were passed by value, so the caller's list keeps its order.
    std::sort(paths.begin(), paths.end());
    // Null options are accepted only together with an empty path list, which is how
    // DoAddDragContent calls for an empty selection.
    if (!options) return missing(__func__, "assetOptions");
    InterfacePtr<IinZOLTPlaceData> data(handler, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!data) return missing(__func__, "inZOLTPlaceData");
    fillPlaceData(data->getPlaceData(), paths, *options);
    controller->SetSourceHandler(handler);
  }
  // Also done when there are no paths: the item promises the flavour although no record was filled
  // and no source handler was set.
  IPMDataObject* item = controller->AddDragItem();
  if (!item) return missing(__func__, "pmDataObject");
  item->PromiseFlavor(kZOLTFlavor);
  return true;
}

// Writes the settings shared by the whole drag first and then adds one node after another. The
// paths must already be sorted, as the order is not checked here.
void inZOLTTreeViewDragDropSource::fillPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& sortedPaths,
                                                 const AssetOptions& options) {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  dtpUIDBFacade::getInstance().applyCurrentVersion(placeData);
  placeData.setAssetSizeOption(options.option);
  placeData.setAssetSizeValue(options.value);
  placeData.setMountSource(preferences.TN);
  placeData.setMountType(1);
  placeData.setPlaceOptions(preferences.SC, preferences.GP, preferences.FS, preferences.MG);
  placeData.setEntryLimit(preferences.MDCC);
  // A kept handler still carries the mark of an earlier export-configuration drag.
  placeData.setDeferredPlacement(false);
  for (const dtpIntPath& path : sortedPaths) dtpTreeController::getInstance().addToPlaceData(placeData, path);
}

// ---- the structure tree's drag source ----

namespace {
constexpr WidgetID kAssetOptionsWidget{0xA7B0F};
}  // namespace

// The caller owns the returned reference and has to release it, which the callers here do by
// putting it straight into an InterfacePtr.
ITreeViewController* inZOLTTreeViewDragDropSource::queryTreeController() const {
  InterfacePtr<IWidgetParent> widgetParent(this, PMIID(IWidgetParent::kDefaultIID));
  if (!widgetParent) {
    missing(__func__, "widgetParent");
    return nil;
  }
  // The source sits on the tree view itself or on one of its rows.
  InterfacePtr<ITreeViewController> own(this, PMIID(ITreeViewController::kDefaultIID));
  // forget() gives up the pointer without releasing it, so the reference passes to the caller.
  // Returning the plain pointer would release it on the way out.
  if (own) return own.forget();
  return static_cast<ITreeViewController*>(widgetParent->QueryParentFor(PMIID(ITreeViewController::kDefaultIID)));
}

// Starts at the source's own panel, or at the nearest one above it, and climbs from there. The
// caller must not release the result.
IPanelControlData* inZOLTTreeViewDragDropSource::getRootPanelControlData() const {
  InterfacePtr<IPanelControlData> current(this, PMIID(IPanelControlData::kDefaultIID));
  if (!current) {
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    current.reset(parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID)))
                         : nil);
  }
  if (!current) {
    missing(__func__, "rv");
    return nil;
  }
  // Outward from panel to panel until none is above.
  for (;;) {
    InterfacePtr<IWidgetParent> parent(current, PMIID(IWidgetParent::kDefaultIID));
    InterfacePtr<IPanelControlData> above(
        parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))) : nil);
    // No panel above means current is the outermost one. Otherwise the move below makes the outer
    // panel the start of the next round and lets go of the inner one.
    if (!above) break;
    current = std::move(above);
  }
  return current.get();  // the widget tree keeps it
}

void inZOLTTreeViewDragDropSource::triggerPanelUpdate() const {
  InterfacePtr<IControlView> controlView(this, PMIID(IControlView::kDefaultIID));
  if (!controlView) {
    missing(__func__, "controlView");
    return;
  }
  IControlViewIPanelControlDataAdaptor pcdAdaptor(controlView);
  if (!pcdAdaptor.getPanelControlData()) {
    missing(__func__, "pcdAdaptor.getPanelControlData()");
    return;
  }
  // The panel is asked for the view; nothing is done with the answer.
  pcdAdaptor.getPanelControlData()->FindWidget(controlView->GetWidgetID());
}

// The tree's own drag setting decides first. Under a Japanese feature set a single object node in
// the selection refuses the whole drag, while an empty selection passes.
bool inZOLTTreeViewDragDropSource::WillDrag(IEvent*) const {
  InterfacePtr<ITreeViewController> treeController(queryTreeController());
  if (!treeController) return missing(__func__, "treeController");
  InterfacePtr<IinZOLTUIStructureTreeOptions> treeData(treeController, PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
  if (!treeData) return missing(__func__, "treeData");
  if (!treeData->getDragEnabled()) return false;
  if (!inZOLTUIUtils::isJapaneseFeatureSet()) return true;
  // Object nodes cannot be dragged under a Japanese feature set.
  NodeIDList selected;
  treeController->GetSelectedItems(selected);
  dtpTreeModel& model = dtpTreeModel::getInstance();
  for (const NodeID& node : selected) {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) return missing(__func__, "nodeID");
    // Validity is tested before getNode, so a path the model no longer knows refuses the drag
    // instead of being looked up.
    if (!model.isValid(id->getPath()) || model.getNode(id->getPath()).kind == dtpTreeNode::kObject) return false;
  }
  return true;
}

// Collects what addDragContent needs from the widgets. The selection is taken whole or not at all:
// one node of a foreign type fails the drag.
bool inZOLTTreeViewDragDropSource::DoAddDragContent(IDragDropController* controller) {
  triggerPanelUpdate();
  InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryHandler(kZOLTFlavor) : nil);
  if (!handler) return missing(__func__, "handler");
  InterfacePtr<ITreeViewController> treeController(queryTreeController());
  if (!treeController) return missing(__func__, "treeController");
  NodeIDList selected;
  treeController->GetSelectedItems(selected);
  std::vector<dtpIntPath> paths;
  for (const NodeID& node : selected) {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) return missing(__func__, "nodeID");
    paths.push_back(id->getPath());
  }
  // With nothing selected the asset options are not needed, so a panel without that widget does
  // not fail here.
  if (paths.empty()) return addDragContent(controller, paths, nullptr);
  IPanelControlData* rootPanel = getRootPanelControlData();
  if (!rootPanel) return missing(__func__, "rootPanel");
  // The search starts at the outermost panel because the options widget belongs to the panel that
  // holds the tree, not to the tree or its rows.
  IControlView* widget = rootPanel->FindWidget(kAssetOptionsWidget, 9999);
  if (!widget) return missing(__func__, "assetOptionsWidget");
  InterfacePtr<IinZOLTAssetOptions> assetOptions(widget, PMIID(IinZOLTAssetOptions::kDefaultIID));
  if (!assetOptions) return missing(__func__, "assetOptions");
  // Option and value are read once, when the drag starts, so later changes in the panel do not
  // affect a drag under way.
  const AssetOptions options{assetOptions->getOption(), assetOptions->getValue()};
  return addDragContent(controller, paths, &options);
}

ZHOST_IMPLEMENTATION(inZOLTTreeViewDragDropSource, 0xA7B06);
