#include "dtpPageItemText.h"
#include "dtpZOLTTextIterator.h"

void dtpPageItemText::processInReverse() {
  // Filled in with the reference classes.
}

std::unique_ptr<dtpZOLTTextIterator> dtpPageItemText::findTagCovering(std::unique_ptr<dtpZOLTTextIterator> /*iterator*/,
                                                                      int64_t /*start*/, int64_t /*end*/) {
  // Filled in with the reference classes.
  return nullptr;
}

void dtpPageItemText::addRefQueries(dtpQueryHolder& /*queryHolder*/, const dtpZOLTObjectRef& /*object*/) {
  // Filled in with the query passes.
}

void dtpPageItemText::setStateFromUpdateOptions(const dtpUpdateOptions& /*options*/) {
  // Filled in with the update options.
}
