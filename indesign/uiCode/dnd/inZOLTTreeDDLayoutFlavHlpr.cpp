/*
 * Turns a drop on a layout into a placement. ProcessDragDropCommand takes the record out of the
 * drag, lets settleVersions and then settleVariants complete it, fills in position and layers, and
 * passes it to place. The steps share that one record and change it in place, so their order
 * matters. A settling step that answers false ends the drop quietly with kSuccess and nothing
 * placed, while a missing interface is asserted and gives kFailure.
 */
#include "inZOLTTreeDDLayoutFlavHlpr.h"

#include <algorithm>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ICommand.h"
#include "IDocument.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "inZOLTTreeDDDataExHandler.h"
#include "indesign/uiCode/shell/actions/inZOLTUIPlaceCmd.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Scheduler.h"

namespace {
// The source its assertions are reported under.
constexpr const char* kFlavorHelperSource = "indesign/dnd temp/inZOLTTreeDDLayoutFlavHlpr.cpp";

// Function and expression identify the failed check, since __LINE__ expands to this helper's own
// line for every caller.
void reportMissing(const char* function, const char* expression) {
  dtpSoftwareAssert(kFlavorHelperSource, __LINE__, function, expression);
}

// The chooser is created on first use, so it can be set at any point during start-up. The
// reference lets the setter assign through it.
inZOLTTreeDDLayoutFlavHlpr::VersionChooser& versionChooser() {
  static inZOLTTreeDDLayoutFlavHlpr::VersionChooser chooser;
  return chooser;
}

// The paths follow the order of the record's version IDs. With no chooser set the answer is false,
// which ends the drop just as a cancelled dialog would.
bool chooseVersions(dtpPlaceData& placeData) {
  std::vector<dtpIntPath> paths;
  dtpPublicationTreeController& tree = dtpPublicationTreeController::getInstance();
  for (const std::wstring& id : placeData.getVersionIDs()) paths.push_back(tree.getTreePathsToObject(id));
  if (!versionChooser()) {
    reportMissing("chooseVersions", "cvDialogController");
    return false;
  }
  return versionChooser()(paths, placeData);
}

// The version list alone becomes these IDs, each once, in their first order.
void setVersionList(dtpPlaceData& placeData, const std::vector<std::wstring>& ids) {
  // The record's list is emptied before ids is read, so ids must not refer to that same list.
  placeData.clearVersionIDs();
  std::vector<std::wstring> seen;
  for (const std::wstring& id : ids) {
    // A repeated ID is skipped, so A, B, A becomes A, B. The linear search is meant for short
    // lists.
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    placeData.addVersionID(id);
  }
}
}  // namespace

void inZOLTTreeDDLayoutFlavHlpr::setVersionChooser(VersionChooser chooser) { versionChooser() = std::move(chooser); }

bool inZOLTTreeDDLayoutFlavHlpr::hasVersionChooser() { return bool(versionChooser()); }

DragDrop::TargetResponse inZOLTTreeDDLayoutFlavHlpr::CouldAcceptTypes(const IDragDropTarget*,
                                                                      DataObjectIterator* dataIter,
                                                                      const IDragDropSource*,
                                                                      const IDragDropController*) const {
  // The flavour has to be present in all dragged objects; a drag that only partly carries it is
  // refused.
  const DataExchangeResponse response = dataIter->FlavorExistsWithPriorityInAllObjects(kZOLTFlavor);
  if (!response.CanDo()) return DragDrop::kWontAcceptTargetResponse;
  return DragDrop::TargetResponse(response, DragDrop::kDropWillCopy);
}

ErrorCode inZOLTTreeDDLayoutFlavHlpr::ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                                             DragDrop::eCommandType) {
  // The drag data has to be internalized before the target handler is queried, because the record
  // is read from that handler.
  if (!controller || controller->InternalizeDrag(kZOLTFlavor) != kSuccess) return kFailure;
  InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
  if (!handler) {
    reportMissing(__func__, "handler");
    return kFailure;
  }
  InterfacePtr<IinZOLTPlaceData> data(handler, PMIID(IinZOLTPlaceData::kDefaultIID));
  if (!data) {
    reportMissing(__func__, "data");
    return kFailure;
  }
  dtpPlaceData& placeData = data->getPlaceData();
  // False covers a cancelled dialog as well as a front document without ZOLT data. Neither is
  // treated as an error, so the host gets kSuccess.
  if (!settleVersions(placeData)) return kSuccess;

  IPMUnknown* view = target ? target->GetTargetView() : nil;
  InterfacePtr<ILayoutUIUtils> layoutUtils(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  if (!view || !layoutUtils) {
    reportMissing(__func__, "controlView");
    return kFailure;
  }
  // The mouse location is in view coordinates and the record needs pasteboard coordinates. This
  // has to come before settleVariants, which passes the record's position to its dialog.
  const PMPoint where = layoutUtils->ViewToPasteboard(view, controller->GetDragMouseLocation());
  placeData.setMountPosition(double(where.X()), double(where.Y()));

  // Layer entries are only appended further down, so entries from an earlier use of the record
  // would otherwise be placed again.
  placeData.clearLayerVersions();
  std::vector<dtpPlanVariant> variants;
  if (!settleVariants(placeData, variants)) return kSuccess;

  const bool structureShown = inZOLTUIUtils::structureViewShown();
  // The call is a toggle, so it is made only when the view is shown; otherwise it would open it.
  // The same flag brings the view back after placing, whether or not placing succeeded.
  if (structureShown) inZOLTUIUtils::toggleStructureView();
  // The record names either one layer or a list of layer versions. The single layer is emptied
  // first and stays empty when variants were chosen.
  placeData.setLayer(std::wstring());
  if (variants.empty()) {
    placeData.setLayer(getActiveLayerName());
  } else {
    for (const dtpPlanVariant& variant : variants) {
      // The first mount layer wins, and the variant's name stands in when there is none. Mount
      // layers {"L1", "L2"} give "L1"; a variant "Summer" without layers goes to "Summer".
      const std::wstring layer = variant.mountLayers.empty() ? variant.name : variant.mountLayers.front();
      placeData.addLayerVersion({layer, variant.versionObjectID, variant.contextID});
    }
  }
  const ErrorCode placed = place(placeData);
  if (structureShown) inZOLTUIUtils::toggleStructureView();
  return placed;
}

// Looks for the version in a fixed order: the active layer's version, then the document's
// versions, or the current UI version if the document has none. The user is asked when this leaves
// the list empty, when the PFV preference is set or when Shift is held.
bool inZOLTTreeDDLayoutFlavHlpr::settleVersions(dtpPlaceData& placeData) {
  dtpZOLTDocDataHolder documentData;
  if (!indtpZOLTUtils::getFrontZOLTDocDataHolder(documentData) || !placeData.hasCurrentEntry()) return false;
  const int32_t textType = placeData.getCurrentTextType();
  const dtpZOLTObjectRef object = placeData.getCurrentObjectRef();
  if (!object.isEmpty()) {
    bool fromLayer = false;
    // Only text types 1 to 3 can take their version from the active layer.
    if (textType >= 1 && textType <= 3) {
      const dtpLayerVersionMap layers = indtpUIDTPAdaptor::getLayerMap();
      auto layer = layers.find(getActiveLayerName());
      if (layer != layers.end()) {
        const dtpVersionDetail version = indtpUIDBInterface::getVersionDetail(layer->second.versionID);
        // A layer whose version has no object ID counts as having none, and the search goes on
        // with the document.
        if (!version.versionObjectID.empty()) {
          setVersionList(placeData, {version.versionObjectID});
          placeData.getVersionDetail() = version;
          placeData.setLayerVersionCheckState(2);
          fromLayer = true;
        }
      }
    }
    if (!fromLayer && documentData.versions.empty()) {
      const dtpVersionDetail& current = dtpUIDBFacade::getInstance().getCurrentVersion();
      // Attribute objects do not take the current version. The record's list stays as it was and,
      // if empty, leads to the question below.
      if (!current.versionObjectID.empty() && object.objectTypeID != L"Attribute") {
        setVersionList(placeData, {current.versionObjectID});
        placeData.getVersionDetail() = current;
      }
    } else if (!fromLayer) {
      setVersionList(placeData, documentData.versions);
      // front() is valid because this branch runs only when the document has at least one version,
      // and those were just put into the record.
      placeData.getVersionDetail() = indtpUIDBInterface::getVersionDetail(placeData.getVersionIDs().front());
    }
  }
  // These drops go on without a question and without changing the versions kept for the document.
  if (textType > 3 || object.isEmpty()) return true;
  const bool ask = placeData.getVersionIDs().empty() || indtpZOLTUtils::getZOLTAppDataHolder().PFV ||
                   indtpUIDTPAdaptor::isShiftKeyPressed();
  if (ask) return chooseVersions(placeData);
  // Versions settled without the dialog are stored with the document. If the first drop used the
  // current version V1, a later one finds {V1} there and no longer looks at the current version. A
  // choice made in the dialog is not stored here.
  documentData.versions = placeData.getVersionIDs();
  indtpZOLTUtils::setZOLTDocDataHolder(documentData);
  return true;
}

// Asks for text types 1, 2, 3 and 7, and for assets with mount type 0. Otherwise it returns true
// and leaves variants untouched, which the drop reads as placing on the active layer.
bool inZOLTTreeDDLayoutFlavHlpr::settleVariants(dtpPlaceData& placeData, std::vector<dtpPlanVariant>& variants) {
  const int32_t textType = placeData.getCurrentTextType();
  const bool ask = textType == 1 || textType == 2 || textType == 3 || textType == 7 ||
                   (placeData.getMountType() == 0 && placeData.getCurrentObjectRef().objectTypeID == L"Asset");
  if (!ask) return true;
  return indtpUIDTPAdaptor::openChooseMountVariantDialog(dtpDocPoint{placeData.getX(), placeData.getY()}, variants);
}

// For a deferred placement kSuccess means only that the command was scheduled. Otherwise the
// document command places at once and its answer is the result.
ErrorCode inZOLTTreeDDLayoutFlavHlpr::place(dtpPlaceData& placeData) {
  if (placeData.getDeferredPlacement()) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinZOLTUIPlaceCmdBoss));
    if (!command) {
      reportMissing(__func__, "placeCmd");
      return kFailure;
    }
    InterfacePtr<IinZOLTPlaceData> commandData(command, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!commandData) {
      reportMissing(__func__, "inZOLTPlaceData");
      return kFailure;
    }
    // The command gets its own copy of the record, since it runs after this drop has ended and the
    // handler's record may have been refilled by then.
    commandData->getPlaceData() = placeData;
    CmdUtils::ScheduleCommand(command, kLowestPriority);
    return kSuccess;
  }
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) {
    reportMissing(__func__, "logicDocCmd");
    return kFailure;
  }
  return docCmd->placeDragDrop(placeData) ? kSuccess : kFailure;
}

// Goes from the context's view to its layout data, then to the active layer and its spread layer.
// If a step is missing it asserts and returns an empty name, which callers must be ready for.
std::wstring inZOLTTreeDDLayoutFlavHlpr::getActiveLayerName() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nil;
  // A missing session or context is passed on as nil and ends in the same check as a view without
  // layout data.
  InterfacePtr<ILayoutControlData> lcd(context ? context->GetContextView() : nil,
                                       PMIID(ILayoutControlData::kDefaultIID));
  if (!lcd) {
    reportMissing(__func__, "lcd");
    return std::wstring();
  }
  InterfacePtr<IPMUnknown> activeLayer(lcd->QueryActiveLayer());
  if (!activeLayer) {
    reportMissing(__func__, "activeLayer");
    return std::wstring();
  }
  InterfacePtr<ISpreadLayer> activeSpreadLayer(activeLayer, PMIID(ISpreadLayer::kDefaultIID));
  if (!activeSpreadLayer) {
    reportMissing(__func__, "activeSpreadLayer");
    return std::wstring();
  }
  return dtpZOLTStringUtils::fromUTF8(activeSpreadLayer->GetName().GetUTF8String());
}

ZHOST_IMPLEMENTATION(inZOLTTreeDDLayoutFlavHlpr, 0xA7B05);
