// What only the tests ask of the service singletons and the SOAP retries,
// kept out of the plug-ins: the headers declare it, the tests define it.
#include <utility>

#include "SoapRetryCounter.h"
#include "dtpAttributeGroupInterface.h"
#include "dtpDBInterface.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpObjectTypeInterface.h"
#include "dtpReferenceTypeInterface.h"
#include "dtpVersionInterface.h"

void dtpDBInterface::setConnection(std::unique_ptr<dtpDBConnection> newConnection) {
  connection = std::move(newConnection);
}

void dtpDBInterface::clearConnection() { connection.reset(); }

void dtpObjectRetrievalInterface::setExportWaitFunction(std::function<void(int seconds)> wait) {
  dtpExportWaitSlot() = std::move(wait);
}

std::size_t dtpVersionInterface::cacheSize() const { return versionCache().size(); }

std::size_t dtpObjectTypeInterface::cacheSize() const { return userTypeCache().size(); }

void dtpReferenceTypeInterface::resetForTesting() {
  // A connection change empties the four lists.
  if (instanceSlot()) instanceSlot()->update(&dtpDBInterface::getInstance());
  instanceSlot().reset();
}

void dtpObjectTypeInterface::resetForTesting() {
  instanceSlot().reset();
  userTypeCache().clear();
  lastContextID() = dtpContextID();
  lastWorkspaceID() = dtpWorkspaceID();
}

void dtpAttributeGroupInterface::resetForTesting() {
  // A connection change empties the name and transformation tables; the
  // pseudo-attribute names are never emptied by the product.
  if (instanceSlot()) instanceSlot()->update(&dtpDBInterface::getInstance());
  pseudoAttributeNames().clear();
  instanceSlot().reset();
}

std::int64_t dtpDBInterface::getLogonReuseDeadline() { return logonReuseDeadline; }

void dtpDBInterface::setClockForTesting(std::function<std::int64_t()> clock) { clockSlot() = std::move(clock); }

void SoapRetryCounter::setWaitFunction(std::function<void(int)> wait) { waitFunction() = std::move(wait); }
