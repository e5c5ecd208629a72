#pragma once
// The host's scripting utilities (on the utilities object) and its script runners.

#include "IPMUnknown.h"
#include "PMString.h"
#include "ScriptData.h"

class IDFile;
class IScriptManager;
class IScriptRequestData;
class IScriptRunner;

// How one script runs, and what it gave back.
class ZHOST_API RunScriptParams {
 public:
  explicit RunScriptParams(IScriptRunner* runner = nil, bool showErrorAlert = false)
      : fRunner(runner), fShowErrorAlert(showErrorAlert) {}
  IScriptRunner* GetScriptRunner() const { return fRunner; }
  bool GetShowErrorAlert() const { return fShowErrorAlert; }
  void SetShowErrorAlert(bool show) { fShowErrorAlert = show; }
  // The stand-in has no debugger; the flag is handed on and kept.
  bool GetInvokeDebugger() const { return fInvokeDebugger; }
  void SetInvokeDebugger(bool invoke) { fInvokeDebugger = invoke; }
  // The script's value (its last expression statement) as text; none when undefined or failed.
  bool HasReturnValue() const { return fHasReturnValue; }
  const PMString& GetReturnValue() const { return fReturnValue; }
  // After a failure: the message (naming the line) and the line, 0 when unknown.
  const PMString& GetErrorMessage() const { return fErrorMessage; }
  int32 GetErrorLine() const { return fErrorLine; }

 private:
  friend class ScriptManagerAccess;
  IScriptRunner* fRunner;
  bool fShowErrorAlert;
  bool fInvokeDebugger = false;
  bool fHasReturnValue = false;
  PMString fReturnValue;
  PMString fErrorMessage;
  int32 fErrorLine = 0;
};

class IScriptRunner : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F040;
  // 1 while a script executes.
  virtual int32 GetState() const = 0;
  // Runs the file to its end on the calling thread; kSuccess, or kFailure with
  // the error in the parameters (and an error alert when they ask for one).
  virtual ErrorCode RunFile(const IDFile& file, RunScriptParams& params) = 0;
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
  // The runner of the file's script language (by extension), one reference;
  // nil when no runner can run it.
  virtual IScriptRunner* QueryScriptRunnerForFile(const IDFile& file) const = 0;
  // A scripts folder of the host (1: the application's user scripts); false
  // when there is none.
  virtual bool GetScriptsFolder(int32 which, IDFile& folder) const = 0;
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
