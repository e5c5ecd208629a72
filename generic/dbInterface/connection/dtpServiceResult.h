#pragma once
// A server result with the reply's status text; "OK" means success.

#include <string>

#include "dtpServiceInterface.h"

class dtpServiceResult : public dtpServiceInterface {
 public:
  dtpServiceResult() = default;
  explicit dtpServiceResult(const std::wstring& status) : status(status) {}
  // Declared so that the user-declared destructor does not turn moves into copies.
  dtpServiceResult(const dtpServiceResult&) = default;
  dtpServiceResult(dtpServiceResult&&) = default;
  dtpServiceResult& operator=(const dtpServiceResult&) = default;
  dtpServiceResult& operator=(dtpServiceResult&&) = default;

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  std::wstring status;

  // Public: a bare status is itself a result (the document write answers one).
  // Still not virtual: records are never deleted through this base.
  ~dtpServiceResult() = default;
};
