#pragma once
// Places the place-data record it carries into the front document.

#include "ICommand.h"

constexpr ClassID kinZOLTUIPlaceCmdBoss{0xA7B53};

class inZOLTUIPlaceCmd : public Command {
 public:
  explicit inZOLTUIPlaceCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  PMString* CreateName() override { return new PMString("0xa7b00kinZOLTUIPlaceKey"); }
};
