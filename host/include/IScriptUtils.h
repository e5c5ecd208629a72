#pragma once
// The host's scripting utilities (on the utilities object) and its script runners.

#include "IPMUnknown.h"

class IScriptRunner : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F040;
  // 1 while a script executes.
  virtual int32 GetState() const = 0;
};

class IScriptUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7715;
  virtual int32 GetScriptRunnerCount() const = 0;
  // One reference, or nil.
  virtual IScriptRunner* QueryScriptRunner(int32 index) const = 0;
};
