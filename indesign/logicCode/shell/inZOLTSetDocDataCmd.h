#pragma once
// Stores document link data on the documents of its item list.

#include "ICommand.h"

extern const ClassID kinZOLTSetDocDataCmdBoss;  // 0xA7A08

class inZOLTSetDocDataCmd : public Command {
 public:
  explicit inZOLTSetDocDataCmd(IPMUnknown* boss);

 protected:
  bool LowMemIsOK() const override { return false; }
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;

 private:
  bool doImpl();
};
