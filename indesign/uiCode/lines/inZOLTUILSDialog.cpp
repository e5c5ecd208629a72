// The line-style dialog and its rows, and the new-line-style dialog: both
// edit one working copy of the front document's line styles; only OK of the
// line-style dialog stores it in the document.
#include <algorithm>

#include "IPageItems.h"
#include "IinZOLTLogicDocCmd.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTLineStyleIDs.h"
#include "inZOLTUILSDialogController.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"
#include "ui/StrokeTypes.h"
#include "ui/TreeView.h"

using namespace inZOLTLineStyleIDs;

// Static so that the list controller, both dialogs' observers and controllers and the rows work on
// the same object. It is loaded afresh each time the list dialog fills its fields, which is how
// edits that were not confirmed with OK disappear.
dtpLineStyleMap inZOLTUILSDialogController::sWorkingLineStyles;
// Read once when the dialog opens and then used for the colour lists of the rows and of the
// new-style dialog.
std::vector<std::wstring> inZOLTUILSDialogController::sSwatchNames;

namespace {
// The row edits by their number field (WT 0, LI 1, RI 2, AI 3, BI 4, Ct 5, Gt 6).
constexpr std::pair<WidgetID, int> kLineRowNumbers[] = {{kRowTint, 5}, {kRowWeight, 0}, {kRowGapTint, 6}, {kRowLI, 1},
                                                        {kRowAI, 3},   {kRowRI, 2},     {kRowBI, 4}};
// The number is the string field passed to getStringValue and set: 1 for the colour and 2 for the
// gap colour. Field 0 is the style's name, which a row shows but does not edit.
constexpr std::pair<WidgetID, int> kLineRowColours[] = {{kRowColour, 1}, {kRowGapColour, 2}};

dtpLineStyleMap& workingLineStyles() { return inZOLTUILSDialogController::sWorkingLineStyles; }

// The style a row path stands for, -1 when none.
int32 lineStyleOf(const NodeID& node) {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id) return -1;
  const dtpIntPath& path = id->getPath();
  // A row is a direct child of the root, and its number is the style's place in the sorted working
  // copy. With four styles [3] is the last valid path; [4], the root and deeper paths give -1.
  if (path.size() != 1 || path[0] < 0 || std::size_t(path[0]) >= workingLineStyles().styles.size()) return -1;
  return path[0];
}

void rebuildLineStyleList(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTTreeViewWidget list{kStyleList};
  list.activate(adaptor);
  list.changeRoot(true);
}

// Asks the list for its present selection instead of relying on the change that was reported, so
// it can also be called after a rebuild, when the selection may be gone.
void enableDeleteForSelection(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTTreeViewWidget list{kStyleList};
  inZOLTButtonWidget remove{kDeleteStyles};
  list.activate(adaptor);
  remove.activate(adaptor);
  NodeIDList selected;
  list.getSelectedNodes(selected);
  remove.setEnabled(!selected.empty());
}

InterfacePtr<IStrokeTypeUIUtils> lineStrokeTypeUtils() {
  // QueryUtils returns a pointer that already carries a reference. The one-argument InterfacePtr
  // takes that reference over and releases it, so no further release is needed. Callers test the
  // result for nil.
  return InterfacePtr<IStrokeTypeUIUtils>(
      static_cast<IStrokeTypeUIUtils*>(UtilsBoss::QueryUtils(PMIID(IStrokeTypeUIUtils::kDefaultIID))));
}

void fillSwatchChoice(inZOLTDropDownListWidget& choice) {
  // Lists are reused along with their rows, so old names are removed first and each swatch appears
  // once.
  choice.clear();
  for (const std::wstring& name : inZOLTUILSDialogController::sSwatchNames) choice.addString(name);
}

// Shows the style at that position in a row; a position outside the table leaves the row as it is.
// Set while a row is filled: its widgets then report the filling, which, taken
// for edits, stored empty colours into the styles.
bool lineStyleRowFilling = false;

void fillLineStyleRow(const inZOLTPanelControlDataAdaptor& adaptor, int32 at) {
  // Leaves before the flag is set, so the flag cannot stay on after a row without a style.
  if (at < 0) return;
  // From here to the end of the filling, the row observer's Update returns at once. Setting the
  // first colour list would otherwise be reported while the later fields still hold the values of
  // the row's former style.
  lineStyleRowFilling = true;
  const dtpLineStyleMap::LineStyle& style = workingLineStyles().styles[std::size_t(at)];
  inZOLTTextWidget name{kRowName};
  name.activate(adaptor);
  name.setText(style.getStringValue(0), false);
  for (const auto& [id, field] : kLineRowColours) {
    inZOLTDropDownListWidget choice{id};
    choice.activate(adaptor);
    fillSwatchChoice(choice);
    const std::wstring chosen = style.getStringValue(field);
    // A style without a colour must clear the selection, or a recycled row would keep the colour
    // of the style it showed before.
    if (chosen.empty())
      choice.clearSelection(false);
    else
      choice.select(chosen, false);
  }
  for (const auto& [id, field] : kLineRowNumbers) {
    // The table's second number is the style's numeric field, so tint is read from field 5 and
    // weight from field 0. Update writes through the same table, which keeps reading and storing
    // in step.
    inZOLTNumberEditWidget edit{id};
    edit.activate(adaptor);
    edit.setValue(style.getNumericValue(field), false);
  }
  // The host fills this list itself. Each Init needs its Release, which the row observer makes in
  // AutoDetach.
  if (InterfacePtr<IStrokeTypeUIUtils> strokeTypes = lineStrokeTypeUtils())
    strokeTypes->InitStrokeTypeList(adaptor.getPanelControlData(), kRowStrokeType, ClassID(style.getLineType(false)));
  lineStyleRowFilling = false;
}
}  // namespace

void inZOLTUILSDialogController::loadSwatchNames() { sSwatchNames = inZOLTUIUtils::activeSwatchNames(); }

// Loaded styles win: one with a known name replaces the working style of that name, and the others
// are added in name order.
void inZOLTUILSDialogController::addLineStyles(const dtpLineStyleMap::Styles& styles) {
  sWorkingLineStyles.mergeStyles(styles);
}

int32 inZOLTUILSDialogController::getListRowWidgetID() { return kLineStyleRow; }
int32 inZOLTUILSDialogController::getListRowCount() { return int32(sWorkingLineStyles.styles.size()); }
// A recycled row shows its new style too.
bool inZOLTUILSDialogController::applyListRowToWidget(const NodeID& node, IControlView* widget, int32) {
  // A node that names no style gives -1, which leaves the row unfilled; the row is still reported
  // as handled.
  IControlViewIPanelControlDataAdaptor adaptor(widget);
  fillLineStyleRow(adaptor, lineStyleOf(node));
  return true;
}

void inZOLTUILSDialogController::InitializeDialogFields(IActiveContext*) {
  // The working copy and the swatch names must be in place before initTree, because building the
  // tree asks for the row count and fills rows from both.
  sWorkingLineStyles = inZOLTUIUtils::getZOLTDocDataHolder().LS;
  loadSwatchNames();
  initTree();
  for (const auto& [id, value] : {std::pair{kTableLI, sWorkingLineStyles.LI}, std::pair{kTableAI, sWorkingLineStyles.AI},
                                  std::pair{kTableRI, sWorkingLineStyles.RI}, std::pair{kTableBI, sWorkingLineStyles.BI}})
    SetTextValue(id, PMReal(value));
}

void inZOLTUILSDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  // The document's data is fetched again and only its line styles are replaced, so the other
  // values go back as they are now, not as they were when the dialog opened.
  dtpZOLTDocDataHolder data = inZOLTUIUtils::getZOLTDocDataHolder();
  sWorkingLineStyles.LI = double(GetTextValue(kTableLI));
  sWorkingLineStyles.AI = double(GetTextValue(kTableAI));
  sWorkingLineStyles.RI = double(GetTextValue(kTableRI));
  sWorkingLineStyles.BI = double(GetTextValue(kTableBI));
  // The four table numbers are taken from their fields just before this, as no observer stores
  // them while the dialog is open. The rows' edits are in the working copy already.
  data.LS = sWorkingLineStyles;
  inZOLTUIUtils::setZOLTDocData(data);
}

// Finds the list from the controller's side: up to the panel that contains it, down to the list
// widget, then to its tree manager. A missing link is asserted and ends the method, leaving the
// tree unbuilt.
void inZOLTUILSDialogController::initTree() {
  InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "parent");
    return;
  }
  // QueryParentFor returns a pointer with a reference, which the InterfacePtr takes over.
  InterfacePtr<IPanelControlData> panel(
      static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))));
  if (!panel) {
    dtpSoftwareAssert(DTP_SRC, "pcd");
    return;
  }
  IControlView* list = panel->FindWidget(kStyleList);
  if (!list) {
    dtpSoftwareAssert(DTP_SRC, "treeView");
    return;
  }
  InterfacePtr<ITreeViewMgr> manager(list, PMIID(ITreeViewMgr::kDefaultIID));
  if (!manager) {
    dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
    return;
  }
  manager->ChangeRoot(true);
}
ZHOST_IMPLEMENTATION(inZOLTUILSDialogController, 0xA7B41);

// Handles the buttons and the selection of the list dialog. New, load and delete change the shared
// working copy and then rebuild the list, since a changed number of styles shifts the positions
// that the rows stand for.
class inZOLTUILSDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  // The three buttons share one protocol and the list has another; AutoDetach must repeat the same
  // pairs.
  void AutoAttach() override {
    for (const WidgetID& id : {kNewStyle, kDeleteStyles, kLoadStyles}) AttachToWidget(id, PMIID(0x602));
    AttachToWidget(kStyleList, PMIID(0x66A));
    CDialogObserver::AutoAttach();
  }
  void AutoDetach() override {
    for (const WidgetID& id : {kNewStyle, kDeleteStyles, kLoadStyles}) DetachFromWidget(id, PMIID(0x602));
    DetachFromWidget(kStyleList, PMIID(0x66A));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    ObserverIPanelControlDataAdaptor adaptor(this);
    const WidgetID id = view->GetWidgetID();
    if (id == kDeleteStyles) {
      if (theChange == ClassID(0x768)) deleteSelected(adaptor);
    } else if (id == kStyleList) {
      // Delete is usable only while something is selected, so each selection change checks it
      // again.
      if (theChange == ClassID(0x76B)) enableDeleteForSelection(adaptor);
    } else if (id == kNewStyle) {
      if (theChange != ClassID(0x768)) return;
      inZOLTUIUtils::showDialog(kNewLineStyleDialog, true);
      // Runs after showDialog returns, so that a style added by that dialog gets its row. It also
      // runs when nothing was added, which only draws the list again.
      rebuildLineStyleList(adaptor);
      enableDeleteForSelection(adaptor);
    } else if (id == kLoadStyles) {
      if (theChange == ClassID(0x768)) loadStyles(adaptor);
    } else {
      CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    }
  }

 private:
  // Merges the styles of a document the user chooses into the working copy.
  void loadStyles(const inZOLTPanelControlDataAdaptor& adaptor) {
    SDKFileOpenChooser chooser;
    chooser.AddFilter(PMString("indd"), PMString("InDesign document"));
    chooser.ShowDialog();
    // A cancelled chooser leaves the working copy and the list as they were.
    if (!chooser.IsChosen()) return;
    // The controller belongs to the same object as this observer and is reached through the
    // general interface. The cast is needed because addLineStyles exists only on the concrete
    // class.
    InterfacePtr<IDialogController> found(this, PMIID(IDialogController::kDefaultIID));
    auto* controller = dynamic_cast<inZOLTUILSDialogController*>(found.get());
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "controller");
      return;
    }
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
    if (!docCmd) return;
    // The styles are merged, not exchanged: working styles whose names do not occur in the chosen
    // document stay.
    controller->addLineStyles(docCmd->getLineStylesFrom(chooser.GetIDFile()).styles);
    rebuildLineStyleList(adaptor);
  }

  static void deleteSelected(const inZOLTPanelControlDataAdaptor& adaptor) {
    inZOLTTreeViewWidget list{kStyleList};
    list.activate(adaptor);
    NodeIDList selected;
    list.getSelectedNodes(selected);
    std::vector<int32> positions;
    for (const NodeID& node : selected)
      if (const int32 at = lineStyleOf(node); at >= 0) positions.push_back(at);
    // Sorted by place, not taken in selection order: rows selected bottom-up
    // and removed last-selected first would have a removal move the rows
    // still to go, deleting a style that was not selected (or one past the
    // end). From the last place back each removal leaves the others' places.
    std::sort(positions.begin(), positions.end());
    // unique removes only neighbours that are equal, so it depends on the sort above. Selected
    // rows 4, 1, 4 become 1, 4, and the loop then erases place 4 before place 1.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    auto& styles = workingLineStyles().styles;
    for (auto at = positions.rbegin(); at != positions.rend(); ++at) styles.erase(styles.begin() + *at);
    list.changeRoot(true);
    // After the rebuild the old selection would stand for other styles, so it is dropped and the
    // delete button is disabled with it.
    list.deselectAll(true);
    inZOLTButtonWidget remove{kDeleteStyles};
    remove.activate(adaptor);
    remove.disable();
  }
};
ZHOST_IMPLEMENTATION(inZOLTUILSDialogObserver, 0xA7B42);

// On each row: its style's colours and numbers, each change stored at once.
class inZOLTUILSTreeViewNodeObserver : public CObserver {
 public:
  using CObserver::CObserver;

  void AutoAttach() override {
    // The controls are observed before the row is filled; the filling flag keeps the changes
    // reported in between from being stored.
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    observeRowControls(adaptor, true);
    InterfacePtr<ITreeNodeIDData> nodeData(this, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData)
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
    else if (!inZOLTUIIntNodeID::of(nodeData->Get()))
      dtpSoftwareAssert(DTP_SRC, "treeNode");
    else
      fillLineStyleRow(adaptor, lineStyleOf(nodeData->Get()));
  }

  void AutoDetach() override {
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    observeRowControls(adaptor, false);
    // Gives back the stroke-type list that fillLineStyleRow had the host set up for this row.
    if (InterfacePtr<IStrokeTypeUIUtils> strokeTypes = lineStrokeTypeUtils())
      strokeTypes->ReleaseStrokeTypeList(adaptor.getPanelControlData(), kRowStrokeType);
  }

  // Stores one edit of one row in the working copy. The changed widget's ID picks the field, and
  // the name shown in the row picks the style, so the row's position is not needed.
  void Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) override {
    if (lineStyleRowFilling) return;
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTTextWidget nameField{kRowName};
    nameField.activate(adaptor);
    // The name is the key for the setters below, which is why the new-style dialog refuses a name
    // that is already in use.
    const std::wstring name = nameField.getText();
    const WidgetID id = view->GetWidgetID();
    if (id == kRowStrokeType) {
      InterfacePtr<IStrokeTypeListController> list(view, PMIID(IStrokeTypeListController::kDefaultIID));
      if (!list) {
        dtpSoftwareAssert(DTP_SRC, "strokeTypeList");
        return;
      }
      // The stroke type comes from the host's own list controller as a class ID and is stored as
      // its plain number, which fillLineStyleRow turns back into a ClassID.
      workingLineStyles().setStrokeType(name, false, list->GetSelectedStrokeType().Get());
      return;
    }
    // The table both recognises the widget and gives the field to store in: a change in kRowRI,
    // for example, goes to field 2.
    for (const auto& [numberID, field] : kLineRowNumbers) {
      if (id != numberID) continue;
      inZOLTNumberEditWidget edit{numberID};
      edit.activate(adaptor);
      workingLineStyles().setNumber(name, field, edit.getValue());
      return;
    }
    for (const auto& [colourID, kind] : kLineRowColours) {
      if (id != colourID) continue;
      inZOLTDropDownListWidget choice{colourID};
      choice.activate(adaptor);
      // The swatch is stored by its name, the same text that select looks for when the row is
      // filled again.
      workingLineStyles().set(name, kind, choice.getText());
      return;
    }
  }

 private:
  // The row's number edits, colour lists and stroke-type list.
  void observeRowControls(const TreeViewNodeObserverIPanelControlDataAdaptor& adaptor, bool attach) {
    // Attaching and detaching walk the same tables with the same protocols, so a control added to
    // a table is observed and released without a second list to keep up.
    const auto observe = [&](inZOLTWidget& widget, const PMIID& protocol) {
      widget.activate(adaptor);
      attach ? widget.attachObserver(adaptor, protocol) : widget.detachObserver(adaptor, protocol);
    };
    for (const auto& [id, field] : kLineRowNumbers) {
      inZOLTNumberEditWidget edit{id};
      observe(edit, PMIID(0x603));
    }
    for (const auto& [id, field] : kLineRowColours) {
      inZOLTDropDownListWidget choice{id};
      observe(choice, PMIID(0x637));
    }
    // The host fills this list, but it reports its changes under the same protocol as the colour
    // lists.
    inZOLTWidget strokeType{kRowStrokeType};
    observe(strokeType, PMIID(0x637));
  }
};
ZHOST_IMPLEMENTATION(inZOLTUILSTreeViewNodeObserver, 0xA7B45);

// Collects the values of one new style and adds it to the working copy that the list dialog holds.
// It does not touch the document, so the style is lost if the list dialog is then cancelled.
class inZOLTUINewLineStyleDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    // The swatch names were read when the list dialog opened, so that dialog has to come first. No
    // colour is preselected, and validation makes the user pick the line colour.
    for (const WidgetID& id : {kNewColour, kNewGapColour}) {
      inZOLTDropDownListWidget choice{id};
      choice.activate(adaptor);
      fillSwatchChoice(choice);
      choice.clearSelection(false);
    }
    SetTextControlData(kNewName, PMString());
    // Tint and gap tint start at 100, and the stroke type at kNewStyleStrokeType.
    SetTextValue(kNewTint, PMReal(100));
    SetTextValue(kNewGapTint, PMReal(100));
    if (InterfacePtr<IStrokeTypeUIUtils> strokeTypes = lineStrokeTypeUtils())
      strokeTypes->InitStrokeTypeList(adaptor.getPanelControlData(), kNewStrokeType, kNewStyleStrokeType);
  }

  // Returns the widget the user has to correct, or kInvalidWidgetID when the fields can be
  // applied. The name is tested before the colour, so only one message appears at a time. A gap
  // colour is not asked for.
  WidgetID ValidateDialogFields(IActiveContext*) override {
    const std::wstring name = inZOLTWidgetWide(GetTextControlData(kNewName));
    if (workingLineStyles().find(name) != workingLineStyles().styles.end()) {
      dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTNewStyleAlreadyExistsKey");
      return kNewName;
    }
    if (GetTextControlData(kNewColour).empty()) {
      dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTNewStyleNoColourKey");
      return kNewColour;
    }
    return kInvalidWidgetID;
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    InterfacePtr<IStrokeTypeUIUtils> strokeTypes = lineStrokeTypeUtils();
    // Without the host's stroke-type service the style gets kInvalidClass as its stroke type, and
    // its other fields are stored as usual.
    const ClassID strokeType =
        strokeTypes ? strokeTypes->GetStrokeTypeFromList(adaptor.getPanelControlData(), kNewStrokeType) : kInvalidClass;
    dtpLineStyleMap& styles = workingLineStyles();
    const std::wstring name = inZOLTWidgetWide(GetTextControlData(kNewName));
    // The style must exist before the setters run, as they find it by name. Its place is not known
    // here, because addStyle sorts the list.
    styles.addStyle(name);
    styles.set(name, 1, inZOLTWidgetWide(GetTextControlData(kNewColour)));
    // These are the same field numbers the rows use, so a weight typed here appears in the row's
    // weight field. The gap tint, field 6, follows separately below.
    for (const auto& [id, field] : {std::pair{kNewWeight, 0}, std::pair{kNewLI, 1}, std::pair{kNewRI, 2},
                                    std::pair{kNewAI, 3}, std::pair{kNewBI, 4}, std::pair{kNewTint, 5}})
      styles.setNumber(name, field, double(GetTextValue(id)));
    styles.setStrokeType(name, false, strokeType.Get());
    styles.set(name, 2, inZOLTWidgetWide(GetTextControlData(kNewGapColour)));
    styles.setNumber(name, 6, double(GetTextValue(kNewGapTint)));
  }

  void ClosingDialog() override {
    CDialogController::ClosingDialog();
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    // Releases the list set up in InitializeDialogFields. This runs on closing, not in
    // ApplyDialogFields, so a cancelled dialog gives it back too.
    if (InterfacePtr<IStrokeTypeUIUtils> strokeTypes = lineStrokeTypeUtils())
      strokeTypes->ReleaseStrokeTypeList(adaptor.getPanelControlData(), kNewStrokeType);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUINewLineStyleDialogController, 0xA7B46);
