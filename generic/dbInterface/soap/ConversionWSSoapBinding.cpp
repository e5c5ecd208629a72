/*
 * Queries conversion details for a format over SOAP; the result goes when the binding's gSOAP
 * context is freed.
 */
#include "ConversionWSSoapBinding.h"

#include "SoapNamespaces.h"

// The service path ends in ConvWS, unlike the class name.
ConversionWSSoapBinding::ConversionWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/ConvWS") {}

ConversionWSSoapBinding::~ConversionWSSoapBinding() { zoltSoapFreeContext(soap); }

int ConversionWSSoapBinding::getConvDetail(conv__UserDetail* userDetail, std::string format, conv__ConvDetailArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_conv__getConvDetail(soap, endpoint, nullptr, userDetail, format, result);
}
