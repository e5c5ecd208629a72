#pragma once
// What one page item occupies on its page and what it shows there: its
// bounds, placement record and layer, the areas of its linked content and the
// links that have no geometry of their own.

#include <ctime>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPlaceDataHolder.h"

class dtpSpaceUsage {
 public:
  struct Area {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
  };
  // The asset record's own order: reference type, then asset object, then
  // the other fields in member order (not the text form, in which "IMG 1"
  // comes before "IMG").
  struct AssetOrder {
    static auto rest(const dtpAssetDetail& d) {
      const std::tm& t = d.editDate;
      return std::forward_as_tuple(d.name, d.content, d.version, t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour,
                                   t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday, t.tm_isdst, d.relativePath,
                                   d.reservedFlag, d.reservedText, d.width, d.height, d.transformation);
    }
    bool operator()(const dtpAssetDetail& a, const dtpAssetDetail& b) const {
      if (const int byType = a.referenceType.compareTo(b.referenceType)) return byType < 0;
      if (const int byAsset = a.assetRef.compare(b.assetRef)) return byAsset < 0;
      return rest(a) < rest(b);
    }
  };
  struct RectEntry {
    int kind = 0;
    dtpZOLTObjectRef objectRef;
    dtpAttribID attribID;
    std::wstring text;
    std::vector<Area> areas;
    // Each once: the same detail that two graphics of a frame show counts once.
    std::set<dtpAssetDetail, AssetOrder> assets;
  };
  struct PointEntry {
    int kind = 0;
    dtpZOLTObjectRef objectRef;
    dtpAttribID attribID;
    std::wstring text;
  };

  int kind = 0;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  dtpZOLTPlaceDataHolder placeData;
  std::wstring layerName;
  std::vector<RectEntry> rectEntries;
  std::vector<PointEntry> pointEntries;
};
