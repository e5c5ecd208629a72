/*
 * Runs the place command: Do takes the record from its own boss and hands it to the logic
 * plug-in's document command.
 */
#include "inZOLTUIPlaceCmd.h"

#include "HostRegistry.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

ZHOST_IMPLEMENTATION(inZOLTUIPlaceCmd, 0xA7B93);

void inZOLTUIPlaceCmd::Do() {
  // Queried on the command itself, so the record must be filled in there before the command runs.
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
