/*
 * Writes the table to the dumper's stream as tagged text, type first, then one CELL element per
 * cell with the cell's own dump inside.
 */
#include <memory>
#include <ostream>

#include "dtpAttribID.h"
#include "dtpDumpDocumentHandler.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

void dtpPageItemTable::dump(dtpDumpDocumentHandler& dumper) {
  if (!tableHelper) return;
  std::ostream& out = dumper.getOutputStream();
  // The table type, as the reference stored with the table names it.
  const dtpAttribID type(tableHelper->getXMLElement(), L"TT");
  if (!type.isEmpty()) out << "<TABLE TYPE=\"" << dtpZOLTStringUtils::toUTF8(type.getID()) << "\"/>";
  for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell; cell.reset(tableHelper->nextItem())) {
    // Row and column are those of the cell last handed out, so they are read before nextItem moves
    // on.
    out << "<CELL R=\"" << tableHelper->getCurrentRow() << "\" C=\"" << tableHelper->getCurrentColumn() << "\">";
    cell->dump(dumper);
    out << "</CELL>\n";
  }
}
