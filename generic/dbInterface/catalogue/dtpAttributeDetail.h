#pragma once
// One attribute of the server's catalogue (or a reference type): its
// identifier and display name.

#include <cstdio>
#include <string>

#include "dtpAttribID.h"
#include "dtpServiceResult.h"

class dtpAttributeDetail : public dtpServiceResult {
 public:
  dtpAttributeDetail() = default;
  dtpAttributeDetail(const dtpAttribID& attribID, const std::wstring& name) : attribID(attribID), name(name) {}

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  dtpAttribID attribID;
  std::wstring name;
};
