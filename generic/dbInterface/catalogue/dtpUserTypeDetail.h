#pragma once
// One object user type of the server: its name, its child user types and the
// attributes valid for it.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dtpAttribID.h"
#include "dtpDB_ID.h"
#include "dtpServiceResult.h"

class dtpUserTypeDetail : public dtpServiceResult {
 public:
  class ID : public dtpDB_ID {
   public:
    using dtpDB_ID::dtpDB_ID;
    ID() = default;
  };

  void print(FILE* stream) const override;
  // One line per child and valid attribute between the head line and ")".
  std::wstring toString() const override;

  ID userTypeID;
  std::wstring name;
  std::vector<std::pair<ID, std::wstring>> children;
  std::vector<dtpAttribID> validAttributes;
};
