#pragma once
// The process-wide server connection. Service objects observe it and empty
// their caches when the connection changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Subject.h"
#include "dtpContextDetail.h"
#include "dtpDBConnection.h"
#include "dtpWorkspaceDetail.h"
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

  // Makes a record current, or drops it; defined with the tests, not shipped.
  void setConnection(std::unique_ptr<dtpDBConnection> newConnection);
  void clearConnection();

  bool isWorkspaceListValid() const { return workspaceListValid; }
  bool isContextListValid() const { return contextListValid; }

  // Password logon; in server mode an empty password impersonates with the
  // process folder's "dbPassword". Unchanged settings within the reuse window
  // are answered without a server call.
  bool authenticate(const std::wstring& serverURL, const std::wstring& userName, const std::string& password,
                    const std::wstring& proxyHost, std::int32_t proxyPort, const std::wstring& proxyUser,
                    const std::string& proxyPassword);
  // Access-token logon; for the server in use only the token is replaced.
  bool authenticate(const std::wstring& serverURL, const std::string& accessToken);
  // A refreshed token for the current connection; an empty one disconnects.
  bool updateAccessToken(const std::string& accessToken);
  // Empties every cache and logs on again with the current connection.
  void reload();

  // The cached lists, fetched once per connection.
  const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail();
  const std::vector<dtpContextDetail>& getContextDetail();
  std::wstring getContextName(const dtpContextID& contextID);
  std::wstring getWorkspaceName(const dtpWorkspaceID& workspaceID);

  static constexpr std::int64_t kLogonReuseSeconds = 600;
  // The reuse deadline, and a replacement of the logon's wall clock (an empty
  // function restores it); defined with the tests, not shipped.
  static std::int64_t getLogonReuseDeadline();
  static void setClockForTesting(std::function<std::int64_t()> clock);

 protected:
  dtpDBInterface();

  // Seconds since the epoch before which an unchanged password logon is reused.
  static std::int64_t logonReuseDeadline;
  // What replaces the wall clock of the logon when set.
  static std::function<std::int64_t()>& clockSlot();

  std::unique_ptr<dtpDBConnection> connection;
  bool workspaceListValid = false;
  std::vector<dtpWorkspaceDetail> workspaceList;
  bool contextListValid = false;
  std::vector<dtpContextDetail> contextList;
};
