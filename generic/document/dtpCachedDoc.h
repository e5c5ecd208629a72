#pragma once
// Documents that live on the server (page and publication templates, the
// documents of planned pages) stay open in the host after their first use, in
// one process-wide cache, so that later placements reuse the open document.
// A dtpCachedDoc is the caller's handle on one cache entry: its document
// helper comes from the entry, and deleting the handle releases the entry.
//
// Every cache operation takes the cache lock, a recursive mutex, for its whole
// run; the openers take it only inside the cache operations they call, never
// across a server call.

#include <memory>
#include <mutex>
#include <string>

#include "dtpDocument.h"

class dtpAssetDetail;
class dtpCachedDocHelper;
class dtpContextID;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpPlaceData;
class dtpWorkspaceID;
class dtpZOLTObjectRef;
namespace dtpMount {
class Request;
class Response;
}  // namespace dtpMount

class dtpCachedDoc : public dtpDocument {
 public:
  // Open modes, part of the cache key: placing and templates, documents that
  // a script opens for the user, and downloads named by their object ID.
  enum Mode { kPlaceMode = 0, kUserMode = 1, kSuffixMode = 2 };

  // Over an entry on which the caller already holds one reference.
  explicit dtpCachedDoc(dtpCachedDocHelper* entryHelper);
  ~dtpCachedDoc() override;

  dtpCachedDocHelper* getCachedDocHelper() const { return fCachedDocHelper; }

  // ---- the store ----
  // The object's detail, sent with the asset records of the cached documents
  // of that mode: the server leaves out the content of documents held here.
  static dtpObjectDetail getObjectDetailWithCache(const dtpObjectDetailRequest& request, int mode);
  // The mount settings, sent with the asset records of the cached documents of
  // every mode.
  static dtpMount::Response getMountSettings(const dtpMount::Request& request);
  // Inside a suppression scope: the entry of that mode made or taken within
  // the scope for the request's object, with one more reference; else null.
  static dtpCachedDocHelper* getCachedDocHelper(const dtpObjectDetailRequest& request, int mode);
  // Lookups that hit take one reference and move the entry to the front.
  static dtpCachedDocHelper* findByName(const std::wstring& documentName);
  static dtpCachedDocHelper* findByObject(const dtpAssetDetail& asset, int mode);
  // Closes the entry of the asset's object in that mode, handles out or not.
  static void discardObject(const dtpAssetDetail& asset, int mode);
  // Opens the file as a new entry with one reference; null when it does not open.
  static dtpCachedDocHelper* addDocument(int mode, const std::wstring& path, bool ensureSaved,
                                         bool deleteFileOnClose);
  // The cached document of that name, else the file of that name in the folder.
  static dtpCachedDocHelper* openByName(int mode, const std::wstring& folder, const std::wstring& fileName,
                                        bool deleteFileOnClose);
  // An asset without content: the cached copy; with content: a fresh download
  // that replaces it.
  static dtpCachedDocHelper* openAsset(const std::wstring& objectID, const dtpAssetDetail& asset, int mode);
  static void release(dtpCachedDocHelper* entryHelper);
  // A kept entry is never evicted for the cache size; a document that is not
  // a cache handle keeps nothing.
  static void keepOpen(const dtpDocument& document);
  static void dumpDocInfo(const std::wstring& tag);
  // Shutting down: the entries go and their documents stay open. Otherwise
  // downloaded documents are closed and lose their files first.
  static void closeAll(bool shuttingDown);
  static void releaseAll();
  static void shutdown();
  // Defined by the tests, which hold the lock across cache operations.
  static std::recursive_mutex& getLock();

  // ---- opening server documents through the cache ----
  // The object's document: the cached copy, or a download entered into the
  // cache. Null on failure, which is shown.
  static std::unique_ptr<dtpCachedDoc> open(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                            const dtpZOLTObjectRef& objectRef, int mode);
  // The template a place request names: its server document, the default
  // template the preferences ask for, or its own template file or document.
  // May change the request's mount source and type.
  static std::unique_ptr<dtpCachedDoc> openPlaceDataDocument(dtpPlaceData& placeData, dtpDocument& document);
  // The master document of the publication that owns the version.
  static std::unique_ptr<dtpCachedDoc> openPublicationTemplateFromVersion(const dtpContextID& contextID,
                                                                          const dtpWorkspaceID& workspaceID,
                                                                          const dtpZOLTObjectRef& versionRef);
  // The document that the object's detail refers to.
  static std::unique_ptr<dtpCachedDoc> openObjectDocument(const dtpContextID& contextID,
                                                          const dtpWorkspaceID& workspaceID,
                                                          const dtpZOLTObjectRef& objectRef);
  // The mount settings with the template document of each entry's mount
  // object opened through the cache and attached to the entry.
  static void getMountSettingsWithDocuments(const dtpMount::Request& request, const dtpContextID& contextID,
                                            dtpMount::Response& response);
  // Brings the document's link data in line with the asset (object, parent,
  // version) and saves it when anything changed.
  static void updateDocData(dtpCachedDocHelper* entryHelper, const dtpAssetDetail& asset,
                            const dtpContextID& contextID, const dtpWorkspaceID& workspaceID);

 private:
  friend class dtpCachedDocSuppress;
  // The tag of the active suppression scope, empty outside one.
  static std::wstring& suppressTag();
  // The cache lock, beside the store.
  static std::recursive_mutex& cacheLock();
  // Drops gone documents and evicts idle entries beyond the cache size; the
  // caller holds the lock.
  static void tidyCache();
  static dtpCachedDocHelper* openDefaultTemplate(dtpPlaceData& placeData, int kind, dtpDocument& document);

  dtpCachedDocHelper* fCachedDocHelper;
};
