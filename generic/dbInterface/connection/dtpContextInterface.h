#pragma once
// Client of the server's ContextWS: the list of contexts.

#include <memory>
#include <vector>

#include "dtpContextDetail.h"

class dtpDBConnection;

// A new list in the server's order; empty when the call fails.
std::unique_ptr<std::vector<dtpContextDetail>> getContextList(const dtpDBConnection& connection);
