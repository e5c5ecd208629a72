#pragma once
// Scripting of the stand-in host: JavaScript files run synchronously by an
// embedded engine. Plug-ins make their script objects reachable from scripts as
// properties of the global object `app`, and give the objects that stand for
// host objects (documents, page items) their members by type; each member is a
// property or a method answered by the plug-in's code.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HostTypes.h"
#include "UIDRef.h"

namespace zhost {

// A value passed between a script and a script object. Texts are UTF-8.
class ZHOST_API ScriptValue {
 public:
  enum Kind { kUndefined, kBoolean, kNumber, kString, kList, kObject };

  ScriptValue() = default;
  static ScriptValue boolean(bool value);
  static ScriptValue number(double value);
  static ScriptValue string(std::string value);
  static ScriptValue list(std::vector<ScriptValue> values);
  // A host object of a type; the null reference reaches the script as null.
  static ScriptValue object(std::string type, const UIDRef& ref);

  Kind kind() const { return fKind; }
  bool asBoolean() const { return fBoolean; }
  double asNumber() const { return fNumber; }
  const std::string& asString() const { return fString; }
  const std::vector<ScriptValue>& asList() const { return fList; }
  const std::string& objectType() const { return fString; }
  const UIDRef& objectRef() const { return fRef; }

 private:
  Kind fKind = kUndefined;
  bool fBoolean = false;
  double fNumber = 0;
  std::string fString;
  std::vector<ScriptValue> fList;
  UIDRef fRef;
};

// A member answers kSuccess, or an error code that the script sees as a thrown
// error carrying the code (and the message, when one is set).
struct ScriptCall {
  ScriptValue self;                    // the object of a typed member
  std::vector<ScriptValue> arguments;  // methods; a setter's one value
  ScriptValue result;
  std::string errorMessage;
};
using ScriptMember = std::function<ErrorCode(ScriptCall& call)>;

// The script objects that plug-ins define. A script sees the objects and
// members defined when it starts; each call reaches the member's current code.
class ZHOST_API ScriptObjectModel {
 public:
  static ScriptObjectModel& instance();

  // Members of app.<object>. A property without a setter is read-only.
  void defineProperty(const std::string& object, const std::string& name, ScriptMember getter,
                      ScriptMember setter = {});
  void defineMethod(const std::string& object, const std::string& name, ScriptMember method);
  // Members of app itself.
  void defineAppProperty(const std::string& name, ScriptMember getter, ScriptMember setter = {});
  void defineAppMethod(const std::string& name, ScriptMember method);
  // Members of the objects of a type (ScriptValue::object).
  void defineTypeProperty(const std::string& type, const std::string& name, ScriptMember getter,
                          ScriptMember setter = {});
  void defineTypeMethod(const std::string& type, const std::string& name, ScriptMember method);
  void removeObject(const std::string& object);
  bool hasObject(const std::string& object) const;
  void reset();

  struct Property {
    ScriptMember getter;
    ScriptMember setter;
  };
  struct Object {
    std::map<std::string, Property> properties;
    std::map<std::string, ScriptMember> methods;
  };
  // Copies, so that members may be redefined while a script runs.
  std::map<std::string, Object> objects() const;
  std::map<std::string, Object> types() const;
  Object app() const;

 private:
  Object fApp;
  std::map<std::string, Object> fObjects;
  std::map<std::string, Object> fTypes;
};

// How one script is run.
struct RunScriptParams {
  bool showErrorAlert = true;   // a failing script shows the host's error alert
  bool invokeDebugger = false;  // the stand-in has no debugger; the flag is kept
  std::string errorMessage;     // set by the runner when the script fails
  int32 errorLine = 0;          // the line of the error, 0 when unknown
  // Global variables (name, text) the script finds set to those texts.
  std::vector<std::pair<std::string, std::string>> globals;
};

// Runs script files on the calling thread: JavaScript source (".jsx", ".js");
// compiled JavaScript (".jsxbin") is known but refused, as the stand-in cannot
// run it.
class ZHOST_API ScriptRunner {
 public:
  // True when the file's extension names a script language of the host.
  static bool CanRun(const std::string& path);
  // Runs the file to its end; kFailure (with the message in the parameters)
  // when it cannot be read or run, or the script throws.
  static ErrorCode RunFile(const std::string& path, RunScriptParams& params);
  // Runs a script text, named for messages; result receives the value of its
  // last expression statement as text, hasResult whether there was one (not
  // undefined).
  static ErrorCode RunText(const std::string& name, const std::string& source, RunScriptParams& params,
                           std::string* result = nullptr, bool* hasResult = nullptr);
  // True while a script executes (scripts may run scripts).
  static bool IsRunning();
  // The host's scripts folder (which 1: the application's user scripts),
  // ending in "/"; false when there is none.
  static bool GetScriptsFolder(int32 which, std::string& folder);
};

namespace testing {
ZHOST_API void setScriptsFolder(const std::string& folder);  // empty: none
// The parameters of the last script run and the number of runs so far.
ZHOST_API const RunScriptParams& lastRunScriptParams();
ZHOST_API int32 scriptRunCount();
ZHOST_API void resetScripting();
}  // namespace testing

}  // namespace zhost
