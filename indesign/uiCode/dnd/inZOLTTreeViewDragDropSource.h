#pragma once
// The drag source of the structure tree: fills a place request from the
// selected nodes, the application preferences and the panel's asset options,
// and carries it under the flavour ZOLT.

#include <vector>

#include "generic/uiModels/dtpIntPath.h"
#include "ui/DragDrop.h"

class IPanelControlData;
class ITreeViewController;
class dtpPlaceData;

class inZOLTTreeViewDragDropSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;

  bool WillDrag(IEvent* e) const override;
  bool DoAddDragContent(IDragDropController* controller) override;

  // The tree view controller of the source's boss or the nearest one above
  // it (one reference), or nil.
  ITreeViewController* queryTreeController() const;
  // The outermost panel around the source (no reference added), or nil.
  IPanelControlData* getRootPanelControlData() const;
  void triggerPanelUpdate() const;

  // The asset options of the panel that holds the tree.
  struct AssetOptions {
    int32 option = 0;
    double value = 0;
  };

  // Fills the drag with the structure tree's nodes at these paths (in any
  // order; placed in node order): the ZOLT handler's record, handed to the
  // controller, and one drag item promising the flavour. With no paths the
  // record is left as it is. False, with the assertion, when a part is missing.
  static bool addDragContent(IDragDropController* controller, std::vector<dtpIntPath> paths,
                             const AssetOptions* options);

  // The record's settings for a drag of these nodes, in order.
  static void fillPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& sortedPaths,
                            const AssetOptions& options);
};
