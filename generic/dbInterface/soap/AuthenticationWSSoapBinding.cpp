/*
 * Sends the authentication and configuration requests over SOAP, through one gSOAP context made on
 * construction and freed on destruction; a reply from either call lives in that context and must
 * be copied before the binding is destroyed.
 */
#include "AuthenticationWSSoapBinding.h"

#include "SoapNamespaces.h"

AuthenticationWSSoapBinding::AuthenticationWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/AuthenticationWS") {}

AuthenticationWSSoapBinding::~AuthenticationWSSoapBinding() { zoltSoapFreeContext(soap); }

int AuthenticationWSSoapBinding::authenticate(auth__UserDetail* in0, auth__AuthReply*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_auth__authenticate(soap, endpoint, nullptr, in0, result);
}

int AuthenticationWSSoapBinding::getConfigSetting(auth__UserDetail* userDetail, std::string configName, auth__GetConfigResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_auth__getConfigSetting(soap, endpoint, nullptr, userDetail, configName, result);
}
