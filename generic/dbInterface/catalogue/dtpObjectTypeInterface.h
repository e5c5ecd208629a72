#pragma once
// Client of the server's ObjectTypeWS: icons of object user types, and user
// type details cached for the context and workspace asked for last.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpContextID.h"
#include "dtpObjectTypeDetail.h"
#include "dtpUserTypeDetail.h"
#include "dtpWorkspaceID.h"

class dtpObjectTypeInterface : public Observer {
 public:
  static dtpObjectTypeInterface& getInstance();
  // Drops the instance and the cache (defined by the tests).
  static void resetForTesting();

  ~dtpObjectTypeInterface() override;
  void update(Subject* subject) override;

  // Every call asks the server.
  std::vector<dtpObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                     bool getStandardIcons);
  // Another context or workspace than the last call's empties the cache.
  dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                      const dtpUserTypeDetail::ID& userTypeID);

  // The number of cached user type details (defined by the tests).
  std::size_t cacheSize() const;

 private:
  dtpObjectTypeInterface();
  static std::unique_ptr<dtpObjectTypeInterface>& instanceSlot();
  static std::map<dtpUserTypeDetail::ID, dtpUserTypeDetail>& userTypeCache();
  // The context and workspace of the previous getUserTypeDetail.
  static dtpContextID& lastContextID();
  static dtpWorkspaceID& lastWorkspaceID();
};
