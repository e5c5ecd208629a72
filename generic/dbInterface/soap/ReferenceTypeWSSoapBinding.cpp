/*
 * Fetches reference type details over SOAP for assets, products, classifications and entities. The
 * methods take the same arguments and fill the same list type; the generated stub each one calls
 * is what selects the kind, so a method copied from another must have its stub name changed too.
 * The lists stay owned by the binding's gSOAP context.
 */
#include "ReferenceTypeWSSoapBinding.h"

#include "SoapNamespaces.h"

ReferenceTypeWSSoapBinding::ReferenceTypeWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/ReferenceTypeWS") {}

ReferenceTypeWSSoapBinding::~ReferenceTypeWSSoapBinding() { zoltSoapFreeContext(soap); }

// displayContext is handed to the stub as given, an empty string included.
int ReferenceTypeWSSoapBinding::getAssetReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_refType__getAssetReferenceTypeDetailList(soap, endpoint, nullptr, userDetail, displayContext, result);
}

int ReferenceTypeWSSoapBinding::getProductReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_refType__getProductReferenceTypeDetailList(soap, endpoint, nullptr, userDetail, displayContext, result);
}

int ReferenceTypeWSSoapBinding::getClassificationReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_refType__getClassificationReferenceTypeDetailList(soap, endpoint, nullptr, userDetail, displayContext, result);
}

int ReferenceTypeWSSoapBinding::getEntityReferenceTypeDetailList(refType__UserDetail* userDetail, std::string displayContext, refType__ReferenceTypeDetailList*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_refType__getEntityReferenceTypeDetailList(soap, endpoint, nullptr, userDetail, displayContext, result);
}
