// The save document to server dialog: what the document is saved as, under
// which server object, whether it closes afterwards, the template size range
// and the plan of each page. OK only stores the choices; the save itself
// runs after the dialog has closed.
#include <array>

#include "CAlert.h"
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "inZOLTHostGlue.h"
#include "inZOLTSaveDocIDs.h"
#include "inZOLTSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/structure/inZOLTStructureTreeWidget.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"
#include "ui/Resources.h"

using namespace inZOLTSaveDocIDs;

namespace {
constexpr PluginID kSaveUIPlugIn{0xA7B00};

// Gives null for a state without a text, and the caller then leaves the row's state text
// untouched.
const char* planStateKey(int32 state) {
  switch (state) {
    case dtpPagePlanState::kStateOK:
      return "0xa7b00kinZOLTDoc2DBPlanOKKey";
    case dtpPagePlanState::kStateBad:
      return "0xa7b00kinZOLTDoc2DBPlanBadKey";
    case dtpPagePlanState::kStateUser:
      return "0xa7b00kinZOLTDoc2DBPlanUserKey";
    case dtpPagePlanState::kStateServer:
      return "0xa7b00kinZOLTDoc2DBPlanServerKey";
    default:
      return nullptr;
  }
}

// The live list in the shared settings, not a copy: the plan chooser changes an element of it in
// place.
std::vector<dtpPagePlanState>& pagePlanStates() {
  return dtpSaveDocToDBWidgetSupport::saveSettings().pagePlanStates;
}

// The row of the page plan list at the path, -1 when the path names none.
int32 planRowOf(const dtpIntPath& path) {
  // The list is flat, so a row's path has exactly one index. With three states, {2} gives 2, while
  // {3}, {0, 1} and the empty path give -1.
  if (path.size() != 1 || path[0] < 0 || std::size_t(path[0]) >= pagePlanStates().size()) return -1;
  return path[0];
}

// Shows what the chosen data choice asks for and fits the structure tree to it.
void applySaveState(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTSaveDocToDBWidgetSupport* support = inZOLTSaveDocToDBWidgetSupport::current();
  bool showSizeRange = false;
  bool allowClose = false;
  bool showPlans = false;
  support->getSaveState(showSizeRange, allowClose, showPlans);

  inZOLTCheckBoxWidget closeBox{kSaveCloseAfterSave};
  closeBox.activate(adaptor);
  if (allowClose) {
    closeBox.enable();
  } else {
    closeBox.disable();
    // Disabling alone is not enough: ApplyDialogFields() stores isSelected() without asking
    // whether the box is enabled, so a tick left here would still be stored.
    closeBox.setSelected(false, false);
  }
  for (const WidgetID& id : {kSaveMinWidth, kSaveMaxWidth, kSaveMinHeight, kSaveMaxHeight, kSaveSizeUpperCaption,
                             kSaveSizeCaption3, kSaveSizeCaption1, kSaveSizeLowerCaption}) {
    inZOLTWidget widget{id};
    widget.activate(adaptor);
    widget.setVisible(showSizeRange);
  }
  for (const WidgetID& id : {kSavePlanList, kSavePlanCaption1, kSavePlanCaption2, kSavePlanCaption3}) {
    inZOLTWidget widget{id};
    widget.activate(adaptor);
    widget.setVisible(showPlans);
  }
  inZOLTWidget tree{kSaveStructureTree};
  tree.activate(adaptor);
  // With neither the size range nor the plans on show, the tree takes over their space down to the
  // bottom of the maximum height field.
  if (!showSizeRange && !showPlans) {
    inZOLTWidget maxHeight{kSaveMaxHeight};
    maxHeight.activate(adaptor);
    tree.setBottom(maxHeight.getBottom());
  } else {
    inZOLTWidget upper{kSaveSizeUpperCaption};
    inZOLTWidget lower{kSaveSizeLowerCaption};
    upper.activate(adaptor);
    lower.activate(adaptor);
    // Leaves the same gap above the upper caption as there is between the two captions. With the
    // upper one from 200 to 214 and the lower one starting at 220, the tree ends at 200 + 214 -
    // 220 = 194, 6 above the upper caption.
    tree.setBottom(upper.getTop() + upper.getBottom() - lower.getTop());
  }
}

void refreshPagePlans(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTSaveDocToDBWidgetSupport* support = inZOLTSaveDocToDBWidgetSupport::current();
  if (!support) return;
  // The states come first, because the list asks getNumChildren() for its rows and that counts the
  // states.
  support->refreshPagePlanState();
  inZOLTTreeViewWidget list{kSavePlanList};
  list.activate(adaptor);
  list.changeRoot(true);
  // Applied again after the refresh, so the shown groups and the tree's height match the support's
  // present answer.
  applySaveState(adaptor);
}
}  // namespace

class inZOLTUISaveDocToDBDialogController : public CDialogController {
 public:
  explicit inZOLTUISaveDocToDBDialogController(IPMUnknown* boss)
      : CDialogController(boss), support(dataChoice, structureTree) {}

  // Runs in a fixed order: the tree and the drop-down are activated before the support works on
  // them, the support gets its document before it selects and populates, and the settings are
  // reset before the sizes are read.
  void InitializeDialogFields(IActiveContext* context) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    structureTree.activate(adaptor);
    structureTree.changeRoot(true);
    dataChoice.activate(adaptor);
    closeBox.activate(adaptor);
    support.setDocument(inZOLTSaveDocToDBWidgetSupport::dialogContext(context));
    support.select();
    support.populate();
    for (inZOLTNumberEditWidget* edit : sizeEdits()) edit->activate(adaptor);
    // Resetting has to come before getTemplateSizes(): docData refers into these same settings, so
    // the sizes read from the document land directly in what the save uses later.
    dtpSaveDocToDBWidgetSupport::resetSaveSettings();
    dtpZOLTDocDataHolder& docData = dtpSaveDocToDBWidgetSupport::saveSettings().docData;
    support.getTemplateSizes(docData);
    minWidth.setValue(docData.Tiw, false);
    maxWidth.setValue(docData.Taw, false);
    minHeight.setValue(docData.Tih, false);
    maxHeight.setValue(docData.Tah, false);
  }

  // Refuses one field at a time and looks at the width first. A minimum of 100 with a maximum of
  // 80 refuses the maximum field, while equal values pass. kInvalidWidgetID means that no field is
  // refused.
  WidgetID ValidateDialogFields(IActiveContext*) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    for (inZOLTNumberEditWidget* edit : sizeEdits()) edit->activate(adaptor);
    WidgetID refused = kInvalidWidgetID;
    if (maxWidth.getValue() < minWidth.getValue())
      refused = maxWidth.getWidgetID();
    else if (maxHeight.getValue() < minHeight.getValue())
      refused = maxHeight.getWidgetID();
    if (refused != kInvalidWidgetID) dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTDoc2DBInvalidRangeKey");
    return refused;
  }

  // Reads everything from the widgets again and writes the shared settings at the very end, so
  // that leaving early stores nothing of this dialog.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    structureTree.activate(adaptor);
    dataChoice.activate(adaptor);
    closeBox.activate(adaptor);
    for (inZOLTNumberEditWidget* edit : sizeEdits()) edit->activate(adaptor);
    const int32 choice = support.getSelectedDataChoice();
    dtpZOLTObjectRef target;
    const std::vector<dtpIntPath> selected = structureTree.getSelectedNodes();
    // With no node or several nodes selected, the target stays an empty reference and the version
    // check is skipped.
    if (selected.size() == 1) {
      // The conditions run from left to right: the layer versions are checked just for choices 2
      // and 3, and the question appears only when they don't match. Button 1 is OK; any other
      // answer returns before the size range, choice and target are stored.
      if ((choice == 2 || choice == 3) && !support.checkLayerVersions(selected.front()) &&
          CAlert::ModalAlert(toPMString(translateString("0xa7b00kinZOLTUIDoc2DBVersionMismatchKey")), "OK", "Cancel",
                             "", 1, 2) != 1)
        return;
      target = dtpTreeModel::getInstance().getNode(selected.front()).objectRef;
    }
    // Takes the range as minimum and maximum width, then minimum and maximum height; swapping two
    // arguments would compile without complaint.
    dtpSaveDocToDBWidgetSupport::saveSettings().docData.setSizeRange(minWidth.getValue(), maxWidth.getValue(),
                                                                    minHeight.getValue(), maxHeight.getValue());
    dtpSaveDocToDBWidgetSupport::setSaveSettings(choice, target, closeBox.isSelected());
  }

 private:
  // Pointers to the members, so activating through the array activates the very fields that the
  // methods read by name.
  std::array<inZOLTNumberEditWidget*, 4> sizeEdits() { return {&minWidth, &maxWidth, &minHeight, &maxHeight}; }

  inZOLTStructureTreeWidget structureTree{kSaveStructureTree};
  inZOLTDropDownListWidget dataChoice{kSaveDataChoice};
  inZOLTCheckBoxWidget closeBox{kSaveCloseAfterSave};
  inZOLTNumberEditWidget minWidth{kSaveMinWidth};
  inZOLTNumberEditWidget maxWidth{kSaveMaxWidth};
  inZOLTNumberEditWidget minHeight{kSaveMinHeight};
  inZOLTNumberEditWidget maxHeight{kSaveMaxHeight};
  // Holds references to structureTree and dataChoice, so it has to stay declared after them:
  // members are constructed in this order and destroyed in reverse.
  inZOLTSaveDocToDBWidgetSupport support;
};
ZHOST_IMPLEMENTATION(inZOLTUISaveDocToDBDialogController, 0xA7B3B);

class inZOLTUISaveDocToDBDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  // The protocols have to match those in AutoDetach(). The display is brought up to date here as
  // well, since no change has been announced yet when the dialog opens.
  void AutoAttach() override {
    AttachToWidget(kSaveDataChoice, PMIID(0x637));
    AttachToWidget(kSaveStructureTree, PMIID(0x66A));
    CDialogObserver::AutoAttach();
    ObserverIPanelControlDataAdaptor adaptor(this);
    applySaveState(adaptor);
    refreshPagePlans(adaptor);
  }

  void AutoDetach() override {
    DetachFromWidget(kSaveDataChoice, PMIID(0x637));
    DetachFromWidget(kSaveStructureTree, PMIID(0x66A));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    ObserverIPanelControlDataAdaptor adaptor(this);
    // Another target in the tree can change the page plans, so they are worked out again; another
    // data choice affects just what is shown. Neither change is passed to the base class.
    if (view->GetWidgetID() == kSaveStructureTree)
      refreshPagePlans(adaptor);
    else if (view->GetWidgetID() == kSaveDataChoice)
      applySaveState(adaptor);
    else
      CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUISaveDocToDBDialogObserver, 0xA7B69);

// The page plan list: one row per page plan state of the save settings.
class inZOLTUIPagePlanStateComposite : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  // One row resource serves all nodes, so the node is ignored here and applyNodeIDToWidget() fills
  // in what differs.
  IControlView* createWidgetForNode(const NodeID&) override {
    return static_cast<IControlView*>(
        CreateObject(GetDataBase(this), RsrcSpec(LocaleSetting::GetLocale(), kSaveUIPlugIn, kViewRsrcType, kSavePlanRow),
                     PMIID(IControlView::kDefaultIID)));
  }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return kSavePlanRowType; }

  // Returns false just for a node ID of a foreign type. A row that the model no longer has is
  // logged and counts as handled, with its texts left as they were.
  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    inZOLTTextWidget page{kSavePlanRowPage};
    inZOLTTextWidget path{kSavePlanRowPath};
    inZOLTTextWidget state{kSavePlanRowState};
    page.activate(adaptor);
    path.activate(adaptor);
    state.activate(adaptor);
    const std::vector<dtpPagePlanState> states = pagePlanStates();
    const int32 row = planRowOf(id->getPath());
    if (row < 0) {
      dtpLogMessage(DTP_SRC, kLogError, "Apply node to widget - node is not in model");
      return true;
    }
    const dtpPagePlanState& plan = states[std::size_t(row)];
    // Page number 0 means that there is no number to show and gives a blank cell; 12 gives "12".
    page.setText(plan.pageNumber == 0 ? std::wstring() : std::to_wstring(plan.pageNumber), false);
    path.setText(plan.planPath, false);
    if (const char* key = planStateKey(plan.state)) state.setText(translateString(key), false);
    return true;
  }

  PMReal getIndentForNode(const NodeID&) override { return 0.0; }
  // The root has one child per state and the rows have none, which keeps the list flat as
  // planRowOf() expects.
  int32 getNumChildren(const dtpIntPath& path) override {
    return path.isRoot() ? int32(pagePlanStates().size()) : 0;
  }
  int32 getNodeType() override { return kSavePlanTreeType; }

  // Attaching and detaching share one helper, so both use the same button and protocol.
  void nodeObserverAutoAttach(IObserver* observer) override { attachToButton(observer, true); }
  void nodeObserverAutoDetach(IObserver* observer) override { attachToButton(observer, false); }

  void nodeObserverUpdate(IObserver* observer, const ClassID& change, ISubject* subject, const PMIID&,
                          void*) override {
    InterfacePtr<IControlView> view(subject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "cv");
      return;
    }
    // Other changes from the row, or the same change from another widget, are ignored.
    if (change == ClassID(0x768) && view->GetWidgetID() == kSavePlanRowChoose) choosePlan(observer);
  }

  // Runs the choice for the row whose button was pressed: from the observer to its node, from the
  // node to the list index, and from there to the plan state that the chooser may change.
  static void choosePlan(IObserver* observer) {
    InterfacePtr<ITreeNodeIDData> nodeData(observer, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
      return;
    }
    const NodeID node = nodeData->Get();
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "treeNode");
      return;
    }
    // Checked against the list as it is now, because the row on screen may be older than the last
    // refresh of the states.
    const int32 row = planRowOf(id->getPath());
    if (row < 0) {
      dtpLogMessage(DTP_SRC, kLogError, "Key is invalid %s with data size %d\n",
                    dtpIntPath::toString(id->getPath()).c_str(), int(pagePlanStates().size()));
      return;
    }
    // The structure tree and the plan list lie outside the row's own panel, so they have to be
    // looked up from the top of the widget hierarchy.
    InterfacePtr<IPanelControlData> root = rootPanelAbove(observer);
    if (!root) {
      dtpSoftwareAssert(DTP_SRC, "rootPanel");
      return;
    }
    inZOLTPanelControlDataAdaptor adaptor(*root);
    // A reference on purpose: what the chooser writes goes into the save settings without a
    // further step.
    dtpPagePlanState& plan = pagePlanStates()[std::size_t(row)];
    dtpZOLTObjectRef start;
    // A bad plan offers no useful start, so the choice begins at the object selected in the
    // structure tree, or at an empty reference unless exactly one is selected. In the other states
    // it begins at the page's present plan.
    if (plan.state == dtpPagePlanState::kStateBad) {
      inZOLTStructureTreeWidget tree{kSaveStructureTree};
      tree.activate(adaptor);
      const std::vector<dtpIntPath> selected = tree.getSelectedNodes();
      if (selected.size() == 1) start = dtpTreeModel::getInstance().getNode(selected.front()).objectRef;
    } else {
      start = dtpZOLTObjectRef::createPlannedPageObjectRef(plan.planID);
    }
    const auto& chooser = inZOLTSaveDocToDBWidgetSupport::planChooser();
    // Without an installed chooser, or when it reports no change, the row needs no redraw.
    if (!chooser || !chooser(start, plan)) return;
    inZOLTTreeViewWidget list{kSavePlanList};
    list.activate(adaptor);
    // Refreshes this one row rather than the whole list, which is enough because the chooser was
    // given just this plan.
    list.refreshNode(node);
  }

 private:
  // Gives nil when the row has no panel data or no such widget. The view is borrowed from the
  // panel and must not be released.
  static IControlView* rowControl(const IPMUnknown* row, const WidgetID& id) {
    InterfacePtr<IPanelControlData> panel(row, PMIID(IPanelControlData::kDefaultIID));
    return panel ? panel->FindWidget(id) : nil;
  }

  static void attachToButton(IObserver* observer, bool on) {
    InterfacePtr<ISubject> subject(rowControl(observer, kSavePlanRowChoose), PMIID(ISubject::kDefaultIID));
    if (on)
      subject->AttachObserver(observer, PMIID(0x602));
    else
      subject->DetachObserver(observer, PMIID(0x602));
  }

  // The panel control data of the topmost widget above the row.
  static InterfacePtr<IPanelControlData> rootPanelAbove(IPMUnknown* row) {
    // Stays nil when the row has no parent, and the query below then yields a null pointer, which
    // choosePlan() reports.
    IPMUnknown* top = nil;
    for (IPMUnknown* at = row; at;) {
      InterfacePtr<IWidgetParent> parent(at, PMIID(IWidgetParent::kDefaultIID));
      IPMUnknown* above = parent ? parent->GetParent() : nil;
      // Remembers the last parent that exists: for a row in a list in a dialog, top is first the
      // list, then the dialog, and the climb ends where no parent is left.
      if (above) top = above;
      at = above;
    }
    return InterfacePtr<IPanelControlData>(top, PMIID(IPanelControlData::kDefaultIID));
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIPagePlanStateComposite, 0xA7B92);
