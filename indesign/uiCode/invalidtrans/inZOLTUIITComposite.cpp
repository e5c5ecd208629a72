// The tree composite of the invalid-transformation list: one row per entry,
// its two texts and a check box that chooses the entry.
#include "HostRegistry.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "dtpLogFunctions.h"
#include "inZOLTUIITDialogController.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "ui/Resources.h"

namespace {
// The view resource and the widget IDs below must match the row resource, since
// createWidgetForNode builds a row from kITRowRsrc and the other methods find its controls only by
// these IDs.
constexpr PluginID kITUIPlugIn{0xA7B00};
constexpr int32 kITRowRsrc = 4901;
constexpr WidgetID kITRowWidgetType{0xA7B2A};
constexpr WidgetID kITFirstText{0xA7B2B};
constexpr WidgetID kITSecondText{0xA7B2C};
constexpr WidgetID kITChosenBox{0xA7B2D};
constexpr int32 kITTreeType = 0xA7B9B;

// The row's control (no reference added), nil when the row has none.
IControlView* itRowControl(const IPMUnknown* row, const WidgetID& id) {
  // The row is asked for its own panel, so the same widget ID in another row is not found. The
  // panel reference is released on return and the view is handed out without one, so callers must
  // not release it.
  InterfacePtr<IPanelControlData> panel(row, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(id) : nil;
}

// The entry index of a row path, -1 when the path is no row of the list.
int32 itEntryOf(const dtpIntPath& path) {
  // The size is tested first because path[0] exists only on a non-empty path. With three entries
  // [2] gives 2, while [3], [-1], [1, 0] and the empty path give -1.
  if (path.size() != 1 || path[0] < 0 || std::size_t(path[0]) >= inZOLTUIITDialogController::getEntryCount())
    return -1;
  return path[0];
}
}  // namespace

// Feeds the tree from the static entry list of inZOLTUIITDialogController and keeps no entry data
// of its own. The tree asks for the child count, has rows created and then filled by index; a tick
// in a row comes back through nodeObserverUpdate and changes the chosen set there.
class inZOLTUIITComposite : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  IControlView* createWidgetForNode(const NodeID&) override {
    // CreateObject returns an untyped pointer to the interface named by the last argument, so the
    // cast must name that same interface.
    return static_cast<IControlView*>(CreateObject(GetDataBase(this),
                                                   RsrcSpec(LocaleSetting::GetLocale(), kITUIPlugIn, kViewRsrcType, kITRowRsrc),
                                                   PMIID(IControlView::kDefaultIID)));
  }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return kITRowWidgetType; }

  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32 index = itEntryOf(id->getPath());
    // A path outside the list leaves the row as it is and still reports success; false is kept for
    // a node ID of a foreign type.
    if (index < 0) return true;
    const auto entry = inZOLTUIITDialogController::getEntry(index);
    InterfacePtr<ITextControlData> first(itRowControl(widget, kITFirstText), PMIID(ITextControlData::kDefaultIID));
    InterfacePtr<ITextControlData> second(itRowControl(widget, kITSecondText), PMIID(ITextControlData::kDefaultIID));
    InterfacePtr<ITriStateControlData> box(itRowControl(widget, kITChosenBox), PMIID(ITriStateControlData::kDefaultIID));
    if (first) first->SetString(toPMString(entry.first), true, false);
    if (second) second->SetString(toPMString(entry.second), true, false);
    // The last argument turns off the change notification, so showing the stored choice is not
    // taken for a click and sent back to the entry list.
    if (box)
      box->SetState(inZOLTUIITDialogController::isEntryChosen(index) ? ITriStateControlData::kSelected
                                                                       : ITriStateControlData::kUnselected,
                    true, false);
    return true;
  }

  PMReal getIndentForNode(const NodeID&) override { return 0.0; }

  int32 getNumChildren(const dtpIntPath& path) override {
    // The list is flat: the root has one child for each entry, and a row has none.
    return path.isRoot() ? int32(inZOLTUIITDialogController::getEntryCount()) : 0;
  }
  int32 getNodeType() override { return kITTreeType; }

  void nodeObserverAutoAttach(IObserver* observer) override { attach(observer, true); }
  void nodeObserverAutoDetach(IObserver* observer) override { attach(observer, false); }

  void nodeObserverUpdate(IObserver* observer, const ClassID&, ISubject* subject, const PMIID&, void*) override {
    InterfacePtr<IControlView> changed(subject, PMIID(IControlView::kDefaultIID));
    if (!changed) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    InterfacePtr<ITreeNodeIDData> nodeData(observer, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
      return;
    }
    // The node stays in a local so that it outlives the pointer taken from it below.
    const NodeID node = nodeData->Get();
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "treeNode");
      return;
    }
    const int32 index = itEntryOf(id->getPath());
    // Only the check box may change the choice, and only while its row still names an entry; the
    // list can be replaced after a row was made.
    if (index < 0 || changed->GetWidgetID() != kITChosenBox) return;
    InterfacePtr<ITriStateControlData> box(changed, PMIID(ITriStateControlData::kDefaultIID));
    if (box && box->IsSelected())
      inZOLTUIITDialogController::chooseEntry(index);
    else
      inZOLTUIITDialogController::unchooseEntry(index);
  }

 private:
  static void attach(IObserver* observer, bool on) {
    // The observer sits on the row itself, so the row's box is found through it. Attach and detach
    // share this path and must use the same protocol, or the detach would not match.
    InterfacePtr<ISubject> subject(itRowControl(observer, kITChosenBox), PMIID(ISubject::kDefaultIID));
    const PMIID protocol(ITriStateControlData::kDefaultIID);
    if (on)
      subject->AttachObserver(observer, protocol);
    else
      subject->DetachObserver(observer, protocol);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIITComposite, 0xA7B97);
