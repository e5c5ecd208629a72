/*
 * Edits tables that live inside a text story, where each cell owns a stretch of the story's text.
 * An edit first checks its arguments against the current model, then runs as one host command that
 * looks the model up again, records its state for undo and applies the change. Edits that add,
 * drop or merge cells work out a new cell list from the old one and leave it to setCells to bring
 * the story's text in line. The TextTables functions at the end change the document directly,
 * without a command and with the quiet flag set.
 */
#include <algorithm>
#include <functional>
#include <set>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ITextModelCmds.h"
#include "TableInternal.h"
#include "TextXMLInternal.h"

namespace zhost::table {
namespace {
// One command class for every table change; the change runs in Do.
using TableCmd = layout::ChangeCmd;

// The command object is generic: the closure put into fChange is the actual work, and the name
// travels with it. A class that cannot be created, or that is not a TableCmd, gives kFailure
// before anything has changed.
ErrorCode runCommand(uint32 cls, const char* name, const std::function<ErrorCode()>& change) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(cls)));
  auto* c = dynamic_cast<TableCmd*>(cmd.get());
  if (!c) return kFailure;
  c->fChange = change;
  c->fName = name;
  return CmdUtils::ProcessCommand(cmd.get());
}

// Holds plain pointers found for one call. It is filled again from the UIDs whenever a command
// body starts, so don't keep one beyond that.
struct Context {
  IDataBase* db = nullptr;
  UID table;
  TableModelImpl* m = nullptr;
  text::StoryImpl* s = nullptr;
  StoryTablesImpl* t = nullptr;
  int32 index = -1;  // of the table in its story
};

// The table's pieces; an error code when they are not all there.
ErrorCode context(IDataBase* db, UID table, Context* c) {
  if (!db || !layout::isOpen(db)) return kClosedDocumentError;
  c->db = db;
  c->table = table;
  // Each lookup runs only if the one before it succeeded, so any missing piece ends as index -1
  // and one test catches them all.
  c->m = model(db, table);
  c->s = c->m ? text::story(db, c->m->fStory) : nullptr;
  c->t = c->s ? storyTables(db, c->m->fStory) : nullptr;
  c->index = c->t ? c->t->indexOf(table) : -1;
  return c->index < 0 ? kWrongItemError : kSuccess;
}

// Brings the table's cells and their texts to a new cell list. Cells that stay
// keep their texts (their order is kept), cells that go lose theirs, new cells
// (content 0) get an empty text.
void setCells(Context& c, std::vector<CellRec> cells) {
  // A cell counts as staying if its content UID is in the new list; its row, column and span may
  // have changed.
  std::set<UID> staying;
  for (const CellRec& x : cells)
    if (x.content != kInvalidUID) staying.insert(x.content);
  c.m->touch();
  // Runs from the last cell to the first, because spans runs parallel to the old fCells: erasing
  // entry i leaves the entries below it at their indexes. fCells itself stays untouched until the
  // end.
  for (int32 i = c.m->GetCellCount() - 1; i >= 0; --i) {
    UID content = c.m->fCells[size_t(i)].content;
    if (staying.count(content)) continue;
    // Start and length are read while spans still has the cell's entry; after the erase below,
    // entry i would belong to the next cell.
    TextIndex start = c.t->threadStart(c.s, c.index, i);
    int32 n = c.t->tables()[size_t(c.index)].spans[size_t(i)];
    std::vector<int32>& spans = c.t->change()[size_t(c.index)].spans;
    spans.erase(spans.begin() + i);
    c.s->eraseText(start, n, true);
    // The XML element tied to the cell is found through the content UID, so it has to go before
    // that UID is deleted.
    if (auto* mark = xml::mark(c.db, content); mark && mark->elementUID() != kInvalidUID)
      xml::deleteElement(c.db, mark->elementUID());
    c.db->DeleteUID(content);
  }
  // Runs forwards. When cell i is reached, the spans before it already match the new list, so its
  // start comes out right. This holds only if the list is sorted and the staying cells keep their
  // relative order.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].content != kInvalidUID) continue;
    cells[i].content = newCellContent(c.db, c.table);
    TextIndex start = c.t->threadStart(c.s, c.index, int32(i));
    std::vector<int32>& spans = c.t->change()[size_t(c.index)].spans;
    // An empty cell still has a span of 1, its closing character.
    spans.insert(spans.begin() + long(i), 1);
    c.s->insertThreads(start, 1);
  }
  c.m->fCells = std::move(cells);
  // Callers that change the table's size have set fRows and fCols before calling setCells, so the
  // grid is rebuilt from sizes and cells that agree.
  c.m->rebuildGrid();
}

// New cells are appended at the end of the list; this moves them to their place by address, the
// order that setCells needs to pair cells with their text spans.
void sortCells(std::vector<CellRec>& cells) {
  std::stable_sort(cells.begin(), cells.end(),
                   [](const CellRec& a, const CellRec& b) { return GridAddress(a.row, a.col) < GridAddress(b.row, b.col); });
}

// Accepts the list only if each attribute belongs to the target and has a usable kind. An integer
// is accepted for a real attribute and a boolean for the others, stored as 1 or 0. On false, out
// may be partly filled and must not be used.
bool validList(const AttributeBossList& list, AttrTarget target, AttributeBossList* out) {
  // v is a copy, so converting it leaves the caller's list alone.
  for (auto [cls, v] : list) {
    if (attrTarget(cls) != target) return false;
    switch (attrKind(cls)) {
      case AttrKind::kReal:
        if (v.kind == AttributeValue::kInt) v = AttributeValue::Real(v.integer);
        if (v.kind != AttributeValue::kReal) return false;
        break;
      default:
        if (v.kind == AttributeValue::kBool) v = AttributeValue::Int(v.boolean ? 1 : 0);
        if (v.kind != AttributeValue::kInt) return false;
    }
    (*out)[cls] = v;
  }
  return true;
}

// Finds a cell that starts above the boundary and reaches below it. A cell at row 1 spanning 2
// rows crosses boundary 2, but not boundary 3, where it ends.
bool crossesRowBoundary(const TableModelImpl* m, int32 boundary) {
  for (const CellRec& x : m->fCells)
    if (x.row < boundary && x.row + x.rowSpan > boundary) return true;
  return false;
}

class TableCommandsImpl final : public CPMUnknown<ITableCommands> {
 public:
  using CPMUnknown::CPMUnknown;

  ErrorCode InsertRows(int32 row, int32 count, Tables::ERelativePosition position, PMReal height) override {
    return change("Insert Rows", [&](Context& c) -> ErrorCode {
      TableModelImpl* m = c.m;
      // The limit is tested by subtracting from kMaxRows, since adding a huge count to fRows could
      // overflow; the cell total is worked out in 64 bits for the same reason.
      if (row < 0 || row >= m->fRows || count < 1 || count > kMaxRows - m->fRows || height.ToDouble() < 0 ||
          int64(m->GetCellCount()) + int64(count) * m->fCols > kMaxCells ||
          (position != Tables::eBefore && position != Tables::eAfter))
        return kOutOfRangeError;
      return kSuccess;
    }, [=](Context& c) {
      TableModelImpl* m = c.m;
      // The boundary where the new rows go in: after row 2 means at 3, before row 2 means at 2.
      int32 at = position == Tables::eAfter ? row + 1 : row;
      int32 kind = m->rowKind(row);
      // New rows copy the attributes of the reference row and replace only the minimum height.
      AttributeBossList attrs = m->fRowAttrs[size_t(row)];
      attrs[ClassID(kRowAttrMinHeightBoss)] = AttributeValue::Real(height);
      std::vector<CellRec> cells = m->fCells;
      // Marks the slots of the new rows that a spanning cell fills, so that no second cell is made
      // there.
      std::vector<bool> covered(size_t(count) * size_t(m->fCols), false);
      // Cells from the boundary on move down, and a cell lying across it grows. With two rows
      // inserted at 2, a cell at row 1 spanning 2 gets a span of 4 and covers its columns in both
      // new rows.
      for (CellRec& x : cells) {
        if (x.row >= at) {
          x.row += count;
        } else if (x.row + x.rowSpan > at) {
          x.rowSpan += count;
          for (int32 r = 0; r < count; ++r)
            for (int32 k = x.col; k < x.col + x.colSpan; ++k) covered[size_t(r) * size_t(m->fCols) + size_t(k)] = true;
        }
      }
      for (int32 r = 0; r < count; ++r)
        for (int32 k = 0; k < m->fCols; ++k)
          if (!covered[size_t(r) * size_t(m->fCols) + size_t(k)]) {
            CellRec x;
            x.row = at + r;
            x.col = k;
            // fCells and the grid are still the old ones here, so cellAt finds the cell that
            // covers the reference row, even a merged one that starts elsewhere.
            x.overrides = m->fCells[size_t(m->cellAt(GridAddress(row, k)))].overrides;
            cells.push_back(x);
          }
      sortCells(cells);
      std::vector<CellStroke> h, v;
      // Each new boundary takes its strokes from an old one, and those between the new rows repeat
      // boundary at. With 3 rows and 2 inserted at 1, boundaries 0 to 5 come from 0, 1, 1, 1, 2,
      // 3. The old edges and sizes must stay in place until both lists are built.
      for (int32 b = 0; b <= m->fRows + count; ++b)
        for (int32 k = 0; k < m->fCols; ++k) h.push_back(m->edge(true, b <= at ? b : (b >= at + count ? b - count : at), k));
      // Vertical strokes belong to rows, so the new rows copy those of the reference row.
      for (int32 r = 0; r < m->fRows + count; ++r)
        for (int32 k = 0; k <= m->fCols; ++k) v.push_back(m->edge(false, r < at ? r : (r >= at + count ? r - count : row), k));
      m->fHEdges = std::move(h);
      m->fVEdges = std::move(v);
      m->fRowAttrs.insert(m->fRowAttrs.begin() + at, size_t(count), attrs);
      m->fRows += count;
      // The new rows join the section of the reference row: inserting after the last header row
      // makes the header longer, not the body.
      if (kind == TableParcelKind::kHeader) m->fHeader += count;
      if (kind == TableParcelKind::kFooter) m->fFooter += count;
      setCells(c, std::move(cells));
    });
  }

  ErrorCode InsertColumns(int32 col, int32 count, Tables::ERelativePosition position, PMReal width) override {
    return change("Insert Columns", [&](Context& c) -> ErrorCode {
      TableModelImpl* m = c.m;
      // Written as a negated comparison so that a width that is not a number is refused along with
      // zero and negative ones.
      if (col < 0 || col >= m->fCols || count < 1 || count > kMaxCols - m->fCols || !(width.ToDouble() > 0) ||
          int64(m->GetCellCount()) + int64(count) * m->fRows > kMaxCells ||
          (position != Tables::eBefore && position != Tables::eAfter))
        return kOutOfRangeError;
      return kSuccess;
    }, [=](Context& c) {
      TableModelImpl* m = c.m;
      int32 at = position == Tables::eAfter ? col + 1 : col;
      std::vector<CellRec> cells = m->fCells;
      // Indexed by row, then by new column, so the stride is count and not the table's column
      // count.
      std::vector<bool> covered(size_t(m->fRows) * size_t(count), false);
      // The column counterpart of the row insertion: cells from the boundary on move right, and
      // cells lying across it widen and cover the new columns in each row they span.
      for (CellRec& x : cells) {
        if (x.col >= at) {
          x.col += count;
        } else if (x.col + x.colSpan > at) {
          x.colSpan += count;
          for (int32 r = x.row; r < x.row + x.rowSpan; ++r)
            for (int32 k = 0; k < count; ++k) covered[size_t(r) * size_t(count) + size_t(k)] = true;
        }
      }
      for (int32 r = 0; r < m->fRows; ++r)
        for (int32 k = 0; k < count; ++k)
          if (!covered[size_t(r) * size_t(count) + size_t(k)]) {
            CellRec x;
            x.row = r;
            x.col = at + k;
            x.overrides = m->fCells[size_t(m->cellAt(GridAddress(r, col)))].overrides;
            cells.push_back(x);
          }
      sortCells(cells);
      int32 cols = m->fCols + count;
      std::vector<CellStroke> h, v;
      // Here the roles of the two edge lists swap: new columns copy the horizontal strokes of the
      // reference column, while new vertical boundaries repeat the one at the insertion point.
      for (int32 b = 0; b <= m->fRows; ++b)
        for (int32 k = 0; k < cols; ++k) h.push_back(m->edge(true, b, k < at ? k : (k >= at + count ? k - count : col)));
      for (int32 r = 0; r < m->fRows; ++r)
        for (int32 k = 0; k <= cols; ++k) v.push_back(m->edge(false, r, k <= at ? k : (k >= at + count ? k - count : at)));
      m->fHEdges = std::move(h);
      m->fVEdges = std::move(v);
      // The widths of the existing columns are left alone, so the table gets wider by count times
      // width.
      m->fWidths.insert(m->fWidths.begin() + at, size_t(count), width);
      m->fCols = cols;
      setCells(c, std::move(cells));
    });
  }

  ErrorCode DeleteRows(const RowRange& rows) override {
    return change("Delete Rows", [&](Context& c) -> ErrorCode {
      TableModelImpl* m = c.m;
      if (rows.start < 0 || rows.count < 1 || rows.start + rows.count > m->fRows) return kOutOfRangeError;
      // At least one body row must remain. With 3 body rows, deleting 2 of them passes and
      // deleting all 3 is refused, whatever header or footer rows are in the range.
      int32 body = 0;
      for (int32 r = rows.start; r < rows.start + rows.count; ++r) body += m->rowKind(r) == TableParcelKind::kBody;
      if (body >= m->GetBodyRows().count) return kOutOfRangeError;
      return kSuccess;
    }, [=](Context& c) {
      TableModelImpl* m = c.m;
      int32 a = rows.start, n = rows.count;
      auto map = [&](int32 r) { return r < a ? r : r - n; };
      std::vector<CellRec> cells;
      for (const CellRec& x : m->fCells) {
        int32 first = x.row, last = x.row + x.rowSpan;  // [first, last)
        // The rows a cell keeps above and below the deleted range add up to its new span. Deleting
        // rows 2 and 3, a cell at row 1 spanning 4 keeps 1 + 1 rows; a cell at row 3 spanning 2
        // keeps one row and moves up to row 2.
        int32 keptBefore = std::max(0, std::min(last, a) - first);
        int32 keptAfter = std::max(0, last - std::max(first, a + n));
        // A cell wholly inside the range is left out of the list, and setCells then removes its
        // text.
        if (keptBefore + keptAfter == 0) continue;
        CellRec y = x;
        y.row = keptBefore > 0 ? first : map(std::max(first, a + n));
        y.rowSpan = keptBefore + keptAfter;
        cells.push_back(y);
      }
      // Counted before fRows, fHeader and fFooter change, as rowKind has to judge the rows by the
      // old sections.
      int32 header = 0, footer = 0;
      for (int32 r = a; r < a + n; ++r) {
        header += m->rowKind(r) == TableParcelKind::kHeader;
        footer += m->rowKind(r) == TableParcelKind::kFooter;
      }
      std::vector<CellStroke> h, v;
      // Boundaries a + 1 to a + n go, and boundary a stays as the seam. Deleting rows 1 and 2 of 5
      // keeps boundaries 0, 1, 4 and 5, the four that three rows need.
      for (int32 b = 0; b <= m->fRows; ++b)
        if (b <= a || b > a + n)
          for (int32 k = 0; k < m->fCols; ++k) h.push_back(m->edge(true, b, k));
      for (int32 r = 0; r < m->fRows; ++r)
        if (r < a || r >= a + n)
          for (int32 k = 0; k <= m->fCols; ++k) v.push_back(m->edge(false, r, k));
      m->touch();
      m->fHEdges = std::move(h);
      m->fVEdges = std::move(v);
      m->fRowAttrs.erase(m->fRowAttrs.begin() + a, m->fRowAttrs.begin() + a + n);
      m->fRows -= n;
      m->fHeader -= header;
      m->fFooter -= footer;
      setCells(c, std::move(cells));
    });
  }

  ErrorCode DeleteColumns(const ColRange& cols) override {
    return change("Delete Columns", [&](Context& c) -> ErrorCode {
      // The last test keeps at least one column in the table.
      if (cols.start < 0 || cols.count < 1 || cols.start + cols.count > c.m->fCols || cols.count >= c.m->fCols)
        return kOutOfRangeError;
      return kSuccess;
    }, [=](Context& c) {
      TableModelImpl* m = c.m;
      int32 a = cols.start, n = cols.count;
      std::vector<CellRec> cells;
      for (const CellRec& x : m->fCells) {
        int32 first = x.col, last = x.col + x.colSpan;
        int32 keptBefore = std::max(0, std::min(last, a) - first);
        int32 keptAfter = std::max(0, last - std::max(first, a + n));
        if (keptBefore + keptAfter == 0) continue;
        CellRec y = x;
        // A cell that loses its first columns starts right after the cut, shifted left by n.
        // Deleting columns 1 and 2, a cell at column 2 spanning 3 moves to column 1 and spans 2.
        y.col = keptBefore > 0 ? first : std::max(first, a + n) - n;
        y.colSpan = keptBefore + keptAfter;
        cells.push_back(y);
      }
      std::vector<CellStroke> h, v;
      for (int32 b = 0; b <= m->fRows; ++b)
        for (int32 k = 0; k < m->fCols; ++k)
          if (k < a || k >= a + n) h.push_back(m->edge(true, b, k));
      for (int32 r = 0; r < m->fRows; ++r)
        for (int32 k = 0; k <= m->fCols; ++k)
          if (k <= a || k > a + n) v.push_back(m->edge(false, r, k));
      m->touch();
      m->fHEdges = std::move(h);
      m->fVEdges = std::move(v);
      m->fWidths.erase(m->fWidths.begin() + a, m->fWidths.begin() + a + n);
      m->fCols -= n;
      setCells(c, std::move(cells));
    });
  }

  ErrorCode ResizeRows(const RowRange& rows, PMReal height) override {
    AttributeBossList l;
    // The height is stored as the row's minimum height attribute, so resizing takes the same route
    // as any other row override.
    l[ClassID(kRowAttrMinHeightBoss)] = AttributeValue::Real(height);
    if (!(height.ToDouble() >= 0) || height.ToDouble() > 1e6) return kOutOfRangeError;
    return rowOverrides("Resize Rows", rows, l);
  }

  ErrorCode ResizeColumns(const ColRange& cols, PMReal width) override {
    return change("Resize Columns", [&](Context& c) -> ErrorCode {
      if (cols.start < 0 || cols.count < 1 || cols.start + cols.count > c.m->fCols || !(width.ToDouble() > 0) ||
          width.ToDouble() > 1e6)
        return kOutOfRangeError;
      return kSuccess;
    }, [=](Context& c) {
      c.m->touch();
      for (int32 k = cols.start; k < cols.start + cols.count; ++k) c.m->fWidths[size_t(k)] = width;
    });
  }

  ErrorCode ApplyRowOverrides(const RowRange& rows, const AttributeBossList& attributes) override {
    return rowOverrides("Apply Row Attributes", rows, attributes);
  }

  ErrorCode ApplyCellOverrides(const GridArea& area, const AttributeBossList& attributes) override {
    AttributeBossList l;
    if (!validList(attributes, AttrTarget::kCell, &l)) return kWrongItemError;
    return change("Apply Cell Attributes", [&](Context& c) { return inside(c, area) ? kSuccess : kOutOfRangeError; },
                  [=](Context& c) {
                    for (int32 i = 0; i < c.m->GetCellCount(); ++i) {
                      CellRec& x = c.m->fCells[size_t(i)];
                      // Goes by the cell's top-left address: a merged cell that starts outside the
                      // area is skipped even if it reaches into it.
                      if (!area.Contains(GridAddress(x.row, x.col))) continue;
                      // The call passes wholeModel as false, so each cell has to be recorded
                      // before its overrides change, or undo could not restore it.
                      c.m->touchCell(i);
                      // Only the given attributes are replaced; the cell's other overrides remain.
                      for (auto& [cls, v] : l) x.overrides[cls] = v;
                    }
                  }, true, false);
  }

  ErrorCode ApplyTableOverrides(const AttributeBossList& attributes) override {
    AttributeBossList l;
    if (!validList(attributes, AttrTarget::kTable, &l)) return kWrongItemError;
    return change("Apply Table Attributes", [](Context&) { return kSuccess; }, [=](Context& c) {
      c.m->touch();
      for (auto& [cls, v] : l) c.m->fTableAttrs[cls] = v;
    });
  }

  ErrorCode ApplyCellStrokes(const GridArea& area, const CellStrokeData& d) override {
    return change("Apply Cell Strokes", [&](Context& c) {
      if (!inside(c, area)) return kOutOfRangeError;
      if (!(d.weight.ToDouble() >= 0) || d.weight.ToDouble() > 1000) return kOutOfRangeError;
      return kSuccess;
    }, [=](Context& c) {
      TableModelImpl* m = c.m;
      m->touch();
      // An empty field mask means all fields, not none.
      int32 fields = d.attributes == 0 ? 0x1F : d.attributes;
      // Copies only the chosen fields, so an edge keeps, say, its colour when just the weight is
      // set.
      auto set = [&](CellStroke& k) {
        if (fields & CellStrokeFields::kWeight) k.weight = d.weight;
        if (fields & CellStrokeFields::kStrokeType) k.strokeType = d.strokeType;
        if (fields & CellStrokeFields::kColor) {
          k.color = d.color;
          k.tint = d.tint;
        }
        if (fields & CellStrokeFields::kGap) {
          k.gapColor = d.gapColor;
          k.gapTint = d.gapTint;
        }
        if (fields & CellStrokeFields::kOverprint) {
          k.overprint = d.overprint;
          k.gapOverprint = d.gapOverprint;
        }
      };
      for (int32 b = area.topRow; b <= area.bottomRow; ++b) {
        // Despite its name, outer tells whether this boundary was asked for at all. For an area
        // from row 1 to 3, boundary 1 answers to kTop, 2 to kInteriorHorizontal and 3 to kBottom.
        bool outer = b == area.topRow ? (d.sides & CellSides::kTop) : b == area.bottomRow ? (d.sides & CellSides::kBottom)
                                                                                         : (d.sides & CellSides::kInteriorHorizontal);
        if (outer)
          for (int32 k = area.leftCol; k < area.rightCol; ++k) set(m->edge(true, b, k));
      }
      // The same choice for vertical edges; boundaries include rightCol, while the rows below stop
      // short of bottomRow.
      for (int32 k = area.leftCol; k <= area.rightCol; ++k) {
        bool outer = k == area.leftCol ? (d.sides & CellSides::kLeft) : k == area.rightCol ? (d.sides & CellSides::kRight)
                                                                                          : (d.sides & CellSides::kInteriorVertical);
        if (outer)
          for (int32 r = area.topRow; r < area.bottomRow; ++r) set(m->edge(false, r, k));
      }
    });
  }

  ErrorCode ConvertToHeaderRows(const RowRange& rows) override {
    return change("Convert to Header Rows", [&](Context& c) -> ErrorCode {
      TableModelImpl* m = c.m;
      // The count replaces the present header, so 0 turns it off. One body row must be left: with
      // 6 rows and 1 footer row, at most 4 can become header rows.
      if (rows.start != 0 || rows.count < 0 || rows.count >= m->fRows - m->fFooter) return kOutOfRangeError;
      // No cell may reach from the header into the body.
      if (crossesRowBoundary(m, rows.count)) return kWrongItemError;
      return kSuccess;
    }, [=](Context& c) {
      c.m->touch();
      c.m->fHeader = rows.count;
    });
  }

  ErrorCode ConvertToFooterRows(const RowRange& rows) override {
    return change("Convert to Footer Rows", [&](Context& c) -> ErrorCode {
      TableModelImpl* m = c.m;
      // The range must end at the last row and leave a body row after the header: with 6 rows and
      // 2 header rows, the footer can start at row 3 at the earliest. A count of 0 with start at
      // fRows removes it.
      if (rows.count < 0 || rows.start + rows.count != m->fRows || rows.start <= m->fHeader) return kOutOfRangeError;
      if (crossesRowBoundary(m, rows.start)) return kWrongItemError;
      return kSuccess;
    }, [=](Context& c) {
      c.m->touch();
      c.m->fFooter = rows.count;
    });
  }

  ErrorCode MergeCells(const GridArea& area) override {
    return change("Merge Cells", [&](Context& c) { return c.m->CanMerge(area) ? kSuccess : kWrongItemError; },
                  [=](Context& c) {
                    TableModelImpl* m = c.m;
                    int32 anchor = m->cellAt(area.TopLeft());
                    // Texts of the covered cells that are not empty follow the anchor's, one paragraph each.
                    for (int32 i = 0; i < m->GetCellCount(); ++i) {
                      const CellRec& x = m->fCells[size_t(i)];
                      if (i == anchor || !area.Contains(GridAddress(x.row, x.col))) continue;
                      TextIndex from = 0, to = 0;
                      int32 n = 0, an = 0;
                      cellThread(c.db, c.table, i, &from, &n);
                      // A span of 1 is just the closing character, so such a cell has no text to
                      // carry over.
                      if (n <= 1) continue;
                      std::shared_ptr<TextScrap> scrap = c.s->CopyRange(from, n - 1);
                      // Looked up again in each round, because every paste lengthens the anchor's
                      // text and shifts what follows it.
                      cellThread(c.db, c.table, anchor, &to, &an);
                      // The place just before the anchor's closing character: a thread starting at
                      // 100 with span 5 gives 104.
                      TextIndex end = to + an - 1;
                      // The separator goes in only when the anchor already has text, so an empty
                      // anchor gets no blank first paragraph.
                      if (an > 1) {
                        c.s->insert(end, u"\r");
                        ++end;
                      }
                      if (scrap) c.s->paste(end, *scrap);
                    }
                    // The texts were copied, not moved. Leaving the covered cells out of this list
                    // makes setCells delete the originals, so the copying has to be finished
                    // first.
                    std::vector<CellRec> cells;
                    for (int32 i = 0; i < m->GetCellCount(); ++i) {
                      const CellRec& x = m->fCells[size_t(i)];
                      if (i != anchor && area.Contains(GridAddress(x.row, x.col))) continue;
                      cells.push_back(x);
                      if (i == anchor) {
                        cells.back().rowSpan = area.RowSpan();
                        cells.back().colSpan = area.ColSpan();
                      }
                    }
                    setCells(c, std::move(cells));
                  });
  }

  ErrorCode DeleteTable() override {
    return change("Delete Table", [](Context&) { return kSuccess; }, [](Context& c) {
      // The table hangs on one anchor character in the story, so deleting it is a text deletion
      // that starts from that character; the range may then be widened and split into pieces.
      TextIndex at = c.t->tables()[size_t(c.index)].anchor;
      int32 length = 1;
      // Read before anything is erased, because composing below needs it. The final false stops
      // change from reaching for the table's model after it is gone.
      UID storyUID = ::GetUID(c.s);
      widenForTableElements(c.db, storyUID, &at, &length);
      for (auto [from, n] : xml::deletionPieces(c.db, storyUID, at, length)) c.s->erase(from, n);
      text::composeNow(c.db, storyUID);
    }, false);
  }

 private:
  static bool inside(const Context& c, const GridArea& a) {
    // Areas are half open: the whole of a table with 3 rows and 4 columns runs from 0, 0 to 3, 4,
    // so the end values may equal the counts.
    return !a.IsEmpty() && a.topRow >= 0 && a.leftCol >= 0 && a.bottomRow <= c.m->fRows && a.rightCol <= c.m->fCols;
  }

  ErrorCode rowOverrides(const char* name, const RowRange& rows, const AttributeBossList& attributes) {
    AttributeBossList l;
    if (!validList(attributes, AttrTarget::kRow, &l)) return kWrongItemError;
    return change(name, [&](Context& c) {
      return rows.start < 0 || rows.count < 1 || rows.start + rows.count > c.m->fRows ? kOutOfRangeError : kSuccess;
    }, [=](Context& c) {
      for (int32 r = rows.start; r < rows.start + rows.count; ++r) {
        // Records each row before it changes, since this edit does not record the whole model.
        c.m->touchRow(r);
        for (auto& [cls, v] : l) c.m->fRowAttrs[size_t(r)][cls] = v;
      }
    }, true, false);
  }

  // Checks, then runs the change as one host command; the table's paragraph is composed again.
  // A change that touches only parts of the model (wholeModel false) records them itself.
  template <class Check, class Change>
  ErrorCode change(const char* name, Check check, Change work, bool tableStays = true, bool wholeModel = true) {
    IDataBase* db = ::GetDataBase(this);
    Context c;
    // Errors are found before a command exists, so a refused edit starts no command at all.
    if (ErrorCode e = context(db, ::GetUID(this), &c); e != kSuccess) return e;
    if (ErrorCode e = check(c); e != kSuccess) return e;
    UID table = ::GetUID(this);
    return runCommand(kTableCmdBoss, name, [=]() -> ErrorCode {
      // The closure carries only the database and the UID and finds the pieces again, so no
      // pointer from the check is relied on when the command runs.
      Context d;
      if (ErrorCode e = context(db, table, &d); e != kSuccess) return e;
      // The model's state before the change is what undo brings back.
      if (wholeModel) d.m->touch();
      work(d);
      if (tableStays) {
        tableChanged(db, table);
        text::composeNow(db, d.m->fStory);
      }
      return kSuccess;
    });
  }
};

class TableUtilsImpl final : public CPMUnknown<ITableUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode InsertTable(ITextModel* model, TextIndex at, int32 bodyRows, int32 columns, int32 headerRows, int32 footerRows,
                        PMReal rowHeight, PMReal columnWidth, ClassID cellType, UID tableStyle, bool rightToLeft,
                        UIDRef* created) override {
    // Cleared first, so that every failure leaves the caller with an empty reference.
    if (created) *created = UIDRef();
    IDataBase* db = model ? ::GetDataBase(model) : nullptr;
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    text::StoryImpl* s = db ? text::story(db, ::GetUID(model)) : nullptr;
    if (!s) return kWrongItemError;
    // A table goes into the text: a story that takes no text commands takes no table.
    InterfacePtr<ITextModelCmds> textCommands(model, PMIID(ITextModelCmds::kDefaultIID));
    if (!textCommands) return kWrongItemError;
    ErrorCode e = checkInsertTable(s, at, bodyRows, columns, headerRows, footerRows, rowHeight, cellType, tableStyle);
    if (e != kSuccess) return e;
    UID storyUID = ::GetUID(model), made;
    // Without a given width the text column is shared out evenly: 144 points over 4 columns gives
    // 36 each. The check above has ruled out zero columns, so the division is sound.
    PMReal width = columnWidth.ToDouble() > 0 ? columnWidth : PMReal(defaultWidth(db, storyUID, at) / columns);
    e = runCommand(kInsertTableCmdBoss, "Insert Table", [&]() -> ErrorCode {
      made = insertTable(db, storyUID, at, bodyRows, columns, headerRows, footerRows, rowHeight, width, tableStyle,
                         rightToLeft);
      if (made == kInvalidUID) return kWrongItemError;
      text::composeNow(db, storyUID);
      return kSuccess;
    });
    if (e == kSuccess && created) *created = UIDRef(db, made);
    return e;
  }

  ITableModel* QueryTableModel(const ITextModel* model, TextIndex at) const override {
    IDataBase* db = model ? ::GetDataBase(model) : nullptr;
    text::StoryImpl* s = db && layout::isOpen(db) ? text::story(db, ::GetUID(model)) : nullptr;
    StoryTablesImpl* t = s ? storyTables(db, ::GetUID(model)) : nullptr;
    if (!t || at < 0 || at >= s->TotalLength()) return nil;
    ThreadPos p = t->locate(s, at);
    UID table;
    if (p.table >= 0) table = t->tables()[size_t(p.table)].table;
    // An anchor at exactly this index takes precedence over the table whose cell contains the
    // index.
    for (const TableText& x : t->tables())
      if (x.anchor == at) table = x.table;
    if (table == kInvalidUID) return nil;
    return static_cast<ITableModel*>(db->Instantiate(table, PMIID(ITableModel::kDefaultIID)));
  }

  // The width of the text column that shows the index, 36 points when none does.
  static double defaultWidth(IDataBase* db, UID storyUID, TextIndex at) {
    InterfacePtr<ITextModel> model(db, storyUID, PMIID(ITextModel::kDefaultIID));
    InterfacePtr<IFrameList> list(model ? model->QueryFrameList() : nil);
    InterfacePtr<ITextFrameColumn> column(list ? list->QueryFrameContaining(at) : nil);
    // An index that no frame shows, as in overset text, takes the width of the last frame column.
    if (!column && list && list->GetFrameCount() > 0) column.reset(list->QueryNthFrame(list->GetFrameCount() - 1));
    double w = column ? column->GetColumnBounds().Width().ToDouble() : 0;
    return w > 0 ? w : 36;
  }
};
}  // namespace

ErrorCode checkInsertTable(const text::StoryImpl* s, TextIndex at, int32 bodyRows, int32 columns, int32 headerRows,
                             int32 footerRows, PMReal rowHeight, ClassID cellType, UID tableStyle) {
  IDataBase* db = ::GetDataBase(s);
  if (cellType != ClassID(kTextCellContentBoss)) return kWrongItemError;
  if (tableStyle != kInvalidUID && !isTableStyle(db, tableStyle)) return kWrongItemError;
  // The index may be at most the last position of the primary text, so the table goes in before
  // its final character. Row sums and cell products are taken in 64 bits so that large arguments
  // cannot wrap round.
  if (at < 0 || at > primarySpanOf(s) - 1 || bodyRows < 1 || columns < 1 || headerRows < 0 || footerRows < 0 ||
      columns > kMaxCols || int64(bodyRows) + headerRows + footerRows > kMaxRows ||
      (int64(bodyRows) + headerRows + footerRows) * columns > kMaxCells || !(rowHeight.ToDouble() >= 0) ||
      rowHeight.ToDouble() > 1e6)
    return kOutOfRangeError;
  // A table adds its anchor plus one closing character per cell, so 3 rows in total by 4 columns
  // need 13 more positions.
  if (int64(s->TotalLength()) + 1 + (int64(bodyRows) + headerRows + footerRows) * columns > text::kMaxStoryLength)
    return kOutOfRangeError;
  return kSuccess;
}

void registerTableCommands() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  registerHostImplementations({
      {kTableCommandsImpl, "HostTableCommands", &layout::make<TableCommandsImpl>, false},
      {kTableUtilsImpl, "HostTableUtils", &layout::make<TableUtilsImpl>, false},
      {kTableCmdImpl, "HostTableCmd", &layout::make<TableCmd>, false},
  });
  const PMIID cmd(ICommand::kDefaultIID);
  // Both command classes share one implementation, since what a command does comes from its
  // closure and not from its class.
  r.registerClass(ClassEntry{ClassID(kTableCmdBoss), "kTableCmdBoss", {{cmd, ImplementationID(kTableCmdImpl)}}, false}, host);
  r.registerClass(ClassEntry{ClassID(kInsertTableCmdBoss), "kInsertTableCmdBoss", {{cmd, ImplementationID(kTableCmdImpl)}}, false},
                  host);
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "", {{PMIID(ITableUtils::kDefaultIID), ImplementationID(kTableUtilsImpl)}}, true},
                  host);
}
}  // namespace zhost::table

namespace zhost {
namespace {
// Sets the quiet flag for the length of a scope and puts the former value back, so nested uses do
// not end the outer one early.
struct Quiet {
  Quiet() : wasQuiet(state().quiet) { state().quiet = true; }
  ~Quiet() { state().quiet = wasQuiet; }
  bool wasQuiet;
};
}  // namespace

UIDRef TextTables::insertTable(const UIDRef& story, TextIndex at, int32 bodyRows, int32 columns, PMReal rowHeight,
                               PMReal columnWidth, int32 headerRows, int32 footerRows) {
  IDataBase* db = story.GetDataBase();
  text::StoryImpl* s = layout::isOpen(db) ? text::story(db, story.GetUID()) : nullptr;
  // A positive width is required here; there is no fallback to the text column as in the command
  // route.
  if (!s || !(columnWidth.ToDouble() > 0)) return UIDRef();
  if (table::checkInsertTable(s, at, bodyRows, columns, headerRows, footerRows, rowHeight, ClassID(kTextCellContentBoss), kInvalidUID) != kSuccess) return UIDRef();
  Quiet q;
  UID t = table::insertTable(db, story.GetUID(), at, bodyRows, columns, headerRows, footerRows, rowHeight, columnWidth,
                             kInvalidUID, false);
  text::composeNow(db, story.GetUID());
  return UIDRef(db, t);
}
}  // namespace zhost

namespace zhost {
UID TextTables::addTableStyle(const UIDRef& workspace, const std::string& name, const AttributeBossList& attributes) {
  IDataBase* db = workspace.GetDataBase();
  if (!layout::isOpen(db)) return kInvalidUID;
  Quiet q;
  return table::addTableStyleTo(db, workspace.GetUID(), layout::text(name.c_str()), attributes);
}

std::string TextTables::cellText(const UIDRef& table, const GridAddress& cell) {
  IDataBase* db = table.GetDataBase();
  table::TableModelImpl* m = table::model(db, table.GetUID());
  text::StoryImpl* s = m ? text::story(db, m->fStory) : nullptr;
  TextIndex start = 0;
  int32 span = 0;
  // An empty string stands for a cell that was not found as well as for an empty one.
  if (!s || !table::cellThread(db, table.GetUID(), m->cellAt(cell), &start, &span)) return "";
  // The span includes the cell's closing character, which is left off.
  return utf16ToUTF8(s->text().substr(size_t(start), size_t(span - 1)));
}

bool TextTables::setCellText(const UIDRef& table, const GridAddress& cell, const std::string& utf8) {
  IDataBase* db = table.GetDataBase();
  table::TableModelImpl* m = table::model(db, table.GetUID());
  text::StoryImpl* s = m ? text::story(db, m->fStory) : nullptr;
  TextIndex start = 0;
  int32 span = 0;
  if (!s || !table::cellThread(db, table.GetUID(), m->cellAt(cell), &start, &span)) return false;
  std::u16string units = utf8ToUTF16(utf8);
  // Tested before anything is erased, so a refusal leaves the cell's old text in place.
  if (int64(s->TotalLength()) + int64(units.size()) > text::kMaxStoryLength) return false;
  Quiet q;
  UID storyUID = m->fStory;
  // Erases all but the closing character, so the cell keeps its thread and the new text goes in
  // before that character.
  s->erase(start, span - 1);
  s->insert(start, units);
  text::composeNow(db, storyUID);
  return true;
}
}  // namespace zhost
