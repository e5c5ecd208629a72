/*
 * Connects the task tree controller with the task panel and the task detail dialog.
 * installPanelHandlers gives the controller four functions, through which it can open the dialog,
 * read the note, refresh the panel and ask for the selected path. Dialog and caller share one
 * static TaskDialogState: showDetailsDialog sets the mode and clears the confirmation, the setters
 * record the outcome, and the confirmation is read once the dialog call returns.
 */
#include "indesign/uiCode/tasks/inZOLTTaskPanelUtils.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpSaveDocToDBWidgetSupport.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "inZOLTHostGlue.h"
#include "indesign/logicCode/shell/IinZOLTLogicDocCmd.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/tasks/inZOLTTaskIDs.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Panels.h"

namespace {
struct TaskDialogState {
  int32 mode = 0;
  bool confirmed = false;
  std::wstring note;
};

// Created at the first call and kept for the rest of the run; callers get a reference, so they all
// change the same state.
TaskDialogState& taskDialogState() {
  static TaskDialogState state;
  return state;
}

// The task panel (one reference), built when first asked for; nil without one.
InterfacePtr<IControlView> queryTaskPanel() {
  InterfacePtr<IPalettePanelUtils> utils(
      static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  // The InterfacePtr takes over the reference that the query returns, so callers need not release
  // the panel.
  return InterfacePtr<IControlView>(utils->QueryPanelByWidgetID(WidgetID(inZOLTTaskIDs::kPanelWidgetID)));
}

const char* titleKeyOf(int32 mode) {
  switch (mode) {
    case 3:
      return "0xa7b00kinZOLTUITaskPanelTaskCompletedKey";
    case 2:
      return "0xa7b00kinZOLTUITaskPanelReturnTaskKey";
    case 1:
      return "0xa7b00kinZOLTUITaskPanelAcceptTaskKey";
    // Modes other than 1, 2 and 3, including the initial 0, get the general title.
    default:
      return "0xa7b00kinZOLTUITDDialogTitleKey";
  }
}

IDocument* taskFrontDocument() {
  InterfacePtr<ILayoutUIUtils> layout(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  return layout ? layout->GetFrontDocument() : nil;
}

void saveFrontDocumentToServer() {
  dtpSaveDocToDBWidgetSupport::SaveSettings& settings = dtpSaveDocToDBWidgetSupport::saveSettings();
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (docCmd) settings.docData = docCmd->getDocDataHolder();
  // The save is an installed callback, and without one nothing is saved. The document's data goes
  // into the shared settings first, so it is in place when the callback runs.
  const auto save = inZOLTUIActionComponent::installedViews().performDTPSave;
  if (save) save(taskFrontDocument());
}
}  // namespace

namespace inZOLTTaskPanelUtils {

void installPanelHandlers() {
  dtpTaskTreeController::setPanelHandlers({&showDetailsDialog, &getNote, &refreshPanel, &getSelectedTaskPath});
}

bool showDetailsDialog(int32 mode, const dtpTaskInfo& task) {
  dtpZOLTTaskPanelUtils::setDialogTask(task);
  TaskDialogState& state = taskDialogState();
  state.mode = mode;
  state.confirmed = false;
  PMString title(titleKeyOf(mode));
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(inZOLTTaskIDs::kDetailDialogRsrc, true, title);
  // Saving needs both a confirmed dialog and stored save settings; the result tells only whether
  // the dialog was confirmed.
  if (state.confirmed && dtpSaveDocToDBWidgetSupport::saveSettings().settingsStored) saveFrontDocumentToServer();
  return state.confirmed;
}

// Returns the path of the first selected node. An empty path stands for no panel, no selection, a
// node of another type or a path that the controller's model does not accept.
dtpIntPath getSelectedTaskPath() {
  InterfacePtr<IControlView> panel = queryTaskPanel();
  if (!panel) return dtpIntPath();
  IControlViewIPanelControlDataAdaptor adaptor(panel.get());
  inZOLTTreeViewWidget tree{WidgetID(inZOLTTaskIDs::kTaskTreeWidgetID)};
  tree.activate(adaptor);
  NodeIDList selected;
  tree.getSelectedNodes(selected);
  if (selected.empty()) return dtpIntPath();
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(selected.front());
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return dtpIntPath();
  }
  if (!dtpTaskTreeController::getInstance().getModel().isValid(id->getPath())) return dtpIntPath();
  return id->getPath();
}

void updatePanel() {
  InterfacePtr<IControlView> panel = queryTaskPanel();
  if (!panel) return;
  IControlViewIPanelControlDataAdaptor adaptor(panel.get());
  inZOLTTextWidget header{WidgetID(inZOLTTaskIDs::kHeaderWidgetID)};
  header.activate(adaptor);
  std::wstring text;
  // Without a connection the text stays empty, which clears the header.
  if (indtpUIDBInterface::isConnected()) {
    dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
    text = controller.getCountText(controller.getRootPath());
    const char* key = "0xa7b00kinZOLTUITaskPanelTasksKey";
    const std::wstring suffix = translateString(key);
    // An untranslated key comes back as itself, so the comparison detects a missing translation: a
    // count text of 12 then reads 12 Tasks.
    text += suffix == fromPMString(PMString(key)) ? L" Tasks" : suffix;
  }
  header.setText(text, false);
  inZOLTTreeViewWidget tree{WidgetID(inZOLTTaskIDs::kTaskTreeWidgetID)};
  tree.activate(adaptor);
  tree.changeRoot(true);
  // Expanding follows the root change, so it acts on the tree as it stands afterwards.
  if (indtpZOLTUtils::getZOLTAppDataHolder().STFCP) tree.fullyExpandTree();
}

void refreshPanel() { updatePanel(); }

int32 getDialogMode() { return taskDialogState().mode; }
void setDialogConfirmed(bool confirmed) { taskDialogState().confirmed = confirmed; }
// Writes the same field as setDialogConfirmed, so the later of the two calls decides.
void setDialogResult(bool result) { taskDialogState().confirmed = result; }
void setNote(const std::wstring& note) { taskDialogState().note = note; }
std::wstring getNote() { return taskDialogState().note; }

}  // namespace inZOLTTaskPanelUtils
