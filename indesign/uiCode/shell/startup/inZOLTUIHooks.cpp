#include "inZOLTUIHooks.h"

#include "dtpHookList.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/choosers/inZOLTUICVDialogController.h"
#include "indesign/uiCode/dnd/inZOLTTreeDDLayoutFlavHlpr.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/convertlinks/inZOLTUIConvertToZOLTLinksDialogController.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/tasks/inZOLTTaskPanelUtils.h"
#include "indesign/uiCode/update/inZOLTUIUpdateDialogController.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"

namespace {
// Each hook with what tells whether it is installed.
const dtpHook kHooks[] = {
    {"dtpTreeController::View", [] { return dtpTreeController::hasView(); }},
    {"dtpTreeController::AssetPathResolver", [] { return dtpTreeController::hasAssetPathResolver(); }},
    {"dtpPublicationTreeController view handlers", [] { return dtpPublicationTreeController::hasViewHandlers(); }},
    {"dtpZOLTPlannedPageData::NameCache", [] { return dtpZOLTPlannedPageData::hasNameCache(); }},
    {"dtpTaskTreeController::PanelHandlers",
     [] {
       const auto& panel = dtpTaskTreeController::panelHandlers();
       return panel.showDetailsDialog && panel.getNote && panel.refreshPanel && panel.getSelectedTaskPath;
     }},
    {"dtpZOLTTaskPanelUtils::Views",
     [] {
       const auto& views = dtpZOLTTaskPanelUtils::getViews();
       return views.linkFromSelection && views.showPath;
     }},
    {"inZOLTUIActionComponent::Views::updateRequested",
     [] { return bool(inZOLTUIActionComponent::installedViews().updateRequested); }},
    {"inZOLTUIActionComponent::Views::performDTPSave",
     [] { return bool(inZOLTUIActionComponent::installedViews().performDTPSave); }},
    {"inZOLTUIActionComponent::Views::prepareConvertDialog",
     [] { return bool(inZOLTUIActionComponent::installedViews().prepareConvertDialog); }},
    {"indtpUIDTPAdaptor::Dialogs::choosePlan", [] { return bool(indtpUIDTPAdaptor::getDialogs().choosePlan); }},
    {"indtpUIDTPAdaptor::Dialogs::changeVersion", [] { return bool(indtpUIDTPAdaptor::getDialogs().changeVersion); }},
    {"indtpUIDTPAdaptor::Dialogs::choosePublication",
     [] { return bool(indtpUIDTPAdaptor::getDialogs().choosePublication); }},
    {"indtpUIDTPAdaptor::Dialogs::chooseVersion", [] { return bool(indtpUIDTPAdaptor::getDialogs().chooseVersion); }},
    {"inZOLTTreeDDLayoutFlavHlpr::VersionChooser", [] { return inZOLTTreeDDLayoutFlavHlpr::hasVersionChooser(); }},
    {"dtpUIDBFacade choose-version opener", [] { return dtpUIDBFacade::hasChooseVersionOpener(); }},
    {"inZOLTSaveDocToDBWidgetSupport::PlanChooser", [] { return bool(inZOLTSaveDocToDBWidgetSupport::planChooser()); }},
};
}  // namespace

namespace inZOLTUIHooks {

void install() {
  // The structure tree controller empties and refreshes the structure view
  // and finds asset previews through the logic plug-in.
  inZOLTTreeViewUtils::installControllerView();
  // The publication tree controller empties and rebuilds the publication
  // view; planned pages take their objects' names from its cache.
  inZOLTPublicationViewUtils::installControllerView();
  // The task tree controller opens the task detail dialog and reads the task
  // panel's note and selection.
  inZOLTTaskPanelUtils::installPanelHandlers();
  // The task actions link to the views' selection and show a task's object
  // in the structure or publication view.
  dtpZOLTTaskPanelUtils::setViews(
      {[](const std::wstring& view) { return inZOLTObjectLink().setFromSelection(view); }, &inZOLTObjectLink::showPath});

  auto views = inZOLTUIActionComponent::installedViews();
  // The update action reads the update dialog's request once it has closed.
  views.updateRequested = &inZOLTUIUpdateDialogController::takeUpdateRequest;
  // The save action saves as the save dialog left it.
  views.performDTPSave = [](IDocument* document) { inZOLTSaveDocToDBWidgetSupport::performDTPSave(document); };
  // The convert action readies the convert-to-links dialog.
  views.prepareConvertDialog = &inZOLTUIConvertToZOLTLinksDialogController::prepareConversion;
  inZOLTUIActionComponent::setViews(std::move(views));

  // The UI adaptor's choose dialogs, the drop's version chooser and the
  // log-on's version question all open the choose dialog.
  inZOLTUICVDialogController::install();
  // The save dialog chooses a document page's plan in the choose dialog.
  inZOLTSaveDocToDBWidgetSupport::setPlanChooser([](const dtpZOLTObjectRef& start, dtpPagePlanState& state) {
    return inZOLTUICVDialogController::showChoosePlanDialog(start.objectID, state);
  });
}

std::vector<std::string> unset() { return dtpUnsetHooks(kHooks); }

void reportUnset() { dtpReportUnsetHooks(DTP_SRC, kHooks); }

}  // namespace inZOLTUIHooks
