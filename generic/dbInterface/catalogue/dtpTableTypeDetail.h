#pragma once
// One table type below a parent; a group entry holds further table types.

#include <cstdio>
#include <string>

#include "dtpAttribID.h"
#include "dtpServiceResult.h"

class dtpTableTypeDetail : public dtpServiceResult {
 public:
  dtpTableTypeDetail() = default;
  dtpTableTypeDetail(const std::wstring& status, const dtpAttribID& tableTypeID, const std::wstring& name,
                     bool isGroup)
      : dtpServiceResult(status), tableTypeID(tableTypeID), name(name), isGroup(isGroup) {}

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  dtpAttribID tableTypeID;
  std::wstring name;
  bool isGroup = false;
};
