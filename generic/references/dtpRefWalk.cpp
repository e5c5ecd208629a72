#include "dtpRef.h"

// Filled in with the walk over nested references.
void dtpRef::visitChild(dtpZOLTTextIterator*, dtpPageItemText*, dtpRef*, int64_t, int64_t) {}
bool dtpRef::performAction(dtpPageItemText*, dtpRef*, int) { return false; }
void dtpRef::walkRange(dtpZOLTTextIterator*, dtpPageItemText*) {}
void dtpRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpRef::collectObjectRefs(std::set<dtpZOLTObjectRef>&, dtpZOLTTextIterator*, dtpPageItemText*) {}
void dtpRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int64_t,
                           bool) {}
std::unique_ptr<dtpRef> dtpRef::makeChild(dtpZOLTTextIterator*, dtpPageItemText*, bool& skipped) {
  skipped = false;
  return nullptr;
}
void dtpRef::shareWalkContext(dtpRef& child) const {
  child.fQueryHolder = fQueryHolder;
  child.fFrameUpdateData = fFrameUpdateData;
  child.fWriteBack = fWriteBack;
}
