/*
 * Fetches the context list over SOAP; the returned array belongs to the binding's gSOAP context,
 * so it must be read before the binding is destroyed.
 */
#include "ContextWSSoapBinding.h"

#include "SoapNamespaces.h"

ContextWSSoapBinding::ContextWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/ContextWS") {}

ContextWSSoapBinding::~ContextWSSoapBinding() { zoltSoapFreeContext(soap); }

int ContextWSSoapBinding::getContextList(context__UserDetail* in0, context__ContextDetailArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_context__getContextList(soap, endpoint, nullptr, in0, result);
}
