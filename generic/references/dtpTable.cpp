/*
 * Copies tables, turns them into their stored text and back, and carries new cell values into an
 * existing grid. Rows own their cells, but fColumnCells holds raw pointers into those cells, so
 * both copy operations go through assign and rebuildColumnCells to re-point them. toXML writes
 * structure and content through writeRow and writeCell; fromXML reads sizes, attributes and
 * structure through readRow and readCell, but neither content nor origins. updateCellValues can
 * then fill such a table from another one with the same layout.
 */
#include "dtpTable.h"

#include <cstdint>
#include <map>
#include <utility>

#include "dtpAssetDetail.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

namespace {
const char* const kCategory = "dtpTable";

bool hasAssets(const dtpCellOrigin& origin) { return !origin.assets.empty(); }

// Whether the cell's first origin stands for assets rather than text: the
// content written for it, and what updateCellValues takes over.
bool firstOriginCarriesAssets(const dtpTable::Cell& cell) {
  // Without origins the content decides; a cell fresh from readCell is in this state.
  if (cell.fOrigins.empty()) return false;
  const dtpCellOrigin& first = cell.fOrigins.front();
  if (!cell.fTyped) return hasAssets(first);
  // In a typed cell an asset kind counts even when its asset list is empty, while a value kind
  // needs at least one asset.
  return first.isAssetKind() || (first.isValueKind() && hasAssets(first));
}

// The texts are joined without a separator; an origin without assets gives an empty string.
std::wstring assetTexts(const dtpCellOrigin& origin) {
  std::wstring text;
  for (const dtpAssetDetail& asset : origin.assets) text += asset.toString();
  return text;
}

// Asset origins are written as their assets' one-line texts, everything else
// as the cell's content.
std::wstring cellContentText(const dtpTable::Cell& cell) {
  if (cell.fOrigins.empty()) return cell.fContent;
  const dtpCellOrigin& first = cell.fOrigins.front();
  // There is no fallback to fContent here: a typed asset origin without assets writes an empty
  // cell.
  if (cell.fTyped && first.isAssetKind()) return assetTexts(first);
  // A typed origin of neither kind keeps the cell's content even if it carries assets. Value kinds
  // and untyped cells go on to the test for assets.
  if (cell.fTyped && !first.isValueKind()) return cell.fContent;
  return hasAssets(first) ? assetTexts(first) : cell.fContent;
}

// Nothing is written between the tags and the content, since a tab or line break there would
// become part of the cell's text. Origins are not stored as such; at most their assets' texts
// appear.
void writeCell(std::wstring& out, const dtpTable::Cell& cell) {
  dtpXMLElement td;
  td.setName(L"td");
  td.setIntAttribute(L"rowspan", cell.fRowSpan);
  td.setIntAttribute(L"colspan", cell.fColSpan);
  td.setAttribute(L"TS", cell.fTextStyle);
  td.setAttribute(L"BG", cell.fBackgroundColor);
  td.setAttribute(L"RA", cell.fRuleAbove);
  td.setAttribute(L"RB", cell.fRuleBelow);
  td.setAttribute(L"RL", cell.fRuleLeft);
  td.setAttribute(L"RR", cell.fRuleRight);
  td.setIntAttribute(L"VJ", cell.fVJust);
  td.setAttribute(L"PF", cell.fProcessingFlags);
  td.setIntAttribute(L"RO", cell.fRotation);
  td.setIntAttribute(L"IS", cell.fImageScale);
  td.setIntAttribute(L"SD", cell.fStoryDirection);
  out += td.toString(1);
  // Stored texts carry the content as it is, without entities.
  out += cellContentText(cell);
  out += td.toString(2);
  out += L'\n';
}

// toXML has already written the tab before the row's opening tag. Cells are indented by two tabs
// and the closing tag by one, so a row with two single-line cells takes four lines.
void writeRow(std::wstring& out, const dtpTable::Row& row) {
  dtpXMLElement tr;
  tr.setName(L"tr");
  tr.setDoubleAttribute(L"H", row.fHeight.size);
  tr.setIntAttribute(L"HU", row.fHeight.unit);
  tr.setBoolAttribute(L"HG", row.fHeight.noGrow);
  tr.setBoolAttribute(L"KN", row.fKeepWithNext);
  tr.setIntAttribute(L"HD", row.fRowType);
  out += tr.toString(1);
  out += L'\n';
  for (const dtpTable::Cell& cell : row.fCells) {
    out += L"\t\t";
    writeCell(out, cell);
  }
  out += L'\t';
  out += tr.toString(2);
  out += L'\n';
}

// Takes the attributes only, so fContent and fOrigins stay empty. The attribute names have to
// match those in writeCell, or a value is lost between writing and reading.
dtpTable::Cell readCell(const dtpXMLElement& td) {
  dtpTable::Cell cell;
  td.getIntAttribute(L"rowspan", cell.fRowSpan);
  td.getIntAttribute(L"colspan", cell.fColSpan);
  td.getIntAttribute(L"VJ", cell.fVJust);
  td.getIntAttribute(L"RO", cell.fRotation);
  td.getIntAttribute(L"IS", cell.fImageScale);
  td.getIntAttribute(L"SD", cell.fStoryDirection);
  td.getAttribute(L"TS", cell.fTextStyle);
  td.getAttribute(L"BG", cell.fBackgroundColor);
  td.getAttribute(L"RA", cell.fRuleAbove);
  td.getAttribute(L"RB", cell.fRuleBelow);
  td.getAttribute(L"RL", cell.fRuleLeft);
  td.getAttribute(L"RR", cell.fRuleRight);
  td.getAttribute(L"PF", cell.fProcessingFlags);
  cell.fTyped = true;
  return cell;
}

// fColumnCells stays empty here; mergeEmpties fills it later. Children other than cells are
// skipped.
dtpTable::Row readRow(const dtpXMLElement& tr) {
  dtpTable::Row row;
  tr.getDoubleAttribute(L"H", row.fHeight.size);
  tr.getIntAttribute(L"HU", row.fHeight.unit);
  int32_t noGrow = 0;
  row.fHeight.noGrow = tr.getIntAttribute(L"HG", noGrow) != 0;
  tr.getBoolAttribute(L"KN", row.fKeepWithNext);
  tr.getIntAttribute(L"HD", row.fRowType);
  for (const dtpXMLElement& child : tr.children)
    if (child.name == L"td") row.fCells.push_back(readCell(child));
  return row;
}
}  // namespace

// For a typed cell the kind alone decides, so an asset origin with an empty asset list still
// counts.
bool dtpTable::Cell::hasAssetOrigin() const {
  for (const dtpCellOrigin& origin : fOrigins)
    if (fTyped ? origin.isAssetKind() : hasAssets(origin)) return true;
  return false;
}

// True wherever hasAssetOrigin is true, and also for a typed value origin that carries assets. For
// untyped cells both methods give the same answer.
bool dtpTable::Cell::hasValueOrigin() const {
  for (const dtpCellOrigin& origin : fOrigins) {
    if (!fTyped) {
      if (hasAssets(origin)) return true;
    } else if (origin.isAssetKind() || (origin.isValueKind() && hasAssets(origin))) {
      return true;
    }
  }
  return false;
}

dtpTable::dtpTable() = default;

// The members start from their defaults, so fRules is empty in the new table; assign does not copy
// it.
dtpTable::dtpTable(const dtpTable& other) { assign(other, true); }

// Moving keeps the row and cell storage, so the column-cell pointers stay valid.
dtpTable::dtpTable(dtpTable&& other) noexcept = default;

dtpTable& dtpTable::operator=(const dtpTable& other) {
  if (this != &other) assign(other, true);
  return *this;
}

// As a copy: the outer rule width starts at 0 and this table's cached rules
// stay, to be computed again for the new grid. The rows' cell storage moves
// along, so the column-cell pointers stay valid.
dtpTable& dtpTable::operator=(dtpTable&& other) noexcept {
  if (this == &other) return *this;
  fOuterRuleWidth = 0;
  fTableType = std::move(other.fTableType);
  fHeight = other.fHeight;
  fWidth = other.fWidth;
  fColumns = std::move(other.fColumns);
  fRows = std::move(other.fRows);
  fMountPlugin = std::move(other.fMountPlugin);
  fMountPluginData = std::move(other.fMountPluginData);
  fMountPluginFlag = other.fMountPluginFlag;
  fStrokeDrawingOrder = other.fStrokeDrawingOrder;
  fIncludeRulesInWidth = other.fIncludeRulesInWidth;
  fRulesStale = true;
  return *this;
}

dtpTable::~dtpTable() = default;

void dtpTable::assign(const dtpTable& other, bool remapFromOther) {
  fOuterRuleWidth = 0;
  // Assigning a table to itself skips the copying, and only the outer rule width and the
  // column-cell pointers are worked on.
  if (this != &other) {
    fTableType = other.fTableType;
    fHeight = other.fHeight;
    fWidth = other.fWidth;
    fColumns = other.fColumns;
    fRows = other.fRows;
    fMountPlugin = other.fMountPlugin;
    fMountPluginData = other.fMountPluginData;
    fMountPluginFlag = other.fMountPluginFlag;
    fStrokeDrawingOrder = other.fStrokeDrawingOrder;
    fIncludeRulesInWidth = other.fIncludeRulesInWidth;
    fRulesStale = true;
  }
  // Has to follow the copying of the rows: until then fColumnCells does not hold the source's
  // addresses that are looked up here.
  rebuildColumnCells(remapFromOther ? other : *this);
}

// Translates each pointer through its position: an entry pointing at cell 1 of row 0 in the source
// becomes the address of cell 1 of row 0 in this table. Entries that are null, or point at no cell
// of the source, become null.
void dtpTable::rebuildColumnCells(const dtpTable& source) {
  // Asked once, because the trace lines below sit in loops over every cell and grid entry.
  const bool trace = dtpLog::getInstance().isEnabled(kLogFinest, kCategory);
  // Narrowed to fit the %x of the trace lines; the lookup itself uses the full pointers.
  auto address = [](const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); };

  // Position of each source cell as row index and index within fCells, which is not its grid
  // column once spans are involved.
  std::map<const Cell*, std::pair<std::size_t, std::size_t>> srcCellToRC;
  for (std::size_t r = 0; r < source.fRows.size(); ++r) {
    const std::vector<Cell>& cells = source.fRows[r].fCells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      srcCellToRC[&cells[c]] = {r, c};
      if (trace)
        dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "srcCellToRC size %d, added %x",
                              static_cast<int>(srcCellToRC.size()), address(&cells[c]));
    }
  }

  // This table's rows are copies of the source's: the same rows, cells and lists.
  const std::size_t columnCount = source.fColumns.size();
  for (std::size_t i = 0; i < source.fRows.size(); ++i) {
    std::vector<Cell*>& pointers = fRows[i].fColumnCells;
    // A row without column-cell pointers has not been normalised and stays that way in the copy.
    if (pointers.empty() || columnCount == 0) continue;
    // With this table as source both lists are one: entry j is read before it is written.
    const std::vector<Cell*>& sourcePointers = source.fRows[i].fColumnCells;
    for (std::size_t j = 0; j < pointers.size() && j < columnCount; ++j) {
      const Cell* sourceCell = sourcePointers[j];
      auto found = srcCellToRC.find(sourceCell);
      const bool isFound = found != srcCellToRC.end();
      pointers[j] = isFound ? &fRows[found->second.first].fCells[found->second.second] : nullptr;
      if (trace)
        dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Checking %d/%d %x, result %d", static_cast<int>(i),
                              static_cast<int>(j), address(sourceCell), isFound ? 1 : 0);
    }
  }
}

// The source table stays unchanged. Negative limits count as 0: a table of 5 rows and 3 columns
// cut with rows 2 and columns -1 keeps 2 rows and no column, and toXML then returns an empty text.
dtpTable dtpTable::truncatedCopy(const dtpTable& table, int rows, int columns) {
  dtpTable copy(table);
  const std::size_t maxRows = rows < 0 ? 0 : static_cast<std::size_t>(rows);
  const std::size_t maxColumns = columns < 0 ? 0 : static_cast<std::size_t>(columns);
  // Only the trailing rows go, so the remaining cells keep their storage.
  if (copy.fRows.size() > maxRows) copy.fRows.resize(maxRows);
  if (copy.fColumns.size() > maxColumns) copy.fColumns.resize(maxColumns);
  return copy;
}

// n counts from 0: getRow(4) on a table of two rows appends three. Growing can move the Row
// objects, so references from earlier calls may no longer be used afterwards; the cells themselves
// keep their storage.
dtpTable::Row& dtpTable::getRow(int n) {
  if (static_cast<std::size_t>(n) >= fRows.size()) fRows.resize(static_cast<std::size_t>(n) + 1);
  return fRows[static_cast<std::size_t>(n)];
}

// An exact, case-sensitive search in the raw plug-in data: other spacing or single quotes around
// the value count as not enabled.
bool dtpTable::isWidthRepeatEnabled() const {
  return fMountPluginData.find(L"widthRepeatEnabled=\"true\"") != std::wstring::npos;
}

// Type, plug-in data, plug-in flag and merged counts are not written, so a table read back has
// their defaults.
std::wstring dtpTable::toXML() const {
  std::wstring out;
  if (!hasContent()) return out;

  dtpXMLElement table;
  table.setName(L"table");
  table.setDoubleAttribute(L"H", fHeight.size);
  table.setIntAttribute(L"HU", fHeight.unit);
  table.setDoubleAttribute(L"W", fWidth.size);
  table.setIntAttribute(L"WU", fWidth.unit);
  table.setAttribute(L"UP", fMountPlugin);
  table.setIntAttribute(L"SO", fStrokeDrawingOrder);
  table.setBoolAttribute(L"RW", fIncludeRulesInWidth);
  out += table.toString(1);
  out += L'\n';

  for (const Column& column : fColumns) {
    dtpXMLElement col;
    col.setName(L"col");
    col.setDoubleAttribute(L"W", column.fWidth.size);
    col.setIntAttribute(L"WU", column.fWidth.unit);
    out += L'\t';
    out += col.toString(0);
    out += L'\n';
  }
  for (const Row& row : fRows) {
    out += L'\t';
    writeRow(out, row);
  }
  out += table.toString(2);
  out += L'\n';
  return out;
}

// Columns and rows are appended, not replaced, which is why the table has to be new: a second call
// would add a second grid behind the first.
void dtpTable::fromXML(const std::wstring& text) {
  dtpXMLElement root;
  root.parseTree(text);
  if (root.name != L"table") return;

  root.getDoubleAttribute(L"H", fHeight.size);
  root.getDoubleAttribute(L"W", fWidth.size);
  root.getIntAttribute(L"HU", fHeight.unit);
  root.getIntAttribute(L"WU", fWidth.unit);
  root.getIntAttribute(L"SO", fStrokeDrawingOrder);
  root.getAttribute(L"UP", fMountPlugin);
  root.getBoolAttribute(L"RW", fIncludeRulesInWidth);

  // With the children col, col, tr, col, tr the third column is ignored, leaving two columns and
  // two rows.
  bool rowSeen = false;
  for (const dtpXMLElement& child : root.children) {
    if (child.name == L"col") {
      // Columns follow the table's opening tag; later ones are not the grid's.
      if (rowSeen) continue;
      Column column;
      child.getDoubleAttribute(L"W", column.fWidth.size);
      child.getIntAttribute(L"WU", column.fWidth.unit);
      fColumns.push_back(std::move(column));
    } else if (child.name == L"tr") {
      rowSeen = true;
      fRows.push_back(readRow(child));
    }
  }
}

// Pairs cells by row and by index within fCells, not by grid column, so both tables need the same
// cell layout. Rows and cells without a counterpart keep their values.
void dtpTable::updateCellValues(const dtpTable& other) {
  for (std::size_t r = 0; r < fRows.size() && r < other.fRows.size(); ++r) {
    std::vector<Cell>& cells = fRows[r].fCells;
    // A copy, so the values read stay as they were while this table's cells are written, even when
    // other is this table.
    const std::vector<Cell> otherCells = other.fRows[r].fCells;
    for (std::size_t c = 0; c < cells.size() && c < otherCells.size(); ++c) {
      Cell& cell = cells[c];
      const Cell& otherCell = otherCells[c];
      // This table's cell decides which value is taken, not the other one.
      if (firstOriginCarriesAssets(cell)) {
        const dtpCellOrigin& source = otherCell.fOrigins.front();
        // Built completely before it replaces the front entry. Further origins of the cell stay as
        // they are, and its fContent is not touched.
        dtpCellOrigin origin(source.object, source.attribute, source.start, source.end, source.kind, std::wstring(),
                             std::wstring());
        origin.assets = source.assets;
        cell.fOrigins.front() = std::move(origin);
      } else {
        cell.fContent = otherCell.fContent;
      }
    }
  }
}
