/*
 * Sends object writes over SOAP, handing each call's status straight back to the caller. There is
 * no retry loop here, so a caller that repeats a failed call must allow for the first one having
 * reached the server.
 */
#include "ObjectWriteWSBinding.h"

#include "SoapNamespaces.h"

ObjectWriteWSBinding::ObjectWriteWSBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/ObjectWriteWS") {}

ObjectWriteWSBinding::~ObjectWriteWSBinding() { zoltSoapFreeContext(soap); }

int ObjectWriteWSBinding::write(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2, objw__ObjectWriteDetail*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_objw__write(soap, endpoint, nullptr, UserDetail_1, ObjectDetail_2, result);
}

int ObjectWriteWSBinding::preDocumentWrite(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2, std::string newObjectUserType_3, objw__ObjectWriteDetail*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_objw__preDocumentWrite(soap, endpoint, nullptr, UserDetail_1, ObjectDetail_2, newObjectUserType_3, result);
}

// On success result points to a string owned by the context, so the caller copies it and must not
// delete it.
int ObjectWriteWSBinding::documentWrite(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2, std::string*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_objw__documentWrite(soap, endpoint, nullptr, UserDetail_1, ObjectDetail_2, result);
}
