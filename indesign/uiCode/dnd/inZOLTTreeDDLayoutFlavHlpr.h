#pragma once
// Accepts drags of the flavour ZOLT on a layout view and, on the drop,
// settles the versions and variants to place with, sets the position and the
// layer, and has the logic plug-in place the record.

#include <functional>
#include <string>
#include <vector>

#include "generic/uiModels/dtpIntPath.h"
#include "dtpPlanVariant.h"
#include "ui/DragDrop.h"

class dtpPlaceData;

class inZOLTTreeDDLayoutFlavHlpr : public CDragDropTargetFlavorHelper {
 public:
  using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

  DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget* target, DataObjectIterator* dataIter,
                                            const IDragDropSource* fromSource,
                                            const IDragDropController* controller) const override;
  ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                   DragDrop::eCommandType type) override;

  static std::wstring getActiveLayerName();
  // 0 success, 1 failure.
  static ErrorCode place(dtpPlaceData& placeData);

  // The choose-versions dialog, shown with the publication tree paths of the
  // record's versions; true when the user applied it. Until its controller
  // plugs in here, asking answers no with the assertion "cvDialogController".
  using VersionChooser = std::function<bool(const std::vector<dtpIntPath>& paths, dtpPlaceData& placeData)>;
  static void setVersionChooser(VersionChooser chooser);
  static bool hasVersionChooser();

  // The settling steps of a drop, on its record; true to go on.
  static bool settleVersions(dtpPlaceData& placeData);
  // Fills variants with those chosen.
  static bool settleVariants(dtpPlaceData& placeData, std::vector<dtpPlanVariant>& variants);
};
