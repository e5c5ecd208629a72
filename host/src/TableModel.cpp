/*
 * Keeps tables inside a text story and answers questions about their structure, attributes and
 * text. A story's text is one run of characters: the primary thread first, then one block per
 * table in anchor order, with one thread per cell in the model's cell order. TableModelImpl holds
 * the grid, cells and attributes, StoryTablesImpl the anchors and thread lengths, so a change in
 * the number of cells must reach both. Thread positions are not stored but summed from the story's
 * length and the spans when asked for. Text edits go through textInserting and textErasing, which
 * keep anchors and spans in step. Counts read from a file are bounded while reading, and
 * checkTables then judges the whole.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "HostRegistry.h"
#include "IDocument.h"
#include "ITextFrame.h"
#include "TableInternal.h"
#include "TextXMLInternal.h"

namespace zhost::table {
// ---- Attributes
AttrKind attrKind(ClassID a) {
  // A class without a case here holds no value: normalize refuses it and attributeObject returns
  // nil for it. A new attribute therefore needs a case here, an entry in kAttributeClasses and,
  // when it belongs to a row or the whole table, a case in attrTarget.
  switch (a.Get()) {
    case kRowAttrMinHeightBoss:
    case kRowAttrMaxHeightBoss:
    case kCellAttrInsetLeftBoss:
    case kCellAttrInsetTopBoss:
    case kCellAttrInsetRightBoss:
    case kCellAttrInsetBottomBoss:
    case kCellAttrRotationBoss:
      return AttrKind::kReal;
    case kRowAttrAutoGrowBoss:
    case kRowAttrKeepWithNextBoss:
    case kCellAttrVertJustificationBoss:
    case kCellAttrForcedVerticalBoss:
    case kTableAttrStrokeOrderBoss:
      return AttrKind::kInt;
    case kCellAttrFillColorBoss:
      return AttrKind::kUID;
    default:
      return AttrKind::kNone;
  }
}

// Row and table attributes are named one by one, and any other class that has a value kind counts
// as a cell attribute. kCellAttrRotationBoss, for example, reaches the default case, attrKind
// gives kReal, and the answer is kCell.
AttrTarget attrTarget(ClassID a) {
  switch (a.Get()) {
    case kRowAttrMinHeightBoss:
    case kRowAttrMaxHeightBoss:
    case kRowAttrAutoGrowBoss:
    case kRowAttrKeepWithNextBoss:
      return AttrTarget::kRow;
    case kTableAttrStrokeOrderBoss:
      return AttrTarget::kTable;
    default:
      return attrKind(a) == AttrKind::kNone ? AttrTarget::kNone : AttrTarget::kCell;
  }
}

// Supplies the last resort of valueOf, after overrides, table attributes and style. A class
// without a case gets the zero of its kind, and the UID kind gets Int(0) because UIDs are kept in
// the integer member. An unset minimum row height is thus Real(0), an unset fill color Int(0).
AttributeValue attrDefault(ClassID a) {
  switch (a.Get()) {
    case kRowAttrMaxHeightBoss:
      return AttributeValue::Real(kDefaultMaxHeight);
    case kCellAttrInsetLeftBoss:
    case kCellAttrInsetTopBoss:
    case kCellAttrInsetRightBoss:
    case kCellAttrInsetBottomBoss:
      return AttributeValue::Real(kDefaultInset);
    case kRowAttrAutoGrowBoss:
      return AttributeValue::Int(1);
    default:
      return attrKind(a) == AttrKind::kReal ? AttributeValue::Real(0) : AttributeValue::Int(0);
  }
}

namespace {
// A value as its class keeps it: booleans become integers; false for a value of another kind.
bool normalize(ClassID a, AttributeValue* v) {
  switch (attrKind(a)) {
    case AttrKind::kReal:
      // Integers widen to reals, so Int(4) given for an inset becomes Real(4). The reverse is
      // refused: a real value for an integer or UID attribute leaves the value as it was and
      // returns false.
      if (v->kind == AttributeValue::kInt) *v = AttributeValue::Real(v->integer);
      return v->kind == AttributeValue::kReal;
    case AttrKind::kInt:
    case AttrKind::kUID:
      if (v->kind == AttributeValue::kBool) *v = AttributeValue::Int(v->boolean ? 1 : 0);
      return v->kind == AttributeValue::kInt;
    default:
      return false;
  }
}

// Streams a list as a count and four fields per entry: class, kind, integer, real. All four are
// written whatever the kind, so the reader can step over an entry it does not keep and still be at
// the right place for the next one.
void xferList(IPMStream* s, AttributeBossList& list) {
  int32 n = int32(list.size());
  s->XferInt32(n);
  if (s->IsReading()) {
    list.clear();
    // Bounds a damaged count: a negative one reads as empty, and no more than 64 entries are
    // taken. Only 13 classes have a value kind, so a list of table attributes stays well below
    // that.
    n = std::clamp(n, 0, 64);
    for (int32 i = 0; i < n && !s->HasError(); ++i) {
      int32 cls = 0, kind = 0, integer = 0;
      PMReal real;
      s->XferInt32(cls);
      s->XferInt32(kind);
      s->XferInt32(integer);
      s->XferReal(real);
      // Any kind other than kReal is taken as an integer here. Booleans and UIDs need no case of
      // their own, since both are kept as integers.
      AttributeValue v = kind == AttributeValue::kReal ? AttributeValue::Real(real) : AttributeValue::Int(integer);
      // Classes of no table attribute read from a file are left out.
      if (normalize(ClassID(uint32(cls)), &v)) list[ClassID(uint32(cls))] = v;
    }
    return;
  }
  for (auto& [cls, v] : list) {
    int32 c = int32(cls.Get()), kind = v.kind, integer = v.integer;
    PMReal real = v.real;
    s->XferInt32(c);
    s->XferInt32(kind);
    s->XferInt32(integer);
    s->XferReal(real);
  }
}

void xferStroke(IPMStream* s, CellStroke& k) {
  s->XferReal(k.weight);
  s->XferReference(k.color);
  s->XferReal(k.tint);
  s->XferBool(k.overprint);
  s->XferReference(k.gapColor);
  s->XferReal(k.gapTint);
  s->XferBool(k.gapOverprint);
  // The 64-bit stroke type travels as two 32-bit halves, low half first: 0x100000002 goes out as 2
  // and then 1. The casts through uint32 keep a low half with its top bit set from spreading its
  // sign over the high half when the two are joined again. When writing, the join gives back the
  // same value.
  int32 lo = int32(uint32(k.strokeType & 0xFFFFFFFFu)), hi = int32(uint32(k.strokeType >> 32));
  s->XferInt32(lo);
  s->XferInt32(hi);
  k.strokeType = (uint64(uint32(hi)) << 32) | uint32(lo);
}

// Streams only the length of a vector. On reading, the vector is replaced by that many default
// elements, with the count held between 0 and the limit, so the caller's loop over the elements
// serves both directions. The elements themselves must be streamed right after this call.
template <class T>
void xferCount(IPMStream* s, std::vector<T>& v, int32 limit) {
  int32 n = int32(v.size());
  s->XferInt32(n);
  if (s->IsReading()) v.assign(size_t(std::clamp(n, 0, limit)), T());
}

// Attribute objects: one data interface per value kind.
class AttrIntImpl final : public CPMUnknown<ITableAttrInt> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 v) override { fValue = v; }
  int32 Get() const override { return fValue; }

 private:
  int32 fValue = 0;
};
class AttrRealImpl final : public CPMUnknown<ITableAttrRealNumber> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(PMReal v) override { fValue = v; }
  PMReal Get() const override { return fValue; }

 private:
  PMReal fValue;
};
class AttrUIDImpl final : public CPMUnknown<ITableAttrUID> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(UID v) override { fValue = v; }
  UID Get() const override { return fValue; }

 private:
  UID fValue;
};

// registerTables makes one class of each entry and picks its data interface by attrKind. An entry
// without a kind there would be registered as an integer attribute, which attributeObject and
// ApplyTableAttribute would still not handle.
constexpr uint32 kAttributeClasses[] = {kRowAttrMinHeightBoss,      kRowAttrMaxHeightBoss,   kRowAttrAutoGrowBoss,
                                        kRowAttrKeepWithNextBoss,   kCellAttrInsetLeftBoss,  kCellAttrInsetTopBoss,
                                        kCellAttrInsetRightBoss,    kCellAttrInsetBottomBoss, kCellAttrFillColorBoss,
                                        kCellAttrRotationBoss,      kCellAttrVertJustificationBoss,
                                        kCellAttrForcedVerticalBoss, kTableAttrStrokeOrderBoss};

// A new attribute object of the class holding the value (one reference to the interface), or nil.
IPMUnknown* attributeObject(ClassID a, const AttributeValue& v, PMIID iid) {
  // Each case creates the boss through its data interface, sets the value and asks the same object
  // for the interface the caller wants. The local InterfacePtr gives up its own reference on
  // return, so the one from QueryInterface is what the caller receives and must release.
  switch (attrKind(a)) {
    case AttrKind::kInt: {
      InterfacePtr<ITableAttrInt> o(CreateObject2<ITableAttrInt>(a));
      if (!o) return nil;
      o->Set(v.integer);
      return o->QueryInterface(iid);
    }
    case AttrKind::kReal: {
      InterfacePtr<ITableAttrRealNumber> o(CreateObject2<ITableAttrRealNumber>(a));
      if (!o) return nil;
      o->Set(v.real);
      return o->QueryInterface(iid);
    }
    case AttrKind::kUID: {
      InterfacePtr<ITableAttrUID> o(CreateObject2<ITableAttrUID>(a));
      if (!o) return nil;
      o->Set(UID(uint32(v.integer)));
      return o->QueryInterface(iid);
    }
    default:
      return nil;
  }
}
}  // namespace
}  // namespace zhost::table

// The reverse of attributeObject: reads the value out of an attribute object and stores it under
// the object's class, replacing an earlier entry. The list stays unchanged, and the answer is
// false, for a null argument, a class that is no table attribute, or an object lacking the data
// interface of its kind.
bool ApplyTableAttribute(AttributeBossList* list, const IPMUnknown* attribute) {
  using namespace zhost::table;
  if (!list || !attribute) return false;
  ClassID cls = ::GetClass(attribute);
  switch (attrKind(cls)) {
    case AttrKind::kInt: {
      InterfacePtr<ITableAttrInt> v(attribute, PMIID(ITableAttrInt::kDefaultIID));
      if (!v) return false;
      (*list)[cls] = AttributeValue::Int(v->Get());
      return true;
    }
    case AttrKind::kReal: {
      InterfacePtr<ITableAttrRealNumber> v(attribute, PMIID(ITableAttrRealNumber::kDefaultIID));
      if (!v) return false;
      (*list)[cls] = AttributeValue::Real(v->Get());
      return true;
    }
    // The UID's bits go into the signed integer member. attributeObject turns them back through
    // uint32, so even a UID above 0x7FFFFFFF comes out the same.
    case AttrKind::kUID: {
      InterfacePtr<ITableAttrUID> v(attribute, PMIID(ITableAttrUID::kDefaultIID));
      if (!v) return false;
      (*list)[cls] = AttributeValue::Int(int32(v->Get().Get()));
      return true;
    }
    default:
      return false;
  }
}

namespace zhost::table {
// ---- Table model
void TableModelImpl::touchCell(int32 index) {
  // Must run before the change, because the lambda captures the overrides as they are now. The
  // index has to be valid at this point, while the lambda tests it again: it runs later, when the
  // table may have another number of cells. Only the overrides are kept, so changes to spans or
  // content need touch() instead.
  preDirtyPart(this, [index, was = fCells[size_t(index)].overrides](HostImplementation* impl) {
    auto* m = dynamic_cast<TableModelImpl*>(impl);
    if (m && size_t(index) < m->fCells.size()) m->fCells[size_t(index)].overrides = was;
  });
}

void TableModelImpl::touchRow(int32 row) {
  // Works like touchCell for one row's attributes: call it before the change and with a row inside
  // fRowAttrs. The captured copy covers nothing but that one list.
  preDirtyPart(this, [row, was = fRowAttrs[size_t(row)]](HostImplementation* impl) {
    auto* m = dynamic_cast<TableModelImpl*>(impl);
    if (m && size_t(row) < m->fRowAttrs.size()) m->fRowAttrs[size_t(row)] = was;
  });
}

// The common way from a UID to a table. A closed database, an invalid or deleted UID, or an object
// of another class gives null, so a caller can pass a UID it has kept for a while. Callers here
// use the pointer without releasing it.
TableModelImpl* model(IDataBase* db, UID table) {
  if (!layout::isOpen(db) || table == kInvalidUID || !db->IsValidUID(table) || db->GetClass(table) != ClassID(kTableModelBoss))
    return nullptr;
  return layout::impl<TableModelImpl>(db, table, ITableModel::kDefaultIID);
}

int32 TableModelImpl::cellAt(const GridAddress& at) const {
  // The grid's size is compared with the current rows and columns because rebuildGrid leaves it
  // empty when those are out of range. Without the test, such a table would be indexed past the
  // end of the vector. With 3 columns, row 2 and column 1 are found at 2 * 3 + 1 = 7.
  if (!IsValidAddress(at) || fGrid.size() != size_t(fRows) * size_t(fCols)) return -1;
  return fGrid[size_t(at.row) * size_t(fCols) + size_t(at.col)];
}

// Searches all cells, so the cost grows with the table. The cell index is not kept in the content
// object, which is why it cannot go stale when cells are added, removed or reordered.
int32 TableModelImpl::cellOfContent(UID content) const {
  for (size_t i = 0; i < fCells.size(); ++i)
    if (fCells[i].content == content) return int32(i);
  return -1;
}

GridAddress TableModelImpl::GetCellAnchor(const GridAddress& at) const {
  int32 i = cellAt(at);
  return i < 0 ? GridAddress() : GridAddress(fCells[size_t(i)].row, fCells[size_t(i)].col);
}

GridArea TableModelImpl::GetCellArea(const GridAddress& at) const {
  int32 i = cellAt(at);
  return i < 0 ? GridArea() : fCells[size_t(i)].area();
}

GridAddress TableModelImpl::GetFirstCell() const {
  return fCells.empty() ? GridAddress() : GridAddress(fCells[0].row, fCells[0].col);
}

// Accepts any position a cell covers, not just its anchor, and moves on in the order of fCells. In
// a row where one cell spans columns 0 and 1, asking from either column leads to the cell at
// column 2. The last cell, like a position outside, gives a default address.
GridAddress TableModelImpl::GetNextCell(const GridAddress& at) const {
  int32 i = cellAt(at);
  if (i < 0 || size_t(i) + 1 >= fCells.size()) return GridAddress();
  return GridAddress(fCells[size_t(i) + 1].row, fCells[size_t(i) + 1].col);
}

bool TableModelImpl::CanMerge(const GridArea& a) const {
  // Areas are half open, bottomRow and rightCol being one past the last, so they may equal fRows
  // and fCols but not exceed them.
  if (a.IsEmpty() || a.topRow < 0 || a.leftCol < 0 || a.bottomRow > fRows || a.rightCol > fCols) return false;
  // An area that is already exactly one cell has nothing to merge.
  if (cellAt(a.TopLeft()) >= 0 && fCells[size_t(cellAt(a.TopLeft()))].area() == a) return false;
  // Rows of one kind only, and no cell reaching out of the area.
  for (int32 r = a.topRow; r < a.bottomRow; ++r)
    if (rowKind(r) != rowKind(a.topRow)) return false;
  // Every cell must lie wholly inside or wholly outside. A cell over rows 0 to 1 has the area 0 to
  // 2; merging rows 1 to 2 of its columns (area 1 to 3) overlaps it, as 0 < 3 and 1 < 2, but does
  // not contain it, as 0 >= 1 fails, so the merge is refused.
  for (const CellRec& c : fCells) {
    GridArea ca = c.area();
    bool overlaps = ca.topRow < a.bottomRow && a.topRow < ca.bottomRow && ca.leftCol < a.rightCol && a.leftCol < ca.rightCol;
    bool inside = ca.topRow >= a.topRow && ca.bottomRow <= a.bottomRow && ca.leftCol >= a.leftCol && ca.rightCol <= a.rightCol;
    if (overlaps && !inside) return false;
  }
  return true;
}

IPMUnknown* TableModelImpl::QueryCellContentBoss(const GridAddress& at) const {
  int32 i = cellAt(at);
  if (i < 0) return nil;
  return ::GetDataBase(this)->Instantiate(fCells[size_t(i)].content, PMIID(IPMUnknown::kDefaultIID));
}

// Counts from both ends and takes the rest as body. With 5 rows, 1 header and 1 footer row, row 0
// is header, row 4 is footer as 4 >= 5 - 1, and rows 1 to 3 are body. The row itself is not
// checked against the table.
int32 TableModelImpl::rowKind(int32 row) const {
  if (row < fHeader) return TableParcelKind::kHeader;
  if (row >= fRows - fFooter) return TableParcelKind::kFooter;
  return TableParcelKind::kBody;
}

// Resolves an attribute from the nearest source to the farthest: the cell's or row's own override,
// the table's attributes, the table style, then attrDefault. It returns false only for a class
// that is no table attribute, or a cell or row that does not exist; an attribute set nowhere still
// yields its default and true.
bool TableModelImpl::valueOf(const GridAddress* cell, int32 row, ClassID a, AttributeValue* value) const {
  AttrTarget target = attrTarget(a);
  if (target == AttrTarget::kNone) return false;
  // Stays null for a table attribute, which has no closer level, so the search then begins at
  // fTableAttrs.
  const AttributeBossList* local = nullptr;
  if (target == AttrTarget::kCell) {
    int32 i = cell ? cellAt(*cell) : -1;
    if (i < 0) return false;
    local = &fCells[size_t(i)].overrides;
  } else if (target == AttrTarget::kRow) {
    if (row < 0 || row >= fRows) return false;
    local = &fRowAttrs[size_t(row)];
  }
  if (local)
    if (auto it = local->find(a); it != local->end()) return *value = it->second, true;
  // The table's list is searched for row and cell attributes too, so an entry here acts as the
  // value for all rows or cells without an override of their own.
  if (auto it = fTableAttrs.find(a); it != fTableAttrs.end()) return *value = it->second, true;
  AttributeValue v;
  // The style's value passes through normalize because it may be of another kind, such as a
  // boolean for automatic growth. A value that cannot be converted is passed over in favor of the
  // default.
  if (fStyle != kInvalidUID && text::styleValue(::GetDataBase(this), fStyle, a, &v) && normalize(a, &v)) return *value = v, true;
  *value = attrDefault(a);
  return true;
}

// Reads the real member, so it is meant for classes of the real kind. A cell or row that does not
// exist also gives 0, which the caller cannot tell from a stored 0.
double TableModelImpl::realValue(const GridAddress* cell, int32 row, uint32 a) const {
  AttributeValue v;
  return valueOf(cell, row, ClassID(a), &v) ? v.real.ToDouble() : 0.0;
}

int32 TableModelImpl::intValue(const GridAddress* cell, int32 row, uint32 a) const {
  AttributeValue v;
  return valueOf(cell, row, ClassID(a), &v) ? v.integer : 0;
}

// Fills the lookup table behind cellAt. It has to run after a change to fRows, fCols or the cells'
// positions and spans, or cellAt keeps answering from the old layout. A cell at row 0, column 1
// with colSpan 2 puts its index at grid entries 1 and 2.
void TableModelImpl::rebuildGrid() {
  // A grid read from a file may name any size: nothing is looked up in one out of bounds.
  if (fRows < 0 || fCols < 0 || fRows > kMaxRows || fCols > kMaxCols) {
    fGrid.clear();
    return;
  }
  fGrid.assign(size_t(fRows) * size_t(fCols), -1);
  for (size_t i = 0; i < fCells.size(); ++i) {
    const CellRec& c = fCells[i];
    // Each position is tested against the table because a read cell may name any row or span
    // before check() has seen it. Positions no cell covers keep -1, and where cells overlap the
    // later one wins; check() reports both cases.
    for (int32 r = c.row; r < c.row + c.rowSpan; ++r)
      for (int32 k = c.col; k < c.col + c.colSpan; ++k)
        if (r >= 0 && k >= 0 && r < fRows && k < fCols) fGrid[size_t(r) * size_t(fCols) + size_t(k)] = int32(i);
  }
}

// Returns an empty string for a sound table, otherwise the first fault found. The order matters:
// the grid's size is bounded before products are formed from it, and each cell is known to lie
// inside the table before its positions are counted in the covered vector.
std::string TableModelImpl::check() const {
  if (fRows < 1 || fCols < 1 || fRows > kMaxRows || fCols > kMaxCols) return "the table has no rows or columns, or too many";
  // At least one body row must be left: 3 rows with 2 header rows and 1 footer row fail, since 2 +
  // 1 >= 3.
  if (fHeader < 0 || fFooter < 0 || fHeader + fFooter >= fRows) return "the table has no body row";
  if (fCells.size() > size_t(kMaxCells) || fCells.empty()) return "the table has too many cells";
  if (fWidths.size() != size_t(fCols) || fRowAttrs.size() != size_t(fRows)) return "the table's columns or rows do not match";
  // Asking for "not greater than 0" instead of "at most 0" also catches a NaN width, for which
  // every comparison is false. The attribute and stroke weight tests are turned round for the same
  // reason.
  for (const PMReal& w : fWidths)
    if (!(w.ToDouble() > 0) || w.ToDouble() > 1e6) return "a column width is out of range";
  // Horizontal edges need one line more than there are rows, vertical edges one more than there
  // are columns. A table of 2 rows and 3 columns has 3 * 3 = 9 horizontal and 2 * 4 = 8 vertical
  // edges.
  if (fHEdges.size() != size_t(fRows + 1) * size_t(fCols) || fVEdges.size() != size_t(fRows) * size_t(fCols + 1))
    return "the table's strokes do not match its grid";
  // Values read from a file stay within the sizes the host works with.
  auto sane = [](const AttributeBossList& l) {
    for (auto& [cls, v] : l)
      if (v.kind == AttributeValue::kReal && !(std::fabs(v.real.ToDouble()) <= 1e6)) return false;
    return true;
  };
  if (!sane(fTableAttrs)) return "a table attribute is out of range";
  for (const AttributeBossList& l : fRowAttrs)
    if (!sane(l)) return "a row attribute is out of range";
  for (const CellRec& c : fCells)
    if (!sane(c.overrides)) return "a cell attribute is out of range";
  for (const std::vector<CellStroke>* edges : {&fHEdges, &fVEdges})
    for (const CellStroke& k : *edges)
      if (!(k.weight.ToDouble() >= 0 && k.weight.ToDouble() <= 1000)) return "a stroke weight is out of range";
  // Counts how many cells cover each position; a 0 is a gap and a 2 an overlap, and both fail at
  // the end. Starting the previous address at (-1, -1) lets the first cell pass the strict order
  // test, which also rules out two cells with the same anchor.
  std::vector<int32> covered(size_t(fRows) * size_t(fCols), 0);
  GridAddress last(-1, -1);
  for (const CellRec& c : fCells) {
    if (c.rowSpan < 1 || c.colSpan < 1 || c.row < 0 || c.col < 0 || c.row + c.rowSpan > fRows || c.col + c.colSpan > fCols)
      return "a cell lies outside the table";
    GridAddress a(c.row, c.col);
    if (!(last < a)) return "the cells are not in order";
    last = a;
    for (int32 r = c.row; r < c.row + c.rowSpan; ++r) {
      if (rowKind(r) != rowKind(c.row)) return "a cell crosses the header or footer rows";
      for (int32 k = c.col; k < c.col + c.colSpan; ++k) ++covered[size_t(r) * size_t(fCols) + size_t(k)];
    }
  }
  for (int32 n : covered)
    if (n != 1) return "the cells do not cover the table once";
  return "";
}

// One sequence serves reading and writing, so a field added, dropped or moved here changes the
// stored layout for both. Each vector carries its own count, independent of fRows and fCols;
// whether they agree is left to check().
void TableModelImpl::ReadWrite(IPMStream* s, ImplementationID) {
  s->XferReference(fStory);
  s->XferInt32(fRows);
  s->XferInt32(fCols);
  s->XferInt32(fHeader);
  s->XferInt32(fFooter);
  s->XferReference(fStyle);
  s->XferBool(fRightToLeft);
  xferCount(s, fWidths, kMaxCols);
  for (PMReal& w : fWidths) s->XferReal(w);
  xferCount(s, fRowAttrs, kMaxRows);
  for (AttributeBossList& l : fRowAttrs) xferList(s, l);
  xferList(s, fTableAttrs);
  xferCount(s, fCells, kMaxCells);
  for (CellRec& c : fCells) {
    s->XferInt32(c.row);
    s->XferInt32(c.col);
    s->XferInt32(c.rowSpan);
    s->XferInt32(c.colSpan);
    s->XferReference(c.content);
    xferList(s, c.overrides);
    // Leaves the loop at the first stream error, as a damaged count may have sized the vector for
    // up to 100000 cells.
    if (s->HasError()) break;
  }
  xferCount(s, fHEdges, (kMaxRows + 1) * kMaxCols);
  for (CellStroke& k : fHEdges) {
    xferStroke(s, k);
    if (s->HasError()) break;
  }
  xferCount(s, fVEdges, kMaxRows * (kMaxCols + 1));
  for (CellStroke& k : fVEdges) {
    xferStroke(s, k);
    if (s->HasError()) break;
  }
  layout::xferUIDs(s, fFrames);
  // The grid is not stored, being derived from the cells. It can be built only now, when the sizes
  // and all cells are in.
  if (s->IsReading()) rebuildGrid();
}

// ---- Story tables
void StoryTablesImpl::ReadWrite(IPMStream* s, ImplementationID) {
  xferCount(s, fTables, 10000);
  for (TableText& t : fTables) {
    s->XferReference(t.table);
    s->XferInt32(t.anchor);
    xferCount(s, t.spans, kMaxCells);
    for (int32& n : t.spans) s->XferInt32(n);
    if (s->HasError()) break;
  }
  // The cached sum belongs to the spans that were there before reading, so it is marked stale.
  fCells = -1;
}

// Sums all cell spans once and keeps the result until change() sets fCells back to -1. Finish
// writing through the reference from change() before anything asks for a thread position: a call
// in between would cache the old sum. The sum runs in 64 bits and is capped at 2^30.
int32 StoryTablesImpl::cellTotal() const {
  if (fCells < 0) {
    int64 t = 0;
    for (const TableText& x : fTables) t += x.total();
    fCells = int32(std::min<int64>(t, 1 << 30));
  }
  return fCells;
}

// Walks the story's layout to find the thread holding an index. Take 20 characters and one table
// with spans 3, 1 and 2: the primary thread is 20 - 6 = 14 long, so 13 lies in it. Index 17 passes
// the first cell (14 to 16) and lands in cell 1, which starts at 17.
ThreadPos StoryTablesImpl::locate(const text::StoryImpl* s, TextIndex at) const {
  ThreadPos p;
  TextIndex pos = primarySpan(s);
  if (at < pos) {
    p.start = 0;
    p.span = pos;
    return p;
  }
  for (size_t t = 0; t < fTables.size(); ++t) {
    int32 total = fTables[t].total();
    // Skips a whole table by its total, so the cells are walked one by one only in the table that
    // holds the index.
    if (at >= pos + total) {
      pos += total;
      continue;
    }
    for (size_t c = 0; c < fTables[t].spans.size(); ++c) {
      int32 n = fTables[t].spans[c];
      if (at < pos + n) return ThreadPos{int32(t), int32(c), pos, n};
      pos += n;
    }
  }
  // Keeps an index beyond the last cell apart from the primary thread's -1; rangeInThread relies
  // on the difference. Callers that test for table >= 0 treat both alike.
  p.table = -2;  // past the story
  return p;
}

// The blocks lie behind the primary thread in table order. An index equal to the number of tables
// gives the end of the story, which is where insertTable and pasteTable put the block of a table
// anchored last.
TextIndex StoryTablesImpl::blockStart(const text::StoryImpl* s, int32 table) const {
  TextIndex pos = primarySpan(s);
  for (int32 t = 0; t < table && t < int32(fTables.size()); ++t) pos += fTables[size_t(t)].total();
  return pos;
}

TextIndex StoryTablesImpl::threadStart(const text::StoryImpl* s, int32 table, int32 cell) const {
  TextIndex pos = blockStart(s, table);
  // The table index must be valid here, unlike in blockStart, because the spans are taken
  // directly. A cell index past the last one gives the end of the block.
  const std::vector<int32>& spans = fTables[size_t(table)].spans;
  for (int32 c = 0; c < cell && c < int32(spans.size()); ++c) pos += spans[size_t(c)];
  return pos;
}

int32 StoryTablesImpl::indexOf(UID table) const {
  for (size_t i = 0; i < fTables.size(); ++i)
    if (fTables[i].table == table) return int32(i);
  return -1;
}

StoryTablesImpl* storyTables(IDataBase* db, UID story) {
  if (!text::story(db, story)) return nullptr;
  return layout::impl<StoryTablesImpl>(db, story, IID_ISTORYTABLES);
}

namespace {
StoryTablesImpl* tablesOf(const text::StoryImpl* s) { return storyTables(::GetDataBase(s), ::GetUID(s)); }
}  // namespace

TextIndex primarySpanOf(const text::StoryImpl* s) {
  StoryTablesImpl* t = tablesOf(s);
  return t ? t->primarySpan(s) : s->TotalLength();
}

std::vector<TextIndex> anchorsOf(const text::StoryImpl* s) {
  std::vector<TextIndex> out;
  if (StoryTablesImpl* t = tablesOf(s))
    for (const TableText& x : t->tables()) out.push_back(x.anchor);
  return out;
}

bool isTableAnchor(const text::StoryImpl* s, TextIndex at) {
  StoryTablesImpl* t = tablesOf(s);
  if (!t) return false;
  for (const TableText& x : t->tables())
    if (x.anchor == at) return true;
  return false;
}

bool textInserting(text::StoryImpl* s, TextIndex at, int32 count, bool primaryEnd) {
  StoryTablesImpl* t = tablesOf(s);
  if (!t || t->tables().empty()) return false;
  // The index at the end of the primary thread is also the first index of the first table's first
  // cell, and locate picks the cell. With primaryEnd set, the text counts as primary instead. The
  // story's length must not include the new text yet, or the computed end of the primary thread
  // would be off by the count.
  ThreadPos p = primaryEnd && at == t->primarySpan(s) ? ThreadPos() : t->locate(s, at);
  std::vector<TableText>& tables = t->change();
  if (p.table >= 0) {
    tables[size_t(p.table)].spans[size_t(p.cell)] += count;
    return true;
  }
  // An anchor at the insertion point moves along with the text behind it. Inserting 3 characters
  // at 5 takes an anchor from 5 to 8, while one at 4 stays. Edits inside a cell return earlier,
  // since cell threads lie behind all anchors.
  for (TableText& x : tables)
    if (x.anchor >= at) x.anchor += count;
  return false;
}

bool textErasing(text::StoryImpl* s, TextIndex at, int32 length) {
  StoryTablesImpl* t = tablesOf(s);
  if (!t || t->tables().empty() || length <= 0) return false;
  IDataBase* db = ::GetDataBase(s);
  ThreadPos p = t->locate(s, at);
  if (p.table >= 0) {
    // Just the span shrinks. The range must end within this cell's thread, which rangeInThread can
    // establish beforehand; nothing here stops the span from dropping below the closing return.
    t->change()[size_t(p.table)].spans[size_t(p.cell)] -= length;
    return true;
  }
  // Tables anchored in the range go, last first, with their cells' texts.
  for (int32 i = int32(t->tables().size()) - 1; i >= 0; --i) {
    const TableText& x = t->tables()[size_t(i)];
    if (x.anchor < at || x.anchor >= at + length) continue;
    // The block's start, length and table UID are taken before the entry goes: blockStart needs
    // the entry's place in the list, and x refers into the vector that is about to change. Going
    // from last to first keeps the remaining smaller indices valid.
    TextIndex block = t->blockStart(s, i);
    int32 total = x.total();
    UID table = x.table;
    t->change().erase(t->change().begin() + i);
    s->eraseText(block, total);
    deleteTableObjects(db, table);
  }
  // What is left lies before or behind the range. Erasing 4 characters at 10 has removed the
  // tables anchored at 10 to 13 by now, and an anchor at 14 moves to 10.
  for (TableText& x : t->change())
    if (x.anchor >= at + length) x.anchor -= length;
  return false;
}

bool rangeInThread(const text::StoryImpl* s, TextIndex at, int32 length, bool mayTouchEnd) {
  StoryTablesImpl* t = tablesOf(s);
  // Without tables the story has a single thread and the answer is true without looking at the
  // range, so its bounds are for the caller to check.
  if (!t || t->tables().empty()) return true;
  ThreadPos p = t->locate(s, at);
  if (p.table == -2) return false;
  // Leaving out the last character protects the thread's closing return. For a thread at 14 with
  // span 3, a delete of 2 characters at 14 ends at 16 and passes, one of 3 does not; with
  // mayTouchEnd, 3 passes too. The sum is formed in 64 bits so that a large length cannot
  // overflow.
  int32 room = mayTouchEnd ? p.span : p.span - 1;
  return int64(at) + length <= int64(p.start) + room;
}

text::StoryImpl* storyOfTable(IDataBase* db, UID table) {
  TableModelImpl* m = model(db, table);
  return m ? text::story(db, m->fStory) : nullptr;
}

// Goes from the table to its story and from there to the spans, and adds them up afresh. A
// negative cell, as cellOfContent gives for an unknown content, is refused. Either output may be
// null, and both keep their values when the answer is false.
bool cellThread(IDataBase* db, UID table, int32 cell, TextIndex* start, int32* span) {
  TableModelImpl* m = model(db, table);
  text::StoryImpl* s = m ? text::story(db, m->fStory) : nullptr;
  StoryTablesImpl* t = s ? tablesOf(s) : nullptr;
  int32 i = t ? t->indexOf(table) : -1;
  if (i < 0 || cell < 0 || cell >= int32(t->tables()[size_t(i)].spans.size())) return false;
  if (start) *start = t->threadStart(s, i, cell);
  if (span) *span = t->tables()[size_t(i)].spans[size_t(cell)];
  return true;
}

// ---- Cell contents
namespace {
// Stores nothing but its table. The address is found by looking for its own UID among the model's
// cells, so inserted or deleted rows need no update here; a content the table no longer lists gets
// a default address.
class CellContentImpl final : public CPMUnknown<ICellContent> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetTableModelRef() const override { return UIDRef(::GetDataBase(this), fTable); }
  GridAddress GetGridAddress() const override {
    TableModelImpl* m = model(::GetDataBase(this), fTable);
    int32 i = m ? m->cellOfContent(::GetUID(this)) : -1;
    return i < 0 ? GridAddress() : GridAddress(m->fCells[size_t(i)].row, m->fCells[size_t(i)].col);
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fTable); }
  void set(UID table) {
    PreDirty();
    fTable = table;
  }
  UID table() const { return fTable; }

 private:
  UID fTable;
};

// Reports a cell's text range by asking cellThread each time, so the answer follows every edit. It
// finds its table through the CellContentImpl on the same object. When the table or cell is gone,
// start and span are both 0.
class CellThreadImpl final : public CPMUnknown<ITextStoryThread> {
 public:
  using CPMUnknown::CPMUnknown;
  TextIndex GetTextStart(int32* span) const override {
    TextIndex start = 0;
    int32 n = 0;
    find(&start, &n);
    if (span) *span = n;
    return start;
  }
  int32 GetTextSpan() const override {
    int32 n = 0;
    find(nullptr, &n);
    return n;
  }
  UIDRef GetTextModelRef() const override {
    TableModelImpl* m = owner();
    return m ? UIDRef(::GetDataBase(this), m->fStory) : UIDRef();
  }
  ITextModel* QueryTextModel() const override {
    UIDRef r = GetTextModelRef();
    return r.GetDataBase() ? static_cast<ITextModel*>(r.GetDataBase()->Instantiate(r.GetUID(), PMIID(ITextModel::kDefaultIID))) : nil;
  }
  IParcelList* QueryParcelList() const override {
    return static_cast<IParcelList*>(QueryInterface(PMIID(IParcelList::kDefaultIID)));
  }

 private:
  TableModelImpl* owner() const {
    auto* c = layout::impl<CellContentImpl>(::GetDataBase(this), ::GetUID(this), ICellContent::kDefaultIID);
    return c ? model(::GetDataBase(this), c->table()) : nullptr;
  }
  bool find(TextIndex* start, int32* span) const {
    TableModelImpl* m = owner();
    if (!m) return false;
    return cellThread(::GetDataBase(this), ::GetUID(m), m->cellOfContent(::GetUID(this)), start, span);
  }
};

// The story a cell content's text lives in; 0 once the cell is gone.
UID storyOfCell(const IPMUnknown* content) {
  IDataBase* db = ::GetDataBase(content);
  auto* c = layout::impl<CellContentImpl>(db, ::GetUID(content), ICellContent::kDefaultIID);
  TableModelImpl* m = c ? model(db, c->table()) : nullptr;
  return m ? m->fStory : kInvalidUID;
}

// A cell's parcels are composed with its story.
class CellTextParcelListImpl final : public CPMUnknown<ITextParcelList> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetTextModelUID() const override { return storyOfCell(this); }
  bool GetIsDamaged() const override { return text::isDamaged(::GetDataBase(this), storyOfCell(this)); }
};

class CellParcelComposerImpl final : public CPMUnknown<ITextParcelListComposer> {
 public:
  using CPMUnknown::CPMUnknown;
  // Both calls compose the whole story, and the requested parcel index is ignored, because a
  // cell's parcels have no composition apart from the story's.
  void RecomposeThruLastParcel() override { compose(); }
  void RecomposeThru(int32) override { compose(); }

 private:
  void compose() {
    if (UID s = storyOfCell(this); s != kInvalidUID) text::composeNow(::GetDataBase(this), s);
  }
};
// The enum in TableInternal.h ends at 0x7F5C9 with kInsertTableCmdImpl. These two IDs lie outside
// it, so a second enumerator appended there would already reach 0x7F5CB and collide.
constexpr uint32 kCellTextParcelListImpl = 0x7F5CB;
constexpr uint32 kCellParcelComposerImpl = 0x7F5CC;

// ---- The table's other faces
class TableContainerImpl final : public CPMUnknown<ITableTextContainer> {
 public:
  using CPMUnknown::CPMUnknown;
  ITextModel* QueryTextModel() const override {
    UIDRef r = GetTextModelRef();
    return r.GetDataBase() ? static_cast<ITextModel*>(r.GetDataBase()->Instantiate(r.GetUID(), PMIID(ITextModel::kDefaultIID))) : nil;
  }
  UIDRef GetTextModelRef() const override {
    text::StoryImpl* s = storyOfTable(::GetDataBase(this), ::GetUID(this));
    return s ? ::GetUIDRef(s) : UIDRef();
  }
  TextIndex GetTextStart() const override {
    IDataBase* db = ::GetDataBase(this);
    text::StoryImpl* s = storyOfTable(db, ::GetUID(this));
    StoryTablesImpl* t = s ? tablesOf(s) : nullptr;
    int32 i = t ? t->indexOf(::GetUID(this)) : -1;
    return i < 0 ? -1 : t->tables()[size_t(i)].anchor;
  }
  int32 GetTextSpan() const override { return GetTextStart() < 0 ? 0 : 1; }
};

// Serves two classes, the story and the table, and tells them apart by the class of its own UID. A
// story counts as one thread, itself; a table has one thread per cell, in the model's cell order,
// which is also the order of the spans.
class TableDictImpl final : public CPMUnknown<IStoryThreadDict> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetTextModelUID() const override {
    IDataBase* db = ::GetDataBase(this);
    if (db->GetClass(::GetUID(this)) == ClassID(kTextStoryBoss)) return ::GetUID(this);
    TableModelImpl* m = model(db, ::GetUID(this));
    return m ? m->fStory : kInvalidUID;
  }
  int32 GetThreadCount() const override {
    IDataBase* db = ::GetDataBase(this);
    if (db->GetClass(::GetUID(this)) == ClassID(kTextStoryBoss)) return 1;
    TableModelImpl* m = model(db, ::GetUID(this));
    return m ? m->GetCellCount() : 0;
  }
  UID GetNthThreadUID(int32 index) const override {
    IDataBase* db = ::GetDataBase(this);
    if (db->GetClass(::GetUID(this)) == ClassID(kTextStoryBoss)) return index == 0 ? ::GetUID(this) : kInvalidUID;
    TableModelImpl* m = model(db, ::GetUID(this));
    return m && index >= 0 && index < m->GetCellCount() ? m->fCells[size_t(index)].content : kInvalidUID;
  }
};

class StoryDictHierImpl final : public CPMUnknown<IStoryThreadDictHier> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetFirstUID() const override { return ::GetUID(this); }
  // Chains the story's thread dictionaries: the story first, then its tables in list order, which
  // follows their anchors. Starting at GetFirstUID and calling this until kInvalidUID visits each
  // once; an unknown UID ends the walk as well.
  UID NextUID(UID current) const override {
    StoryTablesImpl* t = storyTables(::GetDataBase(this), ::GetUID(this));
    if (!t) return kInvalidUID;
    const std::vector<TableText>& tables = t->tables();
    if (current == ::GetUID(this)) return tables.empty() ? kInvalidUID : tables[0].table;
    for (size_t i = 0; i + 1 < tables.size(); ++i)
      if (tables[i].table == current) return tables[i + 1].table;
    return kInvalidUID;
  }
};

// Reads attributes at two levels. The value and query methods give the effective value that
// valueOf resolves, while the override methods give only what is set at that very level. Each
// refuses an attribute of another target, and the objects handed out are copies, so setting one
// does not change the table.
class TableAttrAccessorImpl final : public CPMUnknown<ITableAttrAccessor> {
 public:
  using CPMUnknown::CPMUnknown;
  IPMUnknown* QueryCellAttribute(const GridAddress& at, ClassID a, PMIID iid) const override {
    AttributeValue v;
    return attrTarget(a) == AttrTarget::kCell && GetCellValue(at, a, &v) ? attributeObject(a, v, iid) : nil;
  }
  IPMUnknown* QueryRowAttribute(int32 row, ClassID a, PMIID iid) const override {
    AttributeValue v;
    return attrTarget(a) == AttrTarget::kRow && GetRowValue(row, a, &v) ? attributeObject(a, v, iid) : nil;
  }
  IPMUnknown* QueryTableAttribute(ClassID a, PMIID iid) const override {
    AttributeValue v;
    return GetTableValue(a, &v) ? attributeObject(a, v, iid) : nil;
  }
  bool GetCellValue(const GridAddress& at, ClassID a, AttributeValue* value) const override {
    TableModelImpl* m = self();
    return m && attrTarget(a) == AttrTarget::kCell && m->valueOf(&at, -1, a, value);
  }
  bool GetRowValue(int32 row, ClassID a, AttributeValue* value) const override {
    TableModelImpl* m = self();
    return m && attrTarget(a) == AttrTarget::kRow && m->valueOf(nullptr, row, a, value);
  }
  bool GetTableValue(ClassID a, AttributeValue* value) const override {
    TableModelImpl* m = self();
    return m && attrTarget(a) == AttrTarget::kTable && m->valueOf(nullptr, -1, a, value);
  }
  AttributeBossList GetCellOverrides(const GridAddress& at) const override {
    TableModelImpl* m = self();
    int32 i = m ? m->cellAt(at) : -1;
    return i < 0 ? AttributeBossList() : m->fCells[size_t(i)].overrides;
  }
  AttributeBossList GetRowOverrides(int32 row) const override {
    TableModelImpl* m = self();
    return m && row >= 0 && row < m->fRows ? m->fRowAttrs[size_t(row)] : AttributeBossList();
  }
  AttributeBossList GetTableOverrides() const override {
    TableModelImpl* m = self();
    return m ? m->fTableAttrs : AttributeBossList();
  }
  CellStroke GetCellStroke(const GridAddress& at, int32 side) const override {
    TableModelImpl* m = self();
    int32 i = m ? m->cellAt(at) : -1;
    if (i < 0) return CellStroke();
    GridArea a = m->fCells[size_t(i)].area();
    switch (side) {
      case CellSides::kTop:
        return m->edge(true, a.topRow, a.leftCol);
      case CellSides::kBottom:
        return m->edge(true, a.bottomRow, a.leftCol);
      case CellSides::kLeft:
        return m->edge(false, a.topRow, a.leftCol);
      case CellSides::kRight:
        return m->edge(false, a.topRow, a.rightCol);
      default:
        return CellStroke();
    }
  }

 private:
  TableModelImpl* self() const { return model(::GetDataBase(this), ::GetUID(this)); }
};

// ---- Table styles
class TableStyleNameImpl final : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& s) override {
    PreDirty();
    fName = s;
  }
  const PMString& Get() const override { return fName; }
  void ReadWrite(IPMStream* s, ImplementationID) override { layout::xferString(s, fName); }

 private:
  PMString fName;
};

// Holds the table styles of one workspace in the order they were added. The order counts, since
// defaultTableStyle takes the first.
class TableStyleListImpl final : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  void ReadWrite(IPMStream* s, ImplementationID) override { layout::xferUIDs(s, fStyles); }
  void add(UID style) {
    PreDirty();
    fStyles.push_back(style);
  }
  const std::vector<UID>& styles() const { return fStyles; }

 private:
  std::vector<UID> fStyles;
};

TableStyleListImpl* styleList(IDataBase* db) {
  // A database whose root is a document keeps its styles in the document's workspace; in any other
  // database the root itself serves as the workspace.
  InterfacePtr<IDocument> doc(db, db->GetRootUID(), PMIID(IDocument::kDefaultIID));
  UID ws = doc ? doc->GetDocWorkSpace() : db->GetRootUID();
  return layout::impl<TableStyleListImpl>(db, ws, IID_ITABLESTYLELIST);
}

class TableStyleUtilsImpl final : public CPMUnknown<ITableStyleUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetDefaultTableStyleUID(IDataBase* db) const override { return defaultTableStyle(db); }
};
}  // namespace

UID defaultTableStyle(IDataBase* db) {
  if (!layout::isOpen(db)) return kInvalidUID;
  TableStyleListImpl* list = styleList(db);
  return list && !list->styles().empty() ? list->styles().front() : kInvalidUID;
}

bool isTableStyle(IDataBase* db, UID style) {
  return style != kInvalidUID && db->IsValidUID(style) && db->GetClass(style) == ClassID(kTableStyleBoss);
}

// The list is looked up before the style is created, so a workspace without one leaves no stray
// object behind. Names are not compared with existing ones. The first style added to a workspace
// becomes its default.
UID addTableStyleTo(IDataBase* db, UID workspace, const PMString& name, const AttributeBossList& attributes) {
  auto* list = layout::impl<TableStyleListImpl>(db, workspace, IID_ITABLESTYLELIST);
  if (!list) return kInvalidUID;
  UID style = db->NewUID(ClassID(kTableStyleBoss));
  InterfacePtr<IStringData> n(db, style, PMIID(IStringData::kDefaultIID));
  if (n) n->Set(name);
  text::setAttributes(db, style, attributes, kInvalidUID);
  list->add(style);
  return style;
}

// The new content knows its table, but no cell refers to it yet. The caller must store the UID in
// a cell record, or the content will find neither its address nor its text.
UID newCellContent(IDataBase* db, UID table) {
  UID c = db->NewUID(ClassID(kTextCellContentBoss));
  if (auto* impl = layout::impl<CellContentImpl>(db, c, ICellContent::kDefaultIID)) impl->set(table);
  return c;
}

UID insertTable(IDataBase* db, UID storyUID, TextIndex at, int32 bodyRows, int32 cols, int32 headerRows,
                int32 footerRows, PMReal rowHeight, PMReal colWidth, UID style, bool rightToLeft) {
  text::StoryImpl* s = text::story(db, storyUID);
  StoryTablesImpl* t = s ? tablesOf(s) : nullptr;
  if (!t) return kInvalidUID;
  UID table = db->NewUID(ClassID(kTableModelBoss));
  TableModelImpl* m = model(db, table);
  m->touch();
  m->fStory = storyUID;
  m->fRows = headerRows + bodyRows + footerRows;
  m->fCols = cols;
  m->fHeader = headerRows;
  m->fFooter = footerRows;
  m->fStyle = style;
  m->fRightToLeft = rightToLeft;
  m->fWidths.assign(size_t(cols), colWidth);
  AttributeBossList rowAttrs;
  rowAttrs[ClassID(kRowAttrMinHeightBoss)] = AttributeValue::Real(rowHeight);
  // The row height becomes an override of the minimum height on every row, so it takes precedence
  // over the table's attributes and its style.
  m->fRowAttrs.assign(size_t(m->fRows), rowAttrs);
  m->fHEdges.assign(size_t(m->fRows + 1) * size_t(cols), CellStroke());
  m->fVEdges.assign(size_t(m->fRows) * size_t(cols + 1), CellStroke());
  // Cells are added row by row because their order is the order of their threads and the one
  // check() demands.
  for (int32 r = 0; r < m->fRows; ++r)
    for (int32 c = 0; c < cols; ++c) {
      CellRec cell;
      cell.row = r;
      cell.col = c;
      cell.content = newCellContent(db, table);
      m->fCells.push_back(cell);
    }
  m->rebuildGrid();
  // The anchor goes in first; the cells' threads follow the tables anchored before it.
  s->insert(at, std::u16string(1, kTableAnchorChar));
  // Finds the new table's place among the anchors, which must stay ascending. With tables at 3 and
  // 9 and a new one at 5, the inserted anchor has moved 9 to 10, so the table goes in at list
  // position 1.
  size_t i = 0;
  while (i < t->tables().size() && t->tables()[i].anchor < at) ++i;
  // Where its threads go, worked out before the story lists them.
  TextIndex block = t->blockStart(s, int32(i));
  // From here until insertThreads the list counts cells whose text is not in the story yet. For a
  // 2 by 2 table the primary thread would seem 4 characters too short, so no position may be
  // computed in between. Each span starts at 1 for the cell's closing return.
  std::vector<TableText>& tables = t->change();
  tables.insert(tables.begin() + long(i), TableText{table, at, std::vector<int32>(m->fCells.size(), 1)});
  // The anchor's insert is the edit the composer sees.
  s->insertThreads(block, int32(m->fCells.size()), false);
  return table;
}

// Removes objects only; the text and the story's list entry are handled by the caller. A UID that
// is no longer a table is ignored. The cells are walked through the model, so the table itself has
// to be deleted last.
void deleteTableObjects(IDataBase* db, UID table) {
  TableModelImpl* m = model(db, table);
  if (!m) return;
  // Elements marking the table and its cells go with them.
  for (const CellRec& c : m->fCells) {
    if (auto* mark = xml::mark(db, c.content); mark && mark->elementUID() != kInvalidUID)
      xml::deleteElement(db, mark->elementUID());
    if (db->IsValidUID(c.content)) db->DeleteUID(c.content);
  }
  for (UID f : m->fFrames)
    if (db->IsValidUID(f)) db->DeleteUID(f);
  // The table's element is a text element: it goes with its markers (or stays, empty, without them).
  if (auto* mark = xml::mark(db, table); mark && mark->elementUID() != kInvalidUID) mark->set(kInvalidUID);
  db->DeleteUID(table);
}

void copyTables(const text::StoryImpl* s, TextIndex start, int32 length, TextScrap* scrap) {
  IDataBase* db = ::GetDataBase(s);
  StoryTablesImpl* t = tablesOf(s);
  // Tables are anchored in the primary thread, so a range that starts in a cell's thread has none
  // to copy.
  if (!t || start >= t->primarySpan(s)) return;
  for (size_t i = 0; i < t->tables().size(); ++i) {
    const TableText& x = t->tables()[i];
    TableModelImpl* m = model(db, x.table);
    if (x.anchor < start || x.anchor >= start + length || !m) continue;
    // The copied text must already be in the scrap, because the markers are counted there. With
    // start 10, an anchor at 14 and one marker before it, the offset is 14 - 10 - 1 = 3.
    auto c = std::make_shared<TableCopy>();
    // Pasting drops the XML markers of the copied text: the anchor's offset counts without them.
    c->at = x.anchor - start -
            TextIndex(std::count(scrap->text.begin(), scrap->text.begin() + (x.anchor - start), char16_t(0xFEFF)));
    c->rows = m->fRows;
    c->cols = m->fCols;
    c->header = m->fHeader;
    c->footer = m->fFooter;
    c->widths = m->fWidths;
    c->cells = m->fCells;
    c->rowAttrs = m->fRowAttrs;
    c->tableAttrs = m->fTableAttrs;
    c->hEdges = m->fHEdges;
    c->vEdges = m->fVEdges;
    c->style = m->fStyle;
    c->rightToLeft = m->fRightToLeft;
    TextIndex pos = t->blockStart(s, int32(i));
    for (int32 n : x.spans) {
      // Leaves out each cell's closing return, since a pasted cell is created with one of its own.
      // An empty cell has span 1 and is copied with length 0, which keeps the texts parallel to
      // the cells.
      c->texts.push_back(s->CopyRange(pos, n - 1));
      pos += n;
    }
    scrap->tables.push_back(c);
  }
}

// Unlike insertTable, it expects the anchor character to be in the text already and does nothing
// if it is not found at the index. The table is first built with cells that hold only their
// return; the texts follow once the threads exist.
void pasteTable(text::StoryImpl* s, TextIndex at, const TableCopy& copy, IDataBase* from) {
  IDataBase* db = ::GetDataBase(s);
  StoryTablesImpl* t = tablesOf(s);
  if (!t || at < 0 || at >= s->TotalLength() || s->text()[size_t(at)] != kTableAnchorChar) return;
  UID table = db->NewUID(ClassID(kTableModelBoss));
  TableModelImpl* m = model(db, table);
  m->touch();
  m->fStory = ::GetUID(s);
  m->fRows = copy.rows;
  m->fCols = copy.cols;
  m->fHeader = copy.header;
  m->fFooter = copy.footer;
  m->fWidths = copy.widths;
  m->fCells = copy.cells;
  m->fRowAttrs = copy.rowAttrs;
  m->fTableAttrs = copy.tableAttrs;
  m->fHEdges = copy.hEdges;
  m->fVEdges = copy.vEdges;
  m->fRightToLeft = copy.rightToLeft;
  // Styles and swatches belong to their document.
  bool same = from == db;
  m->fStyle = same ? copy.style : kInvalidUID;
  if (!same) {
    for (std::vector<CellStroke>* edges : {&m->fHEdges, &m->fVEdges})
      for (CellStroke& k : *edges) k.color = k.gapColor = kInvalidUID;
    for (CellRec& c : m->fCells) c.overrides.erase(ClassID(kCellAttrFillColorBoss));
  }
  // The copied records still name the source table's contents, so each cell needs a new one.
  // Otherwise two tables would share a content, which checkTables rejects and whose deletion would
  // affect both.
  for (CellRec& c : m->fCells) c.content = newCellContent(db, table);
  m->rebuildGrid();
  size_t i = 0;
  while (i < t->tables().size() && t->tables()[i].anchor < at) ++i;
  TextIndex block = t->blockStart(s, int32(i));
  t->change().insert(t->change().begin() + long(i), TableText{table, at, std::vector<int32>(m->fCells.size(), 1)});
  s->insertThreads(block, int32(m->fCells.size()));
  // Each cell's text goes in at its thread's start (the cell holds just its return).
  for (size_t c = 0; c < copy.texts.size() && c < m->fCells.size(); ++c) {
    if (!copy.texts[c] || copy.texts[c]->text.empty()) continue;
    // The start is worked out anew for each cell because the earlier pastes have lengthened the
    // threads before it. After 2 characters go into the first cell, its span is 3 and the second
    // cell starts at block + 3 instead of block + 1.
    TextIndex start = t->threadStart(s, int32(i), int32(c));
    s->paste(start, *copy.texts[c]);
  }
}

// Suits only a story that is itself being deleted: the objects go, but the list still names them
// and the cells' text stays in place.
void forgetStoryTables(IDataBase* db, UID storyUID) {
  StoryTablesImpl* t = storyTables(db, storyUID);
  if (!t) return;
  for (const TableText& x : t->tables()) deleteTableObjects(db, x.table);
}

void tableChanged(IDataBase* db, UID table) {
  text::StoryImpl* s = storyOfTable(db, table);
  StoryTablesImpl* t = s ? tablesOf(s) : nullptr;
  int32 i = t ? t->indexOf(table) : -1;
  if (i >= 0) s->tableChanged(t->tables()[size_t(i)].anchor);
}

// Checks from the outside in, so that each step can rely on the one before: spans, the primary
// thread, anchors, models, then the cells' returns. A database that is not the host's own DataBase
// type is passed without a look.
bool checkTables(IDataBase* db, std::string* reason) {
  auto* dbi = dynamic_cast<DataBase*>(db);
  if (!dbi) return true;
  std::vector<UID> stories, tables;
  for (auto& [uid, boss] : dbi->objects()) {
    if (boss->classID() == ClassID(kTextStoryBoss)) stories.push_back(uid);
    if (boss->classID() == ClassID(kTableModelBoss)) tables.push_back(uid);
  }
  auto bad = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  // Both sets span all stories, so a table or cell content that two stories share is found as
  // well.
  std::set<UID> owned, contents;
  for (UID su : stories) {
    text::StoryImpl* s = text::story(db, su);
    StoryTablesImpl* t = s ? tablesOf(s) : nullptr;
    if (!t || t->tables().empty()) continue;
    int64 cells = 0;
    for (const TableText& x : t->tables())
      for (int32 n : x.spans) {
        if (n < 1 || n > text::kMaxStoryLength) return bad("a cell's text is empty or too long");
        cells += n;
      }
    // At least one character must remain for the primary thread, which makes the index primary - 1
    // valid in the next test.
    if (cells >= s->TotalLength()) return bad("the cells' texts take the whole story");
    TextIndex primary = t->primarySpan(s);
    if (s->text()[size_t(primary - 1)] != u'\r') return bad("the story's primary text does not end with a return");
    TextIndex last = -1;
    for (size_t i = 0; i < t->tables().size(); ++i) {
      // With last starting at -1, one comparison rejects negative, repeated and unordered anchors.
      // An anchor must also lie before the closing return of the primary thread.
      const TableText& x = t->tables()[i];
      if (x.anchor <= last || x.anchor >= primary - 1 || s->text()[size_t(x.anchor)] != kTableAnchorChar)
        return bad("a table's anchor is not a table anchor character of its story");
      last = x.anchor;
      TableModelImpl* m = model(db, x.table);
      if (!m || m->fStory != su) return bad("a story names a table that is not its own");
      std::string why = m->check();
      if (!why.empty()) return bad(why);
      if (x.spans.size() != m->fCells.size()) return bad("a table's cells and their texts do not match");
      for (const CellRec& c : m->fCells)
        if (!db->IsValidUID(c.content) || db->GetClass(c.content) != ClassID(kTextCellContentBoss) ||
            !contents.insert(c.content).second)
          return bad("a cell has no content of its own");
      // The spans are known by now to fit the story and to be at least 1, so start - 1 is always
      // the last character of the cell just passed.
      TextIndex start = t->threadStart(s, int32(i), 0);
      for (int32 n : x.spans) {
        start += n;
        if (s->text()[size_t(start - 1)] != u'\r') return bad("a cell's text does not end with a return");
      }
      if (!owned.insert(x.table).second) return bad("a table is anchored twice");
    }
  }
  // Every table in the owned set is distinct and exists, so equal counts mean that no table is
  // left over without a story. This also catches tables whose story lists none and was skipped
  // above.
  if (owned.size() != tables.size()) return bad("a table belongs to no story");
  return true;
}

void registerTables() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last field is true for exactly those implementations that override ReadWrite; one that
  // gains or loses stored data has to change both places.
  registerHostImplementations({
      {kTableModelImpl, "HostTableModel", &layout::make<TableModelImpl>, true},
      {kTableContainerImpl, "HostTableTextContainer", &layout::make<TableContainerImpl>, false},
      {kTableAttrAccessorImpl, "HostTableAttrAccessor", &layout::make<TableAttrAccessorImpl>, false},
      {kTableDictImpl, "HostStoryThreadDict", &layout::make<TableDictImpl>, false},
      {kStoryTablesImpl, "HostStoryTables", &layout::make<StoryTablesImpl>, true},
      {kStoryDictHierImpl, "HostStoryThreadDictHier", &layout::make<StoryDictHierImpl>, false},
      {kCellContentImpl, "HostCellContent", &layout::make<CellContentImpl>, true},
      {kCellThreadImpl, "HostCellThread", &layout::make<CellThreadImpl>, false},
      {kCellTextParcelListImpl, "HostCellTextParcelList", &layout::make<CellTextParcelListImpl>, false},
      {kCellParcelComposerImpl, "HostCellParcelComposer", &layout::make<CellParcelComposerImpl>, false},
      {kTableStyleUtilsImpl, "HostTableStyleUtils", &layout::make<TableStyleUtilsImpl>, false},
      {kAttrIntImpl, "HostTableAttrInt", &layout::make<AttrIntImpl>, false},
      {kAttrRealImpl, "HostTableAttrReal", &layout::make<AttrRealImpl>, false},
      {kAttrUIDImpl, "HostTableAttrUID", &layout::make<AttrUIDImpl>, false},
      {kTableStyleNameImpl, "HostTableStyleName", &layout::make<TableStyleNameImpl>, true},
      {kTableStyleListImpl, "HostTableStyleList", &layout::make<TableStyleListImpl>, true},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  r.registerClass(ClassEntry{ClassID(kTableModelBoss), "kTableModelBoss",
                             {on(ITableModel::kDefaultIID, kTableModelImpl),
                              on(ITableTextContainer::kDefaultIID, kTableContainerImpl),
                              on(ITableAttrAccessor::kDefaultIID, kTableAttrAccessorImpl),
                              on(IStoryThreadDict::kDefaultIID, kTableDictImpl),
                              on(ITableGeometry::kDefaultIID, kTableGeometryImpl),
                              on(ITableLayout::kDefaultIID, kTableLayoutImpl),
                              on(ITableCommands::kDefaultIID, kTableCommandsImpl),
                              on(IXMLReferenceData::kDefaultIID, kXMLReferenceDataImpl)},
                             false},
                  host);
  r.registerClass(ClassEntry{ClassID(kTextCellContentBoss), "kTextCellContentBoss",
                             {on(ICellContent::kDefaultIID, kCellContentImpl),
                              on(ITextStoryThread::kDefaultIID, kCellThreadImpl),
                              on(IParcelList::kDefaultIID, kCellParcelListImpl),
                              on(ITextParcelListState::kDefaultIID, kCellParcelStateImpl),
                              on(ITextParcelList::kDefaultIID, kCellTextParcelListImpl),
                              on(ITextParcelListComposer::kDefaultIID, kCellParcelComposerImpl),
                              on(IXMLReferenceData::kDefaultIID, kXMLReferenceDataImpl)},
                             false},
                  host);
  // The story shares kTableDictImpl with the table class, which is why TableDictImpl looks at the
  // class of its UID before answering.
  r.registerClass(ClassEntry{ClassID(kTextStoryBoss), "",
                             {on(IID_ISTORYTABLES, kStoryTablesImpl), on(IStoryThreadDict::kDefaultIID, kTableDictImpl),
                              on(IStoryThreadDictHier::kDefaultIID, kStoryDictHierImpl)},
                             true},
                  host);
  r.registerClass(ClassEntry{ClassID(kTableStyleBoss), "kTableStyleBoss",
                             {on(ITextAttributes::kDefaultIID, text::kStyleAttributesImpl),
                              on(IStringData::kDefaultIID, kTableStyleNameImpl)},
                             false},
                  host);
  for (ClassID ws : {ClassID(kDocWorkspaceBoss), ClassID(kWorkspaceBoss)})
    r.registerClass(ClassEntry{ws, "", {on(IID_ITABLESTYLELIST, kTableStyleListImpl)}, true}, host);
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "", {on(ITableStyleUtils::kDefaultIID, kTableStyleUtilsImpl)}, true}, host);
  // The data interface is chosen by the same attrKind that attributeObject and ApplyTableAttribute
  // go by, so the interface they ask for is the one the class carries.
  for (uint32 cls : kAttributeClasses) {
    uint32 implID = attrKind(ClassID(cls)) == AttrKind::kReal  ? kAttrRealImpl
                    : attrKind(ClassID(cls)) == AttrKind::kUID ? kAttrUIDImpl
                                                               : kAttrIntImpl;
    uint32 iid = attrKind(ClassID(cls)) == AttrKind::kReal  ? ITableAttrRealNumber::kDefaultIID
                 : attrKind(ClassID(cls)) == AttrKind::kUID ? ITableAttrUID::kDefaultIID
                                                            : ITableAttrInt::kDefaultIID;
    r.registerClass(ClassEntry{ClassID(cls), "", {on(iid, implID)}, false}, host);
  }
  registerTableCommands();
  registerTableComposer();
  registerTableXML();
}
}  // namespace zhost::table
