#include "inZOLTSearchResultController.h"

#include <string>

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "inZOLTHostGlue.h"
#include "inZOLTTypeaheadIDs.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "ui/Resources.h"

using namespace inZOLTTypeaheadIDs;

namespace {
constexpr PluginID kSearchResultPlugIn{0xA7B00};
// From this many results on the count may be cut short by the search.
constexpr int32 kSearchResultCutCount = 50;
}  // namespace

// One row per search result of the state.
class inZOLTUISRTreeViewWidgetMgr : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  IControlView* createWidgetForNode(const NodeID&) override {
    IControlView* row = static_cast<IControlView*>(CreateObject(
        GetDataBase(this), RsrcSpec(LocaleSetting::GetLocale(), kSearchResultPlugIn, kViewRsrcType, kResultRow),
        PMIID(IControlView::kDefaultIID)));
    if (!row) dtpSoftwareAssert(DTP_SRC, "retval");
    return row;
  }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kResultRow); }
  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    if (id->getPath().size() == 1) {
      IControlViewIPanelControlDataAdaptor adaptor(widget);
      inZOLTTextWidget text{kResultRowText};
      text.activate(adaptor);
      text.setText(dtpTypeAheadSearchState::getInstance().getResultText(id->getPath()[0]), false);
    }
    return true;
  }
  PMReal getIndentForNode(const NodeID&) override { return 0.0; }
  int32 getNumChildren(const dtpIntPath& path) override {
    return path.isRoot() ? dtpTypeAheadSearchState::getInstance().getNumResults() : 0;
  }
  int32 getNodeType() override { return kResultTreeType; }
  void nodeObserverAutoAttach(IObserver*) override {}
  void nodeObserverAutoDetach(IObserver*) override {}
  void nodeObserverUpdate(IObserver*, const ClassID&, ISubject*, const PMIID&, void*) override {}
};

inZOLTSearchResultController::inZOLTSearchResultController(IPMUnknown* boss)
    : CDialogController(boss), tree(kResultTree) {}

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
  tree.changeRoot(false);
  inZOLTTextWidget status{kResultStatus};
  status.activate(adaptor);
  status.setText(statusText(fromPMString(PMString("0xa7b00kinZOLTUISearchResultStatusKey"), true), count), false);
}

void inZOLTSearchResultController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  if (nodes.size() != 1) return;
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes.front());
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return;
  }
  if (id->getPath().size() == 1) dtpTypeAheadSearchState::getInstance().setSelectedResult(id->getPath()[0]);
}

int32 inZOLTSearchResultController::show() {
  inZOLTUIUtils::showDialog(kSearchResultDialog, true);
  return dtpTypeAheadSearchState::getInstance().selectedResult;
}

ZHOST_IMPLEMENTATION(inZOLTSearchResultController, 0xA7B33);
ZHOST_IMPLEMENTATION(inZOLTUISRTreeViewWidgetMgr, 0xA7B72);
