#pragma once
// The icon of one object user type: the name of a standard icon, or the
// image itself.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dtpServiceResult.h"

class dtpObjectTypeDetail : public dtpServiceResult {
 public:
  dtpObjectTypeDetail() = default;
  dtpObjectTypeDetail(const std::wstring& status, const std::wstring& userTypeID, const std::wstring& iconName)
      : dtpServiceResult(status), userTypeID(userTypeID), iconName(iconName) {}

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  std::wstring userTypeID;
  std::wstring iconName;  // empty: the image is in iconData
  std::vector<std::uint8_t> iconData;
};
