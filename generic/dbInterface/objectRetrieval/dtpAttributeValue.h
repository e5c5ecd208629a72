#pragma once
// One attribute value of a server object: the texts and the assets it holds.

#include <cstdio>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpAttribID.h"

class dtpAttributeValue {
 public:
  dtpAttributeValue() = default;
  // One value text, kept even when empty.
  dtpAttributeValue(const dtpAttribID& attribID, const std::wstring& value, const std::wstring& paraStyleName);
  dtpAttributeValue(const dtpAttributeValue&) = default;
  dtpAttributeValue(dtpAttributeValue&&) = default;
  dtpAttributeValue& operator=(const dtpAttributeValue&) = default;
  dtpAttributeValue& operator=(dtpAttributeValue&&) = default;
  ~dtpAttributeValue() = default;

  // The value texts joined by the separator; with withAssets the asset texts
  // follow, joined the same way but with no separator before the first one.
  std::wstring getValueString(const std::wstring& separator, bool withAssets) const;
  void print(FILE* stream) const;
  // Same attribute ID, value texts, assets (dtpAssetDetail::isSameAsset, in
  // order) and paragraph style.
  bool operator==(const dtpAttributeValue& other) const;
  bool operator!=(const dtpAttributeValue& other) const { return !(*this == other); }
  // Neither value texts nor assets.
  bool isEmpty() const { return values.empty() && assets.empty(); }

  dtpAttribID attribID;
  std::vector<std::wstring> values;
  std::vector<dtpAssetDetail> assets;
  std::wstring paraStyleName;
};
