#pragma once
// An object user type of the server. For now only its identifier lives here;
// the record that the object type service returns grows around it.

#include "dtpDB_ID.h"

class dtpUserTypeDetail {
 public:
  class ID : public dtpDB_ID {
   public:
    using dtpDB_ID::dtpDB_ID;
    ID() = default;
  };
};
