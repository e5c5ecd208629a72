#pragma once
// Every hook through which the UI plug-in's models, menu actions and dialogs
// reach its views, dialogs and the host. The start-up installs them all in
// one place; a hook left empty makes its user's path do nothing, so the
// start-up reports each one still empty.

#include <string>
#include <vector>

namespace inZOLTUIHooks {
void install();
// The names of the hooks that are empty now, in the order of the list.
std::vector<std::string> unset();
// Writes one assertion "hook unset: <name>" per empty hook.
void reportUnset();
}  // namespace inZOLTUIHooks
