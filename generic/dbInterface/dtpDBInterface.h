#pragma once
// The process-wide server connection. Service objects observe it and empty
// their caches when the connection changes.

#include <cstdint>
#include <memory>
#include <string>

#include "Subject.h"
#include "dtpDBConnection.h"
#include "dtpWorkspaceID.h"

class dtpZOLTObjectRef;

class dtpDBInterface : public Subject {
 public:
  static dtpDBInterface& getInstance();
  // Drops the instance; the next getInstance builds a fresh one (tests only).
  static void resetForTesting();

  ~dtpDBInterface() override;
  dtpDBInterface(const dtpDBInterface&) = delete;
  dtpDBInterface& operator=(const dtpDBInterface&) = delete;

  // A connection is set and usable.
  bool isConnected() const;
  // The current record, or an empty one that is never usable.
  const dtpDBConnection& getConnection() const;

  static const dtpWorkspaceID& getMainWorkspaceID();
  // 1 Product, 2 Asset, 3 Classification, 8 Version, -1 anything else.
  static std::int32_t getObjectKind(const dtpZOLTObjectRef& ref);

  static const std::wstring& getStatusOK();
  // Any reply record with a status text.
  template <class Result>
  static bool isStatusOK(const Result& result) {
    return result.status == getStatusOK();
  }

  // Invalidates the cached lists, then tells every observer.
  void notifyChange();

  // Used by the logon: make a record current, or drop it.
  void setConnection(std::unique_ptr<dtpDBConnection> newConnection);
  void clearConnection();

  bool isWorkspaceListValid() const { return workspaceListValid; }
  bool isContextListValid() const { return contextListValid; }

 protected:
  dtpDBInterface();

  std::unique_ptr<dtpDBConnection> connection;
  bool workspaceListValid = false;
  bool contextListValid = false;
};
