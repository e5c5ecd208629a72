#include "dtpPageItemText.h"

// Filled in with the page-item dump.
void dtpPageItemText::dump(dtpDumpDocumentHandler& dumper) { dtpPageItem::dump(dumper); }
