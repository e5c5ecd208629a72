#include "SoapNamespaces.h"

#include "SoapContextLimits.h"

// Written out rather than taken from a generated .nsmap: soapcpp2 leaves out
// the rows of services without operations, and the row order is part of the
// wire format (declarations on every request envelope).
SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"attrib", "urn:AttributeGroupWS", nullptr, nullptr},
    {"auth", "urn:AuthenticationWS", nullptr, nullptr},
    {"context", "urn:ContextWS", nullptr, nullptr},
    {"conv", "urn:ConvWS", nullptr, nullptr},
    {"obj", "urn:ObjectRetrievalWS", nullptr, nullptr},
    {"objt", "urn:ObjectTypeWS", nullptr, nullptr},
    {"objw", "urn:ObjectWriteWS", nullptr, nullptr},
    {"refType", "urn:ReferenceTypeWS", nullptr, nullptr},
    {"tableType", "urn:TableTypeWS", nullptr, nullptr},
    {"version", "urn:VersionWS", nullptr, nullptr},
    {"wfm", "urn:WfmWS", nullptr, nullptr},
    {"workspace", "urn:WorkspaceWS", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

struct Namespace* const soap_namespaces = namespaces;

struct soap* zoltSoapNewContext() {
  struct soap* soap = soap_new();
  if (soap && !soap->namespaces) soap_set_namespaces(soap, namespaces);
  zoltSoapLimitContext(soap);
  zoltSoapBoundReplies(soap);
  return soap;
}

void zoltSoapFreeContext(struct soap* soap) {
  if (!soap) return;
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
}
