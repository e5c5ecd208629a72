/*
 * Shows the diagnostic model as a tree of stages, each with three break boxes, next to a list of
 * log lines, and lets the user continue from a pending break. dtpDiagnosticDisplay::Model is the
 * shared state: the panel observer rebuilds both trees when the model reports a change, and the
 * two tree composites read the model again whenever a row is filled. User actions go the other
 * way, from break boxes, title buttons and the continue button into dtpDiagnosticDisplay.
 * AutoAttach opens the path by which model changes reach the panel, and AutoDetach closes it.
 */
#include "indesign/uiCode/panels/inZOLTUIDiagnosticPanel.h"

#include <algorithm>

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "ui/Resources.h"

namespace diagIDs = inZOLTDiagnosticIDs;

namespace {
constexpr PluginID kDiagUIPlugIn{0xA7B00};
constexpr int32 kScopeRowRsrc = 4722;
constexpr int32 kLogRowRsrc = 4723;
// From the row layout's right edge (320) to each break box's left edge.
constexpr double kBreakBoxRightOffsets[3] = {83, 53, 23};

// A control of a row or panel (no reference added), nil when there is none.
IControlView* diagFindWidget(const IPMUnknown* container, uint32 id) {
  // The panel interface is released on return, and the view comes back without a reference of its
  // own. Callers that keep an interface of it therefore query one through InterfacePtr.
  InterfacePtr<IPanelControlData> panel(container, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(WidgetID(id)) : nil;
}

// Builds a row from the view resource for the current locale, in the owner's database. No
// InterfacePtr holds the new object here, so its reference passes to the caller.
IControlView* diagCreateRow(IPMUnknown* owner, int32 rsrc) {
  return static_cast<IControlView*>(CreateObject(GetDataBase(owner),
                                                 RsrcSpec(LocaleSetting::GetLocale(), kDiagUIPlugIn, kViewRsrcType, rsrc),
                                                 PMIID(IControlView::kDefaultIID)));
}

// The row's path, or nil after the assertion "nodeID".
const inZOLTUIIntNodeID* diagNodeOf(const NodeID& node) {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id) dtpSoftwareAssert(DTP_SRC, "nodeID");
  return id;
}
}  // namespace

class inZOLTUIDiagnosticPanelControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;

  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    // The panel is kept at 207 by 50 or larger; a request for 150 by 300 becomes 207 by 300. The
    // limits compared against lie a hair below these sizes, so a value short of the minimum only
    // by rounding is not treated differently from the minimum itself.
    const double width = double(dimensions.X()) < 206.99999999 ? 207.0 : double(dimensions.X());
    const double height = double(dimensions.Y()) < 49.99999999 ? 50.0 : double(dimensions.Y());
    return PMPoint(width, height);
  }

  void Resize(const PMPoint& dimensions, bool invalidate) override {
    CIDErasablePanelView::Resize(dimensions, invalidate);
    IControlView* content = diagFindWidget(this, diagIDs::kContentAreaWidgetID);
    IControlView* button = diagFindWidget(this, diagIDs::kContinueButtonWidgetID);
    const double buttonHeight = button ? double(button->GetFrame().Height()) : 0;
    // The content area gets the full width and the height the continue button leaves over: at a
    // height of 300 with a button of 20 it becomes 280 high. Without a button it takes the whole
    // height.
    content->Resize(PMPoint(dimensions.X(), double(dimensions.Y()) - buttonHeight), invalidate);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIDiagnosticPanelControlView, 0xA7B29);

inZOLTUIDiagnosticPanelObserver::inZOLTUIDiagnosticPanelObserver(IPMUnknown* boss)
    : CObserver(boss),
      continueButton(WidgetID(diagIDs::kContinueButtonWidgetID)),
      scopeTree(WidgetID(diagIDs::kScopeTreeWidgetID)),
      logList(WidgetID(diagIDs::kLogListWidgetID)),
      titleButtons{inZOLTButtonWidget(WidgetID(diagIDs::kTitleButtonWidgetIDs[0])),
                   inZOLTButtonWidget(WidgetID(diagIDs::kTitleButtonWidgetIDs[1])),
                   inZOLTButtonWidget(WidgetID(diagIDs::kTitleButtonWidgetIDs[2]))} {
  // The subscription lasts as long as this object and is undone in the destructor. AutoAttach and
  // AutoDetach only decide whether a notification is passed on to the panel.
  modelObserver.attach(&dtpDiagnosticDisplay::Model::getInstance());
}

inZOLTUIDiagnosticPanelObserver::~inZOLTUIDiagnosticPanelObserver() {
  modelObserver.detach(&dtpDiagnosticDisplay::Model::getInstance());
}

void inZOLTUIDiagnosticPanelObserver::AutoAttach() {
  modelObserver.panelObserver = this;
  const ObserverIPanelControlDataAdaptor panel(this);
  continueButton.attachObserver(panel);
  for (inZOLTButtonWidget& button : titleButtons) button.attachObserver(panel);
  scopeTree.activate(panel);
  logList.activate(panel);
  // This comes last because it needs both trees activated. It also catches up on model changes
  // that happened while the panel was detached.
  refresh();
}

void inZOLTUIDiagnosticPanelObserver::AutoDetach() {
  // Cleared before the widgets are detached, so a model change from here on no longer starts a
  // refresh.
  modelObserver.panelObserver = nullptr;
  const ObserverIPanelControlDataAdaptor panel(this);
  continueButton.detachObserver(panel);
  for (inZOLTButtonWidget& button : titleButtons) button.detachObserver(panel);
}

void inZOLTUIDiagnosticPanelObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*) {
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "cv");
    return;
  }
  // Only the message for a control being switched on counts as a click; the others are ignored.
  if (theChange != kTrueStateMessage) return;
  const uint32 id = view->GetWidgetID().Get();
  if (id == diagIDs::kContinueButtonWidgetID) {
    dtpDiagnosticDisplay::resume();
    return;
  }
  // The position of the widget ID in the array is the column number handed to the model, so the
  // order of the IDs must match the model's columns.
  for (int column = 0; column < 3; ++column)
    if (id == diagIDs::kTitleButtonWidgetIDs[column]) dtpDiagnosticDisplay::titleClick(column);
}

// Rebuilds both trees from the model instead of tracking single changes, so it can be called at
// any time after the trees are activated.
void inZOLTUIDiagnosticPanelObserver::refresh() {
  const dtpDiagnosticDisplay::Model& model = dtpDiagnosticDisplay::Model::getInstance();
  // The root has to be changed first, since the stage shown next must be found in the rebuilt
  // tree.
  scopeTree.changeRoot(true);
  // The current stage is brought up only while a break is pending and the model still has that
  // path. In every other case the tree ends up without a selection.
  if (!model.nodes.empty() && model.hasNode(model.currentPath) && model.breakPending)
    scopeTree.showObject(model.currentPath.indices, false, true);
  else
    scopeTree.deselectAll(true);
  continueButton.setEnabled(model.breakPending);
  logList.changeRoot(true);
  // Rows count from zero, so with 12 lines the newest is row 11. An empty log is left out because
  // its last index would be -1.
  if (const auto lines = int32(model.logLines.size()); lines > 0) logList.showObject({lines - 1}, false, false);
}

// Drops a notification if the panel is detached, if it comes from another subject, or if the
// observer is disabled.
void inZOLTUIDiagnosticPanelObserver::ModelObserverAdaptor::update(Subject* subject) {
  if (panelObserver && subject == &dtpDiagnosticDisplay::Model::getInstance() && panelObserver->IsEnabled())
    panelObserver->refresh();
}
ZHOST_IMPLEMENTATION(inZOLTUIDiagnosticPanelObserver, 0xA7B28);

// Supplies the rows of the stage tree. Texts, break flags and child counts come from the model on
// each call, so the composite keeps no state of its own that could go stale.
class inZOLTUIDiagnosticCompositeTree : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  IControlView* createWidgetForNode(const NodeID&) override { return diagCreateRow(this, kScopeRowRsrc); }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(diagIDs::kScopeTreeWidgetID); }

  // Fills a row and then lays it out. A node of another type fails, but a path the model does not
  // have is only logged: the layout below still runs and the row counts as handled.
  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = diagNodeOf(node);
    if (!id) return false;
    dtpDiagnosticDisplay::Model& model = dtpDiagnosticDisplay::Model::getInstance();
    if (!model.hasNode(id->getPath())) {
      dtpLogMessage(DTP_SRC, kLogError, "Apply node to widget - node is not in model");
    } else {
      const dtpDiagnosticDisplay::NodeValue& value = model.getNode(id->getPath());
      InterfacePtr<ITextControlData> text(diagFindWidget(widget, diagIDs::kScopeTextWidgetID),
                                          PMIID(ITextControlData::kDefaultIID));
      if (text) text->SetString(toPMString(value.text), true, false);
      // The order enter, message, exit must agree with the box IDs and with the column numbers
      // nodeObserverUpdate passes to setBreak.
      const bool flags[3] = {value.breakOnEnter, value.breakOnMessage, value.breakOnExit};
      for (int column = 0; column < 3; ++column) {
        InterfacePtr<ITriStateControlData> box(diagFindWidget(widget, diagIDs::kBreakBoxWidgetIDs[column]),
                                               PMIID(ITriStateControlData::kDefaultIID));
        // The final false sets the box without notifying observers. Otherwise filling a row would
        // arrive in nodeObserverUpdate like a click and write the flag back to the model.
        if (box)
          box->SetState(flags[column] ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true,
                        false);
      }
    }
    IControlView* expander = diagFindWidget(widget, diagIDs::kExpanderWidgetID);
    if (expander) {
      showExpander(node, id->getPath(), widget, expander);
      const double left = double(getIndentForNode(node));
      expander->MoveTo(PMPoint(left, double(expander->GetFrame().Top())), true);
      if (IControlView* text = diagFindWidget(widget, diagIDs::kScopeTextWidgetID)) {
        PMRect textFrame = text->GetFrame();
        // Only the left edge moves, to where the expander ends, so the text of deeper stages
        // becomes narrower and keeps its right edge.
        textFrame.Left(expander->GetFrame().Right());
        text->SetFrame(textFrame, true);
      }
    }
    // The break boxes keep their distance from the tree's right edge, under the column title buttons.
    const PMRect row = widget->GetFrame();
    // Each box is placed by its distance from the right edge: a row 320 wide puts them at 237, 267
    // and 297, and one 400 wide at 317, 347 and 377.
    for (int column = 0; column < 3; ++column)
      if (IControlView* box = diagFindWidget(widget, diagIDs::kBreakBoxWidgetIDs[column]))
        box->MoveTo(PMPoint(double(row.Width()) - kBreakBoxRightOffsets[column], double(box->GetFrame().Top())), true);
    return true;
  }

  // The indent is 10 for each level of the path, so {2} gives 10 and {2, 0, 1} gives 30. A node of
  // another type gets the indent of a top-level stage.
  PMReal getIndentForNode(const NodeID& node) override {
    const inZOLTUIIntNodeID* id = diagNodeOf(node);
    return id ? 10.0 * double(id->getPath().size()) : 10.0;
  }

  int32 getNumChildren(const dtpIntPath& path) override {
    return dtpDiagnosticDisplay::Model::getInstance().getNumChildren(path);
  }
  int32 getNodeType() override { return diagIDs::kScopeTreeType; }

  void nodeObserverAutoAttach(IObserver* observer) override { attachBoxes(observer, true); }
  void nodeObserverAutoDetach(IObserver* observer) override { attachBoxes(observer, false); }

  // Passes a click on a break box to the model. The box only tells the column; the stage comes
  // from the node ID stored beside the row's observer.
  void nodeObserverUpdate(IObserver* observer, const ClassID&, ISubject* subject, const PMIID&, void*) override {
    InterfacePtr<IControlView> changed(subject, PMIID(IControlView::kDefaultIID));
    if (!changed) {
      dtpSoftwareAssert(DTP_SRC, "cv");
      return;
    }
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
    for (int column = 0; column < 3; ++column) {
      // Widgets other than the three boxes match no column and change nothing.
      if (changed->GetWidgetID() != WidgetID(diagIDs::kBreakBoxWidgetIDs[column])) continue;
      InterfacePtr<ITriStateControlData> box(changed, PMIID(ITriStateControlData::kDefaultIID));
      // The box's present state is stored, not a toggle of the model's flag. A box without the
      // tri-state interface counts as not set.
      dtpDiagnosticDisplay::setBreak(column, id->getPath(), box && box->IsSelected());
    }
  }

 private:
  // The expander shows only on stages with children, open while the node is expanded.
  void showExpander(const NodeID& node, const dtpIntPath& path, IControlView* row, IControlView* expander) {
    if (getNumChildren(path) <= 0) {
      expander->Hide();
      return;
    }
    expander->Show(true);
    InterfacePtr<IWidgetParent> parent(row, PMIID(IWidgetParent::kDefaultIID));
    // The tree is found by searching upward from the row through its parents. If there is none,
    // the expander is drawn closed.
    InterfacePtr<ITreeViewMgr> tree(
        parent ? static_cast<ITreeViewMgr*>(parent->QueryParentFor(PMIID(ITreeViewMgr::kDefaultIID))) : nil);
    InterfacePtr<IBooleanControlData> open(expander, PMIID(IBooleanControlData::kDefaultIID));
    // Like the boxes, the expander is set without notifying, so showing the state is not taken for
    // a click that opens or closes the node.
    if (tree && tree->IsNodeExpanded(node))
      open->Select(true, false);
    else
      open->Deselect(true, false);
  }

  // Attaching and detaching share this one routine so that both use the same protocol and the same
  // boxes; a difference between them would leave observers behind on the row.
  static void attachBoxes(IObserver* observer, bool on) {
    const PMIID protocol(ITriStateControlData::kDefaultIID);
    for (uint32 boxID : diagIDs::kBreakBoxWidgetIDs) {
      InterfacePtr<ISubject> subject(diagFindWidget(observer, boxID), PMIID(ISubject::kDefaultIID));
      if (on)
        subject->AttachObserver(observer, protocol);
      else
        subject->DetachObserver(observer, protocol);
    }
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIDiagnosticCompositeTree, 0xA7B2A);

// Supplies the log as a flat list: the root has one child for each line, and a line has no
// children.
class inZOLTUIDiagnosticDisplayCompositeLog : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  IControlView* createWidgetForNode(const NodeID&) override { return diagCreateRow(this, kLogRowRsrc); }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(diagIDs::kLogListWidgetID); }

  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = diagNodeOf(node);
    if (!id) return false;
    const auto& lines = dtpDiagnosticDisplay::Model::getInstance().logLines;
    const dtpIntPath& path = id->getPath();
    // The index is checked against the log as it is now, since a row may be filled after the log
    // has changed. With three lines, {2} is the last one accepted; {3} is logged as an error and
    // the row keeps its old text.
    if (path.size() == 1 && path[0] >= 0 && std::size_t(path[0]) < lines.size()) {
      InterfacePtr<ITextControlData> text(diagFindWidget(widget, diagIDs::kLogTextWidgetID),
                                          PMIID(ITextControlData::kDefaultIID));
      if (text) text->SetString(toPMString(lines[std::size_t(path[0])]), true, false);
    } else {
      dtpLogMessage(DTP_SRC, kLogError, "Apply node to widget - node is not in model");
    }
    return true;
  }

  PMReal getIndentForNode(const NodeID&) override { return 0.0; }
  int32 getNumChildren(const dtpIntPath& path) override {
    return path.isRoot() ? int32(dtpDiagnosticDisplay::Model::getInstance().logLines.size()) : 0;
  }
  int32 getNodeType() override { return diagIDs::kLogListType; }
  // Log rows are only given text to display, so there is no control in them to observe.
  void nodeObserverAutoAttach(IObserver*) override {}
  void nodeObserverAutoDetach(IObserver*) override {}
  void nodeObserverUpdate(IObserver*, const ClassID&, ISubject*, const PMIID&, void*) override {}
};
ZHOST_IMPLEMENTATION(inZOLTUIDiagnosticDisplayCompositeLog, 0xA7B2B);
