#include "inZOLTPageFactory.h"

#include "dtpPageItemText.h"
#include "inZOLTPageItemTextNewHelper.h"

namespace inZOLTPageFactory {
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew() {
  return std::make_unique<dtpPageItemTextNew>(new inZOLTPageItemTextNewHelper);
}
}  // namespace inZOLTPageFactory
