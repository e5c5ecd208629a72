// The layer-version update dialog: the document's layers with the version
// each shows and the version of the target publication to apply, a workspace
// that overrides every layer's, and how placed values are updated. Every
// change goes to the process-wide layer version table at once; OK runs the
// update on the document.
#include <algorithm>

#include "HostRegistry.h"
#include "dtpLayerVersionTable.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpLayerVersionController.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocIDs.h"
#include "indesign/uiCode/choosers/inZOLTUICVDialogController.h"
#include "indesign/uiCode/shell/listtree/inZOLTUIListTreeDialogController.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"

using namespace inZOLTSaveDocIDs;

namespace {
// The order is the meaning: the position in this array becomes the selection index passed to
// applyUpdates, and the observer compares that index with 2, the last entry. Reordering the keys
// means changing both uses.
constexpr const char* kUpdateModeKeys[] = {"0xa7b00kinZOLTUILVUUpdateValuesKey", "0xa7b00kinZOLTUILVUKeepMatchingKey",
                                           "0xa7b00kinZOLTUILVULeaveValuesKey"};

dtpLayerVersionTable& layerTable() { return dtpLayerVersionTable::getInstance(); }

// The layer a row path stands for, -1 when none.
int32 layerOf(const dtpIntPath& path) {
  // Only a one-step path within the table is a layer. With two layers [0] and [1] are accepted,
  // while the empty root path, [2] and [0, 0] give -1.
  if (path.size() != 1 || path[0] < 0 || std::size_t(path[0]) >= layerTable().getNumLayers()) return -1;
  return path[0];
}

// The table stores the applied version by ID but the drop-down works by name, so the ID is looked
// up among the versions on offer. The result is empty both when no version is applied and when the
// applied ID is not among them.
std::wstring appliedVersionName(std::size_t layer) {
  const std::wstring id = layerTable().getAppliedVersionID(layer);
  if (id.empty()) return std::wstring();
  for (const dtpObjectDetail& version : layerTable().getVersions())
    if (version.objectRef.objectID == id) return version.name;
  return std::wstring();
}

// No accessor tells of a market publication placed on a page: never.
bool marketPublicationOnPage() { return false; }

// Selects the layer's applied version in a list that is already filled. A name that is empty or
// not on offer clears the selection, so that a recycled row does not go on showing the version of
// its former layer.
void selectAppliedVersion(inZOLTDropDownListWidget& versions, std::size_t layer) {
  const std::wstring name = appliedVersionName(layer);
  const std::vector<std::wstring> names = layerTable().getVersionNames();
  if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end())
    versions.select(name, false);
  else
    versions.clearSelection(false);
}

// Used after a change that can affect several layers at once, such as another workspace or target
// publication. A change to a single row updates that row's widgets directly instead.
void rebuildLayerList(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTTreeViewWidget list{kLayerList};
  list.activate(adaptor);
  list.changeRoot(true);
}

// The row's path, false after the assertion naming what is missing.
bool rowPath(IObserver* observer, dtpIntPath& path) {
  InterfacePtr<ITreeNodeIDData> nodeData(observer, PMIID(ITreeNodeIDData::kDefaultIID));
  // A false return leaves the caller's path untouched, so callers must stop on it.
  if (!nodeData) {
    dtpSoftwareAssert(DTP_SRC, "treeNodeData");
    return false;
  }
  const NodeID node = nodeData->Get();
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "treeNode");
    return false;
  }
  // The path is copied out because the node it comes from is a local of this function.
  path = id->getPath();
  return true;
}
}  // namespace

// Shows the layer version table and starts the update. Rows are filled from the table by position,
// the fields above them once on opening. Edits reach the table through the two observers below, so
// on OK only the three update options still have to be read from widgets.
class inZOLTUILVUDialogController : public inZOLTUIListTreeDialogController {
 public:
  using inZOLTUIListTreeDialogController::inZOLTUIListTreeDialogController;

  int32 getListRowWidgetID() override { return kLayerRow; }
  int32 getListRowCount() override { return int32(layerTable().getNumLayers()); }

  bool applyListRowToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32 layer = layerOf(id->getPath());
    // A path that is no layer, such as the root, is not a fault: the row stays as it is and true
    // is returned.
    if (layer < 0) return true;
    const std::size_t i = std::size_t(layer);
    dtpLayerVersionTable& table = layerTable();
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    // Finds the text field in this row's own panel, since the same widget IDs occur in every row.
    auto setText = [&](const WidgetID& widgetID, const std::wstring& text) {
      inZOLTTextWidget field{widgetID};
      field.activate(adaptor);
      field.setText(text, false);
    };
    setText(kLayerRowName, table.getLayerName(i));
    setText(kLayerRowVersion, table.getVersionName(i));
    setText(kLayerRowContext, indtpUIDBInterface::getContextName(table.getContextID(i)));
    setText(kLayerRowWorkspace, indtpUIDBInterface::getWorkspaceName(table.getWorkspaceID(i)));
    // A recycled row shows each version once.
    inZOLTDropDownListWidget versions{kLayerRowApplied};
    // Three steps in a fixed order: empty the list, fill it with the versions on offer, then
    // select. Selecting earlier would look for a name that is not in the list yet.
    versions.activate(adaptor);
    versions.clear();
    for (const std::wstring& name : table.getVersionNames()) versions.addString(name);
    selectAppliedVersion(versions, i);
    setText(kLayerRowAppliedContext, indtpUIDBInterface::getContextName(table.getAppliedContextID(i)));
    // The effective workspace is shown, not the layer's own one, so a workspace set for all layers
    // is visible in the row.
    setText(kLayerRowAppliedWorkspace, indtpUIDBInterface::getWorkspaceName(table.getEffectiveWorkspaceID(i)));
    inZOLTCheckBoxWidget apply{kLayerRowApply};
    apply.activate(adaptor);
    apply.setSelected(table.isApplied(i), false);
    inZOLTWidget mark{kLayerRowClearOverrideMark};
    mark.activate(adaptor);
    // The mark is visible and the box beside it usable only on a layer that has a context override
    // to clear.
    mark.setVisible(table.hasContextOverride(i));
    inZOLTCheckBoxWidget clear{kLayerRowClearOverride};
    clear.activate(adaptor);
    clear.setEnabled(table.hasContextOverride(i));
    return true;
  }

  void InitializeDialogFields(IActiveContext*) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTTreeViewWidget list{kLayerList};
    inZOLTDropDownListWidget updateMode{kLayerUpdateMode};
    inZOLTTextWidget current{kLayerCurrentPublication};
    inZOLTTextWidget target{kLayerTargetPublication};
    list.activate(adaptor);
    updateMode.activate(adaptor);
    current.activate(adaptor);
    target.activate(adaptor);
    dtpLayerVersionTable& table = layerTable();
    // One locked layer is enough for the message, so the loop stops at the first; a document with
    // five locked layers still shows one alert. The locked rows themselves have their version list
    // disabled by the row observer.
    for (std::size_t i = 0; i < table.getNumLayers(); ++i) {
      if (!table.isLocked(i)) continue;
      dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerIsLocked");
      break;
    }
    if (marketPublicationOnPage()) dtpErrorAlert(DTP_SRC, "0xa7b00kZOLTLVUMarketPubOnPage");
    inZOLTWorkspaceDropDownWidget workspace{kLayerWorkspace, L""};
    workspace.activate(adaptor);
    // Hands the workspace preselected in the drop-down to the table, so the table and the dialog
    // start from the same value. The flag is false here and true when the user picks a workspace.
    dtpLayerVersionController::getInstance().setContextOverride(workspace.getSelectedWorkspaceID(), false);
    // The modes are added only to an empty list, so initialising the fields a second time does not
    // show them twice.
    if (updateMode.getLength() == 0)
      for (const char* key : kUpdateModeKeys) updateMode.addString(translateString(key));
    updateMode.select(0, false);
    // Mode 0 has just been selected, and both options apply to it, so they are enabled to match.
    // The observer disables them when the mode at index 2 is picked.
    for (const WidgetID& id : {kLayerRepeatArea, kLayerTryTable}) {
      inZOLTCheckBoxWidget box{id};
      box.activate(adaptor);
      box.enable();
    }
    // The first name is the publication the table holds for the document, the second the one whose
    // versions are to be applied.
    current.setText(table.getPublicationName(), false);
    target.setText(table.getPublicationDetail().name, false);
    list.changeRoot(true);
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTCheckBoxWidget tryTable{kLayerTryTable};
    inZOLTDropDownListWidget updateMode{kLayerUpdateMode};
    inZOLTCheckBoxWidget repeatArea{kLayerRepeatArea};
    tryTable.activate(adaptor);
    updateMode.activate(adaptor);
    repeatArea.activate(adaptor);
    // Versions, apply marks and overrides are already in the table, so only the options that live
    // solely in widgets are passed. The mode goes as its index in kUpdateModeKeys.
    dtpLayerVersionController::getInstance().applyUpdates(tryTable.isSelected(), updateMode.getSelection(),
                                                           repeatArea.isSelected());
  }
};
ZHOST_IMPLEMENTATION(inZOLTUILVUDialogController, 0xA7B19);

// Handles the widgets above the list: the override box and its workspace, the publication button
// and the update mode. The first three change the table through dtpLayerVersionController and then
// rebuild the rows; the mode only enables or disables two boxes and is read on OK.
class inZOLTUILVUDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    // Each widget is observed under one protocol, and AutoDetach must name the same pairs.
    AttachToWidget(kLayerOverrideWorkspace, PMIID(0x62B));
    AttachToWidget(kLayerWorkspace, PMIID(0x637));
    AttachToWidget(kLayerChoosePublication, PMIID(0x602));
    AttachToWidget(kLayerUpdateMode, PMIID(0x637));
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTCheckBoxWidget override{kLayerOverrideWorkspace};
    override.activate(adaptor);
    // The box may already be ticked when the dialog opens, so its state is put into the table
    // first and the rows are rebuilt after it; otherwise they could show workspaces for the other
    // setting.
    dtpLayerVersionController::getInstance().setUseContextOverride(override.isSelected());
    rebuildLayerList(adaptor);
    inZOLTButtonWidget choose{kLayerChoosePublication};
    choose.activate(adaptor);
    // Without layers there is nothing to give a new publication to, so the button stays disabled.
    choose.setEnabled(!marketPublicationOnPage() && layerTable().getNumLayers() > 0);
    inZOLTWidget workspace{kLayerWorkspace};
    workspace.activate(adaptor);
    // The workspace can be picked only while the override is on; Update keeps to the same rule.
    workspace.setEnabled(override.isSelected());
    CDialogObserver::AutoAttach();
  }

  void AutoDetach() override {
    DetachFromWidget(kLayerOverrideWorkspace, PMIID(0x62B));
    DetachFromWidget(kLayerWorkspace, PMIID(0x637));
    DetachFromWidget(kLayerChoosePublication, PMIID(0x602));
    DetachFromWidget(kLayerUpdateMode, PMIID(0x637));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    ObserverIPanelControlDataAdaptor adaptor(this);
    dtpLayerVersionController& controller = dtpLayerVersionController::getInstance();
    const WidgetID id = view->GetWidgetID();
    if (id == kLayerChoosePublication) {
      // Only this change chooses a publication; other changes the button reports are dropped and
      // do not reach the base class.
      if (theChange == ClassID(0x768)) choosePublication(adaptor);
    } else if (id == kLayerOverrideWorkspace) {
      inZOLTCheckBoxWidget override{kLayerOverrideWorkspace};
      override.activate(adaptor);
      // The same order as in AutoAttach: table first, rows next, then the workspace list follows
      // the box.
      controller.setUseContextOverride(override.isSelected());
      rebuildLayerList(adaptor);
      inZOLTWidget workspace{kLayerWorkspace};
      workspace.activate(adaptor);
      workspace.setEnabled(override.isSelected());
    } else if (id == kLayerWorkspace) {
      if (theChange != ClassID(0x775)) return;
      inZOLTWorkspaceDropDownWidget workspace{kLayerWorkspace, L""};
      // The qualified name binds the call to the text widget's activate, even where the drop-down
      // class has its own. The list was already set up when the dialog's fields were initialised.
      workspace.inZOLTTextWidget::activate(adaptor);
      controller.setContextOverride(workspace.getSelectedWorkspaceID(), true);
      rebuildLayerList(adaptor);
      inZOLTCheckBoxWidget override{kLayerOverrideWorkspace};
      override.activate(adaptor);
      // The box is set from the table, not from what was clicked, so it shows whether the override
      // is in use after the workspace was stored.
      override.setSelected(layerTable().isUsingContextOverride(), false);
    } else if (id == kLayerUpdateMode) {
      if (!adaptor.isValid()) {
        dtpSoftwareAssert(DTP_SRC, "pcd");
        return;
      }
      inZOLTDropDownListWidget updateMode{kLayerUpdateMode};
      updateMode.activate(adaptor);
      // Index 2 is the mode that leaves the values alone, so the two boxes about updating them are
      // disabled; indices 0 and 1 enable them again. Their ticks are not changed.
      const bool keepFlags = updateMode.getSelection() != 2;
      for (const WidgetID& boxID : {kLayerRepeatArea, kLayerTryTable}) {
        inZOLTWidget box{boxID};
        box.activate(adaptor);
        box.setEnabled(keepFlags);
      }
    } else {
      CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    }
  }

 private:
  // Lets the user pick another target publication. The table changes only for a publication that
  // is not empty, differs from the current one and is not a market publication; in the other cases
  // the dialog stays as it was.
  static void choosePublication(const inZOLTPanelControlDataAdaptor& adaptor) {
    // Starting from the current publication means that a chooser which leaves this object alone is
    // seen as no change by the test below.
    dtpObjectDetail chosen = layerTable().getPublicationDetail();
    inZOLTUICVDialogController::showChoosePublicationDialog(&chosen);
    if (chosen.objectRef.isEmpty() || chosen.objectRef == layerTable().getPublicationDetail().objectRef) return;
    if (chosen.isMarketPublication) {
      dtpErrorAlert(DTP_SRC, "0xa7b00kZOLTLVUMarketPubAssign");
      return;
    }
    dtpLayerVersionController::getInstance().choosePublication(chosen);
    inZOLTTextWidget target{kLayerTargetPublication};
    target.activate(adaptor);
    // The name is read back from the table, so the field shows what was stored. The rows are
    // rebuilt too, because their version lists depend on the target.
    target.setText(layerTable().getPublicationDetail().name, false);
    rebuildLayerList(adaptor);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUILVUDialogObserver, 0xA7B63);

// On each row: the applied version, the apply and clear-override boxes.
class inZOLTUILVUTreeViewNodeObserver : public CObserver {
 public:
  using CObserver::CObserver;

  // Connects the row's three controls and then sets them from the table. The controls are attached
  // before the path is known, so AutoDetach can detach them without asking for a path.
  void AutoAttach() override {
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTDropDownListWidget versions{kLayerRowApplied};
    inZOLTCheckBoxWidget apply{kLayerRowApply};
    inZOLTCheckBoxWidget clear{kLayerRowClearOverride};
    versions.activate(adaptor);
    apply.activate(adaptor);
    clear.activate(adaptor);
    versions.attachObserver(adaptor, PMIID(0x637));
    apply.attachObserver(adaptor, PMIID(0x62B));
    clear.attachObserver(adaptor, PMIID(0x62B));
    dtpIntPath path;
    if (!rowPath(this, path)) return;
    const std::size_t i = std::size_t(path[0]);
    dtpLayerVersionTable& table = layerTable();
    selectAppliedVersion(versions, i);
    // A locked layer keeps its version, so its list is disabled though it still shows the applied
    // one.
    versions.setEnabled(!table.isLocked(i) && !marketPublicationOnPage());
    apply.setSelected(table.isApplied(i), false);
    clear.setSelected(table.isClearContextOverride(i), false);
    // Both boxes depend on canApply: where no update can be applied, neither the apply mark nor
    // the clearing of an override has anything to act on.
    apply.setEnabled(table.canApply(i));
    clear.setEnabled(table.canApply(i));
  }

  void AutoDetach() override {
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTDropDownListWidget versions{kLayerRowApplied};
    inZOLTCheckBoxWidget apply{kLayerRowApply};
    inZOLTCheckBoxWidget clear{kLayerRowClearOverride};
    versions.activate(adaptor);
    apply.activate(adaptor);
    clear.activate(adaptor);
    versions.detachObserver(adaptor, PMIID(0x637));
    apply.detachObserver(adaptor, PMIID(0x62B));
    clear.detachObserver(adaptor, PMIID(0x62B));
  }

  // Writes one row's change into the table and then refreshes the widgets of the same row that
  // depend on it. The rest of the list is left alone, as the change concerns a single layer.
  void Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    dtpIntPath path;
    // The one-step test keeps path[0] from being read on the root's empty path.
    if (!rowPath(this, path) || path.size() != 1) return;
    const std::size_t i = std::size_t(path[0]);
    dtpLayerVersionController& controller = dtpLayerVersionController::getInstance();
    dtpLayerVersionTable& table = layerTable();
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTCheckBoxWidget apply{kLayerRowApply};
    apply.activate(adaptor);
    const WidgetID id = view->GetWidgetID();
    if (id == kLayerRowApplied) {
      inZOLTDropDownListWidget versions{kLayerRowApplied};
      versions.activate(adaptor);
      // Must come first: the texts and flags below are read from the table and have to belong to
      // the newly picked version. The version is passed by its name, as shown in the list.
      controller.setAppliedVersion(i, versions.getText());
      for (const auto& [widgetID, text] :
           {std::pair{kLayerRowAppliedContext, indtpUIDBInterface::getContextName(table.getAppliedContextID(i))},
            std::pair{kLayerRowAppliedWorkspace, indtpUIDBInterface::getWorkspaceName(table.getEffectiveWorkspaceID(i))}}) {
        inZOLTTextWidget field{widgetID};
        field.activate(adaptor);
        field.setText(text, false);
      }
      // Picking a version can change whether the layer is applied and whether it can be, so the
      // mark and both enabled states are taken from the table again.
      apply.setSelected(table.isApplied(i), false);
      inZOLTCheckBoxWidget clear{kLayerRowClearOverride};
      clear.activate(adaptor);
      apply.setEnabled(table.canApply(i));
      clear.setEnabled(table.canApply(i));
    } else if (id == kLayerRowApply) {
      controller.setApply(i, apply.isSelected());
    } else if (id == kLayerRowClearOverride) {
      inZOLTCheckBoxWidget clear{kLayerRowClearOverride};
      clear.activate(adaptor);
      controller.setClearContextOverride(i, clear.isSelected());
      // Clearing an override can change the apply mark too, so the box is set again from the
      // table.
      apply.setSelected(table.isApplied(i), false);
    }
  }
};
ZHOST_IMPLEMENTATION(inZOLTUILVUTreeViewNodeObserver, 0xA7B1B);
