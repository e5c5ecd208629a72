#pragma once
// Values passed between scripts and script providers, and script IDs (see
// "Script providers" in host/README.md).

#include <vector>

#include "HostTypes.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IScript;
class WideString;

// Methods, properties, parameters and object types are named by 32-bit IDs
// written as four characters, the first one the most significant byte.
using ScriptID = uint32;
constexpr ScriptID MakeScriptID(const char (&c)[5]) {
  return (ScriptID(uint8(c[0])) << 24) | (ScriptID(uint8(c[1])) << 16) | (ScriptID(uint8(c[2])) << 8) | ScriptID(uint8(c[3]));
}

// Scripting errors of the host.
constexpr ErrorCode kScriptWrongTypeError = 0x7F9E0;   // a parameter of another type than asked for
constexpr ErrorCode kScriptNotHandledError = 0x7F9E2;  // no provider handles the method or property

class ScriptData;
using ScriptListData = std::vector<ScriptData>;

// One value of a script request or result. A getter answers kSuccess, or
// kScriptWrongTypeError (leaving its argument alone) when the value is of
// another type.
class ZHOST_API ScriptData {
 public:
  enum Type { kEmpty, kBoolean, kReal, kString, kList, kObject };

  Type GetType() const { return fType; }
  ErrorCode GetPMString(PMString& value) const;
  ErrorCode GetBoolean(bool16& value) const;
  ErrorCode GetPMReal(PMReal& value) const;
  ErrorCode GetList(ScriptListData& value) const;
  // The script object (one reference), nil for another type or a host object that is gone.
  IScript* QueryObject() const;

  void SetPMString(const PMString& value);
  void SetWideString(const WideString& value);
  void SetBoolean(bool16 value);
  void SetPMReal(const PMReal& value);
  void SetList(const ScriptListData& value);
  void SetObject(const IScript* value);

  // The host object a script object stands for.
  const UIDRef& GetObjectRef() const { return fObject; }

 private:
  Type fType = kEmpty;
  bool16 fBoolean = false;
  PMReal fReal;
  PMString fString;
  ScriptListData fList;
  UIDRef fObject;
};
