#pragma once
// The structure tree view of a panel: its selection as model paths, and
// revealing an object by its path of references, expanding and loading as it
// goes.

#include <vector>

#include "dtpObjectDetail.h"
#include "dtpZOLTObjectRef.h"
#include "generic/uiModels/dtpIntPath.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"

class inZOLTStructureTreeWidget : public inZOLTTreeViewWidget {
 public:
  using inZOLTTreeViewWidget::inZOLTTreeViewWidget;

  // The selected nodes' model paths in selection order; paths the model no
  // longer holds are left out, and a foreign node empties the answer.
  std::vector<dtpIntPath> getSelectedNodes() const;
  // Expands down the path (root first) and selects its last object; an
  // object not found alerts and stops there.
  void showObject(const std::vector<dtpZOLTObjectRef>& path);
  void showObject(const std::vector<dtpObjectDetail>& path);
};
