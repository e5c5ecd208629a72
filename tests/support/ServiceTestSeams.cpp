// What only the tests ask of the connection singleton and the SOAP retries,
// kept out of the plug-ins: the headers declare it, the tests define it.
#include "SoapRetryCounter.h"
#include "dtpDBInterface.h"

void dtpDBInterface::setConnection(std::unique_ptr<dtpDBConnection> newConnection) {
  connection = std::move(newConnection);
}

void dtpDBInterface::clearConnection() { connection.reset(); }

std::int64_t dtpDBInterface::getLogonReuseDeadline() { return logonReuseDeadline; }

void dtpDBInterface::setClockForTesting(std::function<std::int64_t()> clock) { clockSlot() = std::move(clock); }

void SoapRetryCounter::setWaitFunction(std::function<void(int)> wait) { waitFunction() = std::move(wait); }
