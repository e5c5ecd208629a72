/*
 * Connects the generic page-item layer with the host classes: it builds text items, text iterators
 * and child iterators, and fills an item id from a page item. The host side is recognised by a
 * dynamic cast of the item's helper to inZOLTPageItemHelper.
 */
#include "inZOLTPageFactory.h"

#include "dtpPageItemIDData.h"
#include "dtpPageItemText.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableIterator.h"
#include "inZOLTPageItemTextNewHelper.h"
#include "inZOLTTextIterator.h"

dtpPageItemIDData::dtpPageItemIDData(const dtpPageItem* pageItem) {
  auto* helper = pageItem ? dynamic_cast<const inZOLTPageItemHelper*>(pageItem->getPageItemHelper()) : nullptr;
  // Holds its own copy of the reference, made only when the helper is a host helper and its
  // reference has a database.
  if (helper && helper->getUIDRef().GetDataBase()) item = new UIDRef(helper->getUIDRef());
}

namespace inZOLTPageFactory {
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew() {
  return std::make_unique<dtpPageItemTextNew>(new inZOLTPageItemTextNewHelper);
}

std::unique_ptr<dtpZOLTTextIterator> createTextIterator(dtpPageItemTextHelper* textHelper) {
  return std::make_unique<inZOLTTextIterator>(textHelper);
}

std::unique_ptr<dtpPageItemIterator> createChildIterator(const dtpPageItemIteratorFilter& filter,
                                                         const dtpPageItem* pageItem) {
  if (!pageItem) return nullptr;
  auto* helper = dynamic_cast<const inZOLTPageItemHelper*>(pageItem->getPageItemHelper());
  // Groups are tested before texts. An item whose helper is not a host helper skips this test but
  // can still be served through its text helper.
  if (helper && helper->isGroupItem(false))
    return std::make_unique<inZOLTPageItemGroupIterator>(filter, helper->getUIDRef());
  if (dtpPageItemTextHelper* textHelper = pageItem->getTextHelper()) {
    auto anchored = std::make_unique<inZOLTPageItemTableIterator>(filter);
    anchored->init(textHelper);
    return anchored;
  }
  // Reached when the generic item offers no text helper although the host item is text; the
  // iterator then starts from the host reference instead.
  if (helper && helper->isTextItem()) {
    auto anchored = std::make_unique<inZOLTPageItemTableIterator>(filter);
    anchored->init(helper->getUIDRef());
    return anchored;
  }
  return nullptr;
}
}  // namespace inZOLTPageFactory
