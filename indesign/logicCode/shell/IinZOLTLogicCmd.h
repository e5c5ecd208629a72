#pragma once
// The application-wide facade of zoltlink-logic, an add-in of the host's
// utilities object: the server session, the server services and the commands
// that need no document. zoltlink-ui and the script providers reach the logic
// through it; the order of the operations is the order of the vtable that
// zoltlink-ui builds against.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "dtpAttribID.h"
#include "dtpAttributeDetail.h"
#include "dtpAttributeGroupDetail.h"
#include "dtpContextDetail.h"
#include "dtpContextID.h"
#include "dtpDB_ID.h"
#include "dtpFrameUpdateData.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectTypeDetail.h"
#include "dtpObjectWriteDetail.h"
#include "dtpPageItemIDData.h"
#include "dtpPlaceData.h"
#include "dtpSearchParameters.h"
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
#include "dtpZOLTPageItemDataHolder.h"

class IinZOLTLogicCmd : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A00;

  // ---- session ----
  virtual bool isConnected() = 0;
  virtual bool authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                            const std::wstring& proxyHost, int32 proxyPort, const std::wstring& proxyUser,
                            const std::string& proxyPassword) = 0;
  virtual bool authenticate(const std::wstring& serverURL, const std::string& accessToken) = 0;
  // False when the token was empty and the connection dropped.
  virtual bool updateAccessToken(const std::string& accessToken) = 0;
  // Drops the cached lists (every service clears its caches) and logs on again.
  virtual void reload() = 0;
  virtual std::vector<dtpWorkspaceDetail> getWorkspaceDetail() = 0;
  virtual std::vector<dtpContextDetail> getContextDetail() = 0;
  // Empty for unknown IDs.
  virtual std::wstring getContextName(const dtpContextID& contextID) = 0;
  virtual std::wstring getWorkspaceName(const dtpWorkspaceID& workspaceID) = 0;

  // ---- catalogue services ----
  // The flag's low byte asks for the standard icons.
  virtual std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                               bool flag) = 0;
  virtual dtpUserTypeDetail getUserTypeDetail(const dtpDB_ID& userType, const dtpDB_ID& context,
                                              const dtpDB_ID& workspace) = 0;
  virtual std::vector<dtpAttributeDetail> getAssetReferenceList(const dtpContextID& contextID) = 0;
  virtual std::vector<dtpAttributeDetail> getProductReferenceList(const dtpContextID& contextID) = 0;
  virtual std::vector<dtpAttributeDetail> getClassificationReferenceList(const dtpContextID& contextID) = 0;
  virtual std::vector<dtpAttributeDetail> getEntityReferenceList(const dtpContextID& contextID) = 0;
  virtual std::vector<dtpAttributeDetail> getRefAttributes(const dtpDB_ID& referenceType, const dtpDB_ID& context,
                                                           const dtpDB_ID& workspace) = 0;

  // ---- object retrieval ----
  virtual std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) = 0;
  virtual std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) = 0;
  // Each path runs from the root to the object.
  virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) = 0;
  virtual dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpDB_ID& context,
                                                          const dtpDB_ID& workspace, int32 depth) = 0;
  // kind: 0 an attribute, 1 an attribute group.
  virtual dtpAttributeGroupDetail getPathForTemplate(const std::wstring& objectID, int32 kind, const dtpDB_ID& context,
                                                     const dtpDB_ID& workspace) = 0;
  virtual std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest& request) = 0;
  virtual void cacheAttributeNames(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                   const std::set<dtpAttribID>& attributes) = 0;
  // Valid until the name cache is emptied.
  virtual const std::wstring& getAttributeName(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                               const dtpAttribID& attribute) = 0;
  virtual std::vector<dtpTransformation> getTransformations(const dtpDB_ID& context, const dtpDB_ID& workspace,
                                                            const std::wstring& attributeOrType, bool isAttribute) = 0;
  virtual std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) = 0;
  virtual dtpTaskInfo lockTask(const dtpDB_ID& task) = 0;
  virtual dtpTaskInfo releaseTask(const dtpDB_ID& task, int32 state,
                                  const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note) = 0;
  virtual dtpVersionDetail getVersionDetail(const std::wstring& versionObjectID) = 0;

  // ---- tagging and page items ----
  // Kind 1 a condition, 0 a repeat around [start, end]; false leaves the text as it was.
  virtual bool createTag(const UIDRef& item, int32 start, int32 end, int32 kind, const dtpPlaceData& placeData) = 0;
  // Sends a "zolt://" link for the item's object, in the item's context and
  // workspace, to the desktop client.
  virtual bool openObjectInClient(const dtpZOLTPageItemDataHolder& linkData) = 0;
  virtual dtpZOLTPageItemDataHolder getTextRangePageItemData(const UIDRef& item, int32 start, int32 end) = 0;
  virtual std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpDB_ID& parent, const dtpDB_ID& context,
                                                             const dtpDB_ID& workspace) = 0;
  // Closes the cached template documents; 0.
  virtual int32 closeCachedDocument() = 0;
  // 1 product, 2 asset, 3 classification, 8 version, -1 otherwise.
  virtual int32 getObjectTypeKind(const dtpZOLTObjectRef& objectRef) = 0;
  // The user type recorded for the object, else its own object type.
  virtual std::wstring getPrefetchedObjectUserType(const dtpZOLTObjectRef& objectRef) = 0;

  // ---- documents ----
  // The new document, or the null reference (nothing changed).
  virtual UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& contextID,
                                   const dtpWorkspaceID& workspaceID) = 0;
  virtual UIDRef createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variantName) = 0;
  virtual dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& request) = 0;
  virtual dtpWorkspaceID getMainWorkspaceID() = 0;
  // Adds the link adornment to the items without it, or removes it, in one command.
  virtual void adornPageItems(const UIDList& items, bool add) = 0;
  // Bit 0: some member's D flag was reset; bit 1: some member's source reference dropped.
  virtual int32 clearGroupMemberFrameIDs(const UIDRef& item) = 0;
  // Opens the server document of the object's parent; the null reference when none.
  virtual UIDRef openDocumentOfObject(const dtpObjectDetail& detail) = 0;
  // Opens the object's server document; its type tells the server what to look up.
  virtual UIDRef openDBDocument(const dtpZOLTObjectRef& object, const dtpContextID& contextID) = 0;
  // What of the item's text range differs from the server, by page item.
  virtual std::map<dtpPageItemIDData, dtpFrameUpdateData> getPageItemFrameUpdateData(const UIDRef& item, int32 start,
                                                                                     int32 end) = 0;
  // Paginates every publication section below the object.
  virtual void autoPlaceBelow(const dtpZOLTObjectRef& objectRef, const dtpVersionDetail& version) = 0;
  virtual std::string getBuildString() = 0;
  virtual std::wstring getAssetLocation() = 0;
  // Replays a folder of recorded messages; empty: the comms folder.
  virtual void runRecordedMessages(const std::string& folder) = 0;
  virtual std::wstring getConfigValue(const std::wstring& key) = 0;
  virtual std::vector<std::wstring> getNodeFilters() = 0;
  // False when [start, end] would cross the bounds of a tagged element.
  virtual bool canTagTextRange(const UIDRef& item, int32 start, int32 end) = 0;
};
