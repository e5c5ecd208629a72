/*
 * Runs one publication-tree chooser in several roles, told apart by the dialog scope an opener
 * creates before showing the dialog. The controller reads that scope to choose the tree mode,
 * reveal paths and judge the selection, and on OK hands the selected paths to the tree controller
 * together with the scope's targets. Whether the dialog was applied comes back through one static
 * flag, which showCVDialog clears before and reads after the dialog. The observer repeats the
 * validation on selection changes to switch the OK button, and install plugs the openers into the
 * modules that ask the questions.
 */
#include "inZOLTUICVDialogController.h"

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "inZOLTChooserIDs.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/dnd/inZOLTTreeDDLayoutFlavHlpr.h"
#include "indesign/uiCode/publication/IinZOLTUIPublicationTreeData.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Resources.h"

using namespace inZOLTChooserIDs;

namespace {
// One flag shared by all the dialogs opened here, so it speaks only for the latest one and must be
// read before another opens.
bool& appliedFlag() {
  static bool applied = false;
  return applied;
}

dtpPublicationTreeController& cvTree() { return dtpPublicationTreeController::getInstance(); }

// The publication tree's mode stored on the dialog's tree; 0 without one, as the tree itself reads it.
int32 cvTreeModeOf(const inZOLTTreeViewWidget& tree) {
  InterfacePtr<IinZOLTUIPublicationTreeData> data(tree.getControlView(),
                                                  PMIID(IinZOLTUIPublicationTreeData::kDefaultIID));
  return data ? data->getTreeMode() : 0;
}

std::wstring cvTitle(const char* key) { return fromPMString(PMString(key), true); }

bool showCVDialog(int32 rsrc, const char* titleKey) {
  // Fault mended: the answer was left over from the previous dialog when this
  // one closed without OK or Cancel, or never opened.
  appliedFlag() = false;
  PMString title(titleKey);
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(rsrc, true, title);
  // Read as soon as the show call returns, so that call has to last until the dialog has closed.
  return appliedFlag();
}

// The selected nodes' paths in selection order; false at the first node that is not one of ours.
bool cvSelectedPaths(inZOLTTreeViewWidget& tree, std::vector<dtpIntPath>& paths) {
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  return inZOLTUIIntNodeID::appendPaths(nodes, paths);
}
// Adds to the selection every further path that has the first one's parent.
void selectSiblings(inZOLTTreeViewWidget& tree, const std::vector<dtpIntPath>& paths) {
  InterfacePtr<ITreeViewController> controller(tree.getControlView(), PMIID(ITreeViewController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "treeControl");
    return;
  }
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree.getControlView(),
                                                  PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  if (!adapter) {
    dtpSoftwareAssert(DTP_SRC, "hierAdaptor");
    return;
  }
  // Reads the first path unchecked, so paths must not be empty; the caller comes here only with
  // more than one.
  const dtpIntPath parentPath = dtpIntPath::getParent(paths.front());
  NodeID parent = adapter->GetRootNode();
  // Node IDs are found by walking down from the root one child index at a time: indices 2, 0 lead
  // to the root's third child and then to its first child.
  for (int32 index : parentPath.indices) parent = adapter->GetNthChild(parent, index);
  for (std::size_t at = 1; at < paths.size(); ++at) {
    // The root test comes first because a root path has no last index to read below. With a first
    // path of 1, 2 the path 1, 4 is added to the selection, while 2, 4 is passed over.
    if (paths[at].isRoot() || dtpIntPath::getParent(paths[at]) != parentPath) continue;
    controller->Select(adapter->GetNthChild(parent, paths[at].indices.back()), true, true);
  }
}
}  // namespace

// ---- openers ----

void inZOLTUICVDialogController::showChangeVersionDialog() {
  const dtpIntPath path = cvTree().getTreePathsToObject(dtpUIDBFacade::getInstance().getCurrentVersion().versionObjectID);
  // The scope must stay alive until the dialog has closed, because the controller asks it for
  // paths and targets while initializing, validating and applying. The other openers depend on the
  // same order.
  dtpPublicationTreeDialogScope scope(true, path, nullptr);
  showCVDialog(kChooseDialog, "0xa7b00kinZOLTUICVChangeDialogTitleKey");
}

bool inZOLTUICVDialogController::showChooseVersionDialog(dtpPlaceData& placeData, std::vector<dtpIntPath>& paths) {
  dtpPublicationTreeDialogScope scope(&placeData, &paths);
  return showCVDialog(kChooseVersionsDialog, "0xa7b00kinZOLTUICVDialogTitleKey");
}

void inZOLTUICVDialogController::showChoosePublicationDialog(dtpObjectDetail* publication) {
  const dtpIntPath path = publication ? cvTree().getTreePathsToObject(publication->objectRef) : dtpIntPath();
  dtpPublicationTreeDialogScope scope(false, path, publication);
  showCVDialog(kChooseDialog, "0xa7b00kinZOLTUICVChoosePubDialogTitleKey");
}

bool inZOLTUICVDialogController::showChoosePlanDialog(const std::wstring& publicationID, dtpPagePlanState& plan) {
  const dtpPagePlanState before = plan;
  dtpIntPath path = cvTree().getTreePathsToObject(dtpZOLTObjectRef::createPublicationObjectRef(publicationID));
  // Turns the model path into the path shown in mode 0, the mode InitializeDialogFields sets when
  // there is a plan target. Validation and applying go the other way with getModelPath, so the
  // modes have to agree.
  cvTree().getShownPath(path, 0);
  {
    dtpPublicationTreeDialogScope scope(path, &plan);
    showCVDialog(kChooseDialog, "0xa7b00kinZOLTUICVChoosePlanDialogTitleKey");
  }
  // Judged by the plan's ID and not by the applied flag, so pressing OK on the page already named
  // gives false.
  return plan.planID != before.planID;
}

bool inZOLTUICVDialogController::wasApplied() { return appliedFlag(); }

void inZOLTUICVDialogController::install() {
  inZOLTTreeDDLayoutFlavHlpr::setVersionChooser([](const std::vector<dtpIntPath>& paths, dtpPlaceData& placeData) {
    // The chooser wants a vector it may change, while the callback gets a const one, so it works
    // on a copy.
    std::vector<dtpIntPath> shown = paths;
    return showChooseVersionDialog(placeData, shown);
  });
  // Reads the whole set, replaces four entries and writes it back, so that dialogs plugged in
  // elsewhere keep their setting.
  indtpUIDTPAdaptor::Dialogs dialogs = indtpUIDTPAdaptor::getDialogs();
  dialogs.choosePlan = [](const dtpObjectDetail& publication, dtpPagePlanState& plan) {
    return showChoosePlanDialog(publication.objectRef.objectID, plan);
  };
  dialogs.changeVersion = [] { showChangeVersionDialog(); };
  dialogs.choosePublication = [](dtpObjectDetail* publication) { showChoosePublicationDialog(publication); };
  // The versions of the record's object are shown selected.
  dialogs.chooseVersion = [](const dtpObjectDetail& record, int32) {
    dtpPlaceData placeData;
    std::vector<dtpIntPath> paths;
    const dtpIntPath path =
        record.objectRef.isEmpty() ? dtpIntPath() : cvTree().getTreePathsToObject(record.objectRef);
    // A root path names no particular object; leaving it out opens the dialog with nothing to
    // reveal.
    if (!path.isRoot()) paths.push_back(path);
    return showChooseVersionDialog(placeData, paths);
  };
  indtpUIDTPAdaptor::setDialogs(dialogs);
  // A login that finds no stored version lets the user choose one.
  dtpUIDBFacade::setChooseVersionOpener([] { showChangeVersionDialog(); });
}

// ---- the controller ----

inZOLTUICVDialogController::inZOLTUICVDialogController(IPMUnknown* boss)
    : CDialogController(boss),
      tree(kChooseTree),
      contexts(kChooseContextList, cvTitle("0xa7b00kinZOLTUICVSameContextAsVersionKey")) {}

void inZOLTUICVDialogController::InitializeDialogFields(IActiveContext* context) {
  CDialogController::InitializeDialogFields(context);
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTButtonWidget ok{kOKButtonWidgetID};
  ok.activate(adaptor);
  tree.activate(adaptor);
  contexts.activate(adaptor);

  InterfacePtr<IinZOLTUIPublicationTreeData> treeData(tree.getControlView(),
                                                      PMIID(IinZOLTUIPublicationTreeData::kDefaultIID));
  // The mode is set before changeRoot so the tree is set up in it: 0 for a plan target, 1 for a
  // publication record, 2 for versions.
  if (treeData)
    treeData->setTreeMode(dtpPublicationTreeDialogScope::getPlanStateTarget() ? 0
                          : dtpPublicationTreeDialogScope::getDetailTarget()  ? 1
                                                                              : 2);
  tree.changeRoot(false);
  const std::vector<dtpIntPath>* paths = dtpPublicationTreeDialogScope::getPathsToReveal();
  if (paths && !paths->empty()) {
    // The first path must be selected before selectSiblings runs, since that only adds the further
    // paths under the same parent.
    tree.showObject(paths->front().indices, true, true);
    if (paths->size() > 1) selectSiblings(tree, *paths);
  }
  // Has to follow the reveal above, because validation looks at the tree's current selection.
  ok.setEnabled(ValidateDialogFields(context) == kInvalidWidgetID);
  const std::wstring chosenContext = indtpZOLTUtils::getZOLTAppDataHolder().DC;
  if (!chosenContext.empty())
    contexts.selectContext(dtpContextID(chosenContext), false);
  else
    contexts.select(0, false);
}

// Tests only the first selected node, against the kind the scope asks for: 0 with a detail target,
// 2 with a plan target, 1 otherwise. The return value names the widget at fault, so
// kInvalidWidgetID means the selection is acceptable and OK may be enabled.
WidgetID inZOLTUICVDialogController::ValidateDialogFields(IActiveContext*) {
  dtpIntPath path = getSelectionPath();
  int32 kind = 1;
  if (dtpPublicationTreeDialogScope::getDetailTarget()) {
    kind = 0;
  } else if (dtpPublicationTreeDialogScope::getPlanStateTarget()) {
    kind = 2;
    // The selection holds a shown path, while the kind is tested on the model path, so a plan
    // choice is translated first.
    cvTree().getModelPath(path, cvTreeModeOf(tree));
  }
  return cvTree().isNodeOfKind(path, kind) ? kInvalidWidgetID : kChooseTree;
}

void inZOLTUICVDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  appliedFlag() = true;
  std::vector<dtpIntPath> paths;
  if (!cvSelectedPaths(tree, paths)) return;
  dtpPagePlanState* plan = dtpPublicationTreeDialogScope::getPlanStateTarget();
  if (plan)
    for (dtpIntPath& path : paths) cvTree().getModelPath(path, cvTreeModeOf(tree));
  const dtpContextID context = contexts.getSelectedContextID();
  const bool done = plan ? cvTree().fillPlanChoice(paths, plan)
                         : cvTree().applyChoice(paths, context, dtpPublicationTreeDialogScope::getDetailTarget(),
                                                dtpPublicationTreeDialogScope::getPlaceDataTarget());
  // A choice the tree controller refuses is treated as a cancel; this lowers the flag raised
  // above, so the opener reports false.
  if (!done) UserCancelled();
}

void inZOLTUICVDialogController::UserCancelled() { appliedFlag() = false; }

void inZOLTUICVDialogController::ClosingDialog() {
  tree.deactivate();
  contexts.deactivate();
}

dtpIntPath inZOLTUICVDialogController::getSelectionPath() {
  // Covers a call that arrives before InitializeDialogFields has activated the tree.
  if (!tree.getControlView()) {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    tree.activate(adaptor);
  }
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  if (nodes.empty()) return dtpIntPath();
  // The tree may hand out a node ID of another type; of then gives null, and the answer is an
  // empty path, as with no selection.
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes.front());
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return dtpIntPath();
  }
  return id->getPath();
}

// ---- the observer ----

void inZOLTUICVDialogObserver::AutoAttach() {
  // Without this subscription selection changes would not reach Update and the OK button would
  // keep its first state. AutoDetach must name the same widget and protocol.
  AttachToWidget(kChooseTree, PMIID(ITreeViewController::kDefaultIID));
  inZOLTUICloseableDialogObserver::AutoAttach();
}

void inZOLTUICVDialogObserver::AutoDetach() {
  DetachFromWidget(kChooseTree, PMIID(ITreeViewController::kDefaultIID));
  inZOLTUICloseableDialogObserver::AutoDetach();
}

void inZOLTUICVDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                                      void* changedBy) {
  if (theChange == kTreeSelectionChangedMessage) {
    InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "controller");
    } else {
      ObserverIPanelControlDataAdaptor adaptor(this);
      inZOLTButtonWidget ok{kOKButtonWidgetID};
      ok.activate(adaptor);
      // The nil context does no harm with this dialog's controller, whose ValidateDialogFields
      // ignores that argument.
      ok.setEnabled(controller->ValidateDialogFields(nil) == kInvalidWidgetID);
    }
  }
  // Called for every message, also after a selection change or a missing controller, so the base
  // class keeps its own handling.
  inZOLTUICloseableDialogObserver::Update(theChange, theSubject, protocol, changedBy);
}

ZHOST_IMPLEMENTATION(inZOLTUICVDialogController, 0xA7B6A);
ZHOST_IMPLEMENTATION(inZOLTUICVDialogObserver, 0xA7B6B);
