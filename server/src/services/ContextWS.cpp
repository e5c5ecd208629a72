// ContextWS: the contexts of the catalogue.

#include "Catalogue.h"
#include "SoapFront.h"

int context__getContextList(struct soap* soap, context__UserDetail* in0, context__ContextDetailArray*& result) {
  zoltserver::SoapCall& call = zoltserver::soapCallOf(soap);
  if (!call.authorised(in0))
    return zoltServerNotAuthorised(soap);
  // The catalogue's own list is sent whole, not a copy, so it must not be changed here.
  result = call.catalogue.contexts;
  return SOAP_OK;
}
