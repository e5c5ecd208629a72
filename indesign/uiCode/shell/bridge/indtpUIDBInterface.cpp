/*
 * Forwards the UI's database requests to the logic plug-in's facade, which is queried afresh for
 * each call. If the facade cannot be found, the call writes an assertion and returns a fallback,
 * such as false or an empty value. Most answers are passed on by value; those returned by
 * reference are first moved into static storage kept separately per operation. Both authenticate
 * overloads compare the build stamps of the two plug-ins before they log in, so a mismatched pair
 * does not get a connection that way.
 */
#include "indtpUIDBInterface.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

// Generated with the build, the same text in both plug-ins.
extern const char dtpBuildTimestampText[];

// checkBuildsMatch raises its alert by this key, so the spelling, "Missmatch" included, has to be
// the same in both places.
ZHOST_STRINGS({{"0xa7b00kinZOLTUIPluginBuildMissmatchKey",
                "The UI and logic plug-ins come from different builds; install both from the same build."}});

namespace {

// File, line and function come from the caller's DTP_SRC, so the assertion names the operation
// that failed and not this helper.
InterfacePtr<IinZOLTLogicCmd> queryUILogicCmd(const char* file, int line, const char* function) {
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) dtpSoftwareAssert(file, line, function, "logicCmd");
  return logic;
}

// The operations that answer by reference.
enum ReferenceAnswer {
  // These values serve only as template arguments that give each operation its own static. Four
  // operations return the same vector of dtpAttributeDetail; with the type alone as key they would
  // share one copy, and fetching product references would overwrite the asset references a caller
  // still holds. A new operation that answers by reference needs a value of its own.
  kWorkspaces,
  kContexts,
  kAssetReferences,
  kProductReferences,
  kClassificationReferences,
  kEntityReferences,
  kAttributeName,
  kPrefetchedUserType
};

// Empty answers that callers may hold by reference, one per operation; never changed.
template <class T, ReferenceAnswer Operation>
const T& uiEmptyAnswer() {
  // Kept apart from the held copy, so a call that finds no facade leaves the results of earlier
  // calls as they were.
  static const T empty;
  return empty;
}

// The logic plug-in answers lists by value; the reference the UI gets is to
// this copy, renewed by the next call of the same operation.
template <class T, ReferenceAnswer Operation>
const T& uiHeldCopy(T&& value) {
  // Callers that need two answers of one operation at once must copy the first: after getting the
  // name of attribute A and then of B by reference, both references read B. The assignment takes
  // no lock, so calls of the same operation must not overlap on different threads.
  static T copy;
  copy = std::move(value);
  return copy;
}

}  // namespace

// Queries the logic facade as `logic`, or returns the fallback after the assertion.
#define ZOLT_LOGIC_OR_RETURN(...)                                 \
  InterfacePtr<IinZOLTLogicCmd> logic = queryUILogicCmd(DTP_SRC); \
  if (!logic) return __VA_ARGS__

namespace indtpUIDBInterface {

const std::string& getUIBuildString() {
  // Built from the character array on the first call and then kept, so the returned reference
  // stays usable and later calls do no work.
  static const std::string stamp = dtpBuildTimestampText;
  return stamp;
}

// False means either that there is no connection or that the facade is missing; only the assertion
// tells the two apart.
bool isConnected() {
  ZOLT_LOGIC_OR_RETURN(false);
  return logic->isConnected();
}

bool authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                  const std::wstring& proxyHost, int32 proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword) {
  ZOLT_LOGIC_OR_RETURN(false);
  // Checked before the credentials are handed over. A mismatch has already been shown to the user
  // by checkBuildsMatch, so the caller should not read this false as a rejected login.
  if (!checkBuildsMatch()) return false;
  return logic->authenticate(serverURL, user, password, proxyHost, proxyPort, proxyUser, proxyPassword);
}

bool authenticate(const std::wstring& serverURL, const std::string& accessToken) {
  ZOLT_LOGIC_OR_RETURN(false);
  if (!checkBuildsMatch()) return false;
  return logic->authenticate(serverURL, accessToken);
}

// Does not compare the builds, unlike the authenticate overloads.
bool updateAccessToken(const std::string& accessToken) {
  ZOLT_LOGIC_OR_RETURN(false);
  return logic->updateAccessToken(accessToken);
}

void reload() {
  ZOLT_LOGIC_OR_RETURN();
  logic->reload();
}

// The reference shows the list as of this call. The next call replaces its contents and
// invalidates iterators and element references taken from it.
const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::vector<dtpWorkspaceDetail>, kWorkspaces>());
  return uiHeldCopy<std::vector<dtpWorkspaceDetail>, kWorkspaces>(logic->getWorkspaceDetail());
}

const std::vector<dtpContextDetail>& getContextDetail() {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::vector<dtpContextDetail>, kContexts>());
  return uiHeldCopy<std::vector<dtpContextDetail>, kContexts>(logic->getContextDetail());
}

std::wstring getContextName(const dtpContextID& contextID) {
  ZOLT_LOGIC_OR_RETURN(std::wstring());
  return logic->getContextName(contextID);
}

std::wstring getWorkspaceName(const dtpWorkspaceID& workspaceID) {
  ZOLT_LOGIC_OR_RETURN(std::wstring());
  return logic->getWorkspaceName(workspaceID);
}

std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                     bool standardIcons) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getObjectTypeDetail(userTypeIDs, standardIcons);
}

// The facade takes the user type first and the context and workspace after it, the reverse of the
// grouping here. getRefAttributes and getTableTypeDetail move their last argument to the front in
// the same way, so keep this in mind when adding a parameter.
dtpUserTypeDetail getUserTypeDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                    const dtpDB_ID& userType) {
  ZOLT_LOGIC_OR_RETURN(dtpUserTypeDetail());
  return logic->getUserTypeDetail(userType, contextID, workspaceID);
}

// The held copy is per operation, not per context: asking for context B changes what a reference
// obtained for context A shows. The other three reference lists behave the same way.
const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& contextID) {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::vector<dtpAttributeDetail>, kAssetReferences>());
  return uiHeldCopy<std::vector<dtpAttributeDetail>, kAssetReferences>(logic->getAssetReferenceList(contextID));
}

const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& contextID) {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::vector<dtpAttributeDetail>, kProductReferences>());
  return uiHeldCopy<std::vector<dtpAttributeDetail>, kProductReferences>(logic->getProductReferenceList(contextID));
}

const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& contextID) {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::vector<dtpAttributeDetail>, kClassificationReferences>());
  return uiHeldCopy<std::vector<dtpAttributeDetail>, kClassificationReferences>(logic->getClassificationReferenceList(contextID));
}

const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& contextID) {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::vector<dtpAttributeDetail>, kEntityReferences>());
  return uiHeldCopy<std::vector<dtpAttributeDetail>, kEntityReferences>(logic->getEntityReferenceList(contextID));
}

std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                 const dtpDB_ID& referenceType) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getRefAttributes(referenceType, contextID, workspaceID);
}

// An empty list is also the answer when the facade is missing, so it does not prove that nothing
// was found. This holds for the other list queries too.
std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getObjectList(requests);
}

std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->search(parameters);
}

std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getPathsToObject(request);
}

// The facade takes a number where the UI has a bool, so recursive becomes 1 or 0.
// getPathForTemplate does the same with isGroup.
dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& contextID,
                                                const dtpWorkspaceID& workspaceID, bool recursive) {
  ZOLT_LOGIC_OR_RETURN(dtpAttributeGroupDetail());
  return logic->getAttributeGroupDetail(group, contextID, workspaceID, recursive ? 1 : 0);
}

dtpAttributeGroupDetail getPathForTemplate(const std::wstring& objectID, bool isGroup, const dtpContextID& contextID,
                                           const dtpWorkspaceID& workspaceID) {
  ZOLT_LOGIC_OR_RETURN(dtpAttributeGroupDetail());
  return logic->getPathForTemplate(objectID, isGroup ? 1 : 0, contextID, workspaceID);
}

std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest& request) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->typeAheadSearch(request);
}

void cacheAttributeNames(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                         const std::set<dtpAttribID>& attributes) {
  ZOLT_LOGIC_OR_RETURN();
  logic->cacheAttributeNames(contextID, workspaceID, attributes);
}

// The explicit std::wstring makes a temporary, which uiHeldCopy needs because it accepts only
// values it may move from. The name a caller holds therefore survives a reload, but not the next
// call of this function.
const std::wstring& getAttributeName(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                     const dtpAttribID& attribute) {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::wstring, kAttributeName>());
  // The logic plug-in's reference is into its name cache, emptied by a reload.
  return uiHeldCopy<std::wstring, kAttributeName>(std::wstring(logic->getAttributeName(contextID, workspaceID, attribute)));
}

std::vector<dtpTransformation> getTransformations(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                  const std::wstring& attributeOrType, bool isAttribute) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getTransformations(contextID, workspaceID, attributeOrType, isAttribute);
}

std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getTaskList(versionID);
}

// Without the facade the result is a default-constructed task, as it is for releaseTask, so look
// at the returned task before treating the lock as taken.
dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) {
  ZOLT_LOGIC_OR_RETURN(dtpTaskInfo());
  return logic->lockTask(task);
}

dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, int32 state, const std::vector<dtpTaskInfo::Variable>& variables,
                        const std::wstring& note) {
  ZOLT_LOGIC_OR_RETURN(dtpTaskInfo());
  return logic->releaseTask(task, state, variables, note);
}

dtpVersionDetail getVersionDetail(const std::wstring& versionObjectID) {
  ZOLT_LOGIC_OR_RETURN(dtpVersionDetail());
  return logic->getVersionDetail(versionObjectID);
}

std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                   const dtpDB_ID& parent) {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getTableTypeDetail(parent, contextID, workspaceID);
}

// The fallback is -1 rather than 0, which keeps a missing facade apart from a kind numbered 0.
int32 getObjectTypeKind(const dtpZOLTObjectRef& objectRef) {
  ZOLT_LOGIC_OR_RETURN(-1);
  return logic->getObjectTypeKind(objectRef);
}

const std::wstring& getPrefetchedObjectUserType(const dtpZOLTObjectRef& objectRef) {
  ZOLT_LOGIC_OR_RETURN(uiEmptyAnswer<std::wstring, kPrefetchedUserType>());
  return uiHeldCopy<std::wstring, kPrefetchedUserType>(logic->getPrefetchedObjectUserType(objectRef));
}

dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& request) {
  // Built before the facade is queried because the macro returns it from inside its expansion. Its
  // status text lets a caller that reads the status see a failure instead of a blank reply.
  dtpObjectWriteDetail internalError;
  internalError.status = L"Internal Error";
  ZOLT_LOGIC_OR_RETURN(internalError);
  return logic->writeObject(request);
}

dtpWorkspaceID getMainWorkspaceID() {
  // The one fallback here that is a usable ID instead of an empty value, so callers can go on
  // building requests with it.
  ZOLT_LOGIC_OR_RETURN(dtpWorkspaceID(L"Main"));
  return logic->getMainWorkspaceID();
}

// The stamps must be identical character for character; there is no notion of a newer or
// compatible build. On a difference the alert carries both stamps as detail, and each further
// attempt to authenticate shows it again.
bool checkBuildsMatch() {
  ZOLT_LOGIC_OR_RETURN(false);
  const std::string logicStamp = logic->getBuildString();
  if (logicStamp == getUIBuildString()) return true;
  const std::string detail = "UI: " + getUIBuildString() + "\nLogic: " + logicStamp;
  dtpAlertWithDetail(DTP_SRC, "0xa7b00kinZOLTUIPluginBuildMissmatchKey", dtpZOLTStringUtils::fromUTF8(detail),
                     kLogError);
  return false;
}

std::wstring getConfigValue(const std::wstring& key) {
  ZOLT_LOGIC_OR_RETURN(std::wstring());
  return logic->getConfigValue(key);
}

std::vector<std::wstring> getNodeFilters() {
  ZOLT_LOGIC_OR_RETURN({});
  return logic->getNodeFilters();
}

// Only the exact text "OK" passes; "ok" or an empty status counts as failure. Each failing call
// logs and alerts, so test a reply once and keep the answer.
bool isOK(const dtpServiceResult& reply) {
  if (reply.status == L"OK") return true;
  dtpLogErrorAlert(DTP_SRC, "DB Comms result: %ls", reply.status.c_str());
  return false;
}

}  // namespace indtpUIDBInterface
#undef ZOLT_LOGIC_OR_RETURN
