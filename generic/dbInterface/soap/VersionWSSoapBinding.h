#pragma once

#include "soapH.h"

// Client binding of VersionWS: one call context for one operation and its retries.
class VersionWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  VersionWSSoapBinding();
  virtual ~VersionWSSoapBinding();
  VersionWSSoapBinding(const VersionWSSoapBinding&) = delete;
  VersionWSSoapBinding& operator=(const VersionWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getMapping(version__UserDetail* userDetail, version__VersionObjectArray* versionObjectArray, version__VersionDetailArray*& result);
};
