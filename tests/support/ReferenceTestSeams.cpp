// What only the tests ask of the story-reference singletons, kept out of the
// plug-ins: the header declares it, the tests define it.
#include "dtpStringToZOLT.h"

void dtpStringToZOLT::resetForTesting() { instanceSlot().reset(); }
