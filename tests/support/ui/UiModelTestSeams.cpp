// What only the tests ask of the UI data models, kept out of the UI plug-in:
// the headers declare it, the tests define it.
#include "generic/uiModels/dtpAttrTreeController.h"
#include "generic/uiModels/dtpAttrTreeModel.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "generic/uiModels/dtpTaskFilter.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"

void dtpTreeModel::resetForTesting() {
  dtpTreeModel& model = getInstance();
  model.nodes.clear();
  model.selectionFilterOn = false;
  model.selectionRequests.clear();
}

void dtpTreeController::resetForTesting() {
  setView(View());
  setAssetPathResolver(nullptr);
  dtpTreeController& controller = getInstance();
  // Besides its cleared view and resolver, the controller is attached to both facade changes here,
  // so a test starts with it listening to them.
  controller.attach(&dtpUIDBFacade::connectionChange());
  controller.attach(&dtpUIDBFacade::contextWorkspaceChange());
}

void dtpAttrTreeModel::resetForTesting() {
  dtpAttrTreeModel& model = getInstance();
  model.nodes.clear();
  model.transformationsStale = false;
  model.transformations.clear();
  model.attributeTransformations.clear();
}

void dtpAttrTreeController::resetForTesting() {
  dtpAttrTreeController& controller = getInstance();
  // The model is reset from here, so a test that resets this controller needs no separate call for
  // the model; clearTree() then runs with the model already empty.
  dtpAttrTreeModel::resetForTesting();
  controller.clearTree();
  controller.priceNumber = 0;
  controller.transformation = dtpTransformation::ID();
  controller.referenceSource.clear();
  controller.lookupIsAsset = false;
  controller.updateOptions = dtpUpdateOptions();
}

// The model keeps its data to itself; what it hands out by reference is
// reached through the operations the dialogs use.
void dtpDBUpdateModel::setWriteBackResultsForTesting(WriteBackResults results) {
  // The getter's reference leads to the stored results, so the assignment replaces them in the
  // model itself. Casting const away like this is defined only while that object is not declared
  // const.
  const_cast<WriteBackResults&>(getWriteBackResults()) = std::move(results);
}

void dtpDBUpdateModel::resetForTesting() {
  setUpdateData({});
  setTreeMode(kByFrame);
  setHideUnchangedTables(false);
  setWriteBackResultsForTesting({});
}

void dtpDiagnosticDisplay::Model::resetForTesting() {
  Model& model = getInstance();
  model.nodes.clear();
  // The root node goes straight back after the clear, so the map holds one empty node at the root
  // path instead of none.
  model.nodes[model.rootPath] = NodeValue();
  model.currentPath = dtpIntPath();
  model.breakPending = false;
  model.logLines.clear();
}

void dtpPublicationTreeModel::resetForTesting() {
  // The flag picks the instance, and both are cleared so that nodes of neither reach the next
  // test.
  instance(false).nodes.clear();
  instance(true).nodes.clear();
}

// Empties the slot instead of clearing fields, so a reference to the filter taken before this call
// must not be used after it.
void dtpTaskFilter::resetForTesting() { instanceSlot().reset(); }

void dtpTypeAheadSearchState::resetForTesting() {
  dtpTypeAheadSearchState& state = getInstance();
  state.matches.clear();
  state.selectedMatch = dtpTypeAheadMatch();
  state.paths.clear();
  state.chosenPath.clear();
  // Not all starting values are empty or zero: attribute search is on, and the selected result is
  // -1, which no position in a list can be.
  state.attributeSearch = true;
  state.searchUnder = dtpZOLTObjectRef();
  state.selectedResult = -1;
  state.results.clear();
}

// Assigning a fresh State covers its fields together, so a field added there needs no line here,
// unlike in the resets above that name their fields.
void dtpVariantHierarchyModel::resetForTesting() { state() = State(); }
