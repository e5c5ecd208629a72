#pragma once
// The start-up command: the default keyboard shortcuts and the connect dialog.

#include "ICommand.h"

class inZOLTUIStartupCmd : public Command {
 public:
  explicit inZOLTUIStartupCmd(IPMUnknown* boss);

 protected:
  // The session's database: the command changes no document.
  void SetUpTarget() override;
  void Do() override;
  PMString* CreateName() override;
};
