/*
 * Renders asset records as log text and decides when two records mean the same asset.
 */
#include "dtpAssetDetail.h"

#include <cwchar>
#include <sstream>

std::wstring dtpAssetDetail::toString() const {
  std::wostringstream text;
  // The content appears as its byte count, so an asset with 2048 bytes of content ends the line
  // with 2048 instead of its data.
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
