#pragma once
// What runs without a menu choice: the start-up and shut-down service, the
// start-up command (shortcuts and the connect dialog), the responder that
// follows documents being made, opened and closed, the document observer that
// keeps link adornments current, and the command interceptor that empties the
// icon cache when the user-interface preferences change.

#include <functional>

#include "ICommand.h"
#include "ISignalMgr.h"
#include "IStartupShutdownService.h"
#include "ui/Interceptors.h"
#include "ui/Observer.h"

class inZOLTUIStartupShutdown : public CPMUnknown<IStartupShutdownService> {
 public:
  using CPMUnknown::CPMUnknown;
  void Startup() override;
  void Shutdown() override;
};

class inZOLTUIStartupCmd : public Command {
 public:
  explicit inZOLTUIStartupCmd(IPMUnknown* boss);
  // Tests can stand in for the default keyboard shortcuts and the dialog
  // opener (modeless, not waiting); unset, the UI utilities do both.
  static void setShortcutInstaller(std::function<void()> install);
  static void setDialogOpener(std::function<void(int32 rsrc)> open);

 protected:
  void Do() override;
  PMString* CreateName() override;
};

class inZOLTUIServiceProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(PMString* name) override;
  bool HasMultipleIDs() const override { return true; }
  void GetServiceIDs(std::vector<uint32>& serviceIDs) override;
  int32 GetInstantiationPolicy() override;
};

class inZOLTUIResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(IPMUnknown* signalManager) override;
  // Call point of the layer version updates run on a front-view change when
  // "ASVU" is set (argument: the check flag); the layer version controller's
  // check unless replaced, and again after an empty function.
  static void setLayerVersionUpdater(std::function<void(bool check)> update);
};

class inZOLTUIObserver : public CObserver {
 public:
  explicit inZOLTUIObserver(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};

class inZOLTUICommandInterceptor : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override;
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
};
