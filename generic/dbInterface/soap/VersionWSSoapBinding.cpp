/*
 * Requests the version mapping through a context that lives as long as the binding, and its result
 * with it.
 */
#include "VersionWSSoapBinding.h"

#include "SoapNamespaces.h"

VersionWSSoapBinding::VersionWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/VersionWS") {}

VersionWSSoapBinding::~VersionWSSoapBinding() { zoltSoapFreeContext(soap); }

int VersionWSSoapBinding::getMapping(version__UserDetail* userDetail, version__VersionObjectArray* versionObjectArray, version__VersionDetailArray*& result) {
  if (!soap) return SOAP_EOM;
  // The null argument is the SOAP action, which leaves the generated stub its default.
  return soap_call_version__getMapping(soap, endpoint, nullptr, userDetail, versionObjectArray, result);
}
