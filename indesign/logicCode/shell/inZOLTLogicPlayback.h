#pragma once
// The host's part of a playback run: the recorded document is opened through
// the host and kept as the current document of the replayed placements.

class dtpDocument;

namespace inZOLTLogicPlayback {
// Sets the run's hooks for opening, placing and releasing documents.
void installHooks();
// The document the replayed actions work on, or null.
dtpDocument* currentDocument();
}  // namespace inZOLTLogicPlayback
