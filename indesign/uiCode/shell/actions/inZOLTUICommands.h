#pragma once
// Classes of the UI plug-in's commands.

#include "HostTypes.h"

// Refreshes the structure pane when it is shown (inZOLTUIToggleXMLViewCmd).
constexpr uint32 kinZOLTUIToggleXMLViewCmdBoss = 0xA7B52;
