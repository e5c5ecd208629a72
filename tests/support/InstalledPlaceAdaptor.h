#pragma once
// Stands for a variant plan being mounted: installs itself as the place
// handler's adaptor for its lifetime and answers every question neutrally, so a
// test overrides only what it watches.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpPlaceHandler.h"

class InstalledPlaceAdaptor : public dtpPlaceHandler::PlaceAdaptor {
 public:
  InstalledPlaceAdaptor() { dtpPlaceHandler::setCurrentAdaptor(this); }
  ~InstalledPlaceAdaptor() override { dtpPlaceHandler::setCurrentAdaptor(nullptr); }
  void update(Subject*) override {}
  std::vector<dtpVersionDetail> getVersionMapping(dtpPlaceData&, dtpDocument*) override { return {dtpVersionDetail()}; }
  void applyPubTemplate(dtpDocument*, const std::vector<dtpPageItem*>&) override {}
  void createDocFromPlan(dtpDocument*) override {}
  bool includeItemInLayoutPickup(dtpPageItem*) override { return true; }
  void getLayoutPickupLayers(std::set<std::wstring>&, std::map<std::wstring, std::set<std::wstring>>&,
                             std::map<std::wstring, dtpVersionDetail>&,
                             std::map<std::wstring, std::set<std::wstring>>&) override {}
  void adaptCopiedItems(dtpPlaceHandler*, std::vector<dtpPageItem*>&) override {}
};
