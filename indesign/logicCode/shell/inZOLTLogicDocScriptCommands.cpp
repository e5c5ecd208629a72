// The document script object's methods that run through the document facade.
#include <algorithm>
#include <map>

#include "IinZOLTLogicDocCmd.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionInterface.h"
#include "inZOLTLogicCmdScriptProvider.h"
#include "inZOLTLogicDocScriptProvider.h"
#include "inZOLTLogicScriptUtils.h"

namespace {

// A handler that answers a value appends it under its method ID. The provider source holds the
// same six codes for its dispatch switch and registration, so a changed code must be changed in
// both places.
constexpr ScriptID kSaveToDB = MakeScriptID("iSsd");
constexpr ScriptID kUpdate = MakeScriptID("iSup");
constexpr ScriptID kLayerAction = MakeScriptID("iSla");
constexpr ScriptID kChangePlaced = MakeScriptID("iScp");
constexpr ScriptID kRelinkDocument = MakeScriptID("iSld");
constexpr ScriptID kMountPlannedPage = MakeScriptID("iSmp");

// Parameter keys. The provider's registration table spells the same codes out as literals, so both
// must change together. kDataChoice is read as a number when saving and as a bool when replacing
// placed content.
constexpr ScriptID kContextID = MakeScriptID("iScD");
constexpr ScriptID kWorkspaceID = MakeScriptID("iSwD");
constexpr ScriptID kObjectID = MakeScriptID("iSoD");
constexpr ScriptID kObjectTypeID = MakeScriptID("iSot");
constexpr ScriptID kDataChoice = MakeScriptID("iSst");
constexpr ScriptID kVersionID = MakeScriptID("iSvD");
constexpr ScriptID kLayerName = MakeScriptID("iSln");
constexpr ScriptID kTryTable = MakeScriptID("iStt");
constexpr ScriptID kContextOverride = MakeScriptID("iSco");
constexpr ScriptID kUseFreeSpace = MakeScriptID("iSfo");
constexpr ScriptID kPlaceInGalley = MakeScriptID("iSpG");
constexpr ScriptID kMountSource = MakeScriptID("iStn");
constexpr ScriptID kOldVersions = MakeScriptID("iSov");
constexpr ScriptID kNewVersions = MakeScriptID("iSnv");
constexpr ScriptID kOldPlans = MakeScriptID("iSop");
constexpr ScriptID kNewPlans = MakeScriptID("iSnp");

// The document's facade; the assertion text names what is missing.
InterfacePtr<IinZOLTLogicDocCmd> queryDocCmd(IScript* target, const char* name) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(getScriptTargetRef(target), PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  // A missing facade is asserted but still returned as a null pointer, so callers test the result
  // and answer kZOLTLogicFailureError.
  if (!docCmd) dtpSoftwareAssert(DTP_SRC, name);
  return docCmd;
}

// Old IDs to the new ID at the same position; an old ID given twice keeps the last.
std::map<std::wstring, std::wstring> pairUp(const std::vector<std::wstring>& from, const std::vector<std::wstring>& to) {
  std::map<std::wstring, std::wstring> map;
  // Indexes to by the positions of from, so to must be at least as long; the relink handler
  // compares the sizes first. From A, B, A and to 1, 2, 3 the map holds A to 3 and B to 2.
  for (std::size_t i = 0; i < from.size(); ++i) map[from[i]] = to[i];
  return map;
}

}  // namespace

// The outcome of the save travels only in the returned bool: a save answered with false still ends
// with kSuccess. Error codes stand for a bad request, an unreadable parameter or a missing facade.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_SaveToDB(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring contextID, objectID, objectTypeID;
  int32 dataChoice = 0;
  if (!getScriptParamString(contextID, kContextID, data, error) ||
      !getScriptParamString(objectID, kObjectID, data, error) ||
      !getScriptParamString(objectTypeID, kObjectTypeID, data, error) ||
      !getScriptParamInt(dataChoice, kDataChoice, data, error))
    return error;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(target, "inZOLTLogicCmd");
  if (!docCmd) return kZOLTLogicFailureError;
  std::vector<dtpPagePlanState> planStates;
  bool saved = docCmd->saveDocToDB(dataChoice, dtpZOLTObjectRef(objectID, objectTypeID), dtpContextID(contextID),
                                   false, planStates);
  appendScriptReturnBool(data, target, kSaveToDB, saved);
  return kSuccess;
}

// Collects what to update into one dtpUpdateOptions and hands it to the facade. Twelve parameters
// are mandatory, among them iSel, whose value goes no further. If one cannot be read, the answer
// is kZOLTLogicNoResultError, whatever error the getter reported.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_Update(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  bool allAttr = false, allAsset = false, allTable = false, unused = false;
  bool forced = false, attribGroups = false, templateSection = false, repeatArea = false, tryTable = false;
  std::vector<std::wstring> attributes, assets, tables;
  if (!getScriptParamBool(allAttr, MakeScriptID("iSaa"), data, error) ||
      !getScriptParamBool(allAsset, MakeScriptID("iSag"), data, error) ||
      !getScriptParamBool(allTable, MakeScriptID("iSat"), data, error) ||
      !getScriptParamBool(unused, MakeScriptID("iSel"), data, error) ||
      !getScriptParamStringList(attributes, MakeScriptID("iSal"), data, error) ||
      !getScriptParamStringList(assets, MakeScriptID("iSgl"), data, error) ||
      !getScriptParamStringList(tables, MakeScriptID("iStl"), data, error) ||
      !getScriptParamBool(forced, MakeScriptID("iSfu"), data, error) ||
      !getScriptParamBool(attribGroups, MakeScriptID("iSug"), data, error) ||
      !getScriptParamBool(templateSection, MakeScriptID("iSts"), data, error) ||
      !getScriptParamBool(repeatArea, MakeScriptID("iSra"), data, error) ||
      !getScriptParamBool(tryTable, kTryTable, data, error))
    return kZOLTLogicNoResultError;
  dtpUpdateOptions options(allAttr, allAsset, allTable, -1, -1);
  for (const std::wstring& id : attributes) options.attribSet.insert(dtpAttribID(id));
  for (const std::wstring& id : assets) options.assetSet.insert(dtpAttribID(id));
  for (const std::wstring& id : tables) options.tableSet.insert(dtpAttribID(id));
  options.forced = forced;
  options.templateSection = templateSection;
  options.repeatArea = repeatArea;
  options.tryTableContent = tryTable;
  options.forcedAttribGroups = attribGroups;
  // The object is optional, so its reads report into a variable that is not returned. The
  // restriction is set only when both ID and type can be read; an ID without its type is ignored
  // and the update runs as if no object had been named.
  ErrorCode optionalError = kSuccess;
  std::wstring objectID, objectTypeID;
  if (getScriptParamString(objectID, kObjectID, data, optionalError) &&
      getScriptParamString(objectTypeID, kObjectTypeID, data, optionalError))
    options.objectRestriction = dtpZOLTObjectRef(objectID, objectTypeID);
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(target, "inZOLTLogicCmd");
  if (!docCmd) return kZOLTLogicFailureError;
  appendScriptReturnBool(data, target, kUpdate, docCmd->update(options, UIDRef::gNull));
  return kSuccess;
}

// Builds a mapping with a single entry, from the layer name to the version with its context and
// workspace, and lets the facade apply it.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_LayerAction(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring layer, versionID, workspaceID;
  bool tryTable = false, contextOverride = false;
  if (!getScriptParamString(layer, kLayerName, data, error) ||
      !getScriptParamString(versionID, kVersionID, data, error) ||
      !getScriptParamBool(tryTable, kTryTable, data, error) ||
      !getScriptParamBool(contextOverride, kContextOverride, data, error) ||
      !getScriptParamString(workspaceID, kWorkspaceID, data, error))
    return error;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(target, "inZOLTLogicCmd");
  if (!docCmd) return kZOLTLogicFailureError;
  dtpVersionDetail detail = dtpVersionInterface::getInstance().getVersionDetail(versionID);
  dtpLayerVersion entry;
  entry.versionID = versionID;
  entry.versionContextID = detail.contextID;
  // An empty workspace parameter means the version's own workspace; a text such as W1 replaces it.
  // The context has no such choice and comes from the version detail.
  entry.workspaceID = workspaceID.empty() ? detail.workspaceID : dtpWorkspaceID(workspaceID);
  entry.contextGiven = false;
  // The script's override flag arrives as clearContext, while contextGiven stays false: the
  // context was looked up, not passed by the script.
  entry.clearContext = contextOverride;
  dtpLayerVersionMap mapping{{layer, entry}};
  docCmd->performLayerVersionUpdates(mapping, tryTable, 0, false);
  // The answer is a constant: it tells the script that the call was made, not what it changed on
  // the layer.
  appendScriptReturnBool(data, target, kLayerAction, true);
  return kSuccess;
}

ErrorCode inZOLTLogicDocScriptProvider::handleEvent_ChangePlaced(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring versionID, objectID, objectTypeID, mountSource;
  bool useFreeSpace = false, placeInGalley = false, unused = false;
  if (!getScriptParamString(versionID, kVersionID, data, error) ||
      !getScriptParamString(objectID, kObjectID, data, error) ||
      !getScriptParamString(objectTypeID, kObjectTypeID, data, error) ||
      !getScriptParamBool(useFreeSpace, kUseFreeSpace, data, error) ||
      !getScriptParamBool(placeInGalley, kPlaceInGalley, data, error) ||
      !getScriptParamString(mountSource, kMountSource, data, error) ||
      !getScriptParamBool(unused, kDataChoice, data, error))
    return error;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(target, "inZOLTLogicCmd");
  if (!docCmd) return kZOLTLogicFailureError;
  dtpVersionDetail detail = dtpVersionInterface::getInstance().getVersionDetail(versionID);
  // placeInGalley goes before useFreeSpace, the reverse of the order in which they are read above.
  // Both are bools, so a swap would still compile and exchange their meaning.
  docCmd->replacePlaced({dtpZOLTObjectRef(objectID, objectTypeID)}, mountSource, detail, placeInGalley, useFreeSpace);
  appendScriptReturnBool(data, target, kChangePlaced, true);
  return kSuccess;
}

// Turns two pairs of parallel lists into maps for the facade. No value is appended, so the script
// has only the error code to go by.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_RelinkDocument(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::vector<std::wstring> oldVersions, newVersions, oldPlans, newPlans;
  if (!getScriptParamStringList(oldVersions, kOldVersions, data, error) ||
      !getScriptParamStringList(newVersions, kNewVersions, data, error))
    return error;
  // Position pairs old with new, so lists of different length are refused before the facade is
  // queried: three old versions with two new ones give kZOLTLogicNoResultError. The plan lists get
  // the same test below; two empty lists pass.
  if (oldVersions.size() != newVersions.size()) return kZOLTLogicNoResultError;
  if (!getScriptParamStringList(oldPlans, kOldPlans, data, error) ||
      !getScriptParamStringList(newPlans, kNewPlans, data, error))
    return error;
  if (oldPlans.size() != newPlans.size()) return kZOLTLogicNoResultError;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(target, "inZOLTLogicDocCmd");
  if (!docCmd) return kZOLTLogicFailureError;
  docCmd->relinkDocument(pairUp(oldVersions, newVersions), pairUp(oldPlans, newPlans));
  return kSuccess;
}

// Looks up the planned object's detail, mounts it whole or narrowed to one version, and answers
// the document script object. A failed mount is shown on the document but leaves the error code at
// kSuccess.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring contextID, workspaceID, objectID, objectTypeID;
  if (!getScriptParamString(contextID, kContextID, data, error) ||
      !getScriptParamString(workspaceID, kWorkspaceID, data, error) ||
      !getScriptParamString(objectID, kObjectID, data, error) ||
      !getScriptParamString(objectTypeID, kObjectTypeID, data, error))
    return error;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(target, "inZOLTLogicDocCmd");
  if (!docCmd) return kZOLTLogicFailureError;
  dtpContextID context(contextID);
  dtpObjectDetailRequest request(dtpWorkspaceID(workspaceID), context, dtpZOLTObjectRef(objectID, objectTypeID),
                                 context, std::wstring(), std::wstring());
  std::vector<dtpObjectDetail> details =
      dtpObjectRetrievalInterface::getInstance().getObjectDetailList(std::vector<dtpObjectDetailRequest>{request});
  // Mounting needs one unambiguous detail. With none or several the block is skipped and the
  // document is still answered.
  if (details.size() == 1) {
    dtpObjectDetail& detail = details.front();
    ErrorCode optionalError = kSuccess;
    std::wstring versionID;
    // Starts as true so that the branches that show their own errors without mounting do not show
    // them a second time at the shared check below.
    bool mounted = true;
    if (!getScriptParamString(versionID, kVersionID, data, optionalError)) {
      mounted = docCmd->mountPlannedPage(detail);
    } else {
      // A reference into detail, not a copy: narrowing the list below changes what
      // mountPlannedPage receives. With V1, V2, V3 in the plan and V2 asked for, the plan is
      // mounted with V2 alone.
      std::vector<std::wstring>& versions = detail.pagePlan.versionObjectIDList;
      if (std::find(versions.begin(), versions.end(), versionID) == versions.end()) {
        dtpLogErrorAlert(DTP_SRC, "Version %ls not found for Plan %ls\n", versionID.c_str(), objectID.c_str());
        displayErrorsOnScriptDocument(target);
      } else if (!detail.pagePlan.useMarkets) {
        versions = std::vector<std::wstring>{versionID};
        mounted = docCmd->mountPlannedPage(detail);
      } else if (detail.pagePlan.planVariants.empty()) {
        displayErrorsOnScriptDocument(target);
      } else {
        // A variant whose price variant has the version is mounted whole; the walk goes on.
        mounted = false;
        // mounted is false before the walk, so a version that matches no variant ends in the error
        // display. Take variants A, B, C and version V2: A has V2 only in a price variant and is
        // mounted, B has V2 itself and is mounted, then the loop breaks and C is not looked at.
        // The result kept is that of the last mount, here B's.
        for (const dtpPlanVariant& variant : detail.pagePlan.planVariants) {
          bool own = variant.versionObjectID == versionID;
          bool priced = std::any_of(variant.priceVariants.begin(), variant.priceVariants.end(),
                                    [&](const dtpPlanVariant& price) { return price.versionObjectID == versionID; });
          if (!own && !priced) continue;
          mounted = docCmd->mountPlanVariants(detail, std::vector<dtpPlanVariant>{variant});
          if (own) break;
        }
      }
    }
    if (!mounted) displayErrorsOnScriptDocument(target);
  }
  // Reached whether or not something was mounted, so the script gets the document back to go on
  // with.
  InterfacePtr<IScript> docScript(getScriptTargetRef(target), PMIID(IScript::kDefaultIID));
  if (!docScript) {
    dtpSoftwareAssert(DTP_SRC, "docScript");
    return kZOLTLogicNoResultError;
  }
  ScriptData value;
  value.SetObject(docScript);
  appendScriptReturnData(data, target, kMountPlannedPage, value);
  return kSuccess;
}
