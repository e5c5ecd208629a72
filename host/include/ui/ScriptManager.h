#pragma once
// Running script texts from plug-ins: the JavaScript manager, its engine, and
// the parameters of one run (see "Script manager" in host/README.md).

#include <string>

#include "IPMUnknown.h"
#include "IScriptUtils.h"
#include "PMString.h"

// The class of the JavaScript manager (IScriptUtils::QueryScriptManager).
constexpr ClassID kJavaScriptMgrBoss{0x7FB22};

// On the engine's boss; the engine's runner is the host's script runner (IScriptRunner).
class IScriptEngine : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB0B;
  virtual PMString GetLanguageName() const = 0;
};

// How one script text runs, and what it gave back.
class ZHOST_API RunScriptParams {
 public:
  explicit RunScriptParams(IScriptRunner* runner = nil, bool showErrorAlert = false)
      : fRunner(runner), fShowErrorAlert(showErrorAlert) {}
  IScriptRunner* GetScriptRunner() const { return fRunner; }
  bool GetShowErrorAlert() const { return fShowErrorAlert; }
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
  bool fHasReturnValue = false;
  PMString fReturnValue;
  PMString fErrorMessage;
  int32 fErrorLine = 0;
};

class IScriptManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB0A;
  // One reference.
  virtual IScriptEngine* QueryDefaultEngine() const = 0;
  // Runs the text with the host's script runner; kSuccess, or kFailure with the
  // error in the parameters.
  virtual ErrorCode RunScript(const PMString& script, RunScriptParams& params) = 0;
};
