#include "dtpAssetDetail.h"

#include <cwchar>
#include <tuple>
#include <sstream>

std::wstring dtpAssetDetail::toString() const {
  std::wostringstream text;
  text << name << L", " << referenceType.getID() << L", " << assetRef.objectID << L", " << assetRef.objectTypeID
       << L", " << version << L", " << relativePath << L", " << (reservedFlag ? L"true" : L"false") << L", "
       << reservedText << L", " << width << L", " << height << L", " << transformation << L", "
       << static_cast<unsigned long long>(content.size());
  return text.str();
}

void dtpAssetDetail::print(FILE* stream) const { std::fwprintf(stream, L"dtpAssetDetail(%ls)\n", toString().c_str()); }

bool dtpAssetDetail::isSameAsset(const dtpAssetDetail& other) const {
  return referenceType.compare(other.referenceType) == 0 && assetRef.compare(other.assetRef) == 0 &&
         name == other.name && relativePath == other.relativePath;
}

int dtpAssetDetail::compare(const dtpAssetDetail& other) const {
  if (const int byType = referenceType.compareTo(other.referenceType)) return byType;
  if (const int byAsset = assetRef.compare(other.assetRef)) return byAsset;
  const auto date = [](const std::tm& t) {
    return std::make_tuple(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday,
                           t.tm_isdst);
  };
  const auto rest = [](const dtpAssetDetail& d) { return std::tie(d.name, d.content, d.version); };
  const auto tail = [](const dtpAssetDetail& d) {
    return std::tie(d.relativePath, d.reservedFlag, d.reservedText, d.width, d.height, d.transformation);
  };
  if (rest(*this) != rest(other)) return rest(*this) < rest(other) ? -1 : 1;
  if (date(editDate) != date(other.editDate)) return date(editDate) < date(other.editDate) ? -1 : 1;
  if (tail(*this) != tail(other)) return tail(*this) < tail(other) ? -1 : 1;
  return 0;
}
