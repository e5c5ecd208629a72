/*
 * Offers the specific and generic transformations of one settings row as a two-level tree and
 * hands the selected one back to that row on OK. The row is kept in a static pointer, which has to
 * be set before the dialog opens because the controller, the hierarchy adaptor and the row manager
 * all work from it. A node's path is its address in the data: the first index picks the list and
 * the second the entry, so path 1, 2 is the third generic transformation.
 */
#include "inZOLTUITransSelectDialogController.h"

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "inZOLTUpdateIDs.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Resources.h"

using namespace inZOLTUpdateIDs;

namespace {
// Returns the pointer by reference so that the setter can assign through it. The row is not owned
// here, so it must stay alive for as long as it is current.
inZOLTUITransSelectDialogController::Row*& currentRow() {
  static inZOLTUITransSelectDialogController::Row* row = nullptr;
  return row;
}
}  // namespace

void inZOLTUITransSelectDialogController::setCurrentRow(Row* row) { currentRow() = row; }

inZOLTUITransSelectDialogController::Row* inZOLTUITransSelectDialogController::getCurrentRow() { return currentRow(); }

const std::vector<dtpTransformation>& inZOLTUITransSelectDialogController::groupList(int32 group) {
  // Gives callers a valid reference to an empty list when no row is set.
  static const std::vector<dtpTransformation> none;
  if (!currentRow()) return none;
  return group == 0 ? currentRow()->getSpecificTransformations() : currentRow()->getGenericTransformations();
}

// Rebuilds the tree on opening, so that it shows the lists of the row that is current now.
void inZOLTUITransSelectDialogController::InitializeDialogFields(IActiveContext*) {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTTreeViewWidget tree{kTransSelectTree};
  tree.activate(adaptor);
  tree.changeRoot(true);
}

// Exactly one selected entry is given to the row; no selection, several nodes or a group heading
// clear the row's transformation. Without a current row nothing happens.
void inZOLTUITransSelectDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTTreeViewWidget tree{kTransSelectTree};
  tree.activate(adaptor);
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  Row* row = currentRow();
  if (!row) return;
  if (nodes.size() == 1) {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes[0]);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return;
    }
    const dtpIntPath& path = id->getPath();
    // Only paths of two indexes are entries: 0, 3 is the fourth specific transformation, while 0
    // alone is a heading.
    if (path.size() == 2) {
      // A copy: status text, ID and name. The tree shows only the entries of the lists.
      row->setTransformation(groupList(path[0])[std::size_t(path[1])]);
      return;
    }
  }
  row->clearTransformation();
}

class inZOLTUITransSelectTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return kTransSelectTreeType; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    // Both headings are present even when their lists are empty.
    if (path.isRoot()) return 2;
    // A heading has one child for each list entry; entries have none, which ends the tree at two
    // levels.
    return path.size() == 1 ? inZOLTUITransSelectDialogController::groupList(path[0]).size() : 0;
  }
};

class inZOLTUITransSelectTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return static_cast<IControlView*>(
        CreateObject(GetDataBase(this), RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xA7B00), kViewRsrcType, kTransSelectRow),
                     PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(uint32(kTransSelectRow)); }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const dtpIntPath& path = id->getPath();
    // The root and a tree without a current row have nothing to fill in, but the base class still
    // gets its call below.
    if (inZOLTUITransSelectDialogController::getCurrentRow() && (path.size() == 1 || path.size() == 2)) {
      IControlViewIPanelControlDataAdaptor adaptor(widget);
      inZOLTWidget expander{kTreeNodeExpanderWidgetID};
      inZOLTTextWidget text{kTransSelectRowText};
      expander.activate(adaptor);
      text.activate(adaptor);
      if (path.size() == 1) {
        expander.show();
        PMString title(path[0] == 0 ? "0xa7b00kinZOLTTransSelectSpecificKey" : "0xa7b00kinZOLTTransSelectGenericKey");
        title.Translate();
        text.setString(title, false);
      } else {
        expander.hide();
        const std::vector<dtpTransformation>& list = inZOLTUITransSelectDialogController::groupList(path[0]);
        // An index past the end of the list leaves the text as it is: with three entries, index 3
        // is skipped.
        if (path[1] < static_cast<int32>(list.size())) text.setText(list[std::size_t(path[1])].name, false);
      }
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }

  // Headings and entries get the same indent; the expander, shown only on headings, tells them
  // apart.
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
};

ZHOST_IMPLEMENTATION(inZOLTUITransSelectDialogController, 0xA7B47);
ZHOST_IMPLEMENTATION(inZOLTUITransSelectTreeViewHierarchyAdaptor, 0xA7B75);
ZHOST_IMPLEMENTATION(inZOLTUITransSelectTreeViewWidgetMgr, 0xA7B74);
