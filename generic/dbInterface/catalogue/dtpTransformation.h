#pragma once
// One value transformation the server offers for an attribute or a type.

#include <cstdio>
#include <string>

#include "dtpDB_ID.h"
#include "dtpServiceResult.h"

class dtpTransformation : public dtpServiceResult {
 public:
  class ID : public dtpDB_ID {
   public:
    using dtpDB_ID::dtpDB_ID;
    ID() = default;
  };

  dtpTransformation() = default;
  dtpTransformation(const std::wstring& status, const std::wstring& id, const std::wstring& name)
      : dtpServiceResult(status), transformationID(id), name(name) {}

  void print(FILE* stream) const override;
  std::wstring toString() const override;
  // By ID text, then by name; the status does not count.
  virtual int compare(const dtpTransformation& other) const;

  ID transformationID;
  std::wstring name;
};
