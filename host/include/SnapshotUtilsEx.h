#pragma once
// Draws a page, or an area of a spread, into an image in memory and exports it
// as JPEG (see "Rendering" in host/README.md).

#include <memory>

#include "HostTypes.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "PMReal.h"
#include "UIDRef.h"

class IPMStream;
class IIdleTimer;

class ZHOST_API SnapshotUtilsEx {
 public:
  // An area of a spread, in the spread's inner coordinates, seen through the matrix.
  SnapshotUtilsEx(const PMRect& area, const PMMatrix& matrix, const UIDRef& spread, PMReal xScale, PMReal yScale,
                  PMReal resolution, PMReal minResolution, PMReal bleed, int32 colorSpace, bool addAlpha,
                  bool checkOverprint);
  // A whole page.
  SnapshotUtilsEx(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal resolution, PMReal minResolution,
                  PMReal bleed, int32 colorSpace, bool addAlpha, bool checkOverprint);
  ~SnapshotUtilsEx();
  SnapshotUtilsEx(const SnapshotUtilsEx&) = delete;
  SnapshotUtilsEx& operator=(const SnapshotUtilsEx&) = delete;

  // Area snapshots: page is the page of the spread the area is drawn for.
  ErrorCode Draw(UID page, int32 drawingFlags, bool fullResolutionGraphics, PMReal greekBelow, int32 passes,
                 int32 transparencyMode, IIdleTimer* idleTimer, void* map, int32 reserved);
  // Page snapshots.
  ErrorCode Draw(int32 drawingFlags, bool fullResolutionGraphics, PMReal greekBelow, int32 passes,
                 int32 transparencyMode, IIdleTimer* idleTimer, void* map, int32 reserved);
  ErrorCode ExportImageToJPEG(IPMStream* stream, int32 encoding, int32 quality, bool grayscale);

  struct Image;  // the host's own

 private:
  std::unique_ptr<Image> fImage;
};
