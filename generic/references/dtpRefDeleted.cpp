#include "dtpRef.h"

// Filled in with the deletion of empty references and its restore.
bool dtpRef::getDeleteRange(dtpZOLTTextIterator*, int64_t&, int64_t&) { return false; }
bool dtpRef::deleteRefText(int64_t, dtpZOLTTextIterator*, dtpPageItemTextHelper*) { return false; }
bool dtpRef::restoreTextDeleted(dtpZOLTTextIterator*, int64_t, dtpPageItemText*, bool) { return false; }
