// The task filter dialog: the known task kinds as check boxes; OK applies them
// to the task tree at once and stores the kinds switched off in the
// preferences, Cancel leaves everything as it was.
//
// For the next helpers: the dialog is resource 4710 (opened by the task
// panel's filter action); its list is the task filter tree of
// indesign/uiCode/tasks (tree widget 0x7FD25, rows 4711 with the box 0xA7B2B).
#include "HostRegistry.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpTaskFilter.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Dialogs.h"
#include "ui/Resources.h"
#include "ui/TreeView.h"

namespace {
constexpr WidgetID kFilterTree{0x7FD25};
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
