#include "inZOLTTreeViewDragDropSource.h"

#include <algorithm>

#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpTreeController.h"
#include "inZOLTTreeDDDataExHandler.h"
#include "inZOLTTreeDDLayoutFlavHlpr.h"
#include "indesign/uiCode/shell/dtpUIDBFacade.h"
#include "indtpZOLTUtilsAppData.h"

namespace {
// The source its assertions are reported under.
constexpr const char* kDragSourceName = "indesign/uiCode/inZOLTTreeViewDragDropSource";

bool missing(const char* function, const char* expression) {
  dtpSoftwareAssert(kDragSourceName, __LINE__, function, expression);
  return false;
}
}  // namespace

bool inZOLTTreeViewDragDropSource::addDragContent(IDragDropController* controller, std::vector<dtpIntPath> paths, const AssetOptions* options) {
  InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryHandler(kZOLTFlavor) : nil);
  if (!handler) return missing(__func__, "handler");
  if (!handler->IsEmpty()) handler->Clear();
  if (!paths.empty()) {
    std::sort(paths.begin(), paths.end());
    if (!options) return missing(__func__, "assetOptions");
    InterfacePtr<IinZOLTPlaceData> data(handler, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!data) return missing(__func__, "inZOLTPlaceData");
    fillPlaceData(data->getPlaceData(), paths, *options);
    controller->SetSourceHandler(handler);
  }
  IPMDataObject* item = controller->AddDragItem();
  if (!item) return missing(__func__, "pmDataObject");
  item->PromiseFlavor(kZOLTFlavor);
  return true;
}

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
  for (const dtpIntPath& path : sortedPaths) dtpTreeController::getInstance().addToPlaceData(placeData, path);
  placeData.setDeferredPlacement(inZOLTTreeDDLayoutFlavHlpr::isDeferred(placeData));
}
