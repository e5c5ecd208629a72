// What only the tests ask of the document cache, kept out of the plug-ins:
// the header declares it, the tests define it.
#include "dtpCachedDoc.h"

std::recursive_mutex& dtpCachedDoc::getLock() { return cacheLock(); }
