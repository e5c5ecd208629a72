#pragma once
// A command that deletes one local file (the path in its string data) when processed.

#include "ICommand.h"

constexpr uint32 kinZOLTLogicDeleteFileCmdBoss = 0xA7A0F;
constexpr uint32 kinZOLTLogicDeleteFileCmdImpl = 0xA7A18;

class inZOLTLogicDeleteFileCmd : public Command {
 public:
  explicit inZOLTLogicDeleteFileCmd(IPMUnknown* boss);

 protected:
  bool LowMemIsOK() const override { return false; }
  void Do() override;
  PMString* CreateName() override;
};
