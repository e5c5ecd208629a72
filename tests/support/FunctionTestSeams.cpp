// What only the tests ask of the document functions' singletons, kept out of
// the plug-ins: the headers declare it, the tests define it.
#include "dtpRelinkAssetHandler.h"
#include "dtpUpdateCounts.h"

void dtpRelinkAssetHandler::resetForTesting() { getInstance() = dtpRelinkAssetHandler(); }

void dtpUpdateCounts::resetForTesting() { getInstance() = dtpUpdateCounts(); }
