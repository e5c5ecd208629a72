#pragma once
// Credentials of an ObjectRetrievalWS call, filled from the connection.

#include "UserDetailHolder.h"
#include "soapH.h"

class dtpObjUserDetailHolder : public UserDetailHolder<obj__UserDetail> {
 public:
  using UserDetailHolder::UserDetailHolder;
};
