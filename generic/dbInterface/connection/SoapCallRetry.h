#pragma once
// The retry loop every service operation runs around its binding call.

#include "SoapRetryCounter.h"
#include "dtpInterfaceUtils.h"
#include "soapH.h"

// Calls until the call succeeds or the retry policy gives up; answers the last
// status (the context keeps its error). Without a context nothing is repeated.
template <class Call>
int callWithRetries(struct soap* soap, Call call) {
  SoapRetryCounter counter;
  int status = SOAP_OK;
  do {
    status = call();
    if (status == SOAP_OK || !soap) break;
  } while (counter.retry(soap));
  return status;
}
