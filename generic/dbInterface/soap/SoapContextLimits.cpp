#include "SoapContextLimits.h"

#include "stdsoap2.h"

namespace {

// Called as each element of a reply begins, its id already read and not yet
// entered. An id the runtime knows already, from an earlier definition or
// reference, sends it down its duplicate and type-mismatch paths, which copy
// the id onto itself. Literal replies carry no references, so such a reply is
// refused.
int refuseKnownId(struct soap* soap, const char*) {
  if (!soap->id[0] || !soap_lookup(soap, soap->id)) return SOAP_OK;
  return soap->error = SOAP_DUPLICATE_ID;
}

}  // namespace

void zoltSoapLimitContext(struct soap* soap) {
  if (soap) soap->feltbegin = refuseKnownId;
}
