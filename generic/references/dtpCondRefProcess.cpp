#include "dtpCondRef.h"

// Filled in with the evaluation of conditions.
bool dtpCondRef::processChildRef(std::unique_ptr<dtpRef>& child, dtpZOLTTextIterator* iterator,
                                 dtpPageItemText* item, bool skipped) {
  return dtpRef::processChildRef(child, iterator, item, skipped);
}
bool dtpCondRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
void dtpCondRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int64_t,
                               bool) {}
bool dtpCondRef::isPlaceComplete() const { return true; }
void dtpCondRef::updateAfterMove(dtpPageItemText*) {}
bool dtpCondRef::continuePlace(dtpPageItemText*) { return true; }
bool dtpCondRef::collectHiddenRefData(dtpZOLTTextIterator*, dtpPageItemText*, dtpFrameUpdateItem&) { return false; }
