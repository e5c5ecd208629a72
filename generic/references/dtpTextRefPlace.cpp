#include "dtpTextRef.h"

// Filled in with the placing of values in the story.
bool dtpTextRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
