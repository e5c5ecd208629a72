#pragma once
// Identifier of a server workspace.

#include "dtpDB_ID.h"

class dtpWorkspaceID : public dtpDB_ID {
 public:
  using dtpDB_ID::dtpDB_ID;
  dtpWorkspaceID() = default;
};
