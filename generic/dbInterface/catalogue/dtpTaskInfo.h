#pragma once
// A workflow task of the server. For now only its identifier lives here; the
// record that the task service returns grows around it.

#include "dtpDB_ID.h"

class dtpTaskInfo {
 public:
  class ID : public dtpDB_ID {
   public:
    using dtpDB_ID::dtpDB_ID;
    ID() = default;
  };
};
