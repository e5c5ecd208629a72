#include "dtpPageItem.h"

// Filled in with the document dump.
void dtpPageItem::dump(dtpDumpDocumentHandler& /*dumper*/) {}
