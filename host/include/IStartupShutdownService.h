#pragma once
// A plug-in's start-up and shut-down service (see "Start-up and shut-down" in
// host/README.md).

#include "IPMUnknown.h"

class IStartupShutdownService : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F072;
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};
