#include <memory>

#include "dtpDumpDocumentHandler.h"
#include "dtpPageItem.h"
#include "dtpPageItemGroup.h"
#include "dtpPageItemIterator.h"
#include "inZOLTPageFactory.h"

// A plain item has no content of its own in the dump.
void dtpPageItem::dump(dtpDumpDocumentHandler&) {}

// Buttons and multi-state objects are written the same way.
void dtpPageItemGroup::dump(dtpDumpDocumentHandler& dumper) {
  std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(dumper.getFilter(), this);
  if (members) dumper.dumpPageItems(members.get());
}
