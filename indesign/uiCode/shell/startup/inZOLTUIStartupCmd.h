#pragma once
// The start-up command: the default keyboard shortcuts and the connect dialog.

#include "ICommand.h"

class inZOLTUIStartupCmd : public Command {
 public:
  explicit inZOLTUIStartupCmd(IPMUnknown* boss);

 protected:
  void Do() override;
  PMString* CreateName() override;
};
