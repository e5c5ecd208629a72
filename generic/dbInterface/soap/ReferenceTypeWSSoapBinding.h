#pragma once

#include "soapH.h"

// Client binding of ReferenceTypeWS: one call context for one operation and its retries.
class ReferenceTypeWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  ReferenceTypeWSSoapBinding();
  virtual ~ReferenceTypeWSSoapBinding();
  ReferenceTypeWSSoapBinding(const ReferenceTypeWSSoapBinding&) = delete;
  ReferenceTypeWSSoapBinding& operator=(const ReferenceTypeWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getAssetReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result);
  virtual int getProductReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result);
  virtual int getClassificationReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result);
  virtual int getEntityReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result);
};
