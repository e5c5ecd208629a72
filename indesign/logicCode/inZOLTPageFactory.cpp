#include "inZOLTPageFactory.h"

#include "dtpPageItemIDData.h"
#include "dtpPageItemText.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextNewHelper.h"
#include "inZOLTTextIterator.h"

dtpPageItemIDData::dtpPageItemIDData(const dtpPageItem* pageItem) {
  auto* helper = pageItem ? dynamic_cast<const inZOLTPageItemHelper*>(pageItem->getPageItemHelper()) : nullptr;
  if (helper && helper->getUIDRef().GetDataBase()) item = new UIDRef(helper->getUIDRef());
}

namespace inZOLTPageFactory {
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew() {
  return std::make_unique<dtpPageItemTextNew>(new inZOLTPageItemTextNewHelper);
}

std::unique_ptr<dtpZOLTTextIterator> createTextIterator(dtpPageItemTextHelper* textHelper) {
  return std::make_unique<inZOLTTextIterator>(textHelper);
}
}  // namespace inZOLTPageFactory
