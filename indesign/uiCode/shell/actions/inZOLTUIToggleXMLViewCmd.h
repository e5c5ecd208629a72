#pragma once
// Refreshes the structure pane when it is shown, by closing and opening it.

#include "ICommand.h"

constexpr uint32 kinZOLTUIToggleXMLViewCmdBoss = 0xA7B52;

class inZOLTUIToggleXMLViewCmd : public Command {
 public:
  explicit inZOLTUIToggleXMLViewCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  PMString* CreateName() override { return new PMString("0xa7b00kinZOLTUIStartupKey"); }
};
