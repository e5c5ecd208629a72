/*
 * Carries the UI's document and plan requests to the logic plug-in's two facades, one for the
 * front document and one for the application, and turns their answers into plain values. Dialogs
 * are reached in two ways: as callbacks held in one static record that setDialogs fills, or by a
 * dialog ID handed to showDialogWithTitle. Plan records come from dtpUIDBFacade, and the variant
 * choice travels through the static functions of dtpVariantHierarchyModel. The remembered version
 * and context are written by changing one field in a copy of the application data and storing the
 * copy whole.
 */
#include "indtpUIDTPAdaptor.h"

#include <set>

#include "CmdUtils.h"
#include "ICommand.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "InterfacePtr.h"
#include "KeyboardUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/actions/inZOLTUIToggleXMLViewCmd.h"
#include "inZOLTUIUtils.h"
#include "indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

constexpr int32 kLayerVersionUpdateDialogID = 2200;
constexpr int32 kMountVariantDialogID = 4800;

// A function-local static is built at first use, so callers do not depend on the order in which
// files are initialised.
indtpUIDTPAdaptor::Dialogs& adaptorDialogs() {
  static indtpUIDTPAdaptor::Dialogs dialogs;
  return dialogs;
}

// Logs a missing facade here, so callers need only test the pointer.
InterfacePtr<IinZOLTLogicDocCmd> adaptorDocCmd() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
  return docCmd;
}

InterfacePtr<IinZOLTLogicCmd> adaptorLogicCmd() {
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) dtpSoftwareAssert(DTP_SRC, "logicCmd");
  return logic;
}

// The chosen plan lies below the publication: its path starts with the
// publication's name and goes on.
bool planBelongsTo(const dtpPagePlanState& plan, const dtpObjectDetail& publication) {
  // Strictly longer, so the publication itself is no plan: for the name "Spring", 6 characters,
  // the path "Spring" fails and "Spring/P1" passes.
  return plan.planPath.size() > publication.name.size() &&
         plan.planPath.compare(0, publication.name.size(), publication.name) == 0;
}

// The number stands between two translated halves: page 12 gives the first text, " 12 " and the
// second text.
std::wstring badPlanMessage(int32 pageKey) {
  return translateString("0xa7b00kinZOLTLayerVersionUpdatesBadPlan1Key") + L" " + std::to_wstring(pageKey) + L" " +
         translateString("0xa7b00kinZOLTLayerVersionUpdatesBadPlan2Key");
}

// Starts from the current data because the setter takes the whole holder; a fresh one would
// overwrite the other fields with defaults.
void storeAppData(const std::function<void(dtpZOLTAppDataHolder&)>& change) {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  change(preferences);
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
}

}  // namespace

namespace indtpUIDTPAdaptor {

// Replaces all four callbacks together, so one left empty in the argument is empty afterwards too.
void setDialogs(const Dialogs& dialogs) { adaptorDialogs() = dialogs; }
const Dialogs& getDialogs() { return adaptorDialogs(); }

dtpLayerVersionMap getLayerMap() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  return docCmd ? docCmd->getLayerMap() : dtpLayerVersionMap();
}

dtpPageMarkingTable getDocumentToPlanMap() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  return docCmd ? docCmd->getDocumentToPlanMap() : dtpPageMarkingTable();
}

void verifyPlansForPublication(const dtpObjectDetail& publication) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  if (!docCmd) return;
  // The loop runs over a returned table that lives until the loop ends, so setting a plan below
  // does not disturb the iteration.
  for (const auto& [pageKey, plans] : getDocumentToPlanMap()) {
    std::set<std::wstring> planIDs;
    for (const auto& entry : plans) planIDs.insert(entry.first);
    // An empty answer means the page has no plan to object to, and no question is asked.
    if (docCmd->verifyPlansForPublication(planIDs, publication.objectRef).empty()) continue;

    const std::wstring message = badPlanMessage(pageKey);
    bool answered = false;
    // Cancelling this question leaves the page's plans as they are and goes on to the next page.
    while (!answered && dtpAskOkCancelWithDetail(DTP_SRC, "", message)) {
      while (true) {
        // Declared inside the loop, so each attempt starts from an empty plan and not from the one
        // just refused.
        dtpPagePlanState plan;
        if (!adaptorDialogs().choosePlan(publication, plan)) break;  // the question again
        if (!planBelongsTo(plan, publication)) {
          dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTLayerVersionUpdatesBadPlanChosenKey");
          continue;
        }
        docCmd->setPlanOnPage(pageKey, plan);
        // The break leaves only the inner loop; this flag ends the outer one.
        answered = true;
        break;
      }
    }
  }
}

bool showChoosePlanDialog(const dtpObjectDetail& publication, dtpPagePlanState& plan) {
  // Tested first because calling an empty std::function throws.
  if (!adaptorDialogs().choosePlan) {
    dtpSoftwareAssert(DTP_SRC, "cvDialogController");
    return false;
  }
  return adaptorDialogs().choosePlan(publication, plan);
}

bool performLayerVersionUpdates(const dtpLayerVersionMap& mapping, bool tryTable, int32 updateMode, bool flag) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  if (!docCmd) return false;
  docCmd->performLayerVersionUpdates(mapping, tryTable, updateMode, flag);
  InterfacePtr<ICommand> refresh(CmdUtils::CreateCommand(ClassID(kinZOLTUIToggleXMLViewCmdBoss)));
  // The updates have already been called for at this point, so false here does not mean that the
  // document is unchanged.
  if (!refresh) {
    dtpSoftwareAssert(DTP_SRC, "toggleXMLView");
    return false;
  }
  // Scheduled commands run later, after this function has returned, and so see the updated
  // document.
  CmdUtils::ScheduleCommand(refresh);
  return true;
}

bool canUpdateLayer(const std::wstring& layerName) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  return docCmd && docCmd->canUpdateLayer(layerName);
}

void showChangeVersionDialog() {
  if (!adaptorDialogs().changeVersion) {
    dtpSoftwareAssert(DTP_SRC, "cvDialogController");
    return;
  }
  adaptorDialogs().changeVersion();
}

void showLayerVersionUpdateDialog() {
  PMString title("0xa7b00kinZOLTUILVUDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(kLayerVersionUpdateDialogID, true, title);
}

void showChoosePublicationDialog(dtpObjectDetail* publication) {
  if (!adaptorDialogs().choosePublication) {
    dtpSoftwareAssert(DTP_SRC, "cvDialogController");
    return;
  }
  adaptorDialogs().choosePublication(publication);
}

void storeCurrentVersion(const std::wstring& versionID) {
  storeAppData([&](dtpZOLTAppDataHolder& preferences) { preferences.V = versionID; });
}

void storeCurrentContext(const std::wstring& contextID) {
  storeAppData([&](dtpZOLTAppDataHolder& preferences) { preferences.DC = contextID; });
}

bool showChooseVersionDialog(const dtpObjectDetail& record, int32 number) {
  if (!adaptorDialogs().chooseVersion) {
    dtpSoftwareAssert(DTP_SRC, "cvDialogController");
    return false;
  }
  return adaptorDialogs().chooseVersion(record, number);
}

bool openChooseMountVariantDialog(const dtpDocPoint& location, std::vector<dtpPlanVariant>& variants) {
  // Mode 4: only variants the document does not use yet can be checked.
  dtpVariantHierarchyModel::setDialogMode(false, 4);
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  if (!docCmd) return false;

  // The plan the page at the position shows: the one most of its items were mounted from.
  const dtpPageToPlanMap plans = docCmd->getPlanOnPage(location);
  // Only the first entry counts. No entry, or an empty plan ID, lets mounting go on with the
  // caller's variants.
  auto onPage = plans.begin();
  if (onPage == plans.end() || onPage->second.empty()) return true;

  const dtpZOLTDocDataHolder data = docCmd->getDocDataHolder();
  dtpObjectDetailRequest request(data.W, data.C, dtpZOLTObjectRef::createPlannedPageObjectRef(onPage->second), data.C,
                                 L"", L"");
  const dtpObjectDetail plan = dtpUIDBFacade::getInstance().getObjectDetail(request);
  // The status is tested first, so the plan fields of a failed reply are not read. A failure is
  // shown by isOK itself, yet mounting still goes on.
  if (!indtpUIDBInterface::isOK(plan) || !plan.pagePlan.useMarkets) return true;

  const std::vector<dtpPlanVariant> planVariants = docCmd->getVariantsForPlan(plan);
  if (planVariants.empty()) return true;
  // A single variant leaves nothing to ask, so it is taken without opening the dialog.
  if (planVariants.size() == 1) {
    variants = planVariants;
    return true;
  }
  const std::vector<dtpPlanVariant> choices = docCmd->getVariantChoices(plan);
  // The tree must be built before the dialog opens and the checked variants read after it, since
  // the model carries them between the two.
  dtpVariantHierarchyModel::buildTree(planVariants, &choices);
  PMString title("0xa7b00kinZOLTUIVariantDDDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(kMountVariantDialogID, true, title);
  variants = dtpVariantHierarchyModel::getCheckedVariants();
  // With nothing checked the mount is stopped, and the caller's list has already been replaced by
  // the empty one.
  return !variants.empty();
}

bool isShiftKeyPressed() { return KeyboardUtils::IsShiftKeyPressed(); }

bool openDocument(const dtpObjectDetail& object) {
  InterfacePtr<IinZOLTLogicCmd> logic = adaptorLogicCmd();
  if (!logic) return false;
  const UIDRef document = logic->openDocumentOfObject(object);
  // Both halves must be valid: a default UIDRef has a nil database and kInvalidUID, and counts as
  // not opened.
  return document.GetDataBase() != nil && document.GetUID() != kInvalidUID;
}

bool openDBDocument(const dtpZOLTObjectRef& object) {
  InterfacePtr<IinZOLTLogicCmd> logic = adaptorLogicCmd();
  if (!logic) return false;
  // The document is opened in the context of the current version, not in one the caller names.
  const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
  const UIDRef document = logic->openDBDocument(object, version.contextID);
  return document.GetDataBase() != nil && document.GetUID() != kInvalidUID;
}

void importNotes() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = adaptorDocCmd();
  if (docCmd) docCmd->importNotes();
}

}  // namespace indtpUIDTPAdaptor
