#pragma once
// Drawing pages into files (see "Rendering" in host/README.md).

#include <string>
#include <vector>

#include "HostTypes.h"

class IDataBase;

namespace zhost {
class ZHOST_API Rendering {
 public:
  // The pages first..last (-1: through the last page) as one PDF file, one PDF page per page.
  static ErrorCode exportPDF(IDataBase* db, const std::string& path, int32 firstPage = 0, int32 lastPage = -1);
  // The pages (UIDs of document pages, in that order) as one PDF file; none is kOutOfRangeError.
  static ErrorCode exportPDFPages(IDataBase* db, const std::vector<UID>& pages, const std::string& path);
  // One page as a PNG file, at scale (1.0: one pixel a point).
  static ErrorCode exportPagePreview(IDataBase* db, int32 pageIndex, const std::string& path, double scale = 1.0);
};
}  // namespace zhost
