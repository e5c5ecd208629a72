#include "inZOLTLogicHooks.h"

#include "dtpHookList.h"
#include "dtpPlaybackRun.h"
#include "inZOLTLogicPlayback.h"

namespace {
// The hooks the start-up installs; the playback's documents from plans have
// the flat-plan engine as their default.
const dtpHook kHooks[] = {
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

std::vector<std::string> unset() { return dtpUnsetHooks(kHooks); }

void reportUnset() { dtpReportUnsetHooks(DTP_SRC, kHooks); }

}  // namespace inZOLTLogicHooks
