#pragma once
// A server result with the reply's status text; "OK" means success.

#include <string>

#include "dtpServiceInterface.h"

class dtpServiceResult : public dtpServiceInterface {
 public:
  dtpServiceResult() = default;
  explicit dtpServiceResult(const std::wstring& status) : status(status) {}

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  std::wstring status;

 protected:
  ~dtpServiceResult() = default;
};
