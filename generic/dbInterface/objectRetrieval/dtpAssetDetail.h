#pragma once
// One asset of a server object: its identity, where its file goes, and the
// file's bytes when the server delivered them or they were downloaded.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"

class dtpAssetDetail {
 public:
  dtpAssetDetail() = default;
  dtpAssetDetail(const dtpAssetDetail&) = default;
  dtpAssetDetail(dtpAssetDetail&&) = default;
  dtpAssetDetail& operator=(const dtpAssetDetail&) = default;
  dtpAssetDetail& operator=(dtpAssetDetail&&) = default;
  ~dtpAssetDetail() = default;

  // The identifying fields and the content size joined by ", "; no edit date.
  std::wstring toString() const;
  void print(FILE* stream) const;
  // The same asset as the caches see it: reference type, asset object, name
  // and relative path agree; version, dates, sizes and content do not count.
  bool isSameAsset(const dtpAssetDetail& other) const;

  std::wstring name;
  dtpAttribID referenceType;  // only its attribute ID is filled from a reply
  std::vector<unsigned char> content;
  dtpZOLTObjectRef assetRef;
  std::wstring version;
  // Month 1 to 12 and the full year, as the host's calendar time takes them;
  // weekday, day of year, daylight flag, offset and zone stay zero.
  std::tm editDate{};
  std::wstring relativePath;  // below the asset folder
  bool reservedFlag = true;
  std::wstring reservedText;
  double width = 0;
  double height = 0;
  std::wstring transformation;
};
