/*
 * Gives callers one host interface for logging on, looking up catalogue data, searching, handling
 * workflow tasks, and making or opening documents. Apart from the two static autopage helpers, the
 * methods override IinZOLTLogicCmd, so callers need only that interface, which they query from the
 * host's utilities object as the script provider's connect and mount handlers do. Catalogue and
 * task calls go straight through to a service and return its answer. A query hands out a reference
 * that the caller must release, most simply by putting it into an InterfacePtr.
 */
#pragma once
// The application facade: stateless, it forwards to the process-wide service
// singletons and builds the host objects a few commands need.

#include "IinZOLTLogicCmd.h"
#include "dtpAutoPlaceHandler2.h"

// Lies in the same number range as the script provider's 0xA7A0A, so a new implementation needs a
// value that none of the others uses.
constexpr uint32 kinZOLTLogicCmdImpl = 0xA7A01;

// CPMUnknown supplies the reference counting and interface lookup, and its inherited constructors
// are enough because no data member needs setting up. A member added here would live as long as
// the host object, not as long as one call.
class inZOLTLogicCmd : public CPMUnknown<IinZOLTLogicCmd> {
 public:
  using CPMUnknown::CPMUnknown;

  bool isConnected() override;
  // The script provider passes both passwords as the base64 text of their UTF-8 bytes, so "abc"
  // arrives as "YWJj". Without a proxy it passes an empty host, port 0 and an empty user and
  // password. False means that the logon did not succeed; the script handler returns it as an
  // answer and not as an error.
  bool authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                    const std::wstring& proxyHost, int32 proxyPort, const std::wstring& proxyUser,
                    const std::string& proxyPassword) override;
  bool authenticate(const std::wstring& serverURL, const std::string& accessToken) override;
  bool updateAccessToken(const std::string& accessToken) override;
  void reload() override;
  std::vector<dtpWorkspaceDetail> getWorkspaceDetail() override;
  std::vector<dtpContextDetail> getContextDetail() override;
  std::wstring getContextName(const dtpContextID& contextID) override;
  std::wstring getWorkspaceName(const dtpWorkspaceID& workspaceID) override;
  std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs, bool flag) override;
  // The three IDs share the type dtpDB_ID, so the compiler does not notice when they are swapped:
  // the order is user type, context, workspace.
  dtpUserTypeDetail getUserTypeDetail(const dtpDB_ID& userType, const dtpDB_ID& context,
                                      const dtpDB_ID& workspace) override;
  std::vector<dtpAttributeDetail> getAssetReferenceList(const dtpContextID& contextID) override;
  std::vector<dtpAttributeDetail> getProductReferenceList(const dtpContextID& contextID) override;
  std::vector<dtpAttributeDetail> getClassificationReferenceList(const dtpContextID& contextID) override;
  std::vector<dtpAttributeDetail> getEntityReferenceList(const dtpContextID& contextID) override;
  std::vector<dtpAttributeDetail> getRefAttributes(const dtpDB_ID& referenceType, const dtpDB_ID& context,
                                                   const dtpDB_ID& workspace) override;
  // The depth is only tested against zero, so 1 and 5 ask for the same thing.
  dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpDB_ID& context,
                                                  const dtpDB_ID& workspace, int32 depth) override;
  // Like the depth above, kind reaches the service as a mere zero or non-zero choice.
  dtpAttributeGroupDetail getPathForTemplate(const std::wstring& objectID, int32 kind, const dtpDB_ID& context,
                                             const dtpDB_ID& workspace) override;
  void cacheAttributeNames(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                           const std::set<dtpAttribID>& attributes) override;
  // The reference comes straight from the attribute group service, so that service decides how
  // long it stays valid. Copy the name if it must be kept.
  const std::wstring& getAttributeName(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                       const dtpAttribID& attribute) override;
  // Context and workspace come first here, unlike in the other methods that take dtpDB_ID values.
  std::vector<dtpTransformation> getTransformations(const dtpDB_ID& context, const dtpDB_ID& workspace,
                                                    const std::wstring& attributeOrType, bool isAttribute) override;
  std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) override;
  dtpTaskInfo lockTask(const dtpDB_ID& task) override;
  // Any non-zero state counts as true for the task service.
  dtpTaskInfo releaseTask(const dtpDB_ID& task, int32 state, const std::vector<dtpTaskInfo::Variable>& variables,
                          const std::wstring& note) override;
  std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpDB_ID& parent, const dtpDB_ID& context,
                                                     const dtpDB_ID& workspace) override;
  std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override;
  std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) override;
  std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override;
  std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest& request) override;
  dtpVersionDetail getVersionDetail(const std::wstring& versionObjectID) override;
  bool createTag(const UIDRef& item, int32 start, int32 end, int32 kind, const dtpPlaceData& placeData) override;
  bool openObjectInClient(const dtpZOLTPageItemDataHolder& linkData) override;
  dtpZOLTPageItemDataHolder getTextRangePageItemData(const UIDRef& item, int32 start, int32 end) override;
  int32 closeCachedDocument() override;
  int32 getObjectTypeKind(const dtpZOLTObjectRef& objectRef) override;
  std::wstring getPrefetchedObjectUserType(const dtpZOLTObjectRef& objectRef) override;
  // The mount handler takes UIDRef::gNull as the sign that no document was made.
  UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& contextID,
                           const dtpWorkspaceID& workspaceID) override;
  // The mount handler passes a version object ID as variantName, after selectPlanVariant has cut
  // the plan down to the matching variant. For a price variant it is the ID of the parent variant.
  UIDRef createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variantName) override;
  dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& request) override;
  dtpWorkspaceID getMainWorkspaceID() override;
  void adornPageItems(const UIDList& items, bool add) override;
  int32 clearGroupMemberFrameIDs(const UIDRef& item) override;
  UIDRef openDocumentOfObject(const dtpObjectDetail& detail) override;
  UIDRef openDBDocument(const dtpZOLTObjectRef& object, const dtpContextID& contextID) override;
  std::map<dtpPageItemIDData, dtpFrameUpdateData> getPageItemFrameUpdateData(const UIDRef& item, int32 start,
                                                                             int32 end) override;
  void autoPlaceBelow(const dtpZOLTObjectRef& objectRef, const dtpVersionDetail& version) override;
  std::string getBuildString() override;
  std::wstring getAssetLocation() override;
  void runRecordedMessages(const std::string& folder) override;
  std::wstring getConfigValue(const std::wstring& key) override;
  std::vector<std::wstring> getNodeFilters() override;
  bool canTagTextRange(const UIDRef& item, int32 start, int32 end) override;

  // One pagination request for the sections among the objects, run pass by
  // pass until every section is placed.
  static void performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& objects);
  // A section and, depth first, its sub-sections; other objects are ignored.
  static void addToAutopage(dtpAutoPlaceHandler2::Params& request, const dtpObjectDetail& object,
                            const dtpVersionDetail& version);
};

// The facade on the host's utilities object (one reference), or nil.
IinZOLTLogicCmd* queryLogicCmd();
