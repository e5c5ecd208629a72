#pragma once

#include "soapH.h"

// Client binding of ContextWS: one call context for one operation and its retries.
class ContextWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  ContextWSSoapBinding();
  virtual ~ContextWSSoapBinding();
  ContextWSSoapBinding(const ContextWSSoapBinding&) = delete;
  ContextWSSoapBinding& operator=(const ContextWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getContextList(context__UserDetail* in0, context__ContextDetailArray*& result);
};
