#pragma once
// Client of the server's VersionWS: layer mappings of versions, kept by
// version object ID until the connection changes.

#include <map>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpVersionDetail.h"

class dtpVersionInterface : public Observer {
 public:
  static dtpVersionInterface& getInstance();
  // Drops the instance and the cache (tests only).
  static void resetForTesting();

  ~dtpVersionInterface() override;
  void update(Subject* subject) override;

  // What the server listed after a successful call; after a failure the
  // cached records of the IDs up to the first one not cached.
  std::vector<dtpVersionDetail> getMapping(const std::vector<std::wstring>& versionObjectIDs);
  // An empty record for an empty ID or when nothing comes back.
  dtpVersionDetail getVersionDetail(const std::wstring& versionObjectID);

  // The number of cached records (defined by the tests).
  std::size_t cacheSize() const;

 private:
  dtpVersionInterface();
  // By version object ID, until the connection changes.
  static std::map<std::wstring, dtpVersionDetail>& versionCache();
};
