#include "dtpTextRef.h"

// Filled in with the query and update-data pass.
void dtpTextRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpTextRef::collectObjectRefs(std::set<dtpZOLTObjectRef>&, dtpZOLTTextIterator*, dtpPageItemText*) {}
void dtpTextRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int64_t,
                               bool) {}
bool dtpTextRef::canWriteBack() const { return false; }
bool dtpTextRef::hasContent(dtpPageItemText*) { return false; }
bool dtpTextRef::takeLinkDataTarget(dtpPageItemText*) { return false; }
