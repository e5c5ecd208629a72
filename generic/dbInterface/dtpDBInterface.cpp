/*
 * Holds the single process-wide connection record and the validity flags of two cached lists. The
 * instance is created on first request. Changing the record and announcing the change are separate
 * steps: observers hear of it only through a notification.
 */
#include "dtpDBInterface.h"

#include "dtpZOLTObjectRef.h"

namespace {

const std::wstring kStatusOK = L"OK";

std::unique_ptr<dtpDBInterface>& instanceSlot() {
  static std::unique_ptr<dtpDBInterface> instance;
  return instance;
}

struct ObjectKind {
  const wchar_t* typeID;
  std::int32_t kind;
};

constexpr ObjectKind kObjectKinds[] = {
    {L"Product", 1}, {L"Asset", 2}, {L"Classification", 3}, {L"Version", 8}};

}  // namespace

dtpDBInterface& dtpDBInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new dtpDBInterface());
  return *slot;
}

void dtpDBInterface::resetForTesting() { instanceSlot().reset(); }

dtpDBInterface::dtpDBInterface() { notifyChange(); }

dtpDBInterface::~dtpDBInterface() = default;

bool dtpDBInterface::isConnected() const { return connection && connection->isUsable(); }

const dtpDBConnection& dtpDBInterface::getConnection() const {
  // Static, so the returned reference stays valid while no connection is set.
  static const dtpDBConnection empty;
  return connection ? *connection : empty;
}

const dtpWorkspaceID& dtpDBInterface::getMainWorkspaceID() {
  static const dtpWorkspaceID mainID(L"Main");
  return mainID;
}

std::int32_t dtpDBInterface::getObjectKind(const dtpZOLTObjectRef& ref) {
  for (const auto& entry : kObjectKinds) {
    if (ref.objectTypeID == entry.typeID) return entry.kind;
  }
  return -1;
}

const std::wstring& dtpDBInterface::getStatusOK() { return kStatusOK; }

void dtpDBInterface::notifyChange() {
  // Both flags fall before the observers run, so an observer that checks them already sees the
  // lists as invalid.
  workspaceListValid = false;
  contextListValid = false;
  notifyObservers();
}

// Destroys the previous record, so references obtained earlier from getConnection must not be used
// afterwards. Neither flags nor observers are touched here.
void dtpDBInterface::setConnection(std::unique_ptr<dtpDBConnection> newConnection) {
  connection = std::move(newConnection);
}

void dtpDBInterface::clearConnection() { connection.reset(); }
