#include "dtpAttributeGroupRef.h"

// Filled in with the expansion, update and collapse of groups.
bool dtpAttributeGroupRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
