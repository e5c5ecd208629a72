#pragma once
// The UI plug-in's road to the server: one function per server operation,
// forwarded to the logic plug-in's application facade on the host's utilities
// object. Without that facade each answers a fixed empty result and logs the
// assertion "logicCmd". Logins are refused unless both plug-ins come from the
// same build.

#include <set>
#include <string>
#include <vector>

#include "HostTypes.h"
#include "dtpAttribID.h"
#include "dtpAttributeDetail.h"
#include "dtpAttributeGroupDetail.h"
#include "dtpContextDetail.h"
#include "dtpContextID.h"
#include "dtpDB_ID.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectTypeDetail.h"
#include "dtpObjectWriteDetail.h"
#include "dtpSearchParameters.h"
#include "dtpServiceResult.h"
#include "dtpTableTypeDetail.h"
#include "dtpTaskInfo.h"
#include "dtpTransformation.h"
#include "dtpTypeAheadMatch.h"
#include "dtpTypeAheadRequest.h"
#include "dtpUserTypeDetail.h"
#include "dtpVersionDetail.h"
#include "dtpWorkspaceDetail.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

namespace indtpUIDBInterface {
// The stamp this library was built with; the logic library of the same build
// carries the same text.
const std::string& getUIBuildString();

bool isConnected();
// Both forms check the builds first and refuse the login on a mismatch.
bool authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                  const std::wstring& proxyHost, int32 proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword);
bool authenticate(const std::wstring& serverURL, const std::string& accessToken);
bool updateAccessToken(const std::string& accessToken);
void reload();

// The lists and names below answer references: valid until the same
// operation is called again. Without the logic plug-in they refer to empty
// objects that live until unload; callers must not change them.
const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail();
const std::vector<dtpContextDetail>& getContextDetail();
std::wstring getContextName(const dtpContextID& contextID);
std::wstring getWorkspaceName(const dtpWorkspaceID& workspaceID);

// standardIcons travels as the request part getStandardIcons_3.
std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                     bool standardIcons);
dtpUserTypeDetail getUserTypeDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                    const dtpDB_ID& userType);
const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& contextID);
const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& contextID);
const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& contextID);
const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& contextID);
std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                 const dtpDB_ID& referenceType);

std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests);
std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters);
// Each path runs from the root down to the object.
std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);
dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& contextID,
                                                const dtpWorkspaceID& workspaceID, bool recursive);
// isGroup: the ID names an attribute group, else an attribute.
dtpAttributeGroupDetail getPathForTemplate(const std::wstring& objectID, bool isGroup, const dtpContextID& contextID,
                                           const dtpWorkspaceID& workspaceID);
std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest& request);
void cacheAttributeNames(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                         const std::set<dtpAttribID>& attributes);
const std::wstring& getAttributeName(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                     const dtpAttribID& attribute);
std::vector<dtpTransformation> getTransformations(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                  const std::wstring& attributeOrType, bool isAttribute);
std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID);
dtpTaskInfo lockTask(const dtpTaskInfo::ID& task);
dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, int32 state, const std::vector<dtpTaskInfo::Variable>& variables,
                        const std::wstring& note);
dtpVersionDetail getVersionDetail(const std::wstring& versionObjectID);
std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                   const dtpDB_ID& parent);
// 1 product, 2 asset, 3 classification, 8 version, -1 otherwise.
int32 getObjectTypeKind(const dtpZOLTObjectRef& objectRef);
const std::wstring& getPrefetchedObjectUserType(const dtpZOLTObjectRef& objectRef);
// Without the logic plug-in: a reply with the status "Internal Error".
dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& request);
// Without the logic plug-in: "Main".
dtpWorkspaceID getMainWorkspaceID();
// False, with the build alert, when the logic plug-in's stamp differs.
bool checkBuildsMatch();
std::wstring getConfigValue(const std::wstring& key);
std::vector<std::wstring> getNodeFilters();

// The reply's status is exactly "OK"; otherwise the status is logged and shown
// in an error alert.
bool isOK(const dtpServiceResult& reply);
}  // namespace indtpUIDBInterface
