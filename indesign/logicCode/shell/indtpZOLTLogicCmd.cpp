/*
 * Passes the question on to the plug-in's own database interface.
 */
#include "indtpZOLTLogicCmd.h"

#include "dtpDBInterface.h"
#include "dtpWorkspaceID.h"

dtpWorkspaceID indtpZOLTLogicCmd::getMainWorkspaceID() { return dtpDBInterface::getMainWorkspaceID(); }
