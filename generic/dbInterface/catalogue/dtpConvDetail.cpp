#include "dtpConvDetail.h"

#include <cwchar>

void dtpConvDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpConvDetail(%ls, %d, %lld, %ls, %ls, %ls, %ls)\n", status.c_str(), pubID,
                static_cast<long long>(convNo), name.c_str(), convStart.c_str(), convStop.c_str(),
                wrapInTags ? L"true" : L"false");
}
