#include "dtpEntryList.h"

dtpEntryList::dtpEntryList(dtpRef& listRef, int updateType) : fListRef(listRef), fUpdateType(updateType) {}

dtpEntryList::~dtpEntryList() = default;

// Filled in with the rebuild of entry lists.
bool dtpEntryList::rebuild(dtpZOLTTextIterator*, dtpPageItemText*, int64_t, int64_t) { return true; }
