#pragma once
// The object retrieval service: the one client of the server's
// ObjectRetrievalWS. Each operation is one SOAP exchange on a context of its
// own; what the service learns about objects stays in its caches until they
// are cleared.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpAssetDetail.h"
#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpPagePlanState.h"
#include "dtpSearchParameters.h"
#include "dtpTypeAheadMatch.h"
#include "dtpTypeAheadRequest.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

struct soap;
namespace dtpTableMount {
class Request;
class Response;
}  // namespace dtpTableMount
namespace dtpMount {
class Request;
class Response;
}  // namespace dtpMount

class dtpObjectRetrievalInterface : public Observer {
 public:
  static dtpObjectRetrievalInterface& getInstance();
  // Drops the instance; the next getInstance builds and attaches a fresh one (tests only).
  static void resetForTesting();

  ~dtpObjectRetrievalInterface() override;
  void update(Subject* subject) override;

  // All requests in one obj:getObjectList exchange. The records come in the
  // server's order, not matched to the requests; empty without a usable
  // connection or after a fault (which is shown).
  std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                               const std::vector<dtpAssetDetail>& assetDetails);
  std::vector<dtpObjectDetail> getObjectDetailList(const std::vector<dtpObjectDetailRequest>& requests);
  // The one record the server sent, else a default record: its empty object
  // reference, not its status, tells that nothing came back. The format flag
  // is the given one for this call only.
  dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, bool format);
  dtpObjectDetail getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                  const std::vector<dtpAssetDetail>& assetDetails, bool format);

  // Appends the body of an authenticated GET of the server path and answers
  // true; false without a usable connection or when the request failed (an
  // HTTP status of 400 or above included), the body then as it was. Failures
  // are reported by the request.
  bool executeRestAPIGet(const std::string& path, std::size_t reserve, std::vector<unsigned char>& body);
  // The bytes of an asset; empty without a complete reference or a usable
  // connection, or when the request failed (an HTTP status of 400 or above
  // included). Playback reads the recorded file instead; recording keeps a
  // copy in the comms folder.
  std::vector<unsigned char> downloadAssetDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                 const dtpZOLTObjectRef& assetRef, std::uint64_t expectedSize = 0);
  // The server's default asset folder when the preferences ask for it, else theirs.
  std::wstring getAssetLocation() const;

  // One pagination step of the table named by the detail request, decided by
  // the server's table-mount plug-in; the default response (Done) without a
  // usable connection or after a fault (which is shown).
  dtpTableMount::Response tableMounted(const dtpObjectDetailRequest& detailRequest,
                                       const dtpTableMount::Request& mountRequest);

  // How the server wants the object mounted; the assets are those the caller
  // holds already, and skipDownload leaves the content of the mount objects
  // on the server. The default response without a usable connection or after
  // a fault (which is shown).
  dtpMount::Response getMountSettings(const dtpMount::Request& request, const std::vector<dtpAssetDetail>& assets,
                                      bool skipDownload);
  // The server's states of the planned pages of a document section, and of
  // the plans of a publication; empty without a usable connection or after a
  // fault (which is shown).
  std::vector<dtpPagePlanState> getPagePlanState(const dtpZOLTObjectRef& section, const std::wstring& documentID,
                                                 const std::vector<dtpPagePlanState>& planStates);
  std::vector<dtpPagePlanState> checkPlansForPublication(const dtpZOLTObjectRef& publication,
                                                         const std::vector<std::wstring>& planIDs);

  // "InDesign": the format that object requests carry while the format flag is set.
  static const std::string& getFormat();
  bool getFormatFlag() const { return fFormat; }
  void setFormatFlag(bool format) { fFormat = format; }

  // The asset location that selectors ask assets for (getAssetLocation), and
  // the asset form that goes with it: 4 with a location, 3 without.
  std::wstring getAssetPath() const { return getAssetLocation(); }
  int getAssetForm() const;

  // The user type recorded for the object, else its own object type.
  std::wstring getUserTypeID(const dtpZOLTObjectRef& objectRef) const;
  bool hasUserTypeID(const dtpZOLTObjectRef& objectRef) const;

  // Answers the previous value.
  bool setClearCacheOnPrefetch(bool clear);
  bool getClearCacheOnPrefetch() const { return fClearCacheOnPrefetch; }

  const dtpAttribID& getPseudoObjectNameID() const { return fPseudoObjectName; }
  const dtpAttribID& getPseudoObjectIDID() const { return fPseudoObjectID; }

  std::wstring defaultAssetPath;  // set by every logon reply

 private:
  dtpObjectRetrievalInterface();

  dtpAttribID fPseudoObjectName = dtpAttribID::pseudoObjectName();
  dtpAttribID fPseudoObjectID = dtpAttribID::pseudoObjectID();
  bool fFormat = true;
  bool fClearCacheOnPrefetch = true;

  std::map<dtpZOLTObjectRef, std::wstring> fUserTypeCache;

  // ---- Caches, prefetch, cached value getters, search and object paths ----
  // Implemented in dtpObjectRetrievalCaches.cpp, dtpObjectRetrievalPrefetch.cpp
  // and dtpObjectRetrievalSearch.cpp.
 public:
  // Identifies one cached item: whose object, in which context, workspace,
  // version and plan, and which of its attributes (empty for the whole object).
  class CacheKey {
   public:
    CacheKey() = default;
    CacheKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
             const dtpAttribID& attribute, const std::wstring& versionObjectID, const std::wstring& planID);
    // Context, workspace, object, attribute, version, plan.
    int compare(const CacheKey& other) const;
    bool operator<(const CacheKey& other) const { return compare(other) < 0; }
    // The six parts joined by ";", for the log.
    std::wstring toString() const;
    CacheKey withAttribute(const dtpAttribID& newAttribute) const;

    dtpContextID context;
    dtpWorkspaceID workspace;
    dtpZOLTObjectRef object;
    dtpAttribID attribute;
    std::wstring versionObjectID;
    std::wstring planID;
  };
  using AttributeGroupValue = dtpObjectDetail::AttributeGroupValue;
  using RefObjectMap = dtpObjectDetail::ObjectsByReference;

  // Files a prefetch reply for the request that asked for it; a bad reply
  // files empty entries for what the request selected.
  void addToCache(const dtpObjectDetail& detail, const dtpObjectDetailRequest& request);
  // Files one object and, as far as the selector reaches, the objects it references.
  void addFilledDetailsToCache(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                               const std::wstring& planID, const dtpObjectDetailSelector* selector);
  // Files a reply that no request claimed; referenced objects are not followed.
  void addUnrequestedDetailToCache(const dtpObjectDetail& detail, const std::wstring& pseudoValuesPlanID);
  // An empty value never replaces a filed one; a filed value stays unless the
  // key names an attribute reference, whose several targets are collected.
  void addToAttrCache(const CacheKey& key, const dtpAttributeValue& value);
  void addToAttrGroupCache(const CacheKey& key, const AttributeGroupValue& group);
  // False when an equal asset detail is filed under the key already.
  bool addAssetToCache(const CacheKey& key, const dtpAssetDetail& asset);
  // True when an equal asset detail was filed under the key and is removed.
  bool removeAssetFromCache(const CacheKey& key, const dtpAssetDetail& asset);
  // Records the user type of a reply with status "OK".
  void addUserTypeToCache(const dtpObjectDetail& detail);
  void addUserType(const dtpObjectDetail& detail) { addUserTypeToCache(detail); }
  // Empties every cache; the user types stay when asked to.
  void clearCache(bool keepUserTypes);

  // Asks the server for the requests in few exchanges and files the replies.
  void prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool format);
  // The getters answer from the caches; on a miss they ask the server for the
  // one item and return it without filing it. The result is a reference into
  // a cache or into the getter's own record, valid until the next call of the
  // same getter or until the caches change: copy what you keep.
  const dtpAttributeValue& getAttributeValue(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                             const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID,
                                             const std::wstring& versionObjectID, const std::wstring& planID);
  const AttributeGroupValue& getAttributeGroupValue(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                    const dtpZOLTObjectRef& objectRef, const dtpAttribID& groupID,
                                                    const std::wstring& versionObjectID);
  const dtpTable& getTableValue(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                const dtpZOLTObjectRef& objectRef, const dtpAttribID& tableTypeID,
                                const std::wstring& versionObjectID, const std::wstring& planID);
  const std::vector<dtpAssetDetail>& getAssetDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                    const dtpZOLTObjectRef& objectRef,
                                                    const dtpAttribID& referenceType,
                                                    const dtpZOLTObjectRef& referencedObject,
                                                    const std::wstring& versionObjectID);
  const std::vector<dtpObjectDetail>& getRefObjects(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                    const dtpZOLTObjectRef& objectRef,
                                                    const std::wstring& versionObjectID,
                                                    const dtpAttribID::SourceRefID& referenceType,
                                                    const std::wstring& planID);
  // The children of the object under a node filter.
  const std::vector<dtpObjectDetail>& getRefObjectsForRefType(const dtpContextID& contextID,
                                                              const dtpWorkspaceID& workspaceID,
                                                              const dtpZOLTObjectRef& objectRef,
                                                              const std::wstring& versionObjectID,
                                                              const std::wstring& nodeFilter,
                                                              const std::wstring& planID);

  // Browsing the server; each answers the empty list without a connection or
  // on a fault.
  std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters);
  std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest& request);
  std::vector<std::wstring> getNodeFilters();
  // Every path from the top of the tree down to the requested object.
  std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);

  std::map<CacheKey, dtpAttributeValue> fAttrCache;
  std::map<CacheKey, std::vector<dtpAssetDetail>> fAssetCache;
  std::map<CacheKey, RefObjectMap> fRefObjectCache;
  std::map<CacheKey, dtpTable> fTableCache;
  std::map<CacheKey, AttributeGroupValue> fAttrGroupCache;
  // (fUserTypeCache, the user types, is with the service's own members.)
  std::map<dtpZOLTObjectRef, std::wstring> fExportCache;

 private:
  void addAttributesToCache(const CacheKey& key, const std::vector<dtpAttributeValue>& values,
                            const dtpObjectDetailSelector& selector);
  void addAssetsToCache(const CacheKey& key, const std::vector<dtpAssetDetail>& assets,
                        const dtpObjectDetailSelector& selector);
  void addRefAssetsToCache(const CacheKey& key, const std::vector<dtpAssetDetail>& assets);
  void addTablesToCache(const CacheKey& key, const std::vector<dtpTable>& tables,
                        const dtpObjectDetailSelector& selector);
  void addAttrGroupsToCache(const CacheKey& key, const std::vector<AttributeGroupValue>& groups);
  void addPseudoValuesToCache(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                              const std::wstring& planID);
  dtpAttributeValue collectRefAttributeValue(const std::vector<dtpObjectDetail>& objects,
                                             const dtpAttribID& attribID) const;
  // ---- end of caches, prefetch, getters, search and object paths ----

  // ---- REST export and document download ----
  // Implemented in dtpObjectRetrievalExport.cpp.
 public:
  // The export of an asset, made by a background process on the server; the
  // export-result cache answers first. Empty on failure.
  std::wstring getExportContent(const dtpZOLTObjectRef& assetRef, const dtpContextID& contextID,
                                const dtpWorkspaceID& workspaceID);
  // The location of the started process, empty on failure.
  std::wstring startExportProcess(const dtpZOLTObjectRef& assetRef, const dtpContextID& contextID,
                                  const dtpWorkspaceID& workspaceID);
  // Polls the process every kExportPollSeconds until it reports that it has
  // finished (true), a request fails, the reply is no process status, the
  // user cancels the progress bar, or the waits reach the HTTP time-out "CTO"
  // (false, with an error entry).
  bool waitForProcessToFinish(const std::wstring& location, const dtpContextID& contextID,
                              const dtpWorkspaceID& workspaceID);
  std::wstring getExportResult(const std::wstring& path, const dtpContextID& contextID,
                               const dtpWorkspaceID& workspaceID);
  // The document a background process made; empty without a usable
  // connection or when the request failed (an HTTP status of 400 or above
  // included). Recording keeps a copy.
  std::vector<unsigned char> downloadFile(const std::string& bgProcessID);

  static constexpr int kExportPollSeconds = 3;
  // Replaces the wait between polls; an empty function restores sleeping.
  // Defined by the tests.
  static void setExportWaitFunction(std::function<void(int seconds)> wait);

 private:
  // While recording: the bytes go to the comms folder as the prefix followed
  // by the log's download counter, which advances.
  static void recordDownload(const wchar_t* prefix, const std::vector<unsigned char>& content);
  // ---- end of REST export and document download ----
};
