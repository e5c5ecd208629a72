#pragma once
// A plug-in's list of the hooks it installs at start-up, each with what tells
// whether it is set, and the report of those still empty.

#include <string>
#include <vector>

#include "dtpLogFunctions.h"

struct dtpHook {
  const char* name;
  bool (*isSet)();
};

template <std::size_t N>
std::vector<std::string> dtpUnsetHooks(const dtpHook (&hooks)[N]) {
  std::vector<std::string> names;
  for (const dtpHook& hook : hooks)
    if (!hook.isSet()) names.push_back(hook.name);
  return names;
}

// One assertion "hook unset: <name>" per empty hook, under the caller's source.
template <std::size_t N>
void dtpReportUnsetHooks(const char* file, int line, const char* function, const dtpHook (&hooks)[N]) {
  for (const std::string& name : dtpUnsetHooks(hooks))
    dtpSoftwareAssert(file, line, function, ("hook unset: " + name).c_str());
}
