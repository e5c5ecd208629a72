#include "dtpRepeatRef.h"

// Filled in with the expansion and update of repeats.
bool dtpRepeatRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
void dtpRepeatRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpRepeatRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*,
                                 int64_t, bool) {}
void dtpRepeatRef::loadObjects(const std::wstring&) { fObjects.clear(); }
