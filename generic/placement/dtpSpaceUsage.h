#pragma once
// What one page item occupies on its page and what it shows there: its
// bounds, placement record and layer, the areas of its linked content and the
// links that have no geometry of their own.

#include <set>
#include <string>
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
  // Asset details in the order of their text form, each once: the same
  // detail that two graphics of a frame show counts once.
  struct AssetOrder {
    bool operator()(const dtpAssetDetail& a, const dtpAssetDetail& b) const { return a.toString() < b.toString(); }
  };
  struct RectEntry {
    int kind = 0;
    dtpZOLTObjectRef objectRef;
    dtpAttribID attribID;
    std::wstring text;
    std::vector<Area> areas;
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
