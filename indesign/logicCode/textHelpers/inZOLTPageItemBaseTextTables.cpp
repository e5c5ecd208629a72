// Tables inside the text of a story: removing a placed table (or several
// parts of one), replacing it by text, and inserting a new table of the rows
// that fit.

#include <algorithm>

#include "IDataBase.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "IZOLTTableData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemTable.h"
#include "dtpTableRef.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemBaseTextHelper.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTPageItemTextTableCellHelper.h"
#include "inZOLTTablePageItemHelper.h"

namespace {
constexpr const char* kCategory = "inZOLTPageItemBaseTextHelper";
constexpr uint64 kNoStrokeType = 0x5A29;

template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// Where the table lies in its story: its anchor and the span it takes there.
bool tableTextRange(const UIDRef& table, int64_t& anchor, int64_t& span) {
  // A null reference has no database, so no interface is asked of it and it ends in the assert
  // below. The outputs are written only on success.
  InterfacePtr<ITableTextContainer> container;
  if (table.GetDataBase()) container = InterfacePtr<ITableTextContainer>(table);
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  anchor = container->GetTextStart();
  span = container->GetTextSpan();
  return true;
}

// Keeps 0, 2 and 3 and turns any other kind into 1, so an unknown kind such as 7 is stored as 1.
int32 strokeOrderValue(int32 kind) {
  switch (kind) {
    case 0:
    case 2:
    case 3:
      return kind;
    default:
      return 1;
  }
}
}  // namespace

// Returns the position where the table stood, so that the caller can go on inserting there. The
// result is also 0 when there is no table or its range cannot be read, so 0 alone does not prove
// that something was deleted.
int64_t inZOLTPageItemBaseTextHelper::deleteTable() {
  UIDRef table = getTableModelUIDRef();
  if (!table.GetDataBase()) return 0;
  int64_t anchor = 0, span = 0;
  if (!tableTextRange(table, anchor, span)) return 0;
  deleteText(anchor, anchor + span);
  return anchor;
}

void inZOLTPageItemBaseTextHelper::replaceTable(const std::wstring& taggedText) {
  UIDRef table = getTableModelUIDRef();
  if (!table.GetDataBase()) return;
  // The range must be read before the deletion, because it comes from the table itself. The anchor
  // stays valid as the insert position, since deleting from it onwards moves nothing in front of
  // it.
  int64_t anchor = 0, span = 0;
  if (!tableTextRange(table, anchor, span)) return;
  deleteText(anchor, anchor + span);
  insertText(taggedText, anchor, true);
}

// Deletes one range that covers all the given tables and returns its start. Parts of one table
// report the same range, so two parts at 10 to 11 are deleted once instead of twice. Tables at 10
// to 11 and 20 to 21 would give 10 to 21, including the text between them, so the items should
// belong together.
int64_t inZOLTPageItemBaseTextHelper::deleteTables(const std::vector<dtpPageItemTable*>& tables) {
  int64_t start = 0, end = 0;
  bool first = true;
  for (dtpPageItemTable* item : tables) {
    auto* tableHelper = item ? dynamic_cast<inZOLTPageItemTableHelper*>(item->getPageItemTableHelper()) : nullptr;
    UIDRef table = tableHelper ? tableHelper->getModelUIDRef() : UIDRef();
    // Null items, items with another kind of helper and helpers without a model are passed over.
    // If none is left, the range stays 0 to 0.
    if (!table.GetDataBase()) continue;
    int64_t anchor = 0, span = 0;
    // Nothing has been deleted yet, so one unreadable range leaves the whole story as it was.
    if (!tableTextRange(table, anchor, span)) return 0;
    if (first) {
      start = anchor;
      end = anchor + span;
      first = false;
    } else {
      start = std::min(start, anchor);
      end = std::max(end, anchor + span);
    }
  }
  deleteText(start, end);
  return start;
}

dtpPageItemTable* inZOLTPageItemBaseTextHelper::insertTableFragment(dtpPageItemText* textItem, const dtpTable& grid,
                                                                    dtpTableRef& tableRef, int64_t position,
                                                                    int32_t rowCount, bool allRows, int32_t strokeKind) {
  // Passing the reference makes the other overload fill the table through setTableData instead of
  // only setting column widths.
  dtpPageItemTable* item = insertTableFragment(grid, position, rowCount, strokeKind, textItem, &tableRef);
  auto* tableItem = item ? dynamic_cast<inZOLTTablePageItemHelper*>(item->getPageItemHelper()) : nullptr;
  if (tableItem) {
    // The table carries its reference, as the tag does in the story, so that its parts can be found again.
    dtpXMLElement stored(tableRef);
    // Set under the same condition as the empty last row: 5 rows of a grid of 12 store 1, all 12
    // store an empty value.
    stored.setAttribute(L"ER", rowCount < int32_t(grid.fRows.size()) ? L"1" : L"");
    inZOLTPageItemTextTableCellHelper::CellAddress first;
    first.row = 0;
    first.column = 0;
    inZOLTPageItemTextTableCellHelper(tableItem->getModelUIDRef(), first).tagTable(stored);
    // Writing the rows may have tagged the table already.
    item->getPageItemTableHelper()->setXMLElement(stored);
  }
  // allRows has no effect on which rows are inserted; it only decides whether the table's data
  // extension is told of the change.
  if (tableItem && allRows) {
    InterfacePtr<IZOLTTableData> extension(tableItem->getModelUIDRef(), PMIID(IZOLTTableData::kDefaultIID));
    if (extension) extension->tableChanged();
  }
  return item;
}

dtpPageItemTable* inZOLTPageItemBaseTextHelper::insertTableFragment(const dtpTable& grid, int64_t position,
                                                                    int32_t rowCount, int32_t strokeKind,
                                                                    dtpPageItemText* textItem,
                                                                    dtpTableRef* reference) {
  int32 total = int32(grid.fRows.size());
  // A fragment short of the grid gets one more row, kept empty for the grid's last row.
  int32 rows = rowCount < total ? rowCount + 1 : rowCount;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return nullptr;
  }
  InterfacePtr<ITableUtils> tableUtils(queryUtils<ITableUtils>());
  if (!tableUtils) {
    dtpSoftwareAssert(DTP_SRC, "tableUtils");
    return nullptr;
  }
  // A grid with rows gives at least one row even for a rowCount of 0, so 0 arises here when the
  // grid is empty too. The null returns up to this point happen before the story is changed.
  if (rows == 0) {
    dtpSoftwareAssert(DTP_SRC, "endRow");
    return nullptr;
  }
  // A table with content takes the document's default table style.
  UID style = kInvalidUID;
  if (grid.hasContent()) {
    InterfacePtr<ITableStyleUtils> styles(queryUtils<ITableStyleUtils>());
    if (styles) style = styles->GetDefaultTableStyleUID(::GetDataBase(model));
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Inserting table fragment with rows %d.\n", rows);
  double width = grid.fColumns.empty() ? 0.0 : grid.fColumns.front().fWidth.size;
  // The story index is narrower than the position, so a position of 3000000000 is held at
  // 2147483647 instead of wrapping to a negative index.
  TextIndex at = TextIndex(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
  inZOLTLogicUtils::chkSuccess(tableUtils->InsertTable(model, at, rows, int32(grid.fColumns.size()), 0, 0, 0.0, width,
                                                       ClassID(kTextCellContentBoss), style, isRightToLeft()),
                               "Insert table failed %d\n");
  // A failed insert is only reported above and does not stop the method. Asking for the table at
  // the insert position is what shows whether there is one to go on with.
  InterfacePtr<ITableModel> tableModel(tableUtils->QueryTableModel(model, at));
  if (!tableModel) return nullptr;
  UIDRef tableRef = ::GetUIDRef(tableModel);
  InterfacePtr<IZOLTTableData> extension(tableModel, PMIID(IZOLTTableData::kDefaultIID));
  if (extension) extension->tableInserted();
  InterfacePtr<ITableCommands> commands(tableModel, PMIID(ITableCommands::kDefaultIID));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return nullptr;
  }
  // Kind 1 writes no override at all, while an unknown kind does write one, with the value 1.
  if (strokeKind != 1) {
    InterfacePtr<ITableAttrInt> strokeOrder(CreateObject2<ITableAttrInt>(ClassID(kTableAttrStrokeOrderBoss)));
    if (!strokeOrder) {
      dtpSoftwareAssert(DTP_SRC, "strokeOrder");
      return nullptr;
    }
    strokeOrder->Set(strokeOrderValue(strokeKind));
    AttributeBossList attributes;
    ApplyTableAttribute(&attributes, strokeOrder);
    commands->ApplyTableOverrides(attributes);
  }
  // The table starts without borders; cell strokes come from the cells' line styles.
  CellStrokeData none;
  none.sides = CellSides::kAll;
  none.attributes = 3;
  none.weight = 0.0;
  InterfacePtr<ISwatchUtils> swatches(queryUtils<ISwatchUtils>());
  none.color = swatches ? swatches->FindSwatch(tableRef.GetDataBase(), PMString("None")) : kInvalidUID;
  none.tint = 100.0;
  none.overprint = false;
  none.gapColor = kInvalidUID;
  none.gapTint = 100.0;
  none.gapOverprint = false;
  none.strokeType = kNoStrokeType;
  none.reserved = 0;
  // The counts come from the inserted table, not from the grid, so the additional empty row loses
  // its borders too.
  GridArea whole(0, 0, tableModel->GetTotalRows().count, tableModel->GetTotalCols().count);
  // This has to run before the cells are filled below, because clearing the whole area afterwards
  // would overwrite the strokes that the cells bring with them.
  inZOLTLogicUtils::chkSuccess(commands->ApplyCellStrokes(whole, none), "Error setting cell borders to none %d.\n");

  auto* tableHelper = new inZOLTPageItemTableHelper(tableRef);
  auto* item = new dtpPageItemTable(new inZOLTTablePageItemHelper(tableRef), tableHelper);
  // The end is exclusive and uses rows, not rowCount, so the empty last row is covered as well.
  tableHelper->adjustMaxRowSize(0, rows);
  if (reference)
    item->setTableData(textItem, grid, *reference, rowCount);
  else
    item->setColumnWidths(grid);
  // The element is read only after the table has been filled, so that attributes written by that
  // step are kept and just the flag changes. On a table without an XML element, setXMLElement
  // returns without storing anything.
  dtpTableRef stored(tableHelper->getXMLElement(), nullptr);
  stored.setEmptyLastRow(rowCount < total);
  tableHelper->setXMLElement(stored);
  return item;
}
