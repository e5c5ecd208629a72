// What only the tests ask of the logic plug-in's host side, kept out of the
// plug-in: the headers declare it, the tests define it.
#include "dtpScriptFolderObserver.h"
#include "inZOLTAssetUtils.h"
#include "indtpZOLTLogicEvent.h"

void dtpScriptFolderObserver::resetForTesting() { instanceSlot().reset(); }

void indtpZOLTLogicEvent::resetForTesting() {
  platformState() = PlatformState();
  dtpScriptFolderObserver::resetForTesting();
}

void inZOLTAssetUtils::resetForTesting() { detail::documentCounter() = 0; }
