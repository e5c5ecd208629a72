#pragma once
// The application preferences on the session workspace and the server-edition
// test: host functions that both plug-ins' shared pieces call.

class dtpZOLTAppDataHolder;

namespace indtpZOLTUtils {
// The preferences in force; never absent.
const dtpZOLTAppDataHolder& getZOLTAppDataHolder();
// Stores a copy in the session workspace; a new process folder is announced.
void setZOLTAppDataHolder(const dtpZOLTAppDataHolder& holder);
// True when the host runs as its server edition.
bool isServerMode();
// Forgets the fallback and playback records (tests only).
void resetForTesting();
}  // namespace indtpZOLTUtils
