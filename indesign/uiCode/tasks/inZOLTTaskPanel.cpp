// The task panel's view (kept at a usable size) and its menu actions: accept,
// return, complete and show the selected task, jump to what it concerns,
// refresh, filter, and limit the list to the current version.
#include <algorithm>

#include "HostRegistry.h"
#include "ISession.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/tasks/inZOLTTaskIDs.h"
#include "indesign/uiCode/tasks/inZOLTTaskPanelUtils.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Actions.h"
#include "ui/Dialogs.h"

namespace taskIDs = inZOLTTaskIDs;

class inZOLTTaskPanelControlView : public PalettePanelView {
 public:
  using PalettePanelView::PalettePanelView;
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    // Each side is raised on its own: 150 by 400 becomes 207 by 400.
    return PMPoint(std::max(double(dimensions.X()), taskIDs::kPanelMinWidth),
                   std::max(double(dimensions.Y()), taskIDs::kPanelMinHeight));
  }
};
ZHOST_IMPLEMENTATION(inZOLTTaskPanelControlView, 0xA7B2D);

// UpdateActionStates decides from the selected task which menu items can be used, and DoAction
// carries out the chosen one. Both fetch the selection anew, so nothing is kept between the two
// calls.
class inZOLTTaskPanelActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;

  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    const dtpTaskInfo task = dtpZOLTTaskPanelUtils::getSelectedTask();
    // An empty task ID means that nothing is selected; lockState then stays 0, which matches
    // neither the 1 nor the 2 tested below.
    const bool selected = !task.taskID.isEmpty();
    const int32 lockState = selected ? dtpZOLTTaskPanelUtils::getTaskLockState(task) : 0;
    const bool hasURL = selected && dtpZOLTTaskPanelUtils::hasURL(task);
    for (int32 n = 0; n < list->Length(); ++n) {
      bool enabled = true;
      switch (list->GetNthAction(n).Get()) {
        case taskIDs::kAcceptAction:
          // Tasks with zoltFlowSpecifics are judged by their own fields, others by the lock state:
          // 1 lets a task be accepted, 2 lets it be returned.
          enabled = selected && (task.zoltFlowSpecifics ? task.lockedBy.empty() : lockState == 1);
          break;
        case taskIDs::kReturnAction:
          enabled = selected && (task.zoltFlowSpecifics ? task.canRelease : lockState == 2);
          break;
        case taskIDs::kCompleteAction:
          // Completing needs lock state 2 for both sorts of task.
          enabled = selected && lockState == 2;
          break;
        case taskIDs::kDetailsAction:
          enabled = selected && indtpUIDBInterface::isConnected() && dtpZOLTTaskPanelUtils::hasVariables(task);
          break;
        case taskIDs::kShowInStructureAction:
        case taskIDs::kShowInPublicationAction:
          enabled = hasURL;
          break;
        case taskIDs::kGotoPageAction:
          enabled = selected && dtpZOLTTaskPanelUtils::canGotoPage(task);
          break;
        case taskIDs::kCurrentVersionAction:
          // This action also shows a tick for the stored setting, so it sets its state itself;
          // continue then skips the common call after the switch, which would overwrite the tick.
          list->SetNthActionState(
              n, indtpZOLTUtils::getZOLTAppDataHolder().STFCP ? kEnabledAction | kSelectedAction : kEnabledAction);
          continue;
        default:
          // Actions without a case, such as refresh and filter, keep the state that the list came
          // with.
          continue;
      }
      list->SetNthActionState(n, enabled ? kEnabledAction : kDisabled_Unselected);
    }
  }

  void DoAction(IActiveContext*, ActionID action, GSysPoint, IPMUnknown*) override {
    // The controller works on the path in the tree, the jumps on the task itself, so both are
    // fetched before the switch. Without a selection the path is an empty dtpIntPath.
    const dtpIntPath path = inZOLTTaskPanelUtils::getSelectedTaskPath();
    const dtpTaskInfo task = dtpZOLTTaskPanelUtils::getSelectedTask();
    dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
    switch (action.Get()) {
      case taskIDs::kAcceptAction:
        controller.acceptTask(path);
        break;
      case taskIDs::kReturnAction:
        controller.returnTask(path);
        break;
      case taskIDs::kCompleteAction:
        controller.completeTask(path);
        break;
      case taskIDs::kDetailsAction:
        controller.showTaskDetails(path);
        break;
      case taskIDs::kRefreshAction:
        controller.reload();
        break;
      case taskIDs::kShowInStructureAction: {
        // The cursor lasts until the block's closing brace, so it covers the whole jump.
        AcquireWaitCursor wait;
        dtpZOLTTaskPanelUtils::gotoInStructureView(task);
        break;
      }
      case taskIDs::kShowInPublicationAction: {
        AcquireWaitCursor wait;
        dtpZOLTTaskPanelUtils::gotoInPublicationView(task);
        break;
      }
      case taskIDs::kGotoPageAction: {
        AcquireWaitCursor wait;
        dtpZOLTTaskPanelUtils::gotoPage(task);
        break;
      }
      case taskIDs::kFilterAction:
        inZOLTUIUtils::showDialog(taskIDs::kFilterDialogRsrc, true);
        break;
      case taskIDs::kCurrentVersionAction: {
        dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
        // Flips the setting and stores it before the reload, so that whatever the reload rebuilds
        // can read the new value.
        preferences.STFCP = !preferences.STFCP;
        indtpZOLTUtils::setZOLTAppDataHolder(preferences);
        controller.reload();
        break;
      }
      default:
        break;
    }
  }
};
ZHOST_IMPLEMENTATION(inZOLTTaskPanelActionComponent, 0xA7B2C);
