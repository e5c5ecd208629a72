#pragma once

#include "soapH.h"

// Client binding of ObjectWriteWS: one call context for one operation and its retries.
class ObjectWriteWSBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  ObjectWriteWSBinding();
  virtual ~ObjectWriteWSBinding();
  ObjectWriteWSBinding(const ObjectWriteWSBinding&) = delete;
  ObjectWriteWSBinding& operator=(const ObjectWriteWSBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int write(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2, objw__ObjectWriteDetail*& result);
  virtual int preDocumentWrite(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2, std::string newObjectUserType_3, objw__ObjectWriteDetail*& result);
  virtual int documentWrite(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2, std::string*& result);
};
