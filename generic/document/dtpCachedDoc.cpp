/*
 * Keeps opened documents in one list, most recently used first, guarded by a recursive mutex, and
 * counts the handles out on each. Lookups and addDocument return a helper pointer with one
 * reference added, and a dtpCachedDoc built over it gives that reference back in its destructor
 * through release. An entry without references stays for reuse until tidyCache evicts it. Entries
 * removed while referenced move to a second list, so a helper pointer stays valid until its last
 * release. Server calls work on asset records copied under the lock and run after it is dropped.
 */
#include "dtpCachedDoc.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpCachedDocHelper.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpMount.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTAssetUtils.h"
#include "indtpZOLTUtils.h"

namespace {
constexpr const char* kCategory = "dtpCachedDoc";
constexpr const char* kEntryCategory = "CachedDocument";
constexpr const char* kDumpCategory = "dumpDocInfo";

// Takes ownership of the document helper it asks for and frees it on return; a null one gives an
// empty name.
std::wstring documentName(dtpCachedDocHelper& helper) {
  std::unique_ptr<dtpDocumentHelper> document(helper.getDocumentHelper());
  return document ? document->getDocumentName() : std::wstring();
}

// One cache entry and sole owner of its helper. The helper sits on the heap, so its address
// survives moves within the vector and between the two lists, and callers can use it as the
// entry's identity.
struct CachedDocument {
  CachedDocument(dtpCachedDocHelper* helper, bool deleteFileOnClose, int mode, const std::wstring& owner)
      : helper(helper), owner(owner), deleteFileOnClose(deleteFileOnClose), mode(mode) {
    // The test comes first so that the document name is fetched only when the message will be
    // logged.
    if (dtpLog::getInstance().isEnabled(kLogDebug, kEntryCategory))
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kEntryCategory, "Created for \"%ls\" mode: %d",
                            documentName(*helper).c_str(), mode);
  }

  // True once the document is no longer open although the entry still exists.
  bool isGone() const { return !helper || !helper->isOpen(); }

  std::unique_ptr<dtpCachedDocHelper> helper;
  int refCount = 0;
  std::wstring owner;
  bool deleteFileOnClose;
  int mode;
  // Set by keepOpen and not reset here; it lasts as long as the entry.
  bool keep = false;
};

// Built by the library's static initialisation and destroyed at unload,
// after every handle: entries go, their documents stay open.
struct CacheStore {
  ~CacheStore() {
    std::unique_lock<std::recursive_mutex> guard(lock);
    fCache.clear();
    retired.clear();
    fCacheSize = 0;
  }

  std::recursive_mutex lock;
  int fCacheSize = 0;
  std::vector<CachedDocument> fCache;  // most recently used first
  // Entries removed while handles were still out on them: their helpers stay
  // allocated until the last handle goes, so that no new entry can take a
  // helper's address and be released by a stale handle.
  std::vector<CachedDocument> retired;
  std::wstring suppressTag;
};

CacheStore gStore;

using Guard = std::unique_lock<std::recursive_mutex>;

void logGone(const CachedDocument& entry) {
  if (entry.refCount > 0)
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Document gone away but was still in use");
}

// Takes the entry out without closing its document. With references out, the entry moves to the
// retired list first; otherwise its helper is destroyed here. Later indexes shift down by one, so
// callers either stop afterwards or walk from the back.
void removeEntry(std::size_t index) {
  auto& cache = gStore.fCache;
  auto at = cache.begin() + static_cast<std::ptrdiff_t>(index);
  if (at->refCount > 0) gStore.retired.push_back(std::move(*at));
  cache.erase(at);
}

void moveToFront(std::size_t index) {
  auto& cache = gStore.fCache;
  // Rotates only the range up to the entry, so the others keep their order: index 2 in A B C D
  // gives C A B D.
  std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(index),
              cache.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

void logCached(const dtpAssetDetail& asset) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "dtpCached cache contains %s\n",
                        dtpZOLTStringUtils::toUTF8(asset.toString()).c_str());
}
}  // namespace

// Adds no reference of its own. A null helper is accepted and gives a handle without a document.
dtpCachedDoc::dtpCachedDoc(dtpCachedDocHelper* entryHelper)
    : dtpDocument(entryHelper ? entryHelper->getDocumentHelper() : nullptr), fCachedDocHelper(entryHelper) {}

// A null helper matches no entry, so only the tidying in release happens then.
dtpCachedDoc::~dtpCachedDoc() { release(fCachedDocHelper); }

std::wstring& dtpCachedDoc::suppressTag() { return gStore.suppressTag; }

std::recursive_mutex& dtpCachedDoc::cacheLock() { return gStore.lock; }

dtpObjectDetail dtpCachedDoc::getObjectDetailWithCache(const dtpObjectDetailRequest& request, int mode) {
  std::vector<dtpAssetDetail> cached;
  {
    Guard guard(cacheLock());
    // Removes gone entries first, so the loop asks only helpers that are still open for their
    // data.
    tidyCache();
    for (CachedDocument& entry : gStore.fCache) {
      if (entry.mode != mode) continue;
      dtpAssetDetail asset = entry.helper->getBasicData();
      // A record without a version is not reported to the server as held.
      if (asset.version.empty()) continue;
      logCached(asset);
      cached.push_back(std::move(asset));
    }
  }
  // The server call runs without the lock.
  const dtpObjectDetailSelector* selector = request.findSelector();
  return dtpObjectRetrievalInterface::getInstance().getSingleObjectDetailWithAssets(
      request, cached, selector && selector->defaultTemplate);
}

dtpMount::Response dtpCachedDoc::getMountSettings(const dtpMount::Request& request) {
  std::vector<dtpAssetDetail> cached;
  {
    Guard guard(cacheLock());
    tidyCache();
    for (CachedDocument& entry : gStore.fCache) {
      dtpAssetDetail asset = entry.helper->getBasicData();
      if (asset.version.empty()) continue;
      logCached(asset);
      cached.push_back(std::move(asset));
    }
  }
  // The mount objects' documents come with their content: the cache opens them.
  return dtpObjectRetrievalInterface::getInstance().getMountSettings(request, cached, false);
}

dtpCachedDocHelper* dtpCachedDoc::getCachedDocHelper(const dtpObjectDetailRequest& request, int mode) {
  Guard guard(cacheLock());
  const std::wstring& tag = gStore.suppressTag;
  // Outside a suppression scope the tag is empty, and entries made there carry an empty owner too;
  // without this test they would match.
  if (tag.empty()) return nullptr;
  auto& cache = gStore.fCache;
  // Walking from the back keeps the remaining indexes valid when a gone entry is removed. This
  // lookup does not tidy, so it handles gone entries itself, and it leaves the order of the list
  // alone.
  for (std::size_t i = cache.size(); i-- > 0;) {
    CachedDocument& entry = cache[i];
    if (entry.owner != tag || entry.mode != mode) continue;
    if (entry.isGone()) {
      logGone(entry);
      removeEntry(i);
      continue;
    }
    dtpAssetDetail asset = entry.helper->getBasicData();
    if (asset.version.empty() || asset.assetRef != request.objectRef) continue;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getCachedDocHelper suppressing %ls\n",
                          asset.toString().c_str());
    ++entry.refCount;
    return entry.helper.get();
  }
  return nullptr;
}

dtpCachedDocHelper* dtpCachedDoc::findByName(const std::wstring& documentName) {
  Guard guard(cacheLock());
  tidyCache();
  auto& cache = gStore.fCache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    // Only the name is compared, so a hit may have been opened in any mode.
    if (cache[i].helper->getBasicData().name != documentName) continue;
    ++cache[i].refCount;
    moveToFront(i);
    return cache.front().helper.get();
  }
  return nullptr;
}

dtpCachedDocHelper* dtpCachedDoc::findByObject(const dtpAssetDetail& asset, int mode) {
  Guard guard(cacheLock());
  tidyCache();
  // A record that names no object (no template found) identifies no entry,
  // not the documents that were never linked to the server.
  if (asset.assetRef.isEmpty()) return nullptr;
  auto& cache = gStore.fCache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    CachedDocument& entry = cache[i];
    if (entry.mode != mode || entry.helper->getBasicData().assetRef != asset.assetRef) continue;
    ++entry.refCount;
    // The entry passes to the current scope, so getCachedDocHelper can find it there; outside a
    // scope the owner becomes empty.
    entry.owner = gStore.suppressTag;
    moveToFront(i);
    // The rotation has moved the entry, so the reference taken above now names another slot; the
    // result is read from the front.
    return cache.front().helper.get();
  }
  return nullptr;
}

void dtpCachedDoc::discardObject(const dtpAssetDetail& asset, int mode) {
  Guard guard(cacheLock());
  // A record without object would close a document no server object owns.
  if (asset.assetRef.isEmpty()) return;
  auto& cache = gStore.fCache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    CachedDocument& entry = cache[i];
    if (entry.mode != mode || entry.helper->getBasicData().assetRef != asset.assetRef) continue;
    // The document is closed even with references out; removeEntry then retires the entry so that
    // those handles can still release their helper.
    entry.helper->close(entry.deleteFileOnClose);
    removeEntry(i);
    return;
  }
}

dtpCachedDocHelper* dtpCachedDoc::addDocument(int mode, const std::wstring& path, bool ensureSaved,
                                              bool deleteFileOnClose) {
  Guard guard(cacheLock());
  // Tidying runs before the insertion, so the new entry can put the cache one above its limit
  // until the next tidy: with limit 3 and three entries, four remain.
  tidyCache();
  std::unique_ptr<dtpCachedDocHelper> helper(createCachedDocHelper());
  // On failure the local owner frees the helper and the list is unchanged.
  if (!helper->open(path)) return nullptr;
  if (ensureSaved) helper->ensureSaved(path);
  auto& cache = gStore.fCache;
  cache.emplace(cache.begin(), helper.release(), deleteFileOnClose, mode, gStore.suppressTag);
  cache.front().refCount = 1;
  return cache.front().helper.get();
}

dtpCachedDocHelper* dtpCachedDoc::openByName(int mode, const std::wstring& folder, const std::wstring& fileName,
                                             bool deleteFileOnClose) {
  Guard guard(cacheLock());
  tidyCache();
  // The nested call locks again, which the recursive mutex allows, and has already taken the
  // caller's reference. The mode and delete flag passed in apply only when a new entry is made.
  if (dtpCachedDocHelper* found = findByName(fileName)) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Document %ls already open. Returning doc from cache.",
                          fileName.c_str());
    return found;
  }
  // The name may come from a place request: the helper refuses one that
  // leaves the folder, and nothing opens.
  std::unique_ptr<dtpCachedDocHelper> paths(createCachedDocHelper());
  std::wstring path = paths->makeFilePath(folder, fileName);
  return addDocument(mode, path, false, deleteFileOnClose);
}

dtpCachedDocHelper* dtpCachedDoc::openAsset(const std::wstring& objectID, const dtpAssetDetail& asset, int mode) {
  Guard guard(cacheLock());
  tidyCache();
  if (asset.content.empty()) return findByObject(asset, mode);
  // The old copy goes before the new file is written, so a deletion on its close cannot hit the
  // fresh download.
  discardObject(asset, mode);
  // An empty path (a name the writer refused) opens nothing.
  std::wstring path = inZOLTAssetUtils::writeDocumentIncID(asset, objectID);
  return addDocument(mode, path, true, true);
}

// Gives back one reference. At zero a cached entry stays open for reuse, while a retired one is
// erased with its helper. The tidying at the end may evict the entry just released if the cache is
// over its limit.
void dtpCachedDoc::release(dtpCachedDocHelper* entryHelper) {
  Guard guard(cacheLock());
  for (CachedDocument& entry : gStore.fCache) {
    if (entry.helper.get() != entryHelper) continue;
    // Judged before the decrement: a count of 0 drops to -1 and is dumped, here and again by
    // tidyCache.
    bool overReleased = entry.refCount < 1;
    --entry.refCount;
    if (overReleased) dumpDocInfo(L"release");
  }
  auto& retired = gStore.retired;
  for (std::size_t i = retired.size(); i-- > 0;)
    if (retired[i].helper.get() == entryHelper && --retired[i].refCount <= 0)
      retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(i));
  tidyCache();
}

void dtpCachedDoc::keepOpen(const dtpDocument& document) {
  const auto* cached = dynamic_cast<const dtpCachedDoc*>(&document);
  if (!cached) return;
  Guard guard(cacheLock());
  for (CachedDocument& entry : gStore.fCache) {
    // Only the live list is searched, so a handle on a retired entry changes nothing.
    if (entry.helper.get() != cached->fCachedDocHelper) continue;
    entry.keep = true;
    return;
  }
}

void dtpCachedDoc::tidyCache() {
  auto& cache = gStore.fCache;
  // The limit is read anew on each run, so a changed setting applies from the next tidy.
  gStore.fCacheSize = indtpZOLTUtils::getZOLTAppDataHolder().CS;
  for (std::size_t i = cache.size(); i-- > 0;) {
    CachedDocument& entry = cache[i];
    if (entry.refCount < 0) dumpDocInfo(L"tidyCache");
    if (!entry.isGone()) continue;
    logGone(entry);
    removeEntry(i);
  }
  // A negative setting counts as 0, which evicts each idle entry that is not kept.
  std::size_t limit = gStore.fCacheSize > 0 ? static_cast<std::size_t>(gStore.fCacheSize) : 0;
  if (cache.size() <= limit) return;
  // With limit 3 and five entries, two must go. The walk starts at the least recently used; if
  // that one is in use it is skipped, and the next two idle ones are closed.
  std::size_t toEvict = cache.size() - limit;
  // Entries in use or kept stay, so the cache may stay above its size.
  for (std::size_t i = cache.size(); toEvict > 0 && i-- > 0;) {
    CachedDocument& entry = cache[i];
    if (entry.refCount > 0 || entry.keep) continue;
    if (entry.helper->isOpen()) entry.helper->close(entry.deleteFileOnClose);
    // No handle is out on this entry, so it is erased directly instead of being retired.
    cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
    --toEvict;
  }
}

void dtpCachedDoc::dumpDocInfo(const std::wstring& tag) {
  Guard guard(cacheLock());
  if (!dtpLog::getInstance().isEnabled(kLogDebug, kDumpCategory)) return;
  const auto& cache = gStore.fCache;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kDumpCategory, "%ls Document Cache fCacheSize=%d fCache.size()=%d",
                        tag.c_str(), gStore.fCacheSize, indtpZOLTUtils::asInt(cache.size()));
  for (const CachedDocument& entry : cache) {
    // A gone document can't be asked for its name, so the other branch logs the helper's address,
    // cut to the width of unsigned.
    if (!entry.isGone())
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kDumpCategory, "%ls Document Cache contains \"%ls\" refCount: %d",
                            tag.c_str(), documentName(*entry.helper).c_str(), entry.refCount);
    else
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kDumpCategory,
                            "%ls Document Cache contains gone item \"%x\" refCount: %d", tag.c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry.helper.get())),
                            entry.refCount);
  }
}

void dtpCachedDoc::closeAll(bool shuttingDown) {
  Guard guard(cacheLock());
  auto& cache = gStore.fCache;
  if (!shuttingDown)
    for (CachedDocument& entry : cache)
      if (entry.deleteFileOnClose && !entry.isGone()) entry.helper->close(true);
  // Entries with references are retired, not destroyed, so handles that outlive this call can
  // still be released.
  for (std::size_t i = cache.size(); i-- > 0;) removeEntry(i);
}

void dtpCachedDoc::releaseAll() { closeAll(false); }

void dtpCachedDoc::shutdown() {
  closeAll(true);
  Guard guard(cacheLock());
  gStore.fCacheSize = 0;
}

