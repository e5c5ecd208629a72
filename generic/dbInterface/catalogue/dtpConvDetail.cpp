#include "dtpConvDetail.h"

#include <cwchar>

void dtpConvDetail::print(FILE* stream) const {
  // An integer conversion as the log entry has: beyond 32 bits only the low ones show.
  std::fwprintf(stream, L"dtpConvDetail(%ls, %d, %d, %ls, %ls, %ls, %ls)\n", status.c_str(), pubID,
                static_cast<int>(convNo), name.c_str(), convStart.c_str(), convStop.c_str(),
                wrapInTags ? L"true" : L"false");
}
