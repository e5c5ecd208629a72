#pragma once
// The host's scripting utilities (on the utilities object) and its script runners.

#include "IPMUnknown.h"
#include "PMString.h"
#include "ScriptData.h"

class IScriptManager;
class IScriptRequestData;

class IScriptRunner : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F040;
  // 1 while a script executes.
  virtual int32 GetState() const = 0;
};

// The names that the plug-ins' script resources give to script IDs.
class IScriptInfoManager {
 public:
  virtual ~IScriptInfoManager() = default;
  // The name of the element of a kind (1 object, 2 property, 4 method) with the
  // ID; empty when there is none.
  virtual PMString GetElementName(ScriptID id, int32 elementKind) const = 0;
};

class IScriptUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7715;
  virtual int32 GetScriptRunnerCount() const = 0;
  // One reference, or nil.
  virtual IScriptRunner* QueryScriptRunner(int32 index) const = 0;
  // The manager of a scripting client (1: JavaScript), owned by the host; nil for other clients.
  virtual IScriptInfoManager* GetScriptInfoManager(int32 client) const = 0;
  // The script manager of a language (kJavaScriptMgrBoss), one reference; see ui/ScriptManager.h.
  ZHOST_API IScriptManager* QueryScriptManager(ClassID language) const;
};

// Type errors of script requests (on the utilities object).
class IScriptErrorUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x770C;
  // The error for a parameter whose value is not of the expected type
  // (0x770D: a list of strings): kScriptWrongTypeError.
  virtual ErrorCode SetWrongParameterTypeErrorData(IScriptRequestData* data, ScriptID parameter,
                                                   int32 expectedType) const = 0;
};
