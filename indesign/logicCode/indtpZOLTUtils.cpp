// Interim: a process-wide record until the host workspace is available.
#include "indtpZOLTUtils.h"

#include "dtpProcessFolderChange.h"
#include "dtpZOLTAppDataHolder.h"

namespace {
dtpZOLTAppDataHolder& stored() {
  static auto* holder = new dtpZOLTAppDataHolder;
  return *holder;
}
}  // namespace

namespace indtpZOLTUtils {
const dtpZOLTAppDataHolder& getZOLTAppDataHolder() { return stored(); }

void setZOLTAppDataHolder(const dtpZOLTAppDataHolder& holder) {
  // Compared before the assignment below, which overwrites the old folder.
  bool changed = holder.getProcessFolder() != stored().getProcessFolder();
  stored() = holder;
  // Announced after storing, so a listener that reads the preferences gets the new folder. Saving
  // with the folder unchanged announces nothing.
  if (changed) dtpProcessFolderChange::announce();
}

bool isServerMode() { return false; }

void resetForTesting() { stored() = dtpZOLTAppDataHolder(); }
}  // namespace indtpZOLTUtils
