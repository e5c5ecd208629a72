#pragma once
// Empties the icon cache when the user-interface preferences change.

#include "ICommand.h"
#include "ui/Interceptors.h"

class inZOLTUICommandInterceptor : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override;
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
};
