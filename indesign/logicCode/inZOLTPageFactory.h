#pragma once
// Host-bound objects for the generic layer, each new and owned by the caller.

#include <memory>

class dtpPageItemTextNew;
class dtpPageItemTextHelper;
class dtpZOLTTextIterator;

namespace inZOLTPageFactory {
// A text item whose frame is still to be made in a host document.
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew();
// The tag iterator over the helper's story; the helper must outlive it.
std::unique_ptr<dtpZOLTTextIterator> createTextIterator(dtpPageItemTextHelper* textHelper);
}  // namespace inZOLTPageFactory
