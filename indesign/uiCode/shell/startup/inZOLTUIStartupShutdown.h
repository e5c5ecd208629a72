#pragma once
// The plug-in's start-up and shut-down service: installs the hooks, schedules
// the start-up command and puts the command interceptor in place.

#include "IStartupShutdownService.h"

class inZOLTUIStartupShutdown : public CPMUnknown<IStartupShutdownService> {
 public:
  using CPMUnknown::CPMUnknown;
  void Startup() override;
  void Shutdown() override;
};
