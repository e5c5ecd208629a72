#pragma once
// Client of the server's WorkspaceWS: the list of workspaces.

#include <memory>
#include <vector>

#include "dtpWorkspaceDetail.h"

class dtpDBConnection;

// A new list in the server's order, terminated workspaces included; empty when the call fails.
std::unique_ptr<std::vector<dtpWorkspaceDetail>> getWorkspaceList(const dtpDBConnection& connection);
