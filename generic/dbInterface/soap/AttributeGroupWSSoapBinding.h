#pragma once

#include "soapH.h"

// Client binding of AttributeGroupWS: one call context for one operation and its retries.
class AttributeGroupWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  AttributeGroupWSSoapBinding();
  virtual ~AttributeGroupWSSoapBinding();
  AttributeGroupWSSoapBinding(const AttributeGroupWSSoapBinding&) = delete;
  AttributeGroupWSSoapBinding& operator=(const AttributeGroupWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getAttributeGroup(attrib__UserDetail* userDetail_1, std::string groupID_2, std::string contextID_3, std::string workspaceID_4, bool recurse_5, attrib__AttributeGroupDetail*& result);
  virtual int getAttributeDetails(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, attrib__StringArray* attribIDArray_4, attrib__AttributeList*& result);
  virtual int getTransformations(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string typeID_4, bool typeIsAttrib, attrib__TransformList*& result);
  virtual int getRefAttributes(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string refTypeID_4, attrib__AttributeList*& result);
  virtual int getAllTransformations(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, attrib__AllTransformList*& result);
  virtual int getPathToAttribute(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string searchID_4, attrib__AttributeGroupDetail*& result);
  virtual int getPathToAttributeGroup(attrib__UserDetail* userDetail_1, std::string contextID_2, std::string workspaceID_3, std::string searchID_4, attrib__AttributeGroupDetail*& result);
};
