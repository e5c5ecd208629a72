#pragma once
// The scripting interface of host objects, and the data of one script request
// (see "Script providers" in host/README.md).

#include "IPMUnknown.h"
#include "ScriptData.h"

// On documents, pages, page items and the session workspace (which stands for
// the preference objects). The object it stands for is its boss.
class IScript : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7703;
};

// What a script asked of a provider, and what the provider answers.
class IScriptRequestData {
 public:
  virtual ~IScriptRequestData() = default;
  // True when the request carries a value for the ID.
  virtual bool16 HasRequestData(ScriptID id) const = 0;
  // kSuccess, or kScriptNotHandledError when there is no value for the ID.
  virtual ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const = 0;
  // The result of a method or property on the target; a method answers one value.
  virtual void AppendReturnData(IScript* target, ScriptID id, const ScriptData& data) = 0;
  virtual bool16 IsPropertyGet() const = 0;
  virtual bool16 IsPropertyPut() const = 0;
  // The scripting client that made the request (1: JavaScript).
  virtual int32 GetRequestClient() const = 0;
};
