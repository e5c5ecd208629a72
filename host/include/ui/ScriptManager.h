#pragma once
// Running script texts from plug-ins: the JavaScript manager and its engine
// (see "Script manager" in host/README.md); the parameters of a run are in
// IScriptUtils.h.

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

class IScriptManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB0A;
  // One reference.
  virtual IScriptEngine* QueryDefaultEngine() const = 0;
  // Runs the text with the host's script runner; kSuccess, or kFailure with the
  // error in the parameters.
  virtual ErrorCode RunScript(const PMString& script, RunScriptParams& params) = 0;
};
