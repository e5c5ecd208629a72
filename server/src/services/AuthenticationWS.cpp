// AuthenticationWS: logon and single server settings.

#include "Catalogue.h"
#include "SoapFront.h"

using zoltserver::soapCallOf;

int auth__authenticate(struct soap* soap, auth__UserDetail* in0, auth__AuthReply*& result) {
  zoltserver::SoapCall& call = soapCallOf(soap);
  if (call.authorised(in0)) {
    result = call.catalogue.logonReply;
    return SOAP_OK;
  }
  // A refused logon is a reply with another status, not a fault.
  result = soap_new_auth__AuthReply(soap);
  result->status = "Invalid user name or password";
  return SOAP_OK;
}

int auth__getConfigSetting(struct soap* soap, auth__UserDetail* userDetail, std::string configName,
                           auth__GetConfigResponse*& result) {
  zoltserver::SoapCall& call = soapCallOf(soap);
  if (!call.authorised(userDetail))
    return zoltServerNotAuthorised(soap);
  result = soap_new_auth__GetConfigResponse(soap);
  result->status = "OK";
  // An unknown setting is answered empty, as the server has no value for it.
  for (const auth__ConfigValue* setting : call.catalogue.logonReply->configValues)
    if (setting && setting->name == configName) {
      result->value = setting->value;
      break;
    }
  return SOAP_OK;
}
