#pragma once
// Host-bound objects for the generic layer, each new and owned by the caller.

#include <memory>

class dtpPageItemTextNew;

namespace inZOLTPageFactory {
// A text item whose frame is still to be made in a host document.
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew();
}  // namespace inZOLTPageFactory
