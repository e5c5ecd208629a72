#pragma once
// The data interface of commands that report a state to the observers of the
// document they change (read from the command handed over as changedBy).

#include "IPMUnknown.h"

class ICommandStateData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C0C;
  virtual int32 GetState() const = 0;
};
