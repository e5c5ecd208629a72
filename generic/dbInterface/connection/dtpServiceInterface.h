#pragma once
// Root of the records that server calls return: a printable form.

#include <cstdio>
#include <string>

class dtpServiceInterface {
 public:
  virtual void print(FILE* stream) const = 0;
  virtual std::wstring toString() const = 0;

 protected:
  // Records are owned and destroyed as their concrete type, never through the base.
  ~dtpServiceInterface() = default;
};
