#pragma once
// Seams for tests: settings, recorded alerts and notifications, reset.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "PMString.h"
#include "UIDRef.h"

namespace zhost {
// Clock, sleep and home folder: the real ones unless a test sets them.
class ZHOST_API HostSettings {
 public:
  static std::chrono::system_clock::time_point now();
  static void sleepFor(std::chrono::milliseconds duration);
  static std::string homeFolder();
};

struct AlertRecord {
  enum Kind { kError, kWarning, kInformation, kModal };
  Kind kind;
  std::string text;                  // after translation
  std::vector<std::string> buttons;  // modal alerts only
  int16 defaultButton = 0;
  int16 answer = 0;
};

struct NotificationRecord {
  UIDRef subject;  // the object whose subject was told
  ClassID change;
  PMIID protocol;
  void* changedBy = nil;
  bool modelChange = false;  // the form with change data
};

namespace testing {
ZHOST_API void resetHost();
// Registers what the code linked into the calling binary offers under the prefix.
inline bool registerLinkedPlugIn(PluginID prefix, const char* owner = "linked") {
  return HostRegistry::instance().registerPlugIn(linkedResources(), prefix, owner);
}

ZHOST_API void removeInterface(const IPMUnknown* boss, PMIID interfaceID);
ZHOST_API void removeInterface(const UIDRef& object, PMIID interfaceID);
ZHOST_API void removeInterfaceFromClass(ClassID classID, PMIID interfaceID);
ZHOST_API void removeSession(bool removed);

ZHOST_API const std::vector<AlertRecord>& alerts();
ZHOST_API void clearAlerts();
ZHOST_API void queueAlertAnswer(int16 button);

ZHOST_API const std::vector<NotificationRecord>& notifications();
ZHOST_API void clearNotifications();

ZHOST_API void setServerEdition(bool serverEdition);
// What the session's server-edition interface was last told (false until then).
ZHOST_API bool serverModeSet();
ZHOST_API void setInstanceNumber(int32 instance);

ZHOST_API void setClock(std::function<std::chrono::system_clock::time_point()> clock);
ZHOST_API void setSleep(std::function<void(std::chrono::milliseconds)> sleep);
ZHOST_API void setHomeFolder(const std::string& folder);

// The host's script runner reports a running script (state 1).
ZHOST_API void setScriptRunning(bool running);
ZHOST_API void refuseSequences(bool refuse);
// Copies made without an offset of their own land this far from their source.
ZHOST_API void setCopyOffset(double dx, double dy);
ZHOST_API void throwOnNextSequenceClose();

// Page-item broadcasts (interface 0x2C2F) seen so far.
struct BroadcastRecord {
  IDataBase* db;
  ClassID change;
  PMIID protocol;
  void* changedBy;
};
ZHOST_API const std::vector<BroadcastRecord>& broadcasts();
// An entry of the saving history of the documents opened from the file.
ZHOST_API void addDocumentLogEntry(const std::string& file, int32 platform, bool readable = true);
// The most memory libpng held at once for the last PNG picture decoded,
// besides the picture's own pixels.
ZHOST_API size_t lastPngWorkingBytes();
}  // namespace testing
}  // namespace zhost
