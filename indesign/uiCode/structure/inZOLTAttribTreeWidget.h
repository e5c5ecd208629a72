#pragma once
// The attribute tree view of a panel or dialog: the place data its drags
// carry, its selection as model paths, and what the selection allows. Its
// view adapter follows the attribute tree controller while the widget is
// active. Holds the tree's control view once bound; owns nothing of it.

#include <vector>

#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "generic/uiModels/dtpAttrTreeModel.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"

class inZOLTAttribTreeWidget : public inZOLTTreeViewWidget {
 public:
  // Empties and rebuilds the widget's tree when the controller's tree changes.
  class ViewAdaptor : public dtpTreeView {
   public:
    explicit ViewAdaptor(inZOLTAttribTreeWidget& widget) : widget(widget) {}
    void emptyTree() override;
    void changeRoot() override;

   private:
    inZOLTAttribTreeWidget& widget;
  };

  using inZOLTTreeViewWidget::inZOLTTreeViewWidget;

  // Finds the tree by its ID below the panel and takes its place data.
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void deactivate() override;

  // The owner's adapter, or none; the owner keeps and deletes it.
  void setViewAdaptor(ViewAdaptor* adaptor) { viewAdaptor = adaptor; }
  // Nil while inactive.
  IinZOLTPlaceData* getPlaceData() const { return placeData.get(); }

  dtpAttrTreeFilter getFilter() const;
  // Model paths of the selected rows in selection order, only those held.
  std::vector<dtpIntPath> getSelectedNodes() const;
  bool isPriceNumberNeeded() const;
  bool isReferenceSourceAllowed() const;

 private:
  // The selection's model paths; false at a foreign node.
  bool selectedRealPaths(std::vector<dtpIntPath>& paths, bool onlyHeld) const;

  InterfacePtr<IinZOLTPlaceData> placeData;
  ViewAdaptor* viewAdaptor = nullptr;
};

namespace inZOLTAttribTree {
constexpr int32 kTreeType = 0xA7B1B;
// The filter of a tree view's boss: flag 3 of its tree data; ("treeData"
// asserted) the default without it.
dtpAttrTreeFilter filterOf(const IPMUnknown* treeBoss);
}  // namespace inZOLTAttribTree
