/*
 * Joins the texts and assets of one attribute value for output and compares two values.
 */
#include "dtpAttributeValue.h"

#include <cwchar>

dtpAttributeValue::dtpAttributeValue(const dtpAttribID& attribID, const std::wstring& value,
                                     const std::wstring& paraStyleName)
    : attribID(attribID), values{value}, paraStyleName(paraStyleName) {}

std::wstring dtpAttributeValue::getValueString(const std::wstring& separator, bool withAssets) const {
  std::wstring text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += separator;
    text += values[i];
  }
  // The index restarts at 0, so the values a and b with separator ", " and one asset X give "a,
  // bX".
  if (withAssets) {
    for (std::size_t i = 0; i < assets.size(); ++i) {
      if (i) text += separator;
      text += assets[i].toString();
    }
  }
  return text;
}

void dtpAttributeValue::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpAttributeValue(%ls%ls)", attribID.getID().c_str(), getValueString(L", ", true).c_str());
}

bool dtpAttributeValue::operator==(const dtpAttributeValue& other) const {
  // The size check has to come before the loop: equal sizes are what makes indexing other.assets
  // with i valid there.
  if (attribID.compareTo(other.attribID) != 0 || values != other.values || paraStyleName != other.paraStyleName ||
      assets.size() != other.assets.size())
    return false;
  for (std::size_t i = 0; i < assets.size(); ++i)
    if (!assets[i].isSameAsset(other.assets[i])) return false;
  return true;
}
