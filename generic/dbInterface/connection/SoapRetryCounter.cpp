/*
 * Decides after a failed SOAP call whether to repeat it, and waits before saying yes.
 * callWithRetries asks after a failure, and count grows with each repeat granted.
 */
#include "SoapRetryCounter.h"

#include <chrono>
#include <thread>

#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtils.h"
#include "stdsoap2.h"

namespace {

bool isRetryable(int error) { return error == SOAP_SVR_FAULT || (error >= 500 && error <= 598); }

}  // namespace

SoapRetryCounter::SoapRetryCounter() : maximum(indtpZOLTUtils::getZOLTAppDataHolder().MSR), count(1) {}

std::function<void(int)>& SoapRetryCounter::waitFunction() {
  static std::function<void(int)> wait;
  return wait;
}

bool SoapRetryCounter::retry(struct soap* soap) {
  // With a maximum of 3, counts 1 to 3 are granted and 4 is refused: four attempts at most.
  if (count > maximum) return false;
  if (!isRetryable(soap->error)) return false;
  std::string fault = getSoapFaultText(soap);
  dtpLogMessage(DTP_SRC, kLogInfo, "%s\nRetrying (%d/%d) in %d seconds.", fault.c_str(), count, maximum,
                kWaitSeconds);
  if (waitFunction())
    waitFunction()(kWaitSeconds);
  else
    std::this_thread::sleep_for(std::chrono::seconds(kWaitSeconds));
  ++count;
  return true;
}
