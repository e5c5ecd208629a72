#pragma once

#include "soapH.h"

// Client binding of ObjectTypeWS: one call context for one operation and its retries.
class ObjectTypeWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  ObjectTypeWSSoapBinding();
  virtual ~ObjectTypeWSSoapBinding();
  ObjectTypeWSSoapBinding(const ObjectTypeWSSoapBinding&) = delete;
  ObjectTypeWSSoapBinding& operator=(const ObjectTypeWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getObjectUserTypeIcon(objt__UserDetail* userDetail_1, objt__StringList* objectUserTypeList_2, bool getStandardIcons_3, objt__ObjectUserTypeIconArray*& result);
  virtual int getUserTypeDetail(objt__UserDetail* userDetail_1, std::string contextID, std::string workspaceID, std::string userTypeID, objt__UserTypeDetail*& result);
};
