#include "dtpRef.h"

// Filled in with the processing of tag ranges.
bool dtpRef::processRange(int64_t, int64_t, dtpPageItemText*) { return false; }
