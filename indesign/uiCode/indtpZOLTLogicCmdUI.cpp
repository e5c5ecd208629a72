// The UI plug-in's answers to what its shared records ask of the logic facade.

#include "dtpWorkspaceID.h"
#include "indtpZOLTLogicCmd.h"

// The server's main workspace has a fixed ID, so the UI answers it without
// asking the logic plug-in.
dtpWorkspaceID indtpZOLTLogicCmd::getMainWorkspaceID() { return dtpWorkspaceID(L"Main"); }
