#pragma once
// Switches the session's tagged-text export to 7-bit text with short tags, or
// back to the two settings it is given, keeping the settings it found.

#include "ICommand.h"

extern const ClassID kinZOLTSetTTExportPrefsCmdBoss;  // 0xA7A03

class inZOLTSetTTExportPrefsCmd : public Command {
 public:
  explicit inZOLTSetTTExportPrefsCmd(IPMUnknown* boss);

  int32 savedEncoding = 0;
  int32 savedTagForm = 0;
  bool restore = false;

 protected:
  bool LowMemIsOK() const override { return false; }
  void Do() override;
  PMString* CreateName() override;
  void SetUpTarget() override;

 private:
  bool doImpl();
};
