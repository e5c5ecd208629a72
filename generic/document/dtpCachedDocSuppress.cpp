#include "dtpCachedDocSuppress.h"

#include <cstdint>
#include <mutex>

#include "dtpCachedDoc.h"

dtpCachedDocSuppress::dtpCachedDocSuppress(const std::wstring& tag) : fPrevious(dtpCachedDoc::suppressTag()) {
  dtpCachedDoc::suppressTag() = tag;
  dtpCachedDoc::dumpDocInfo(L"setSuppress");
}

dtpCachedDocSuppress::~dtpCachedDocSuppress() {
  dtpCachedDoc::suppressTag() = fPrevious;
  dtpCachedDoc::dumpDocInfo(L"removeSuppress");
  // What the scope kept beyond the cache's size may go now.
  std::unique_lock<std::recursive_mutex> guard(dtpCachedDoc::getLock());
  dtpCachedDoc::tidyCache();
}

bool dtpCachedDocSuppress::isActive() { return !dtpCachedDoc::suppressTag().empty(); }

std::wstring dtpCachedDocSuppress::uniqueTag(const std::wstring& prefix) {
  static std::uint64_t count = 0;
  return prefix + L"#" + std::to_wstring(++count);
}
