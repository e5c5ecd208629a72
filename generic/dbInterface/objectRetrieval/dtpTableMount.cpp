/*
 * Holds a table twice, complete and as filtered, and lets a script decide through XML which rows
 * and columns stay visible. The filters run parallel to the rows and columns of the complete
 * table, and rebuild derives the visible table from them. copyMountState comes before the
 * exchange: it supplies the measurements that toXML consults and the reply that fromXML fills with
 * the action and the visible table.
 */
#include "dtpTableMount.h"

#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

namespace dtpTableMount {

// Column widths and row heights are not parameters and start empty; until they are filled, toXML
// writes no part numbers.
Request::Request(const std::wstring& state, bool mountedOnLeftPage, bool nextMountIsLeftPage, double frameWidth,
                 double frameHeight, double pageColumnHeight)
    : frameWidth(frameWidth),
      frameHeight(frameHeight),
      pageColumnHeight(pageColumnHeight),
      state(state),
      mountedOnLeftPage(mountedOnLeftPage),
      nextMountIsLeftPage(nextMountIsLeftPage) {}

FilteredTable::FilteredTable(const dtpTable& table)
    : visibleTable(table),
      completeTable(table),
      rowFilter(table.fRows.size()),
      columnFilter(table.fColumns.size()) {
  // Nothing is filtered yet, so this only numbers the filters from 0 upwards and removes nothing.
  rebuild(false);
}

void FilteredTable::copyMountState(const Request& request, Response& newReply) {
  // The caller may pass this object's own mountRequest, which then needs no copying.
  if (&request != &mountRequest) mountRequest = request;
  // Only the address is kept, so newReply must stay alive as long as fromXML may write to it.
  reply = &newReply;
  reply->fPaginationReply = kError;
}

void FilteredTable::rebuild(bool reset) {
  // The loops below expect a visible table that still has every row and column, because the
  // filters count those of the complete table. Once something has been removed, only a reset makes
  // the positions fit again.
  if (reset) visibleTable = completeTable;

  int64_t i = 0;
  for (Filter& filter : rowFilter) {
    if (!filter.isFiltered) {
      filter.index = i++;
      continue;
    }
    filter.index = -1;
    // The next row slides into position i, so i does not advance. With rows A, B, C and B
    // filtered, A gets 0, B gets -1 and is erased at 1, and C gets 1.
    visibleTable.fRows.erase(visibleTable.fRows.begin() + i);
  }

  i = 0;
  for (Filter& filter : columnFilter) {
    if (!filter.isFiltered) {
      filter.index = i++;
      continue;
    }
    filter.index = -1;
    visibleTable.fColumns.erase(visibleTable.fColumns.begin() + i);
    // A table as the server sent it has no per-column lists yet: erasing
    // from an empty list wrote before its storage.
    for (dtpTable::Row& row : visibleTable.fRows)
      if (i < static_cast<int64_t>(row.fColumnCells.size())) row.fColumnCells.erase(row.fColumnCells.begin() + i);
  }
}

// Describes the complete table, filtered parts included, so that a script can also bring back what
// is hidden now.
std::wstring FilteredTable::toXML() const {
  dtpXMLElement root;
  root.setName(L"FilteredTable");
  root.setAttribute(L"tableType", completeTable.fTableType.getID());
  root.setAttribute(L"mountPlugin", completeTable.fMountPlugin);
  root.setBoolAttribute(L"useScriptMountPlugin", completeTable.fMountPluginFlag);

  for (std::size_t c = 0; c < completeTable.fColumns.size(); ++c) {
    dtpXMLElement column;
    column.setName(L"FilteredColumn");
    const Filter& filter = columnFilter[c];
    column.setBoolAttribute(L"isFiltered", filter.isFiltered);
    column.setAttribute(L"columnTypeID", completeTable.fColumns[c].fTypeID);
    // A part number is written only for a visible column that has a measured width: with two
    // widths, visible columns 0 and 1 get one and column 2 does not. Rows follow the same rule
    // with their heights.
    if (!filter.isFiltered && filter.index < static_cast<int64_t>(mountRequest.colWidths.size()))
      column.setLongAttribute(L"partColumnNumber", filter.index);
    root.addChild(column);
  }

  for (std::size_t r = 0; r < completeTable.fRows.size(); ++r) {
    const dtpTable::Row& row = completeTable.fRows[r];
    dtpXMLElement rowElement;
    rowElement.setName(L"FilteredRow");
    const Filter& filter = rowFilter[r];
    rowElement.setBoolAttribute(L"isFiltered", filter.isFiltered);
    rowElement.setAttribute(L"rowTypeID", row.fTypeID);
    if (!filter.isFiltered && filter.index < static_cast<int64_t>(mountRequest.rowHeights.size()))
      rowElement.setLongAttribute(L"partRowNumber", filter.index);
    for (const dtpTable::Cell& cell : row.fCells) {
      dtpXMLElement cellElement;
      cellElement.setName(L"Cell");
      cellElement.setAttribute(L"content", cell.fContent);
      cellElement.setAttribute(L"ruleAbove", cell.fRuleAbove);
      cellElement.setAttribute(L"ruleBelow", cell.fRuleBelow);
      cellElement.setAttribute(L"ruleLeft", cell.fRuleLeft);
      cellElement.setAttribute(L"ruleRight", cell.fRuleRight);
      rowElement.addChild(cellElement);
    }
    root.addChild(rowElement);
  }
  return root.toString(3);
}

void FilteredTable::fromXML(const std::wstring& text) {
  dtpXMLElement root;
  root.parseTree(text);
  // Any value other than "1" leaves the tables, the filters and the reply untouched.
  if (root.getAttributeRef(L"useScriptMountPlugin") != L"1") return;

  completeTable.fMountPluginFlag = true;
  if (reply && root.hasAttribute(L"action")) {
    // Read as the element reads any number: what follows its digits goes,
    // and no number at all reads as 0.
    int32_t action = 0;
    root.getIntAttribute(L"action", action);
    // An action outside 0 to 6 is dropped, so the kError set by copyMountState stays in place.
    if (action >= kRestart && action <= kError) reply->fPaginationReply = action;
  }

  // The filter and cell lists keep their sizes: surplus elements are ignored.
  std::size_t columnIndex = 0;
  // Columns and rows are counted separately, so their elements may be mixed in the XML; only the
  // order within each kind matters.
  std::size_t rowIndex = 0;
  for (const dtpXMLElement& child : root.children) {
    if (child.name == L"FilteredColumn") {
      if (columnIndex < columnFilter.size()) child.getBoolAttribute(L"isFiltered", columnFilter[columnIndex].isFiltered);
      ++columnIndex;
    } else if (child.name == L"FilteredRow") {
      if (rowIndex < rowFilter.size()) child.getBoolAttribute(L"isFiltered", rowFilter[rowIndex].isFiltered);
      if (rowIndex < completeTable.fRows.size()) {
        std::vector<dtpTable::Cell>& cells = completeTable.fRows[rowIndex].fCells;
        // Cells are matched by position, not by element name, and the shorter of the two lists
        // ends the loop.
        for (std::size_t m = 0; m < child.children.size() && m < cells.size(); ++m) {
          const dtpXMLElement& cellElement = child.children[m];
          dtpTable::Cell& cell = cells[m];
          cellElement.getAttribute(L"content", cell.fContent);
          cellElement.getAttribute(L"ruleAbove", cell.fRuleAbove);
          cellElement.getAttribute(L"ruleBelow", cell.fRuleBelow);
          cellElement.getAttribute(L"ruleLeft", cell.fRuleLeft);
          cellElement.getAttribute(L"ruleRight", cell.fRuleRight);
        }
      }
      ++rowIndex;
    }
  }

  // Must follow the loop: the reset copies the edited cells and the plug-in flag into the visible
  // table before the new filters are applied to it.
  rebuild(true);
  if (reply) reply->fTable = visibleTable;
}

}  // namespace dtpTableMount
