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
  struct RectEntry {
    int kind = 0;
    dtpZOLTObjectRef objectRef;
    dtpAttribID attribID;
    std::wstring text;
    std::vector<Area> areas;
    // Each once: the same detail that two graphics of a frame show counts once.
    std::set<dtpAssetDetail> assets;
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
