#pragma once
// Makes the asset details of a table cell or inline asset findable through the
// service's asset getter while the scope object lives; the details it added
// are taken out again when it ends. Details filed already are left alone.

#include <map>
#include <vector>

#include "dtpObjectRetrievalInterface.h"

class dtpTemporaryAssetCache {
 public:
  dtpTemporaryAssetCache(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                         const dtpZOLTObjectRef& objectRef, const std::vector<dtpAssetDetail>& assets);
  ~dtpTemporaryAssetCache();
  dtpTemporaryAssetCache(const dtpTemporaryAssetCache&) = delete;
  dtpTemporaryAssetCache& operator=(const dtpTemporaryAssetCache&) = delete;

 private:
  std::map<dtpObjectRetrievalInterface::CacheKey, std::vector<dtpAssetDetail>> fAdded;
};
