#pragma once

#include "soapH.h"

// Client binding of AuthenticationWS: one call context for one operation and its retries.
class AuthenticationWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  AuthenticationWSSoapBinding();
  virtual ~AuthenticationWSSoapBinding();
  AuthenticationWSSoapBinding(const AuthenticationWSSoapBinding&) = delete;
  AuthenticationWSSoapBinding& operator=(const AuthenticationWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int authenticate(auth__UserDetail* in0, auth__AuthReply*& result);
  virtual int getConfigSetting(auth__UserDetail* userDetail, std::string configName, auth__GetConfigResponse*& result);
};
