/*
 * Sends attribute queries over SOAP: each method checks for a context, then hands its arguments in
 * order, with the current endpoint, to the matching generated soap_call_ function. The calls share
 * the gSOAP context made by the constructor and freed by the destructor, so a caller must copy
 * what it needs from a result before the binding goes.
 */
#include "AttributeGroupWSSoapBinding.h"

#include "SoapNamespaces.h"

// The default endpoint is a string literal with static lifetime; a replacement is only pointed at,
// so its buffer must outlive the calls that use it.
AttributeGroupWSSoapBinding::AttributeGroupWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/AttributeGroupWS") {}

AttributeGroupWSSoapBinding::~AttributeGroupWSSoapBinding() { zoltSoapFreeContext(soap); }

// The group ID comes before the context and workspace IDs here, whereas the other methods that
// take a single ID put it after them; all are std::string, so swapped arguments still compile.
int AttributeGroupWSSoapBinding::getAttributeGroup(attrib__UserDetail* userDetail_1, std::string groupID_2, std::string contextID_3, std::string workspaceID_4, bool recurse_5, attrib__AttributeGroupDetail*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getAttributeGroup(soap, endpoint, nullptr, userDetail_1, groupID_2, contextID_3, workspaceID_4, recurse_5, result);
}

int AttributeGroupWSSoapBinding::getAttributeDetails(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, attrib__StringArray* attribIDArray_4, attrib__AttributeList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getAttributeDetails(soap, endpoint, nullptr, userDetail_1, contextID_2, workspaceID_3, attribIDArray_4, result);
}

int AttributeGroupWSSoapBinding::getTransformations(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string typeID_4, bool typeIsAttrib, attrib__TransformList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getTransformations(soap, endpoint, nullptr, userDetail_1, contextID_2, workspaceID_3, typeID_4, typeIsAttrib, result);
}

int AttributeGroupWSSoapBinding::getRefAttributes(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string refTypeID_4, attrib__AttributeList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getRefAttributes(soap, endpoint, nullptr, userDetail_1, contextID_2, workspaceID_3, refTypeID_4, result);
}

int AttributeGroupWSSoapBinding::getAllTransformations(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, attrib__AllTransformList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getAllTransformations(soap, endpoint, nullptr, userDetail_1, contextID_2, workspaceID_3, result);
}

int AttributeGroupWSSoapBinding::getPathToAttribute(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string searchID_4, attrib__AttributeGroupDetail*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getPathToAttribute(soap, endpoint, nullptr, userDetail_1, contextID_2, workspaceID_3, searchID_4, result);
}

// Has the same parameters and result type as getPathToAttribute; only the operation called
// differs, so the choice of method alone tells the server how to take searchID_4.
int AttributeGroupWSSoapBinding::getPathToAttributeGroup(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string searchID_4, attrib__AttributeGroupDetail*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_attrib__getPathToAttributeGroup(soap, endpoint, nullptr, userDetail_1, contextID_2, workspaceID_3, searchID_4, result);
}
