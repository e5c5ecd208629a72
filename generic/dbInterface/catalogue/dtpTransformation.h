#pragma once
// A server value transformation. For now only its identifier lives here; the
// record that the attribute group service returns grows around it.

#include "dtpDB_ID.h"

class dtpTransformation {
 public:
  class ID : public dtpDB_ID {
   public:
    using dtpDB_ID::dtpDB_ID;
    ID() = default;
  };
};
