/*
 * Shows the results of a type-ahead search in a dialog and records which one the user picked. The
 * shared search state links the parts: the hierarchy adapter takes the number of rows from it, the
 * widget manager their texts, and the controller writes the chosen index back. A result's index in
 * that state is also the single path index of its row, so the two must stay in step while the
 * dialog is open.
 */
#include "inZOLTSearchResultController.h"

#include <string>

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "inZOLTHostGlue.h"
#include "inZOLTTypeaheadIDs.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "ui/Resources.h"

using namespace inZOLTTypeaheadIDs;

namespace {
constexpr PluginID kSearchResultPlugIn{0xA7B00};
// From this many results on the count may be cut short by the search.
constexpr int32 kSearchResultCutCount = 50;
}  // namespace

// The tree of the search results: the root has one child per result, which
// has none.
class inZOLTUISRTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return kResultTreeType; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    return path.isRoot() ? std::size_t(dtpTypeAheadSearchState::getInstance().getNumResults()) : 0;
  }
};

// One row per search result: its display text.
class inZOLTUISRTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  // Every row is built from the same view resource in the user's locale, so the node is not looked
  // at; the widget type below is the same for all rows too.
  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return static_cast<IControlView*>(CreateObject(
        GetDataBase(this), RsrcSpec(LocaleSetting::GetLocale(), kSearchResultPlugIn, kViewRsrcType, kResultRow),
        PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kResultRow); }
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    // A path of one index is a result row, and that index is the result's position. The root, with
    // its empty path, gets no text.
    if (id->getPath().size() == 1) {
      IControlViewIPanelControlDataAdaptor adaptor(widget);
      inZOLTTextWidget text{kResultRowText};
      text.activate(adaptor);
      text.setText(dtpTypeAheadSearchState::getInstance().getResultText(id->getPath()[0]), false);
    }
    // The base class still has to do its own part, for the root as well as for the rows.
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
};

inZOLTSearchResultController::inZOLTSearchResultController(IPMUnknown* boss)
    : CDialogController(boss), tree(kResultTree) {}

// Puts the count in place of the first %%N%%, five characters long; a format without it is
// returned unchanged. "%%N%% found" gives "12 found" for 12 and "50+ found" for 50, as the plus
// starts at the cut count itself.
std::wstring inZOLTSearchResultController::statusText(const std::wstring& format, int32 count) {
  std::wstring text = format;
  const std::size_t at = text.find(L"%%N%%");
  if (at == std::wstring::npos) return text;
  std::wstring number = std::to_wstring(count);
  if (count >= kSearchResultCutCount) number += L"+";
  return text.replace(at, 5, number);
}

void inZOLTSearchResultController::InitializeDialogFields(IActiveContext* context) {
  CDialogController::InitializeDialogFields(context);
  const int32 count = dtpTypeAheadSearchState::getInstance().getNumResults();
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  tree.activate(adaptor);
  // Comes after activate, which gives the tree widget the dialog's panel to work on.
  tree.changeRoot(false);
  inZOLTTextWidget status{kResultStatus};
  status.activate(adaptor);
  status.setText(statusText(fromPMString(PMString("0xa7b00kinZOLTUISearchResultStatusKey"), true), count), false);
}

// Stores the pick only when exactly one row is selected. With none or several, the search state
// keeps the selection it had.
void inZOLTSearchResultController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  if (nodes.size() != 1) return;
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes.front());
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return;
  }
  // The root can be a selected node too, but it stands for no result and is not stored.
  if (id->getPath().size() == 1) dtpTypeAheadSearchState::getInstance().setSelectedResult(id->getPath()[0]);
}

// The answer comes back through the shared search state and not from the dialog: ApplyDialogFields
// stores the index, and it is read here once showDialog returns. No starting value is set here, so
// without a stored pick the state's existing value is returned.
int32 inZOLTSearchResultController::show() {
  inZOLTUIUtils::showDialog(kSearchResultDialog, true);
  return dtpTypeAheadSearchState::getInstance().selectedResult;
}

ZHOST_IMPLEMENTATION(inZOLTSearchResultController, 0xA7B33);
ZHOST_IMPLEMENTATION(inZOLTUISRTreeViewHierarchyAdaptor, 0xA7B73);
ZHOST_IMPLEMENTATION(inZOLTUISRTreeViewWidgetMgr, 0xA7B72);
