#pragma once
// What the generic records ask of the application logic facade. The logic
// plug-in answers from its own connection; a plug-in without one answers
// through the facade's host interface.

class dtpWorkspaceID;

namespace indtpZOLTLogicCmd {
// The main workspace of the current server connection.
dtpWorkspaceID getMainWorkspaceID();
}  // namespace indtpZOLTLogicCmd
