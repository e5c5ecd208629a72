#include "dtpAutoPlaceHandler2.h"

int32_t dtpAutoPlaceHandler2::handleObjectAutoPlace(const dtpZOLTObjectRef&, int32_t, int32_t, int32_t&,
                                                    std::wstring&, dtpZOLTObjectRef&, std::wstring&, double, double,
                                                    double, int32_t, bool, bool, bool, bool, bool) {
  return AUTOPAGE_MOUNT_OK;
}

void dtpAutoPlaceHandler2::setObjectPosMountLocation(const MountEntry&, bool) {}

void dtpAutoPlaceHandler2::handleObjectPosMount(const MountEntry&) {}

bool dtpAutoPlaceHandler2::handleSectionRangeMount(MountEntry&, int32_t&, std::wstring&, dtpZOLTObjectRef&,
                                                   std::wstring&, double, double, double, bool, bool, bool, bool,
                                                   bool) {
  return true;
}

int32_t dtpAutoPlaceHandler2::getColumnAtPoint(const dtpPagePlaceData& page, double x) {
  for (std::size_t i = 0; i < page.columns.size(); ++i) {
    if (page.columns[i].left <= x + 0.5 && page.columns[i].right > x) return static_cast<int32_t>(i) + 1;
  }
  return 1;
}
