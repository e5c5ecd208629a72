#pragma once
// The logic plug-in's start-up and shut-down service, called by the host once
// each: the log, the temporary folders and the hooks to the host are prepared
// at start-up, and the cached documents let go at shut-down.

#include "IStartupShutdownService.h"

constexpr uint32 kinZOLTLogicStartupShutdownBoss = 0xA7A3A;
constexpr uint32 kinZOLTLogicStartupShutdownImpl = 0xA7A12;

class inZOLTLogicStartupShutdown : public CPMUnknown<IStartupShutdownService> {
 public:
  using CPMUnknown::CPMUnknown;
  void Startup() override;
  void Shutdown() override;
};
