#pragma once
// The start-up command: the default keyboard shortcuts and the connect dialog.

#include <functional>

#include "ICommand.h"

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
