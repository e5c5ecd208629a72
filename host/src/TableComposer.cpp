/*
 * Answers queries about composed tables from the records that composition left behind, and
 * computes no layout of its own beyond grouping rows into parcels. Interfaces on a table frame go
 * through partOf, which turns the frame's stored table UID and its position in the model's fFrames
 * into a part; table interfaces look the table up by their own UID, and cell interfaces go through
 * cellOf. Nothing found is cached in these objects, so each call sees the current composition and
 * falls back to an empty value when there is none. Frames are created by newTableFrame, and
 * registerTableComposer must have run before their class can be instantiated.
 */
#include <algorithm>
#include <cmath>

#include "ComposerInternal.h"
#include "HostRegistry.h"
#include "IGeometry.h"
#include "IOwnedItem.h"

namespace zhost::table {
// Goes from the table to its story through the model, then searches that story's composed tables.
// The result points into the vector composedTables returned, so use it at once and don't keep it
// across anything that may recompose the story.
const ComposedTable* composedTable(IDataBase* db, UID table) {
  TableModelImpl* m = model(db, table);
  const std::vector<ComposedTable>* all = m ? composedTables(db, m->fStory) : nullptr;
  if (!all) return nullptr;
  for (const ComposedTable& t : *all)
    if (t.table == table) return &t;
  return nullptr;
}

// Finds the text column in which the cell text at a story position begins to show. Only the cell's
// first part counts, even when the cell continues into later ones.
UID cellColumnAt(IDataBase* db, UID story, TextIndex at) {
  const std::vector<ComposedTable>* all = composedTables(db, story);
  if (!all) return kInvalidUID;
  for (const ComposedTable& t : *all)
    for (const CellComp& cc : t.cells) {
      // The range is half open: a cell with start 10 and span 5 owns positions 10 to 14, and 15 is
      // left for another cell.
      if (at < cc.start || at >= cc.start + cc.span) continue;
      // A cell with no parts is not shown anywhere, so it has no column. The size check keeps a
      // part number that does not fit this table from indexing past its parts.
      if (cc.parts.empty() || size_t(cc.parts.front()) >= t.parts.size()) return kInvalidUID;
      return t.parts[size_t(cc.parts.front())].columnUID;
    }
  return kInvalidUID;
}

namespace {
// Used both to look the data up on a frame and to bind it in registerTableComposer; the two must
// agree or every frame loses its table.
constexpr uint32 IID_ITABLEFRAMEDATA = 0x7F5A6;

// The table a table frame belongs to (persistent).
class TableFrameData final : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  // One call serves both directions, reading or writing according to the stream. The table is
  // transferred as an object reference, not as a plain number.
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fTable); }
  void set(UID table) {
    // Must come before the assignment, so the database knows of the change while the old value is
    // still in place.
    PreDirty();
    fTable = table;
  }
  UID table() const { return fTable; }

 private:
  UID fTable;
};

// A table frame's composed part, or null.
struct PartOf {
  // Can be set while part is null: the table is composed but this frame has no part in it. Callers
  // that need the part must test part, not table.
  const ComposedTable* table = nullptr;
  const TablePart* part = nullptr;
  // Position in both the model's fFrames and the table's parts; stays -1 unless part is set.
  int32 index = -1;
};

// The link between a frame and its part is purely positional: the frame at fFrames[i] shows
// parts[i]. Whoever reorders one list must reorder the other, or frames will report another part's
// bounds and rows.
PartOf partOf(const IPMUnknown* frame) {
  PartOf r;
  IDataBase* db = ::GetDataBase(frame);
  if (!db || !layout::isOpen(db)) return r;
  auto* data = layout::impl<TableFrameData>(db, ::GetUID(frame), IID_ITABLEFRAMEDATA);
  if (!data) return r;
  r.table = composedTable(db, data->table());
  TableModelImpl* m = model(db, data->table());
  if (!r.table || !m) return r;
  auto it = std::find(m->fFrames.begin(), m->fFrames.end(), ::GetUID(frame));
  // The frame list may be longer than the part list. With four frames and three parts, the fourth
  // frame gets the table but no part, and so reports itself as not valid.
  if (it == m->fFrames.end() || size_t(it - m->fFrames.begin()) >= r.table->parts.size()) return r;
  r.index = int32(it - m->fFrames.begin());
  r.part = &r.table->parts[size_t(r.index)];
  return r;
}

UID tableOfFrame(const IPMUnknown* frame) {
  auto* data = layout::impl<TableFrameData>(::GetDataBase(frame), ::GetUID(frame), IID_ITABLEFRAMEDATA);
  return data ? data->table() : kInvalidUID;
}

bool showsRow(const TablePart& p, int32 row) { return p.header.Contains(row) || p.body.Contains(row) || p.footer.Contains(row); }

// The index of the part among the cell's parts, -1 when the part does not show it.
int32 cellPart(const CellComp& cc, int32 part) {
  auto it = std::find(cc.parts.begin(), cc.parts.end(), part);
  return it == cc.parts.end() ? -1 : int32(it - cc.parts.begin());
}

// Tests the whole area of each cell, so an address inside a merged cell finds that cell and not
// just its top left address.
int32 cellIndexAt(const ComposedTable& t, const GridAddress& at) {
  for (size_t i = 0; i < t.cells.size(); ++i)
    if (t.cells[i].area.Contains(at)) return int32(i);
  return -1;
}

class TableFrameImpl final : public CPMUnknown<ITableFrame> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetModelRef() const override {
    UID t = tableOfFrame(this);
    return t == kInvalidUID ? UIDRef() : UIDRef(::GetDataBase(this), t);
  }
  // Instantiate hands back a counted reference that the caller has to release. The model is
  // checked first, so a UID without a table model gives nil.
  ITableModel* QueryModel() const override {
    UIDRef r = GetModelRef();
    return r.GetDataBase() && model(r.GetDataBase(), r.GetUID())
               ? static_cast<ITableModel*>(r.GetDataBase()->Instantiate(r.GetUID(), PMIID(ITableModel::kDefaultIID)))
               : nil;
  }
  bool IsValid() const override { return partOf(this).part != nullptr; }
  bool IsComposed() const override { return IsValid(); }
  int32 GetFrameIndex() const override { return partOf(this).index; }
  PMRect GetBounds() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->bounds : PMRect();
  }
  PMMatrix GetInnerToPasteboardMatrix() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->toPasteboard : PMMatrix();
  }
  RowRange GetHeaderRows() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->header : RowRange();
  }
  RowRange GetBodyRows() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->body : RowRange();
  }
  RowRange GetFooterRows() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->footer : RowRange();
  }
  int32 GetRowCount() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->header.count + p.part->body.count + p.part->footer.count : 0;
  }
  bool ContainsRow(int32 row) const override {
    PartOf p = partOf(this);
    return p.part && showsRow(*p.part, row);
  }
  bool ContainsColumn(int32 col) const override {
    PartOf p = partOf(this);
    // Parts divide a table by rows only, so each part is taken to show every column of the table.
    return p.part && col >= 0 && col < p.table->cols;
  }
  bool ContainsArea(const GridArea& a) const override {
    PartOf p = partOf(this);
    // The right and bottom edges of an area are exclusive, which is why rightCol may equal the
    // column count.
    if (!p.part || a.IsEmpty() || a.leftCol < 0 || a.rightCol > p.table->cols) return false;
    // Rows are tested one by one because a part's rows can have gaps. With header row 0 and body
    // rows 5 to 9, an area over rows 0 to 5 fails at row 1 although both its ends are shown.
    for (int32 r = a.topRow; r < a.bottomRow; ++r)
      if (!showsRow(*p.part, r)) return false;
    return true;
  }
  PMRect GetCellBounds(const GridAddress& at) const override {
    PartOf p = partOf(this);
    int32 i = p.part ? cellIndexAt(*p.table, at) : -1;
    if (i < 0) return PMRect();
    const CellComp& cc = p.table->cells[size_t(i)];
    int32 k = cellPart(cc, p.index);
    // The cell may exist but lie wholly in other parts; then the rectangle is empty rather than
    // the one from another frame.
    return k < 0 ? PMRect() : cc.bounds[size_t(k)];
  }
  // Takes a point in the frame's inner space, the same space as the bounds, and returns the top
  // left address of the cell hit, also for a merged cell. A miss gives a default address.
  GridAddress HitTest(const PMPoint& inner) const override {
    PartOf p = partOf(this);
    if (!p.part) return GridAddress();
    double x = double(inner.X()), y = double(inner.Y());
    for (const CellComp& cc : p.table->cells) {
      int32 k = cellPart(cc, p.index);
      if (k < 0) continue;
      const PMRect& b = cc.bounds[size_t(k)];
      // Left and top edges belong to the cell, right and bottom edges do not, so a point on a
      // shared edge hits only the cell to the right or below.
      if (x >= double(b.Left()) && x < double(b.Right()) && y >= double(b.Top()) && y < double(b.Bottom()))
        return cc.area.TopLeft();
    }
    return GridAddress();
  }
  UIDRef GetTextFrameColumnRef() const override {
    PartOf p = partOf(this);
    return p.part ? UIDRef(::GetDataBase(this), p.part->columnUID) : UIDRef();
  }
};

class TableFrameOwnedImpl final : public CPMUnknown<IOwnedItem> {
 public:
  using CPMUnknown::CPMUnknown;
  TextIndex GetTextIndex() const override {
    PartOf p = partOf(this);
    // Tests table and not part, so a frame left without a part still reports the table's anchor.
    // GetOwnerRef needs the part, since the column comes from it.
    return p.table ? p.table->anchor : -1;
  }
  // The frame hangs on a single anchor character, hence a span of 1 whenever there is an anchor.
  int32 GetTextSpan() const override { return GetTextIndex() < 0 ? 0 : 1; }
  UIDRef GetStoryRef() const override {
    // Needs only the model, so the story is known even when the table has not been composed.
    TableModelImpl* m = model(::GetDataBase(this), tableOfFrame(this));
    return m ? UIDRef(::GetDataBase(this), m->fStory) : UIDRef();
  }
  UIDRef GetOwnerRef() const override {
    PartOf p = partOf(this);
    return p.part ? UIDRef(::GetDataBase(this), p.part->columnUID) : UIDRef();
  }
};

class TableLayoutImpl final : public CPMUnknown<ITableLayout> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetFrameCount() const override {
    const ComposedTable* t = self();
    return t ? int32(t->parts.size()) : 0;
  }
  UID GetNthFrameUID(int32 index) const override {
    const ComposedTable* t = self();
    return t && index >= 0 && index < int32(t->parts.size()) ? t->parts[size_t(index)].frame : kInvalidUID;
  }
  ITableFrame* QueryNthFrame(int32 index) const override {
    UID f = GetNthFrameUID(index);
    return f == kInvalidUID ? nil : static_cast<ITableFrame*>(::GetDataBase(this)->Instantiate(f, PMIID(ITableFrame::kDefaultIID)));
  }
  int32 GetParcelCount() const override { return int32(parcels().size()); }
  TableParcel GetNthParcel(int32 index) const override {
    std::vector<Parcel> all = parcels();
    return index >= 0 && index < int32(all.size()) ? all[size_t(index)].parcel : TableParcel();
  }
  PMMatrix GetParcelToPasteboardMatrix(int32 index) const override {
    std::vector<Parcel> all = parcels();
    const ComposedTable* t = self();
    if (!t || index < 0 || index >= int32(all.size())) return PMMatrix();
    // Parcel bounds are in the inner space of the part that holds them, so every parcel of one
    // part shares that part's matrix.
    return t->parts[size_t(all[size_t(index)].part)].toPasteboard;
  }
  // Looks for frame and row together, because the row number alone does not say which frame is
  // meant when more than one shows it. Returns -1 if that frame does not show the row.
  int32 FindParcel(UID frame, int32 row) const override {
    std::vector<Parcel> all = parcels();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].parcel.frame == frame && all[i].parcel.rows.Contains(row)) return int32(i);
    return -1;
  }
  int32 GetFirstOversetRow() const override {
    const ComposedTable* t = self();
    // Without a composition this also gives -1, so the value alone does not tell that case from
    // whatever firstOverset holds for a composed table.
    return t ? t->firstOverset : -1;
  }

 private:
  struct Parcel {
    TableParcel parcel;
    // Index into the table's parts, kept so that the matrix can be found from a parcel index.
    int32 part = 0;
  };
  const ComposedTable* self() const { return composedTable(::GetDataBase(this), ::GetUID(this)); }
  // Rebuilds the list on each call, part by part and in row order within a part; parcel indexes
  // are positions in this list and change meaning when the composition does.
  std::vector<Parcel> parcels() const {
    std::vector<Parcel> out;
    const ComposedTable* t = self();
    if (!t) return out;
    for (size_t p = 0; p < t->parts.size(); ++p) {
      const TablePart& part = t->parts[p];
      // Rows are stacked from the top of the part's bounds, and y is the top of the next row.
      double y = double(part.bounds.Top());
      // Runs of rows of one kind: header rows, body rows, footer rows.
      for (int32 r : t->partRows(part)) {
        // Decided by the row's place in the whole table: with 10 rows, 1 header and 1 footer row,
        // row 0 is header, row 9 is footer and the rest are body.
        const int32 kind = r < t->header ? TableParcelKind::kHeader
                           : r >= t->rows - t->footer ? TableParcelKind::kFooter
                                                      : TableParcelKind::kBody;
        const double h = t->rowHeights[size_t(r)];
        // A row joins the last run only if part, kind and row number all follow on. With that same
        // table, a part showing rows 0, 4, 5, 9 yields three parcels: header 0, body 4 to 5,
        // footer 9. The part test keeps a run from spilling into the next frame.
        if (!out.empty() && out.back().part == int32(p) && out.back().parcel.kind == kind &&
            out.back().parcel.rows.start + out.back().parcel.rows.count == r) {
          Parcel& run = out.back();
          run.parcel.rows = RowRange(run.parcel.rows.start, run.parcel.rows.count + 1);
          run.parcel.bounds = PMRect(run.parcel.bounds.Left(), run.parcel.bounds.Top(), run.parcel.bounds.Right(),
                                     double(run.parcel.bounds.Bottom()) + h);
        } else {
          Parcel x;
          x.part = int32(p);
          x.parcel.rows = RowRange(r, 1);
          x.parcel.kind = kind;
          x.parcel.frame = part.frame;
          x.parcel.bounds = PMRect(part.bounds.Left(), y, part.bounds.Right(), y + h);
          out.push_back(x);
        }
        // Advances for joined rows too, otherwise the next new run would start too high. Heights
        // 20, 15, 15, 20 for the rows above put the footer parcel at 50 to 70.
        y += h;
      }
    }
    return out;
  }
};

class TableGeometryImpl final : public CPMUnknown<ITableGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  PMReal GetRowHeights(const RowRange& rows) const override {
    const ComposedTable* t = self();
    // A range that leaves the table gives 0 as a whole; it is not cut down to the rows that exist.
    if (!t || rows.start < 0 || rows.count < 0 || rows.start + rows.count > t->rows) return 0;
    return t->rowsHeight(rows.start, rows.start + rows.count);
  }
  PMReal GetColWidths(const ColRange& cols) const override {
    const ComposedTable* t = self();
    if (!t || cols.start < 0 || cols.count < 0 || cols.start + cols.count > t->cols) return 0;
    // colX holds column edges, so a width is the difference of two of them and the last column
    // needs an entry at index cols. With edges 0, 50, 120, 200, start 1 and count 2 give 200 - 50
    // = 150.
    return t->colX[size_t(cols.start + cols.count)] - t->colX[size_t(cols.start)];
  }
  PMReal GetTableWidth() const override {
    const ComposedTable* t = self();
    return t ? t->width() : 0;
  }
  PMReal GetTableHeight() const override {
    const ComposedTable* t = self();
    return t ? t->rowsHeight(0, t->rows) : 0;
  }

 private:
  const ComposedTable* self() const { return composedTable(::GetDataBase(this), ::GetUID(this)); }
};

// A cell content's composed cell, or null.
const CellComp* cellOf(const IPMUnknown* content, const ComposedTable** table = nullptr) {
  IDataBase* db = ::GetDataBase(content);
  InterfacePtr<ICellContent> c(content, PMIID(ICellContent::kDefaultIID));
  if (!c || !db || !layout::isOpen(db)) return nullptr;
  UID tableUID = c->GetTableModelRef().GetUID();
  TableModelImpl* m = model(db, tableUID);
  int32 i = m ? m->cellOfContent(::GetUID(content)) : -1;
  const ComposedTable* t = i >= 0 ? composedTable(db, tableUID) : nullptr;
  // Guards against a composition holding fewer cells than the model now has.
  if (!t || i >= int32(t->cells.size())) return nullptr;
  if (table) *table = t;
  return &t->cells[size_t(i)];
}

class CellParcelListImpl final : public CPMUnknown<IParcelList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetParcelCount() const override {
    const CellComp* cc = cellOf(this);
    return cc ? int32(cc->parts.size()) : 0;
  }
  // The index is ignored: each parcel of a cell reports the same start, and below the same shown
  // span, because the text is not divided between parts.
  TextIndex GetParcelTextStart(int32) const override {
    const CellComp* cc = cellOf(this);
    return cc ? cc->start : 0;
  }
  int32 GetParcelTextSpan(int32 index) const override {
    const CellComp* cc = cellOf(this);
    return cc && index >= 0 && index < int32(cc->parts.size()) ? cc->shownSpan : 0;
  }
  UID GetParcelFrameUID(int32 index) const override {
    const ComposedTable* t = nullptr;
    const CellComp* cc = cellOf(this, &t);
    // Two steps of indexing: the parcel number selects an entry in the cell's parts, and that
    // entry selects the table part whose frame is wanted.
    return cc && index >= 0 && index < int32(cc->parts.size()) ? t->parts[size_t(cc->parts[size_t(index)])].frame
                                                                : kInvalidUID;
  }
  int32 GetParcelIndex(UID frame) const override {
    for (int32 i = 0; i < GetParcelCount(); ++i)
      if (GetParcelFrameUID(i) == frame) return i;
    return -1;
  }
};

class CellParcelStateImpl final : public CPMUnknown<ITextParcelListState> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetParcelCount() const override {
    const CellComp* cc = cellOf(this);
    return cc ? int32(cc->parts.size()) : 0;
  }
  bool GetIsComposed() const override { return cellOf(this) != nullptr; }
  TextIndex GetTextStart(int32) const override {
    const CellComp* cc = cellOf(this);
    return cc ? cc->start : 0;
  }
  int32 GetTextSpan(int32 parcel) const override {
    const CellComp* cc = cellOf(this);
    return cc && parcel >= 0 && parcel < int32(cc->parts.size()) ? cc->shownSpan : 0;
  }
  int32 GetOversetState(int32 parcel) const override {
    const CellComp* cc = cellOf(this);
    if (!cc || parcel < 0 || parcel >= int32(cc->parts.size())) return -1;
    // Compares whole-cell line counts, so all parcels of a cell agree: 1 when some lines are not
    // shown, 0 when all are, and -1 above for a parcel that does not exist.
    return cc->shownLines < cc->lineCount ? 1 : 0;
  }
  // Takes a pasteboard point and finds the line by height, then the character by glyph widths. A
  // point outside the parcel, or a bad parcel index, gives the position just past the cell's text;
  // a content with no composed cell gives 0.
  TextIndex HitTest(int32 parcel, const PMPoint& point) const override {
    const ComposedTable* t = nullptr;
    const CellComp* cc = cellOf(this, &t);
    if (!cc) return 0;
    TextIndex end = cc->start + cc->span;
    if (parcel < 0 || parcel >= int32(cc->parts.size())) return end;
    const TablePart& part = t->parts[size_t(cc->parts[size_t(parcel)])];
    // Cell bounds are in the part's inner space, so the point has to be brought there before any
    // comparison.
    PMPoint inner = part.toPasteboard.Inverse().Transform(point);
    const PMRect& b = cc->bounds[size_t(parcel)];
    double x = double(inner.X()), y = double(inner.Y());
    if (x < double(b.Left()) || x >= double(b.Right()) || y < double(b.Top()) || y >= double(b.Bottom())) return end;
    // Must precede the line lookup: with no shown lines the clamp would have an upper limit of -1
    // and there would be no line to read.
    if (cc->shownLines == 0) return cc->start;
    // Height left for text after the top inset [1] and bottom inset [3]. If room is 90 and the
    // shown lines take 36, vj 1 centres them with an offset of 27, vj 2 moves them down by 54, and
    // other values leave them at the top.
    double room = double(b.Height()) - cc->insets[1] - cc->insets[3];
    double offset = cc->vj == 1 ? (room - cc->shownLines * text::kLeading) / 2
                    : cc->vj == 2 ? room - cc->shownLines * text::kLeading
                                  : 0;
    // When the lines are taller than the room the offset turns negative; the text is then held at
    // the top inset.
    double top = double(b.Top()) + cc->insets[1] + std::max(0.0, offset);
    // Points above the first line or below the last one count as hits on that line.
    int32 k = std::clamp(int32(std::floor((y - top) / text::kLeading)), 0, cc->shownLines - 1);
    const text::LineRec& line = cc->relative[size_t(k)];
    // Run positions are measured from the left inset, so the point is shifted to match.
    double lx = x - double(b.Left()) - cc->insets[0];
    for (const text::RunRec& r : line.runs) {
      double gx = r.x;
      for (int32 g = 0; g < r.span; ++g) {
        // gx is now the right edge of glyph g, and the first edge beyond the point wins. With a
        // run at 0 and widths 10 and 8, lx 12 passes the edge at 10 and stops at 18, giving
        // r.start + 1. A point left of the text gets the first glyph.
        gx += double(r.GetGlyphWidth(g));
        if (lx < gx) return r.start + g;
      }
    }
    // Right of all glyphs, the hit is the line's last character and not the start of the next
    // line. The max keeps an empty line at its own start: start 7 with span 0 gives 7, not 6.
    return std::max(line.start, line.start + line.span - 1);
  }
};
// A table frame's geometry: its bounds in its own inner space, and the matrix
// from there to the pasteboard (table frames stand in no hierarchy).
class TableFrameGeometryImpl final : public CPMUnknown<IGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetPathBoundingBox() const override { return bounds(); }
  PMRect GetStrokeBoundingBox() const override { return bounds(); }
  PMRect GetStrokeBoundingBox(const PMMatrix& matrix) const override { return matrix.TransformRect(bounds()); }
  // Does nothing, since the bounds come from the composed part; the matrix setter below is empty
  // for the same reason.
  void SetPathBoundingBox(const PMRect&) override {}

 private:
  PMRect bounds() const {
    PartOf p = partOf(this);
    return p.part ? p.part->bounds : PMRect();
  }
};

class TableFrameTransformImpl final : public CPMUnknown<ITransform> {
 public:
  using CPMUnknown::CPMUnknown;
  PMMatrix GetInnerToParentMatrix() const override {
    PartOf p = partOf(this);
    return p.part ? p.part->toPasteboard : PMMatrix();
  }
  void SetInnerToParentMatrix(const PMMatrix&) override {}
};
}  // namespace

// Creates the frame and records its table. It shows nothing yet: partOf finds a part only once the
// UID stands in the model's fFrames and the composition has a part at that position.
UID newTableFrame(IDataBase* db, UID table) {
  UID f = db->NewUID(ClassID(kTableFrameBoss));
  if (auto* d = layout::impl<TableFrameData>(db, f, IID_ITABLEFRAMEDATA)) d->set(table);
  return f;
}

void registerTableComposer() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  constexpr uint32 kTableFrameDataImpl = 0x7F5CA;
  constexpr uint32 kTableFrameGeometryImpl = 0x7F5CD;
  constexpr uint32 kTableFrameTransformImpl = 0x7F5CE;
  // The last field is true only for TableFrameData, the one implementation here with a ReadWrite
  // and data of its own; the others derive their answers from the composition.
  registerHostImplementations({
      {kTableFrameImpl, "HostTableFrame", &layout::make<TableFrameImpl>, false},
      {kTableFrameOwnedImpl, "HostTableFrameOwnedItem", &layout::make<TableFrameOwnedImpl>, false},
      {kTableFrameDataImpl, "HostTableFrameData", &layout::make<TableFrameData>, true},
      {kTableFrameGeometryImpl, "HostTableFrameGeometry", &layout::make<TableFrameGeometryImpl>, false},
      {kTableFrameTransformImpl, "HostTableFrameTransform", &layout::make<TableFrameTransformImpl>, false},
      {kTableLayoutImpl, "HostTableLayout", &layout::make<TableLayoutImpl>, false},
      {kTableGeometryImpl, "HostTableGeometry", &layout::make<TableGeometryImpl>, false},
      {kCellParcelListImpl, "HostCellParcelList", &layout::make<CellParcelListImpl>, false},
      {kCellParcelStateImpl, "HostCellParcelState", &layout::make<CellParcelStateImpl>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  // Binds just the five table frame implementations; those for table layout, table geometry and
  // cell parcels are registered above without being bound to a class here. Each ID must match its
  // entry in that list.
  r.registerClass(ClassEntry{ClassID(kTableFrameBoss), "kTableFrameBoss",
                             {on(ITableFrame::kDefaultIID, kTableFrameImpl), on(IOwnedItem::kDefaultIID, kTableFrameOwnedImpl),
                              on(IID_ITABLEFRAMEDATA, kTableFrameDataImpl),
                              on(IGeometry::kDefaultIID, kTableFrameGeometryImpl),
                              on(ITransform::kDefaultIID, kTableFrameTransformImpl)},
                             false},
                  host);
}
}  // namespace zhost::table
