#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpRef.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

bool dtpRef::processRange(int64_t start, int64_t end, dtpPageItemText* item) {
  if (!item) {
    dtpLogErrorAlert(DTP_SRC, "dtpRef::processRange - invalid argument(s)\n");
    return false;
  }
  dtpPageItemTextHelper* textHelper = item->getTextHelper();
  if (!textHelper) return false;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  if (!iterator) return false;
  iterator->setStart(start);
  iterator->setEnd(end);
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    // A frame that grows with its text has not grown far enough yet.
    if (!iterator->currentInFrame() && item->getOversetState() != 0 && textHelper->isSetHeightToContent())
      return false;
    bool skipped = false;
    std::unique_ptr<dtpRef> child = makeChild(iterator.get(), item, skipped);
    if (!processChildRef(child, iterator.get(), item, skipped)) return false;
    if (child && !child->isPlaceComplete()) fPendingChild = std::move(child);
    if (!isPlaceComplete()) return true;
  }
  return true;
}
