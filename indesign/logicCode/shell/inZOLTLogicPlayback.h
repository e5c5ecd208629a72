#pragma once
// The host's part of a playback run: the recorded document is opened through
// the host and kept as the current document of the replayed placements.

namespace inZOLTLogicPlayback {
// Sets the run's hooks for opening, placing and releasing documents.
void installHooks();
}  // namespace inZOLTLogicPlayback
