// The UI plug-in's own commands: placing a place-data record into the front
// document, and refreshing the structure pane.

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ICommand.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTUICommands.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

class inZOLTUIPlaceCmd : public Command {
 public:
  explicit inZOLTUIPlaceCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    InterfacePtr<IinZOLTPlaceData> placeData(this, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!placeData) {
      dtpSoftwareAssert(DTP_SRC, "inZOLTPlaceData");
      return;
    }
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
    if (!docCmd) {
      dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
      return;
    }
    // The logic plug-in reports its own failures; the command completes.
    docCmd->placeDragDrop(placeData->getPlaceData());
  }
  PMString* CreateName() override { return new PMString("0xa7b00kinZOLTUIPlaceKey"); }
};

class inZOLTUIToggleXMLViewCmd : public Command {
 public:
  explicit inZOLTUIToggleXMLViewCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    // Closing and opening the pane again shows fresh content.
    if (!inZOLTUIUtils::structureViewShown()) return;
    inZOLTUIUtils::toggleStructureView();
    inZOLTUIUtils::toggleStructureView();
  }
  PMString* CreateName() override { return new PMString("0xa7b00kinZOLTUIStartupKey"); }
};

ZHOST_IMPLEMENTATION(inZOLTUIPlaceCmd, 0xA7B93);
ZHOST_IMPLEMENTATION(inZOLTUIToggleXMLViewCmd, 0xA7B87);
ZHOST_CLASS(kinZOLTUIToggleXMLViewCmdBoss, "kinZOLTUIToggleXMLViewCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7B87)}});
