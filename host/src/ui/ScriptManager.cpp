// The JavaScript manager: script texts run by the host's script runner.

#include "ui/ScriptManager.h"

#include "AppInternal.h"
#include "FileUtils.h"
#include "ScriptRunner.h"
#include "ScriptingInternal.h"

// Converts between the global RunScriptParams and the runner's zhost::RunScriptParams. It stands
// outside namespace zhost, where the unqualified name means the global one.
class ScriptManagerAccess {
 public:
  // Carries only the two inputs; the results travel back through set.
  static zhost::RunScriptParams toRun(const RunScriptParams& params) {
    zhost::RunScriptParams run;
    run.showErrorAlert = params.fShowErrorAlert;
    run.invokeDebugger = params.fInvokeDebugger;
    return run;
  }
  // A value counts only after success, so callers must look at fHasReturnValue before
  // fReturnValue. The error line is reset to 0 on success, whatever the runner left there. The
  // texts are marked as not to be translated, since they are data and not string keys.
  static void set(RunScriptParams& params, ErrorCode result, bool hasValue, const std::string& value,
                  const zhost::RunScriptParams& run) {
    params.fHasReturnValue = result == kSuccess && hasValue;
    params.fReturnValue = PMString(value.c_str(), PMString::kDontTranslateDuringCall);
    params.fErrorMessage = PMString(run.errorMessage.c_str(), PMString::kDontTranslateDuringCall);
    params.fErrorLine = result == kSuccess ? 0 : run.errorLine;
  }
};

namespace zhost::ui {
namespace {
constexpr uint32 kJavaScriptEngineBoss = 0x7FB23;

class ScriptEngine final : public CPMUnknown<IScriptEngine> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetLanguageName() const override { return PMString("JavaScript", PMString::kDontTranslateDuringCall); }
};

// The engine's boss answers the host's script runner too.
class EngineRunner final : public CPMUnknown<IScriptRunner> {
 public:
  using CPMUnknown::CPMUnknown;
  // Reports whether the host's runner is busy at all, not whether this engine object started the
  // script.
  int32 GetState() const override { return ScriptRunner::IsRunning() ? 1 : 0; }
  ErrorCode RunFile(const IDFile& file, ::RunScriptParams& params) override { return runScriptFile(file, params); }
};

class ScriptManager final : public CPMUnknown<IScriptManager> {
 public:
  using CPMUnknown::CPMUnknown;
  // Makes a new engine boss on each call; the reference belongs to the caller.
  IScriptEngine* QueryDefaultEngine() const override {
    return CreateObject2<IScriptEngine>(ClassID(kJavaScriptEngineBoss));
  }
  ErrorCode RunScript(const PMString& script, ::RunScriptParams& params) override {
    zhost::RunScriptParams run = ScriptManagerAccess::toRun(params);
    std::string value;
    bool hasValue = false;
    ErrorCode result = ScriptRunner::RunText("script", script.GetUTF8String(), run, &value, &hasValue);
    ScriptManagerAccess::set(params, result, hasValue, value, run);
    return result;
  }
};
}  // namespace

// The engine boss carries IScriptRunner next to IScriptEngine, so whoever gets the default engine
// can query the runner from it.
void registerScriptManagerClasses() {
  registerHostImplementations({
      {kScriptManagerImpl, "HostScriptManager", &makeImpl<ScriptManager>, false},
      {kScriptEngineImpl, "HostScriptEngine", &makeImpl<ScriptEngine>, false},
      {kEngineRunnerImpl, "HostEngineRunner", &makeImpl<EngineRunner>, false},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass(ClassEntry{kJavaScriptMgrBoss, "kJavaScriptMgrBoss",
                             {{PMIID(IScriptManager::kDefaultIID), ImplementationID(kScriptManagerImpl)}}, false},
                  "host");
  r.registerClass(ClassEntry{ClassID(kJavaScriptEngineBoss), "kJavaScriptEngineBoss",
                             {{PMIID(IScriptEngine::kDefaultIID), ImplementationID(kScriptEngineImpl)},
                              {PMIID(IScriptRunner::kDefaultIID), ImplementationID(kEngineRunnerImpl)}},
                             false},
                  "host");
}
}  // namespace zhost::ui

namespace zhost {
// Shared by the engine's RunFile. A file run passes no value on, so it reports success or an error
// but never a return value.
ErrorCode runScriptFile(const IDFile& file, ::RunScriptParams& params) {
  zhost::RunScriptParams run = ScriptManagerAccess::toRun(params);
  ErrorCode result = ScriptRunner::RunFile(file.path(), run);
  ScriptManagerAccess::set(params, result, false, std::string(), run);
  return result;
}
}  // namespace zhost

// Any other language gets nil. A manager returned here is a new reference the caller must release.
IScriptManager* IScriptUtils::QueryScriptManager(ClassID language) const {
  return language == kJavaScriptMgrBoss ? CreateObject2<IScriptManager>(kJavaScriptMgrBoss) : nil;
}
