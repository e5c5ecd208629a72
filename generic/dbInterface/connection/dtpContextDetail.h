/*
 * Adds an ID and a name to the status that dtpServiceResult holds, and overrides its two text
 * forms so that output shows all three values.
 */
#pragma once
// One entry of the server's context list.

#include <string>

#include "dtpContextID.h"
#include "dtpServiceResult.h"

class dtpContextDetail : public dtpServiceResult {
 public:
  dtpContextDetail() = default;
  dtpContextDetail(const std::wstring& status, const dtpContextID& contextID, const std::wstring& name)
      : dtpServiceResult(status), contextID(contextID), name(name) {}

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  dtpContextID contextID;
  std::wstring name;
};
