#pragma once
// Stores application preferences on the workspaces of its item list and
// announces a change of the process folder.

#include "ICommand.h"

extern const ClassID kinZOLTSetAppDataCmdBoss;  // 0xA7A09

class inZOLTSetAppDataCmd : public Command {
 public:
  explicit inZOLTSetAppDataCmd(IPMUnknown* boss);

  bool processFolderChanged = false;

 protected:
  bool LowMemIsOK() const override { return false; }
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;

 private:
  bool doImpl();
};

// True when two folder paths name the same folder.
bool isSameFolder(const std::wstring& a, const std::wstring& b);
