#include "dtpDumpDocumentHandler.h"

#include <memory>

#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"

dtpDumpDocumentHandler::dtpDumpDocumentHandler(std::ostream& out, bool writeIdentities)
    : out(out),
      filter(true, true, true, false, false, false, false, false, false, false),
      writeIdentities(writeIdentities) {}

dtpDumpDocumentHandler::~dtpDumpDocumentHandler() = default;

void dtpDumpDocumentHandler::dumpPageItems(dtpPageItemIterator* iterator) {
  if (iterator == nullptr) return;
  // The PAGEITEM elements come with the document dump; the items are ours all the same.
  while (iterator->next()) std::unique_ptr<dtpPageItem>(iterator->getCurrentItem());
}

// The PAGEITEM element comes with the document dump.
void dtpDumpDocumentHandler::dumpPageItem(dtpPageItem&, int32_t) {}
