/*
 * Runs JavaScript sources in the Duktape engine and connects them to C++ members held in one
 * shared model. RunFile and RunText turn preprocessor lines into comments and pass the text to
 * runSource, which creates a new engine heap, builds the global app from the model, sets the
 * caller's globals, runs the code and destroys the heap. Each member becomes a native function
 * that ends in callMember, which reads the arguments, calls the C++ function and pushes its result
 * or an error. The model sits behind one lock and is handed out as copies, so it can change while
 * scripts run.
 */
#include "ScriptRunner.h"

#include <duktape.h>
#include <errno.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "CAlert.h"
#include "CmdUtils.h"
#include "ScriptingInternal.h"
#include "UIDRef.h"

namespace zhost {

ScriptValue ScriptValue::boolean(bool value) {
  ScriptValue v;
  v.fKind = kBoolean;
  v.fBoolean = value;
  return v;
}

ScriptValue ScriptValue::number(double value) {
  ScriptValue v;
  v.fKind = kNumber;
  v.fNumber = value;
  return v;
}

ScriptValue ScriptValue::string(std::string value) {
  ScriptValue v;
  v.fKind = kString;
  v.fString = std::move(value);
  return v;
}

ScriptValue ScriptValue::list(std::vector<ScriptValue> values) {
  ScriptValue v;
  v.fKind = kList;
  v.fList = std::move(values);
  return v;
}

ScriptValue ScriptValue::object(std::string type, const UIDRef& ref) {
  ScriptValue v;
  v.fKind = kObject;
  // The type name uses the same field as the text of a string value, so the kind decides how the
  // field is to be read.
  v.fString = std::move(type);
  v.fRef = ref;
  return v;
}

namespace {

// One lock for the whole model. It is recursive, so a thread that already holds it can enter
// another function of the model.
std::recursive_mutex& modelLock() {
  static std::recursive_mutex lock;
  return lock;
}

struct ScriptingState {
  std::string scriptsFolder;
  // A copy of the parameters as they stood after the latest run, including the error text and
  // line.
  RunScriptParams lastParams;
  int32 runCount = 0;
};

ScriptingState& state() {
  static ScriptingState s;
  return s;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Answers the part after the last dot in lower case: "/a/Run.JSX" gives "jsx". A dot in a folder
// name does not count, so "/a.b/run" gives an empty string.
std::string extensionOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot + 1);
  // The cast is needed because tolower is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Hidden properties of the native functions: which member they stand for.
const char* const kObjectKey = DUK_HIDDEN_SYMBOL("object");
const char* const kMemberKey = DUK_HIDDEN_SYMBOL("member");
const char* const kKindKey = DUK_HIDDEN_SYMBOL("kind");
// True for a member of a type, where the object it is called on matters. False for the application
// and for named objects, where the stored owner name is enough.
const char* const kTypedKey = DUK_HIDDEN_SYMBOL("typed");

// The engine keeps characters above U+FFFF that a script writes as \u escapes
// as two surrogates of three bytes each; hand them on as UTF-8.
std::string fromEngineText(const char* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  // Joins the payload bits of a three-byte sequence, 4 + 6 + 6, into one 16-bit unit.
  auto unit = [&](std::size_t i) {
    return ((unsigned(text[i]) & 0x0F) << 12) | ((unsigned(text[i + 1]) & 0x3F) << 6) | (unsigned(text[i + 2]) & 0x3F);
  };
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A high surrogate starts with ED A0 to ED AF and a low one with ED B0 to ED BF. Only a
    // complete pair is joined; a lone surrogate is copied unchanged.
    if (c == 0xED && i + 5 < length && (static_cast<unsigned char>(text[i + 1]) & 0xF0) == 0xA0 &&
        static_cast<unsigned char>(text[i + 3]) == 0xED && (static_cast<unsigned char>(text[i + 4]) & 0xF0) == 0xB0) {
      // For example, ED A0 BD ED B8 80 holds the units D83D and DE00. That gives 10000 + (3D <<
      // 10) + 200 = 1F600 in hexadecimal, written out as F0 9F 98 80.
      unsigned code = 0x10000 + ((unit(i) - 0xD800) << 10) + (unit(i + 3) - 0xDC00);
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
      // Skips five more bytes; the loop's own step makes up the sixth.
      i += 5;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Script files may start with the host's preprocessor lines ("#target ...");
// the engine does not know them, so they become comments.
std::string withoutDirectives(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  bool lineStart = true;
  for (char c : source) {
    // Blanks before the # are allowed, and lines anywhere in the source are treated, not only the
    // first ones. "#target x" becomes "//#target x". No line is added or removed, so the line
    // numbers in errors still fit the file.
    if (lineStart && c == '#') out += "//";
    if (c == '\n') lineStart = true;
    else if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
    out += c;
  }
  return out;
}

// Hidden properties of the script objects that stand for host objects.
const char* const kTypeKey = DUK_HIDDEN_SYMBOL("type");
const char* const kDataBaseKey = DUK_HIDDEN_SYMBOL("db");
const char* const kUIDKey = DUK_HIDDEN_SYMBOL("uid");

// The value is stored on the native function as an integer by pushMember and cast back by
// callMember.
enum MemberKind { kGetter = 0, kSetter = 1, kMethod = 2 };

// The host object an object of a script stands for; false for other values.
bool readObject(duk_context* ctx, duk_idx_t index, std::string& type, UIDRef& ref) {
  if (!duk_is_object(ctx, index)) return false;
  // A negative index counts from the stack top and would point elsewhere after the pushes below,
  // so it is made absolute first.
  index = duk_normalize_index(ctx, index);
  duk_get_prop_string(ctx, index, kTypeKey);
  const char* name = duk_get_string(ctx, -1);
  // The text belongs to the engine's stack entry, so it is copied before the pop. After that, name
  // only tells whether there was a type at all.
  if (name) type = name;
  duk_get_prop_string(ctx, index, kDataBaseKey);
  auto* db = static_cast<IDataBase*>(duk_get_pointer(ctx, -1));
  duk_get_prop_string(ctx, index, kUIDKey);
  // An object without a UID of its own (a script's plain object) reads as
  // NaN: no UID.
  const double number = duk_get_number(ctx, -1);
  // Both comparisons are false for NaN, so a missing number ends as 0. The range check also keeps
  // the conversion to uint32 defined.
  const uint32 uid = number >= 0 && number <= 4294967295.0 ? uint32(number) : 0;
  duk_pop_n(ctx, 3);
  if (!name) return false;
  ref = UIDRef(db, UID(uid));
  return true;
}

// Reads one argument without running script code (no coercion), so that no
// script error can unwind through this frame.
ScriptValue readValue(duk_context* ctx, duk_idx_t index, int depth = 0) {
  if (duk_is_boolean(ctx, index)) return ScriptValue::boolean(duk_get_boolean(ctx, index) != 0);
  if (duk_is_number(ctx, index)) return ScriptValue::number(duk_get_number(ctx, index));
  if (duk_is_string(ctx, index)) {
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx, index, &length);
    return ScriptValue::string(fromEngineText(text, length));
  }
  std::string type;
  UIDRef ref;
  // Host objects are tested before arrays. What matches no case, such as null, a function or a
  // plain object, ends as undefined, which a provider sees as an argument not given.
  if (readObject(ctx, index, type, ref)) return ScriptValue::object(type, ref);
  // Arrays are read eight levels deep, at depths 0 to 7; one nested deeper reads as undefined. The
  // limit also ends the recursion for an array that contains itself.
  if (duk_is_array(ctx, index) && depth < 8) {
    std::vector<ScriptValue> values;
    duk_size_t length = duk_get_length(ctx, index);
    for (duk_size_t i = 0; i < length; ++i) {
      duk_get_prop_index(ctx, index, duk_uarridx_t(i));
      values.push_back(readValue(ctx, -1, depth + 1));
      duk_pop(ctx);
    }
    return ScriptValue::list(std::move(values));
  }
  return ScriptValue();
}

duk_ret_t dispatch(duk_context* ctx);

void pushMember(duk_context* ctx, const std::string& owner, const std::string& member, MemberKind kind,
                bool typed) {
  // The engine cuts or pads the arguments to this count, so callMember finds none for a getter,
  // exactly one for a setter, and for a method as many as the script gave.
  duk_push_c_function(ctx, dispatch, kind == kMethod ? DUK_VARARGS : kind == kSetter ? 1 : 0);
  duk_push_string(ctx, owner.c_str());
  duk_put_prop_string(ctx, -2, kObjectKey);
  duk_push_string(ctx, member.c_str());
  duk_put_prop_string(ctx, -2, kMemberKey);
  duk_push_int(ctx, kind);
  duk_put_prop_string(ctx, -2, kKindKey);
  duk_push_boolean(ctx, typed);
  duk_put_prop_string(ctx, -2, kTypedKey);
}

// Fills the object on the stack top with the members of a script object.
void addMembers(duk_context* ctx, const std::string& owner, const ScriptObjectModel::Object& object, bool typed) {
  // Kept as an absolute index because the pushes below move the top away from the object.
  duk_idx_t target = duk_get_top_index(ctx);
  for (const auto& method : object.methods) {
    pushMember(ctx, owner, method.first, kMethod, typed);
    duk_put_prop_string(ctx, target, method.first.c_str());
  }
  for (const auto& property : object.properties) {
    duk_push_string(ctx, property.first.c_str());
    pushMember(ctx, owner, property.first, kGetter, typed);
    // A setter function is pushed even for a property that cannot be written. An assignment then
    // reaches callMember, which reports the member as read-only instead of letting it pass
    // unnoticed.
    pushMember(ctx, owner, property.first, kSetter, typed);
    // Takes the key, the getter and the setter from the stack in just that order.
    duk_def_prop(ctx, target, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE);
  }
}

void pushValue(duk_context* ctx, const ScriptValue& value) {
  switch (value.kind()) {
    case ScriptValue::kBoolean:
      duk_push_boolean(ctx, value.asBoolean());
      break;
    case ScriptValue::kNumber:
      duk_push_number(ctx, value.asNumber());
      break;
    case ScriptValue::kString:
      duk_push_lstring(ctx, value.asString().data(), value.asString().size());
      break;
    case ScriptValue::kList: {
      duk_idx_t array = duk_push_array(ctx);
      duk_uarridx_t i = 0;
      for (const ScriptValue& item : value.asList()) {
        pushValue(ctx, item);
        duk_put_prop_index(ctx, array, i++);
      }
      break;
    }
    case ScriptValue::kObject: {
      // An empty reference becomes null, so a script can test for a missing object.
      if (value.objectRef() == UIDRef::gNull) {
        duk_push_null(ctx);
        break;
      }
      duk_push_object(ctx);
      duk_push_string(ctx, value.objectType().c_str());
      duk_put_prop_string(ctx, -2, kTypeKey);
      duk_push_pointer(ctx, value.objectRef().GetDataBase());
      duk_put_prop_string(ctx, -2, kDataBaseKey);
      // The UID travels as a number, which holds all 32-bit values exactly; readObject turns it
      // back.
      duk_push_number(ctx, value.objectRef().GetUID().Get());
      duk_put_prop_string(ctx, -2, kUIDKey);
      auto types = ScriptObjectModel::instance().types();
      auto found = types.find(value.objectType());
      // The members are attached as the type defines them at this moment. An object of a type the
      // model does not know still carries its reference and can be passed as an argument, but has
      // no members.
      if (found != types.end()) addMembers(ctx, found->first, found->second, true);
      break;
    }
    case ScriptValue::kUndefined:
      duk_push_undefined(ctx);
      break;
  }
}

// An error of a member: created without this source's position, so that its
// line is the script's.
void pushError(duk_context* ctx, duk_errcode_t code, const std::string& message) {
  // The message goes through "%s" so that a percent sign in it is not taken as a format.
  duk_push_error_object_raw(ctx, code, nullptr, 0, "%s", message.c_str());
}

// Does the C++ work of a member call. Leaves the result (answer 1) or an error
// (answer -1) on the value stack; every C++ object is gone on return, so that
// the caller may throw into the engine.
int callMember(duk_context* ctx) {
  // Counted before anything is pushed: at this point the stack holds only the script's arguments,
  // at the indices from 0 to count - 1.
  duk_idx_t count = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kObjectKey);
  std::string owner = duk_get_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
  duk_get_prop_string(ctx, -2, kMemberKey);
  std::string member = duk_get_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
  duk_get_prop_string(ctx, -3, kKindKey);
  auto kind = MemberKind(duk_get_int(ctx, -1));
  duk_get_prop_string(ctx, -4, kTypedKey);
  bool typed = duk_get_boolean(ctx, -1) != 0;
  // Removes the function and the four properties read from it, which leaves the arguments alone on
  // the stack.
  duk_pop_n(ctx, 5);

  ScriptCall call;
  std::string message;
  if (typed) {
    std::string type;
    UIDRef ref;
    duk_push_this(ctx);
    // A method taken off its object fails here: after "var f = doc.save", a bare call of f has no
    // document as its this value. The type must also match, so a document's method cannot be
    // applied to a page.
    bool isObject = readObject(ctx, -1, type, ref) && type == owner;
    duk_pop(ctx);
    if (!isObject) {
      message = member + " must be called on a " + owner;
      pushError(ctx, DUK_ERR_TYPE_ERROR, message);
      return -1;
    }
    call.self = ScriptValue::object(type, ref);
  }

  ScriptMember function;
  {
    // The tables are copies, and so is the function taken from them. A member can thus redefine or
    // remove itself while it runs without destroying the function being executed. The lookup is
    // made at each call, so a change to the model also affects scripts already running.
    auto tables = typed ? ScriptObjectModel::instance().types() : ScriptObjectModel::instance().objects();
    // The application's members are kept apart from the named objects. Entering them under the
    // empty name lets one lookup serve both.
    if (!typed && owner.empty()) tables[owner] = ScriptObjectModel::instance().app();
    auto found = tables.find(owner);
    if (found != tables.end()) {
      if (kind == kMethod) {
        auto m = found->second.methods.find(member);
        if (m != found->second.methods.end()) function = m->second;
      } else {
        auto p = found->second.properties.find(member);
        if (p != found->second.properties.end()) function = kind == kGetter ? p->second.getter : p->second.setter;
      }
    }
  }
  if (!function) {
    message = (owner.empty() ? "app" : owner) + "." + member + (kind == kSetter ? " is read-only" : " is not available");
    pushError(ctx, DUK_ERR_TYPE_ERROR, message);
    return -1;
  }
  for (duk_idx_t i = 0; i < count; ++i) call.arguments.push_back(readValue(ctx, i));
  ErrorCode code = kFailure;
  // No C++ exception may travel through the engine's frames, so it is turned into error text here.
  // The code then still holds kFailure and the branch below reports it.
  try {
    code = function(call);
  } catch (const std::exception& e) {
    call.errorMessage = e.what();
  } catch (...) {
    call.errorMessage = "unknown exception";
  }
  if (code != kSuccess) {
    // The code's own text comes from the error-string service of its plug-in.
    message = (owner.empty() ? "app" : owner) + "." + member + " failed: " + ErrorUtils::PMGetErrorString(code).GetPlatformString();
    if (!call.errorMessage.empty()) message += ": " + call.errorMessage;
    pushError(ctx, DUK_ERR_ERROR, message);
    // The code is stored on the error object, so a script that catches the error can compare its
    // number property instead of the text.
    duk_push_int(ctx, code);
    duk_put_prop_string(ctx, -2, "number");
    return -1;
  }
  // An assignment has no result of its own, so whatever the member left in call.result is dropped.
  if (kind == kSetter) return 0;
  pushValue(ctx, call.result);
  return 1;
}

duk_ret_t dispatch(duk_context* ctx) {
  int answer = callMember(ctx);
  // The throw may leave by a jump that skips destructors. This frame therefore holds nothing but
  // an int, and the C++ work is done in callMember.
  if (answer < 0) return duk_throw(ctx);
  return answer;
}

// print(...): the values as texts, separated by spaces, as one line on stdout.
duk_ret_t print(duk_context* ctx) {
  duk_idx_t count = duk_get_top(ctx);
  std::string line;
  for (duk_idx_t i = 0; i < count; ++i) {
    if (i) line += ' ';
    duk_size_t length = 0;
    // Turns a value into text without raising an error, even if the value's own conversion to a
    // string fails.
    const char* text = duk_safe_to_lstring(ctx, i, &length);
    line += fromEngineText(text, length);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed line by line, so the output keeps its place among messages written to stderr.
  std::fflush(stdout);
  return 0;
}

// Builds the global `app` with its own members and one object per defined
// script object, and the global print.
void defineApp(duk_context* ctx) {
  // Runs for each new engine, so providers registered since the last run are included.
  installScriptObjects();
  auto objects = ScriptObjectModel::instance().objects();
  duk_push_global_object(ctx);
  duk_push_c_function(ctx, print, DUK_VARARGS);
  duk_put_prop_string(ctx, -2, "print");
  duk_idx_t app = duk_push_object(ctx);
  // An object defined under a name stands in for an application member of the
  // same name; defining both would fail outside any script's error handling.
  ScriptObjectModel::Object own = ScriptObjectModel::instance().app();
  for (const auto& entry : objects) {
    own.properties.erase(entry.first);
    own.methods.erase(entry.first);
  }
  addMembers(ctx, "", own, false);
  for (const auto& [name, object] : objects) {
    duk_push_string(ctx, name.c_str());
    duk_push_object(ctx);
    addMembers(ctx, name, object, false);
    // The object is defined as neither writable nor configurable, so a script cannot put another
    // value in its place.
    duk_def_prop(ctx, app, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_ENUMERABLE);
  }
  duk_put_prop_string(ctx, -2, "app");
  duk_pop(ctx);
}

[[noreturn]] void fatal(void*, const char* message) {
  // The engine cannot go on after a fatal error; neither can the host.
  std::fprintf(stderr, "%s: script engine fatal error: %s\n", program_invocation_short_name, message ? message : "");
  std::abort();
}

// Compiles and runs one source text; answers the error text, empty on success.
// The value of the last expression statement goes to result, as text, unless
// it is undefined; the line of an error to errorLine.
std::string runSource(const std::string& path, const std::string& source,
                      const std::vector<std::pair<std::string, std::string>>& globals, std::string* result = nullptr,
                      bool* hasResult = nullptr, int32* errorLine = nullptr) {
  // Each run has its own heap, so variables a script leaves behind are not seen by the next one.
  duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, fatal);
  if (!ctx) return "the script engine could not start";
  defineApp(ctx);
  // Texts, never code: a value cannot change what the script does.
  for (const auto& [name, value] : globals) {
    duk_push_lstring(ctx, value.data(), value.size());
    duk_put_global_lstring(ctx, name.data(), name.size());
  }
  std::string error;
  // The compile call below takes the file name from the stack; it appears in the engine's error
  // traces.
  duk_push_string(ctx, path.c_str());
  // Compiling leaves a function on the stack, and the call replaces it with its value. If either
  // step fails, the error object stands in the same place, so one branch handles both.
  if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) != 0 ||
      duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
    // The conversion to text replaces the stack entry, so it is done on a copy. The error object
    // itself is still needed for its line number.
    duk_dup(ctx, -1);
    error = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    if (duk_is_error(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "lineNumber");
      if (errorLine && duk_is_number(ctx, -1)) *errorLine = int32(duk_get_int(ctx, -1));
      // A syntax error's message names its line already.
      if (duk_is_number(ctx, -1) || duk_is_string(ctx, -1)) {
        std::string line = std::string("(line ") + duk_to_string(ctx, -1);
        if (error.find(line + ")") == std::string::npos && error.find(line + ",") == std::string::npos)
          error += " " + line + ")";
      }
      duk_pop(ctx);
    }
  } else if (result && hasResult && !duk_is_undefined(ctx, -1)) {
    *result = duk_safe_to_string(ctx, -1);
    *hasResult = true;
  }
  // Texts obtained from the engine end with the heap; error and result are copies of their own.
  duk_destroy_heap(ctx);
  return error;
}

// Scripts running now, nested ones included.
int gRunning = 0;

// Counts instead of setting a flag, so the end of a nested script does not report the outer one as
// finished. The destructor also runs when an exception leaves the run.
class RunningScope {
 public:
  RunningScope() { ++gRunning; }
  ~RunningScope() { --gRunning; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace

ScriptObjectModel& ScriptObjectModel::instance() {
  static ScriptObjectModel model;
  return model;
}

void ScriptObjectModel::defineProperty(const std::string& object, const std::string& name, ScriptMember getter,
                                       ScriptMember setter) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  // Creates the object if it is new and replaces a property of the same name. An empty setter
  // makes the property read-only, as callMember then finds no function to call.
  fObjects[object].properties[name] = {std::move(getter), std::move(setter)};
}

void ScriptObjectModel::defineAppProperty(const std::string& name, ScriptMember getter, ScriptMember setter) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  fApp.properties[name] = {std::move(getter), std::move(setter)};
}

void ScriptObjectModel::defineAppMethod(const std::string& name, ScriptMember method) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  fApp.methods[name] = std::move(method);
}

ScriptObjectModel::Object ScriptObjectModel::app() const {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  return fApp;
}

void ScriptObjectModel::defineMethod(const std::string& object, const std::string& name, ScriptMember method) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  fObjects[object].methods[name] = std::move(method);
}

void ScriptObjectModel::defineTypeProperty(const std::string& type, const std::string& name, ScriptMember getter,
                                           ScriptMember setter) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  fTypes[type].properties[name] = {std::move(getter), std::move(setter)};
}

void ScriptObjectModel::defineTypeMethod(const std::string& type, const std::string& name, ScriptMember method) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  fTypes[type].methods[name] = std::move(method);
}

void ScriptObjectModel::removeObject(const std::string& object) {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  // A script that already holds the object keeps it, but calls to its members then fail as not
  // available.
  fObjects.erase(object);
}

bool ScriptObjectModel::hasObject(const std::string& object) const {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  return fObjects.count(object) != 0;
}

void ScriptObjectModel::reset() {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  fApp = Object();
  fObjects.clear();
  fTypes.clear();
}

std::map<std::string, ScriptObjectModel::Object> ScriptObjectModel::objects() const {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  // Returned by value: the caller can walk through the copy after the lock is released, while
  // members called by a script change the model.
  return fObjects;
}

std::map<std::string, ScriptObjectModel::Object> ScriptObjectModel::types() const {
  std::lock_guard<std::recursive_mutex> guard(modelLock());
  return fTypes;
}

bool ScriptRunner::CanRun(const std::string& path) {
  std::string ext = extensionOf(path);
  // Compiled scripts pass here although RunFile refuses them, so they get a message of their own
  // instead of "not a script file".
  return ext == "jsx" || ext == "js" || ext == "jsxbin";
}

ErrorCode ScriptRunner::RunFile(const std::string& path, RunScriptParams& params) {
  params.errorMessage.clear();
  params.errorLine = 0;
  std::string error;
  if (!CanRun(path)) {
    error = "not a script file";
  } else if (extensionOf(path) == "jsxbin") {
    error = "compiled scripts (.jsxbin) cannot be run by this host";
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read the script file";
    } else {
      std::stringstream text;
      text << in.rdbuf();
      // Opened only when a source is about to run, so a refused or unreadable file never counts as
      // running.
      RunningScope running;
      error = runSource(path, withoutDirectives(text.str()), params.globals, nullptr, nullptr, &params.errorLine);
    }
  }
  // Stored after the run so that the error line is included. The run count rises for refused files
  // as well.
  state().lastParams = params;
  ++state().runCount;
  if (error.empty()) return kSuccess;
  params.errorMessage = path + ": " + error;
  // The message gets its path prefix only after the copy was made, so the copy has to be brought
  // up to date.
  state().lastParams.errorMessage = params.errorMessage;
  // Named after the program that runs the host (zolthost, a test).
  std::fprintf(stderr, "%s: script failed: %s\n", program_invocation_short_name, params.errorMessage.c_str());
  if (params.showErrorAlert)
    CAlert::ErrorAlert(PMString(params.errorMessage.c_str(), PMString::kDontTranslateDuringCall));
  return kFailure;
}

ErrorCode ScriptRunner::RunText(const std::string& name, const std::string& source, RunScriptParams& params,
                                std::string* result, bool* hasResult) {
  params.errorMessage.clear();
  params.errorLine = 0;
  std::string value;
  std::string error;
  bool has = false;
  {
    RunningScope running;
    error = runSource(name, withoutDirectives(source), params.globals, &value, &has, &params.errorLine);
  }
  // The two outputs belong together: an empty result with hasResult true is a script that ended in
  // an empty string, with false one that gave no value or failed.
  if (result) *result = has ? value : std::string();
  if (hasResult) *hasResult = has;
  state().lastParams = params;
  ++state().runCount;
  if (error.empty()) return kSuccess;
  params.errorMessage = name + ": " + error;
  state().lastParams.errorMessage = params.errorMessage;
  std::fprintf(stderr, "%s: script failed: %s\n", program_invocation_short_name, params.errorMessage.c_str());
  if (params.showErrorAlert)
    CAlert::ErrorAlert(PMString(params.errorMessage.c_str(), PMString::kDontTranslateDuringCall));
  return kFailure;
}

bool ScriptRunner::IsRunning() { return gRunning > 0; }

bool ScriptRunner::GetScriptsFolder(int32 which, std::string& folder) {
  // Any other value of which, or no folder set, answers false and leaves folder untouched.
  if (which != 1 || state().scriptsFolder.empty()) return false;
  folder = state().scriptsFolder;
  // Callers can append a file name directly: "/a/b" and "/a/b/" both come back as "/a/b/".
  if (!endsWith(folder, "/")) folder += "/";
  return true;
}

namespace testing {
void setScriptsFolder(const std::string& folder) { state().scriptsFolder = folder; }
const RunScriptParams& lastRunScriptParams() { return state().lastParams; }
int32 scriptRunCount() { return state().runCount; }
void resetScripting() {
  state() = ScriptingState();
  // The members go first, then the providers they call. The next run fills the model again and
  // creates providers as they are needed.
  ScriptObjectModel::instance().reset();
  releaseScriptProviders();
}
}  // namespace testing

}  // namespace zhost
