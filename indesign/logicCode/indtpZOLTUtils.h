#pragma once
// Host functions that the generic layer calls: the application preferences in
// force, the server-edition test and the cleaning of temporary folders.

#include <string>

class dtpZOLTAppDataHolder;

namespace indtpZOLTUtils {
// The preferences in force; never absent.
const dtpZOLTAppDataHolder& getZOLTAppDataHolder();
// Stores a copy as the preferences in force; a new process folder is announced.
void setZOLTAppDataHolder(const dtpZOLTAppDataHolder& holder);
// True when the host runs as its server edition.
bool isServerMode();

// Forgets the fallback and playback records (tests only).
void resetForTesting();
}  // namespace indtpZOLTUtils
