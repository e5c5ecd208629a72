/*
 * Files asset details with the retrieval service on construction and removes them on destruction,
 * using fAdded as the record of what to undo.
 */
#include "dtpTemporaryAssetCache.h"

dtpTemporaryAssetCache::dtpTemporaryAssetCache(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                               const dtpZOLTObjectRef& objectRef,
                                               const std::vector<dtpAssetDetail>& assets) {
  dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::getInstance();
  for (const dtpAssetDetail& asset : assets) {
    dtpAssetDetail copy(asset);
    // A detail without reference type is the asset's own content.
    if (copy.referenceType.getID().empty()) copy.referenceType = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
    // Built after the reference type is settled, so the key and the filed copy agree on it.
    const dtpObjectRetrievalInterface::CacheKey key(contextID, workspaceID, objectRef, copy.referenceType,
                                                    std::wstring(), std::wstring());
    // Only details the service reports as added are recorded; the destructor therefore leaves the
    // others filed.
    if (service.addAssetToCache(key, copy)) fAdded[key].push_back(copy);
  }
}

dtpTemporaryAssetCache::~dtpTemporaryAssetCache() {
  dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::getInstance();
  for (const auto& [key, assets] : fAdded)
    for (const dtpAssetDetail& asset : assets) service.removeAssetFromCache(key, asset);
}
