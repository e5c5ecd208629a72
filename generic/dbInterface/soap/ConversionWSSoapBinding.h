#pragma once

#include "soapH.h"

// Client binding of ConvWS: one call context for one operation and its retries.
class ConversionWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  ConversionWSSoapBinding();
  virtual ~ConversionWSSoapBinding();
  ConversionWSSoapBinding(const ConversionWSSoapBinding&) = delete;
  ConversionWSSoapBinding& operator=(const ConversionWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getConvDetail(conv__UserDetail* userDetail, std::string format, conv__ConvDetailArray*& result);
};
