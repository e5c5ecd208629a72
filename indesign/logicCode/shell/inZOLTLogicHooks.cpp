#include "inZOLTLogicHooks.h"

#include "dtpLogFunctions.h"
#include "dtpPlaybackRun.h"
#include "inZOLTLogicPlayback.h"

namespace {
struct Hook {
  const char* name;
  bool (*isSet)();
};

// The hooks the start-up installs; the playback's documents from plans have
// the flat-plan engine as their default.
const Hook kHooks[] = {
    {"dtpPlaybackRun::Hooks::openDocument", [] { return bool(dtpPlaybackRun::getHooks().openDocument); }},
    {"dtpPlaybackRun::Hooks::performPlace", [] { return bool(dtpPlaybackRun::getHooks().performPlace); }},
    {"dtpPlaybackRun::Hooks::releaseDocument", [] { return bool(dtpPlaybackRun::getHooks().releaseDocument); }},
};
}  // namespace

namespace inZOLTLogicHooks {

void install() {
  // A playback run opens the recorded document through the host, places into
  // it and lets it go.
  inZOLTLogicPlayback::installHooks();
}

std::vector<std::string> unset() {
  std::vector<std::string> names;
  for (const Hook& hook : kHooks)
    if (!hook.isSet()) names.push_back(hook.name);
  return names;
}

void reportUnset() {
  for (const std::string& name : unset()) dtpSoftwareAssert(DTP_SRC, ("hook unset: " + name).c_str());
}

}  // namespace inZOLTLogicHooks
