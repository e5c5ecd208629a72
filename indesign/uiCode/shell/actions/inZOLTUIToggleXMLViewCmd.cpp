/*
 * Implements the refresh as two toggles and registers the command with its boss.
 */
#include "inZOLTUIToggleXMLViewCmd.h"

#include "HostRegistry.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

ZHOST_IMPLEMENTATION(inZOLTUIToggleXMLViewCmd, 0xA7B87);
ZHOST_CLASS(kinZOLTUIToggleXMLViewCmdBoss, "kinZOLTUIToggleXMLViewCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7B87)}});

void inZOLTUIToggleXMLViewCmd::Do() {
  // Closing and opening the pane again shows fresh content.
  if (!inZOLTUIUtils::structureViewShown()) return;
  // The calls must stay paired: one alone would leave the pane closed.
  inZOLTUIUtils::toggleStructureView();
  inZOLTUIUtils::toggleStructureView();
}
