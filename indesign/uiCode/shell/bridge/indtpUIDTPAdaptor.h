#pragma once
// What the host-independent parts of the UI ask of the host: the front
// document's layer map and plans, layer-version updates, opening documents,
// the choose dialogs and the remembered version. Each function fetches the
// front document's or the application's logic facade per call and keeps
// nothing; a missing facade writes the assertion "logicDocCmd" and gives the
// neutral answer.

#include <functional>
#include <string>
#include <vector>

#include "HostTypes.h"
#include "dtpDocumentHelper.h"
#include "dtpObjectDetail.h"
#include "dtpPagePlanState.h"
#include "dtpPlanVariant.h"
#include "dtpZOLTObjectRef.h"

namespace indtpUIDTPAdaptor {

// The choose and change-version dialogs' controllers plug in here at the
// plug-in's start-up; unset, each answers "not confirmed" with the assertion
// "cvDialogController".
struct Dialogs {
  // True when a different plan was chosen (plan in and out).
  std::function<bool(const dtpObjectDetail& publication, dtpPagePlanState& plan)> choosePlan;
  std::function<void()> changeVersion;
  // The record receives the chosen publication.
  std::function<void(dtpObjectDetail* publication)> choosePublication;
  // True when confirmed.
  std::function<bool(const dtpObjectDetail& record, int32 number)> chooseVersion;
};
void setDialogs(const Dialogs& dialogs);
const Dialogs& getDialogs();

dtpLayerVersionMap getLayerMap();
// Page number to its plan IDs and their counts; empty without a front document.
dtpPageMarkingTable getDocumentToPlanMap();
// Asks for each page whose plans are not of the publication whether to choose
// one of it, until the choice fits or the question is cancelled.
void verifyPlansForPublication(const dtpObjectDetail& publication);
bool showChoosePlanDialog(const dtpObjectDetail& publication, dtpPagePlanState& plan);
// Runs the updates and schedules the structure-pane refresh; true once that
// is scheduled, whatever the updates gave.
bool performLayerVersionUpdates(const dtpLayerVersionMap& mapping, bool tryTable, int32 updateMode, bool flag);
bool canUpdateLayer(const std::wstring& layerName);
void showChangeVersionDialog();
void showLayerVersionUpdateDialog();
void showChoosePublicationDialog(dtpObjectDetail* publication);
void storeCurrentVersion(const std::wstring& versionID);
void storeCurrentContext(const std::wstring& contextID);
bool showChooseVersionDialog(const dtpObjectDetail& record, int32 number);
// Whether mounting at the layout position may go on, and which variants of the
// plan on the page there to mount (left unchanged when there is nothing to choose).
bool openChooseMountVariantDialog(const dtpDocPoint& location, std::vector<dtpPlanVariant>& variants);
bool isShiftKeyPressed();
// True when a document was opened.
bool openDocument(const dtpObjectDetail& object);
bool openDBDocument(const dtpZOLTObjectRef& object);
void importNotes();

}  // namespace indtpUIDTPAdaptor
