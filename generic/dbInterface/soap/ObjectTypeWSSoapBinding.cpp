/*
 * Sends object type queries over SOAP through one gSOAP context, which also owns the replies until
 * the binding is destroyed.
 */
#include "ObjectTypeWSSoapBinding.h"

#include "SoapNamespaces.h"

ObjectTypeWSSoapBinding::ObjectTypeWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/ObjectTypeWS") {}

ObjectTypeWSSoapBinding::~ObjectTypeWSSoapBinding() { zoltSoapFreeContext(soap); }

int ObjectTypeWSSoapBinding::getObjectUserTypeIcon(objt__UserDetail* userDetail_1, objt__StringList* objectUserTypeList_2, bool getStandardIcons_3, objt__ObjectUserTypeIconArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_objt__getObjectUserTypeIcon(soap, endpoint, nullptr, userDetail_1, objectUserTypeList_2, getStandardIcons_3, result);
}

// The context, workspace and user type IDs are adjacent strings sent in this order; the compiler
// cannot catch a mix-up, so check the order at each call site.
int ObjectTypeWSSoapBinding::getUserTypeDetail(objt__UserDetail* userDetail_1, std::string contextID, std::string workspaceID, std::string userTypeID, objt__UserTypeDetail*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_objt__getUserTypeDetail(soap, endpoint, nullptr, userDetail_1, contextID, workspaceID, userTypeID, result);
}
