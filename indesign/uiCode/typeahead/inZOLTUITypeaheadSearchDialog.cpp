/*
 * Searches when the text or a class box changes, and lets the user pick one match and one of its
 * paths. The controller, the observer and the two tree managers meet in the single
 * dtpTypeAheadSearchState: the observer has it search, and the managers fill their rows from it. A
 * list in the state therefore has to change before its tree is rebuilt with changeRoot.
 * InitializeDialogFields empties the state, the observer refills it, and ApplyDialogFields leaves
 * the picked match and path there for the caller.
 */
#include "inZOLTUITypeaheadSearchDialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "inZOLTHostGlue.h"
#include "inZOLTTypeaheadIDs.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "ui/Resources.h"
#include "ui/Splitters.h"

using namespace inZOLTTypeaheadIDs;

namespace {
constexpr PluginID kTypeaheadPlugIn{0xA7B00};
// The protocols the observer listens on, by kind of widget. AutoAttach and AutoDetach must name
// the same one for a widget. The second text protocol is not attached here; Update accepts a text
// change under either.
constexpr PMIID kTypeaheadTextProtocol{0x603};
constexpr PMIID kTypeaheadOtherTextProtocol{0x6AE};
constexpr PMIID kTypeaheadBoxProtocol{0x62B};
constexpr PMIID kTypeaheadTreeProtocol{0x66A};

// In the order the request takes their flags.
const WidgetID kTypeaheadObjectBoxes[] = {kClassProduct, kClassAsset, kClassClassification, kClassEntity,
                                          kClassPublishing};
// Must keep the length of the object list: runSearch loops over pointers to both arrays in one
// braced list, which compiles only for equal array types, and its flag array holds exactly 5 + 5
// entries. A reordered entry would silently set a different field of the request.
const WidgetID kTypeaheadAttributeBoxes[] = {kClassAttributeGroup, kClassAttribute, kClassReference,
                                             kClassTableType, kClassCommercial};

dtpTypeAheadSearchState& typeaheadState() { return dtpTypeAheadSearchState::getInstance(); }

// The paths of the selected rows; false (asserted) at a node that is not ours.
bool typeaheadSelectedRows(const inZOLTTreeViewWidget& tree, std::vector<dtpIntPath>& rows) {
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  return inZOLTUIIntNodeID::appendPaths(nodes, rows);
}

// The index of the one selected row of a flat list: -1 for none, several or
// a deeper row, -2 for a node that is not ours.
int32 typeaheadSelectedIndex(const inZOLTTreeViewWidget& tree) {
  std::vector<dtpIntPath> rows;
  // -2 is kept apart from -1 because ApplyDialogFields gives up on a foreign node but goes on to
  // the path when merely no single row is selected. One selected row [4] answers 4; [4, 0] or two
  // rows answer -1.
  if (!typeaheadSelectedRows(tree, rows)) return -2;
  if (rows.size() != 1 || rows.front().size() != 1) return -1;
  return rows.front()[0];
}

// Builds a row from the view resource of the current locale, in the database of the tree part that
// asks. A failed creation is asserted and comes back as null, which createWidgetForNode passes on.
IControlView* createTypeaheadRow(IPMUnknown* part, int32 rsrc) {
  IControlView* row = static_cast<IControlView*>(
      CreateObject(GetDataBase(part), RsrcSpec(LocaleSetting::GetLocale(), kTypeaheadPlugIn, kViewRsrcType, rsrc),
                   PMIID(IControlView::kDefaultIID)));
  if (!row) dtpSoftwareAssert(DTP_SRC, "retval");
  return row;
}

// The index of a row node of a flat list, -1 (asserted when not ours) otherwise.
int32 typeaheadRowIndex(const NodeID& node) {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return -1;
  }
  // A node of ours whose path is not one step long gives -1 as well, but without the assertion.
  return id->getPath().size() == 1 ? id->getPath()[0] : -1;
}

}  // namespace

// The parts of a flat list that all our lists share.
class inZOLTUITypeaheadFlatList : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;
  PMReal getIndentForNode(const NodeID&) override { return 0.0; }
  void nodeObserverAutoAttach(IObserver*) override {}
  void nodeObserverAutoDetach(IObserver*) override {}
  void nodeObserverUpdate(IObserver*, const ClassID&, ISubject*, const PMIID&, void*) override {}
};
// One row per match of the state.
class inZOLTUITypeaheadSearchResultTreeViewWidgetMgr : public inZOLTUITypeaheadFlatList {
 public:
  using inZOLTUITypeaheadFlatList::inZOLTUITypeaheadFlatList;
  IControlView* createWidgetForNode(const NodeID&) override { return createTypeaheadRow(this, kMatchRow); }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kMatchRow); }
  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    // Only one-step paths name a match: [2] is matches[2]. The index is valid as long as the tree
    // is rebuilt after each change of matches, as InitializeDialogFields and runSearch do.
    if (!id || id->getPath().size() != 1) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32 index = id->getPath()[0];
    const std::vector<dtpTypeAheadMatch>& matches = typeaheadState().matches;
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    inZOLTObjectIconWidget icon{kMatchRowIcon};
    inZOLTTextWidget text{kMatchRowText};
    icon.activate(adaptor);
    text.activate(adaptor);
    icon.setIconName(dtpTypeAheadSearchState::getIconName(matches[std::size_t(index)]));
    text.setText(dtpTypeAheadSearchState::getRowText(matches[std::size_t(index)]), false);
    return true;
  }
  int32 getNumChildren(const dtpIntPath& path) override { return typeaheadState().getNumChildren(path); }
  int32 getNodeType() override { return kMatchTreeType; }
};

// One row per path of the chosen match.
class inZOLTUITypeaheadSearchPathTreeViewWidgetMgr : public inZOLTUITypeaheadFlatList {
 public:
  using inZOLTUITypeaheadFlatList::inZOLTUITypeaheadFlatList;
  IControlView* createWidgetForNode(const NodeID&) override { return createTypeaheadRow(this, kPathRow); }
  WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kPathRow); }
  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    if (!inZOLTUIIntNodeID::of(node)) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32 index = typeaheadRowIndex(node);
    const auto& paths = typeaheadState().paths;
    // Foreign nodes are sorted out above, so a negative index means a node of ours that is no
    // single row; it counts as handled and its widget stays as it is.
    if (index < 0) return true;
    // The objects above the match; the match itself is the last one.
    const std::vector<dtpObjectDetail>& path = paths[std::size_t(index)];
    // For the names Root, Folder and Item the text is Root/Folder; a path holding just the match
    // gives an empty text. Testing at + 1 against the size, not at against size - 1, keeps an
    // empty path from wrapping the unsigned subtraction.
    std::wstring shown;
    for (std::size_t at = 0; at + 1 < path.size(); ++at) {
      if (at > 0) shown += L"/";
      shown += path[at].name;
    }
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    inZOLTTextWidget text{kPathRowText};
    text.activate(adaptor);
    text.setText(shown, false);
    return true;
  }
  int32 getNumChildren(const dtpIntPath& path) override {
    // Answering 0 for the rows themselves is what keeps the list flat.
    return path.isRoot() ? int32(typeaheadState().paths.size()) : 0;
  }
  int32 getNodeType() override { return kPathTreeType; }
};

// ---- the controller ----

void inZOLTUITypeaheadSearchDialogController::InitializeDialogFields(IActiveContext* context) {
  CDialogController::InitializeDialogFields(context);
  dtpTypeAheadSearchState& state = typeaheadState();
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTTextWidget searchText{kSearchText};
  inZOLTTreeViewWidget matchTree{kMatchTree};
  inZOLTTreeViewWidget pathTree{kPathTree};
  inZOLTCheckBoxWidget showPathsBox{kShowPaths};
  inZOLTButtonWidget ok{kOKButtonWidgetID};
  for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&searchText, &matchTree, &pathTree, &showPathsBox, &ok})
    widget->activate(adaptor);

  // Without a configured limit the class boxes start in state 0; with one they keep the state they
  // have. A box left selected in the hidden group does no harm to the request, as runSearch counts
  // a box only when it is visible.
  const bool noLimit = dtpLog::getInstance().getDynamicConfig("typeaheadSearchLimit").empty();
  for (const WidgetID& id : kTypeaheadObjectBoxes) {
    inZOLTCheckBoxWidget box{id};
    box.activate(adaptor);
    box.setVisible(!state.attributeSearch);
    if (noLimit) box.setState(0, false);
  }
  for (const WidgetID& id : kTypeaheadAttributeBoxes) {
    inZOLTCheckBoxWidget box{id};
    box.activate(adaptor);
    box.setVisible(state.attributeSearch);
    if (noLimit) box.setState(0, false);
  }

  // Values from an earlier use of the dialog would otherwise survive in the shared state, since
  // ApplyDialogFields overwrites the match and the path only when it has one to take. Each list is
  // emptied before its changeRoot because the tree managers take the row count from the state.
  state.selectedMatch = dtpTypeAheadMatch();
  searchText.setText(std::wstring(), false);
  state.matches.clear();
  matchTree.changeRoot(false);
  state.paths.clear();
  state.chosenPath.clear();
  pathTree.changeRoot(false);
  // The list has to agree with the check box from the start, as the observer adjusts the
  // visibility only when the box changes later.
  pathTree.setVisible(showPathsBox.isSelected());
  ok.setEnabled(false);

  // An object search is about where the object stands, so there the path
  // list takes what the dialog grows by; an attribute search gives it to the matches.
  inZOLTWidget splitter{kSplitter};
  splitter.activate(adaptor);
  InterfacePtr<ISplitterControlData> splitterData(splitter.getControlView(), PMIID(ISplitterControlData::kDefaultIID));
  // The splitter comes last, so its absence costs the resize behaviour but leaves the fields
  // prepared.
  if (!splitterData) {
    dtpSoftwareAssert(DTP_SRC, "splitterControlData");
    return;
  }
  const ISplitterControlData::SplitterState wanted =
      state.attributeSearch ? ISplitterControlData::kSecondPaneFixed : ISplitterControlData::kFirstPaneFixed;
  if (splitterData->GetSplitterState() != wanted) splitterData->SetSplitterState(wanted);
}

void inZOLTUITypeaheadSearchDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  dtpTypeAheadSearchState& state = typeaheadState();
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTTreeViewWidget matchTree{kMatchTree};
  inZOLTTreeViewWidget pathTree{kPathTree};
  matchTree.activate(adaptor);
  pathTree.activate(adaptor);
  // A lone match needs no click: it is taken whatever the tree has selected. Among several, the
  // one selected row decides, and without one selectedMatch stays as it was.
  if (state.matches.size() == 1) {
    state.selectedMatch = state.matches.front();
  } else {
    const int32 index = typeaheadSelectedIndex(matchTree);
    if (index == -2) return;
    if (index >= 0) state.selectedMatch = state.matches[std::size_t(index)];
  }
  // The path is optional: without exactly one selected row chosenPath is left alone.
  const int32 pathIndex = typeaheadSelectedIndex(pathTree);
  if (pathIndex >= 0) state.chosenPath = state.paths[std::size_t(pathIndex)];
}

void inZOLTUITypeaheadSearchDialogControlView::Resize(const PMPoint& dimensions, bool invalidate) {
  // The qualified call goes straight to DVHostedWidgetView, so a Resize that CIDErasablePanelView
  // may define itself does not run for this panel.
  DVHostedWidgetView::Resize(dimensions, invalidate);
}

// ---- the observer ----

void inZOLTUITypeaheadSearchDialogObserver::AutoAttach() {
  AttachToWidget(kSearchText, kTypeaheadTextProtocol);
  for (const WidgetID& id : kTypeaheadObjectBoxes) AttachToWidget(id, kTypeaheadBoxProtocol);
  for (const WidgetID& id : kTypeaheadAttributeBoxes) AttachToWidget(id, kTypeaheadBoxProtocol);
  AttachToWidget(kMatchTree, kTypeaheadTreeProtocol);
  // Sets the button once before any change arrives, so that it fits the selection the dialog
  // starts with.
  updateConfirmButton();
  AttachToWidget(kShowPaths, kTypeaheadBoxProtocol);
  AttachToWidget(kPathTree, kTypeaheadTreeProtocol);
  CDialogObserver::AutoAttach();
}

void inZOLTUITypeaheadSearchDialogObserver::AutoDetach() {
  // Mirrors AutoAttach widget by widget; one added there needs its line here too.
  DetachFromWidget(kSearchText, kTypeaheadTextProtocol);
  for (const WidgetID& id : kTypeaheadObjectBoxes) DetachFromWidget(id, kTypeaheadBoxProtocol);
  for (const WidgetID& id : kTypeaheadAttributeBoxes) DetachFromWidget(id, kTypeaheadBoxProtocol);
  DetachFromWidget(kMatchTree, kTypeaheadTreeProtocol);
  DetachFromWidget(kShowPaths, kTypeaheadBoxProtocol);
  DetachFromWidget(kPathTree, kTypeaheadTreeProtocol);
  CDialogObserver::AutoDetach();
}

void inZOLTUITypeaheadSearchDialogObserver::Update(const ClassID& theChange, ISubject* theSubject,
                                                   const PMIID& protocol, void* changedBy) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "searchWidget", "Enter Update\n");
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  const WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
  const auto isClassBox = [&id] {
    for (const WidgetID& box : kTypeaheadObjectBoxes)
      if (box == id) return true;
    for (const WidgetID& box : kTypeaheadAttributeBoxes)
      if (box == id) return true;
    return false;
  };
  // A class box starts a search whatever change it reports, while the text field must report
  // kTextChangeStateMessage under one of the text protocols. Changes handled in these branches do
  // not reach CDialogObserver; the rest do, including those of a subject without a view.
  if (view && isClassBox()) {
    runSearch();
  } else if (view && id == kSearchText &&
             (protocol == kTypeaheadTextProtocol || protocol == kTypeaheadOtherTextProtocol) &&
             theChange == kTextChangeStateMessage) {
    runSearch();
  } else if (view && id == kMatchTree) {
    updateConfirmButton();
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTWidget pathTree{kPathTree};
    pathTree.activate(adaptor);
    // The paths follow the selected match only while they are shown; a hidden list is filled when
    // its box is switched on.
    if (pathTree.isVisible()) showPaths(true);
  } else if (view && id == kShowPaths) {
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTCheckBoxWidget box{kShowPaths};
    inZOLTTreeViewWidget pathTree{kPathTree};
    box.activate(adaptor);
    pathTree.activate(adaptor);
    const bool on = box.isSelected();
    // Fills the state before the list becomes visible. The tree is rebuilt once more below, after
    // the dialog has its new size.
    showPaths(on);
    if (pathTree.isVisible() != on) {
      pathTree.setVisible(on);
      adjustDialogToShowPaths(on);
      pathTree.changeRoot(true);
      pathTree.deselectAll(true);
    }
  } else {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }
}

// Hiding the paths gives their room back; showing them again makes room
// only when the paths pane was left too small to show any.
void inZOLTUITypeaheadSearchDialogObserver::adjustDialogToShowPaths(bool show) {
  InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "dialogController");
    return;
  }
  ObserverIPanelControlDataAdaptor adaptor(this);
  inZOLTWidget splitter{kSplitter};
  inZOLTWidget pathTree{kPathTree};
  inZOLTWidget pane{kPathsPane};
  for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&splitter, &pathTree, &pane})
    widget->activate(adaptor);
  InterfacePtr<ISplitterControlData> data(splitter.getControlView(), PMIID(ISplitterControlData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "splitterControlData");
    return;
  }
  // Read before the resize, which can move the splitter, and put back afterwards, so that the
  // matches keep their room and the change falls to the paths pane.
  const int32 position = data->GetSplitterPosition();
  // The outer panel is the dialog's own, so that the dialog grows and shrinks.
  InterfacePtr<IControlView> self(this, PMIID(IControlView::kDefaultIID));
  InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
  // The observer may sit on the outer panel itself or on a panel that contains it, hence the two
  // ways to find it.
  IControlView* outerView = self && self->GetWidgetID() == kOuterPanel ? self.get()
                            : panel                                  ? panel->FindWidget(kOuterPanel)
                                                                     : nil;
  const auto whole = [](double value) { return std::lround(value); };
  const PMRect frame = outerView->GetFrame();
  long bottom = whole(frame.Bottom());
  // Edges are rounded one by one, then subtracted: a path list from 300.4 to 499.6 gives 500 -
  // 300, so the dialog loses 200. Showing adds 205 when the pane is at most 25 high; from 26 on
  // the method ends with nothing changed.
  if (!show) {
    bottom -= whole(pathTree.getBottom()) - whole(pathTree.getTop());
  } else if (whole(pane.getBottom()) - whole(pane.getTop()) <= 20 + 5) {
    bottom += 200 + 5;
  } else {
    return;
  }
  // Only the height changes, and the maximum keeps it from falling below 0.
  outerView->Resize(PMPoint(frame.Width(), std::max(0.0, double(bottom) - double(frame.Top()))), true);
  InterfacePtr<ISplitterController> layout(splitter.getControlView(), PMIID(ISplitterController::kDefaultIID));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "splitterController");
    return;
  }
  data->SetSplitterPosition(position, true, false);
  layout->LayoutPanes();
}

void inZOLTUITypeaheadSearchDialogObserver::runSearch() {
  dtpTypeAheadSearchState& state = typeaheadState();
  ObserverIPanelControlDataAdaptor adaptor(this);
  inZOLTTextWidget searchText{kSearchText};
  searchText.activate(adaptor);
  // Filled in the order of the two box lists: 0 to 4 are the object classes, 5 to 9 the attribute
  // classes, and the request reads them by these fixed indexes. In an attribute search the object
  // boxes are hidden, so 0 to 4 are false whatever their state.
  bool flags[10] = {};
  int32 at = 0;
  for (const auto* boxes : {&kTypeaheadObjectBoxes, &kTypeaheadAttributeBoxes})
    for (const WidgetID& id : *boxes) {
      inZOLTCheckBoxWidget box{id};
      box.activate(adaptor);
      flags[at++] = box.isVisible() && box.isSelected();
    }
  dtpTypeAheadRequest request;
  request.searchString = searchText.getText();
  request.product = flags[0];
  request.asset = flags[1];
  request.classification = flags[2];
  request.entity = flags[3];
  request.publishing = flags[4];
  request.attributeGroup = flags[5];
  request.attribute = flags[6];
  request.reference = flags[7];
  request.tableType = flags[8];
  request.commercial = flags[9];
  state.runSearch(request);
  // The paths belong to a match that is no longer chosen.
  state.paths.clear();
  inZOLTTreeViewWidget matchTree{kMatchTree};
  inZOLTTreeViewWidget pathTree{kPathTree};
  matchTree.activate(adaptor);
  pathTree.activate(adaptor);
  matchTree.changeRoot(true);
  // Row 2 of the new list can be another match than row 2 of the old one, so a selection kept
  // across the search would mean the wrong entry.
  matchTree.deselectAll(true);
  pathTree.changeRoot(true);
  pathTree.deselectAll(true);
  // Comes last because it counts the rows still selected after the trees were reset.
  updateConfirmButton();
}

void inZOLTUITypeaheadSearchDialogObserver::updateConfirmButton() {
  ObserverIPanelControlDataAdaptor adaptor(this);
  inZOLTTreeViewWidget matchTree{kMatchTree};
  inZOLTButtonWidget ok{kOKButtonWidgetID};
  matchTree.activate(adaptor);
  ok.activate(adaptor);
  NodeIDList nodes;
  matchTree.getSelectedNodes(nodes);
  ok.setEnabled(typeaheadState().canConfirm(nodes.size()));
}

void inZOLTUITypeaheadSearchDialogObserver::showPaths(bool on) {
  ObserverIPanelControlDataAdaptor adaptor(this);
  inZOLTTreeViewWidget matchTree{kMatchTree};
  inZOLTTreeViewWidget pathTree{kPathTree};
  matchTree.activate(adaptor);
  pathTree.activate(adaptor);
  std::vector<dtpIntPath> rows;
  // One foreign node voids the whole selection: the state is then asked with no rows at all
  // instead of some of them.
  if (!typeaheadSelectedRows(matchTree, rows)) rows.clear();
  typeaheadState().showPaths(on, rows);
  pathTree.changeRoot(true);
  pathTree.deselectAll(true);
}

// These are implementation numbers, a separate use from widget numbers: 0xA7B98 here and the
// widget kResultStatus share a value without meaning the same thing.
ZHOST_IMPLEMENTATION(inZOLTUITypeaheadSearchDialogController, 0xA7B98);
ZHOST_IMPLEMENTATION(inZOLTUITypeaheadSearchDialogControlView, 0xA7B03);
ZHOST_IMPLEMENTATION(inZOLTUITypeaheadSearchDialogObserver, 0xA7B99);
ZHOST_IMPLEMENTATION(inZOLTUITypeaheadSearchResultTreeViewWidgetMgr, 0xA7B9C);
ZHOST_IMPLEMENTATION(inZOLTUITypeaheadSearchPathTreeViewWidgetMgr, 0xA7B9E);
