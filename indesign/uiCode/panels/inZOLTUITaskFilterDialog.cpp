// The task filter dialog: the known task kinds as check boxes; OK applies them
// to the task tree at once and stores the kinds switched off in the
// preferences, Cancel leaves everything as it was.
//
// For the next helpers: the dialog is resource 4710 (opened by the task
// panel's filter action); its list is a stand-in of the task panel's filter
// tree, made with the generic tree bridges and the composite 0xA7BA4 here.
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpTaskFilter.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Dialogs.h"
#include "ui/Resources.h"

namespace {
constexpr PluginID kFilterUIPlugIn{0xA7B00};
constexpr int32 kFilterRowRsrc = 4711;
constexpr WidgetID kFilterRowType{0x7FD22};
constexpr WidgetID kFilterKeyBox{0x7FD23};
constexpr int32 kFilterTreeType = 0x7FD24;
constexpr WidgetID kFilterTree{0x7FD25};

// The working-list entry a row stands for, -1 when none.
int32 filterEntryOf(const dtpIntPath& path) {
  if (path.size() != 1 || path[0] < 0 || unsigned(path[0]) >= dtpTaskFilter::getInstance().getCount()) return -1;
  return path[0];
}

IControlView* filterRowBox(const IPMUnknown* row) {
  InterfacePtr<IPanelControlData> panel(row, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(kFilterKeyBox) : nil;
}
}  // namespace

class inZOLTUITaskFilterDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  void UserCancelled() override { dtpTaskFilter::getInstance().clearList(); }

  void InitializeDialogFields(IActiveContext*) override { dtpTaskFilter::getInstance().fillList(); }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    dtpTaskFilter& filter = dtpTaskFilter::getInstance();
    filter.applyList();
    dtpTaskTreeController::getInstance().rebuild();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.TKF = filter.toString();
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITaskFilterDialogController, 0xA7B7E);

// OK and Cancel; the list is read again from the working list filled for this opening.
class inZOLTUITaskFilterDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    IPanelControlData* panel = QueryPanelControlData();
    InterfacePtr<ITreeViewMgr> tree(panel ? panel->FindWidget(kFilterTree) : nil, PMIID(ITreeViewMgr::kDefaultIID));
    if (tree) tree->ChangeRoot(false);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITaskFilterDialogObserver, 0xA7BA5);

// One row per key of the filter's working list: a check box labelled with the key.
class inZOLTUITaskFilterComposite : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  IControlView* createWidgetForNode(const NodeID&) override {
    return static_cast<IControlView*>(
        CreateObject(GetDataBase(this), RsrcSpec(LocaleSetting::GetLocale(), kFilterUIPlugIn, kViewRsrcType, kFilterRowRsrc),
                     PMIID(IControlView::kDefaultIID)));
  }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return kFilterRowType; }

  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32 index = filterEntryOf(id->getPath());
    if (index < 0) return true;
    const dtpTaskFilter& filter = dtpTaskFilter::getInstance();
    IControlView* boxView = filterRowBox(widget);
    InterfacePtr<ITextControlData> label(boxView, PMIID(ITextControlData::kDefaultIID));
    InterfacePtr<ITriStateControlData> box(boxView, PMIID(ITriStateControlData::kDefaultIID));
    if (label) label->SetString(toPMString(filter.getName(unsigned(index))), true, false);
    if (box)
      box->SetState(filter.isOn(unsigned(index)) ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                    true, false);
    return true;
  }

  PMReal getIndentForNode(const NodeID&) override { return 0.0; }
  int32 getNumChildren(const dtpIntPath& path) override {
    return path.isRoot() ? int32(dtpTaskFilter::getInstance().getCount()) : 0;
  }
  int32 getNodeType() override { return kFilterTreeType; }

  void nodeObserverAutoAttach(IObserver* observer) override {
    InterfacePtr<ISubject> subject(filterRowBox(observer), PMIID(ISubject::kDefaultIID));
    if (subject) subject->AttachObserver(observer, PMIID(ITriStateControlData::kDefaultIID));
  }
  void nodeObserverAutoDetach(IObserver* observer) override {
    InterfacePtr<ISubject> subject(filterRowBox(observer), PMIID(ISubject::kDefaultIID));
    if (subject) subject->DetachObserver(observer, PMIID(ITriStateControlData::kDefaultIID));
  }

  void nodeObserverUpdate(IObserver* observer, const ClassID&, ISubject* subject, const PMIID&, void*) override {
    InterfacePtr<ITriStateControlData> box(subject, PMIID(ITriStateControlData::kDefaultIID));
    InterfacePtr<ITreeNodeIDData> nodeData(observer, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!box || !nodeData) return;
    const NodeID node = nodeData->Get();
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    const int32 index = id ? filterEntryOf(id->getPath()) : -1;
    if (index >= 0) dtpTaskFilter::getInstance().setOn(unsigned(index), box->IsSelected());
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITaskFilterComposite, 0xA7BA4);
