#pragma once
// Every hook through which the logic plug-in's generic code reaches the host,
// installed at start-up in one place; the start-up reports each one still
// empty, since an empty hook makes its user's path do nothing.

#include <string>
#include <vector>

namespace inZOLTLogicHooks {
void install();
// The names of the hooks that are empty now, in the order of the list.
std::vector<std::string> unset();
// Writes one assertion "hook unset: <name>" per empty hook.
void reportUnset();
}  // namespace inZOLTLogicHooks
