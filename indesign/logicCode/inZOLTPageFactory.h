#pragma once
// Host-bound objects for the generic layer, each new and owned by the caller.

#include <memory>

class dtpPageItem;
class dtpPageItemIterator;
class dtpPageItemIteratorFilter;
class dtpPageItemTextNew;
class dtpPageItemTextHelper;
class dtpZOLTTextIterator;

namespace inZOLTPageFactory {
// A text item whose frame is still to be made in a host document.
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew();
// The tag iterator over the helper's story; the helper must outlive it.
std::unique_ptr<dtpZOLTTextIterator> createTextIterator(dtpPageItemTextHelper* textHelper);
// The members of a group, or the tables and inline items of a text; null for
// items without children. The filter must outlive the iterator.
std::unique_ptr<dtpPageItemIterator> createChildIterator(const dtpPageItemIteratorFilter& filter,
                                                         const dtpPageItem* pageItem);
}  // namespace inZOLTPageFactory
