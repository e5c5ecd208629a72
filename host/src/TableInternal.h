#pragma once
// Tables in text: the model's implementations shared by the model, command,
// composer and XML sources; private to the host library.

#include <algorithm>
#include <vector>

#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "TextInternal.h"

namespace zhost::table {
// Implementation and interface IDs of tables (private range 0x7F5A0 to 0x7F5DF).
enum : uint32 {
  IID_ISTORYTABLES = 0x7F5A5,
  IID_ITABLESTYLELIST = 0x7F5A3,
  kTableModelImpl = 0x7F5B0,
  kTableGeometryImpl,
  kTableContainerImpl,
  kTableLayoutImpl,
  kTableCommandsImpl,
  kTableAttrAccessorImpl,
  kTableDictImpl,
  kStoryTablesImpl,
  kStoryDictHierImpl,
  kStoryDictImpl,
  kCellContentImpl,
  kCellThreadImpl,
  kCellParcelListImpl,
  kCellParcelStateImpl,
  kTableFrameImpl,
  kTableFrameOwnedImpl,
  kTableUtilsImpl,
  kTableStyleUtilsImpl,
  kXMLTableUtilsImpl,
  kAttrIntImpl,
  kAttrRealImpl,
  kAttrUIDImpl,
  kTableStyleNameImpl,
  kTableStyleListImpl,
  kTableCmdImpl,
  kInsertTableCmdImpl,
};
// The XML reference data implementation of the element code.
constexpr uint32 kXMLReferenceDataImpl = 0x7F232;

constexpr int32 kMaxRows = 10000;
constexpr int32 kMaxCols = 200;
constexpr int32 kMaxCells = 100000;
constexpr double kDefaultMaxHeight = 600;
constexpr double kDefaultInset = 4;

// What kind of value an attribute class holds, and where it applies.
enum class AttrKind { kNone, kInt, kReal, kUID };
enum class AttrTarget { kNone, kRow, kCell, kTable };
AttrKind attrKind(ClassID attribute);
AttrTarget attrTarget(ClassID attribute);
AttributeValue attrDefault(ClassID attribute);

struct CellRec {
  int32 row = 0, col = 0, rowSpan = 1, colSpan = 1;
  UID content;
  AttributeBossList overrides;
  GridArea area() const { return GridArea(row, col, row + rowSpan, col + colSpan); }
};

class TableModelImpl final : public CPMUnknown<ITableModel> {
 public:
  using CPMUnknown::CPMUnknown;
  RowRange GetTotalRows() const override { return RowRange(0, fRows); }
  RowRange GetHeaderRows() const override { return RowRange(0, fHeader); }
  RowRange GetBodyRows() const override { return RowRange(fHeader, fRows - fHeader - fFooter); }
  RowRange GetFooterRows() const override { return RowRange(fRows - fFooter, fFooter); }
  ColRange GetTotalCols() const override { return ColRange(0, fCols); }
  bool IsValidAddress(const GridAddress& at) const override {
    return at.row >= 0 && at.col >= 0 && at.row < fRows && at.col < fCols;
  }
  GridAddress GetCellAnchor(const GridAddress& at) const override;
  GridArea GetCellArea(const GridAddress& at) const override;
  GridAddress GetFirstCell() const override;
  GridAddress GetNextCell(const GridAddress& at) const override;
  int32 GetCellCount() const override { return int32(fCells.size()); }
  bool CanMerge(const GridArea& area) const override;
  IPMUnknown* QueryCellContentBoss(const GridAddress& at) const override;
  UID GetTableStyleUID() const override { return fStyle; }
  void ReadWrite(IPMStream* s, ImplementationID) override;

  // The index of the cell covering a position (-1 outside), of a cell content.
  int32 cellAt(const GridAddress& at) const;
  int32 cellOfContent(UID content) const;
  // The kind of a row: 2 header, 1 body, 3 footer.
  int32 rowKind(int32 row) const;
  bool valueOf(const GridAddress* cell, int32 row, ClassID attribute, AttributeValue* value) const;
  double realValue(const GridAddress* cell, int32 row, uint32 attribute) const;
  int32 intValue(const GridAddress* cell, int32 row, uint32 attribute) const;
  CellStroke& edge(bool horizontal, int32 r, int32 c) {
    return horizontal ? fHEdges[size_t(r * fCols + c)] : fVEdges[size_t(r * (fCols + 1) + c)];
  }
  const CellStroke& edge(bool horizontal, int32 r, int32 c) const {
    return horizontal ? fHEdges[size_t(r * fCols + c)] : fVEdges[size_t(r * (fCols + 1) + c)];
  }
  // Checks the structure (read from a file, or after a change); the reason when it is wrong.
  std::string check() const;
  void rebuildGrid();
  void touch() { PreDirty(); }
  // Before one cell's overrides or one row's attributes change: undo keeps that part only.
  void touchCell(int32 index);
  void touchRow(int32 row);

  UID fStory;
  int32 fRows = 0, fCols = 0, fHeader = 0, fFooter = 0;
  std::vector<PMReal> fWidths;
  std::vector<CellRec> fCells;
  std::vector<AttributeBossList> fRowAttrs;
  AttributeBossList fTableAttrs;
  std::vector<CellStroke> fHEdges, fVEdges;
  UID fStyle;
  bool fRightToLeft = false;
  std::vector<UID> fFrames;

 private:
  std::vector<int32> fGrid;  // the cell covering each position, row by row
};

TableModelImpl* model(IDataBase* db, UID table);

// The tables of a story and the spans of their cells' threads.
class IStoryTables : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = IID_ISTORYTABLES;
};

struct TableText {
  UID table;
  TextIndex anchor = 0;
  std::vector<int32> spans;  // one per cell, in the model's cell order
  int32 total() const {
    int64 t = 0;
    for (int32 s : spans) t += s;
    return int32(std::clamp<int64>(t, 0, 1 << 30));
  }
};

// Where an index lies: the primary thread (table -1) or a cell's thread.
struct ThreadPos {
  int32 table = -1, cell = -1;
  TextIndex start = 0;
  int32 span = 0;
};

class StoryTablesImpl final : public CPMUnknown<IStoryTables> {
 public:
  using CPMUnknown::CPMUnknown;
  void ReadWrite(IPMStream* s, ImplementationID) override;
  const std::vector<TableText>& tables() const { return fTables; }
  std::vector<TableText>& change() {
    PreDirty();
    fCells = -1;
    return fTables;
  }
  int32 cellTotal() const;
  TextIndex primarySpan(const text::StoryImpl* s) const { return s->TotalLength() - cellTotal(); }
  ThreadPos locate(const text::StoryImpl* s, TextIndex at) const;
  // The first index of a table's threads, and of one cell's thread.
  TextIndex blockStart(const text::StoryImpl* s, int32 table) const;
  TextIndex threadStart(const text::StoryImpl* s, int32 table, int32 cell) const;
  int32 indexOf(UID table) const;

 private:
  std::vector<TableText> fTables;
  mutable int32 fCells = -1;
};

StoryTablesImpl* storyTables(IDataBase* db, UID story);

// Hooks of the story's own edits (TextModel.cpp).
// Text of the count goes in at the index: a cell thread grows or anchors move.
// Answers whether the index lies in a cell's thread.
bool textInserting(text::StoryImpl* s, TextIndex at, int32 count, bool primaryEnd = false);
// Before [at, at + length) goes: the tables anchored there go with their cells'
// texts, a cell thread shrinks or anchors move. Answers whether the range lies
// in a cell's thread.
bool textErasing(text::StoryImpl* s, TextIndex at, int32 length);
// True when a range lies in one thread without its closing return (deletes,
// replaces) or within one thread (styles).
bool rangeInThread(const text::StoryImpl* s, TextIndex at, int32 length, bool mayTouchEnd);
TextIndex primarySpanOf(const text::StoryImpl* s);
// The anchors of a story's tables, in order.
std::vector<TextIndex> anchorsOf(const text::StoryImpl* s);
bool isTableAnchor(const text::StoryImpl* s, TextIndex at);

// Copies: a table's structure, attributes and cells' texts.
struct TableCopy {
  TextIndex at = 0;  // its anchor's offset in the copied text
  int32 rows = 0, cols = 0, header = 0, footer = 0;
  std::vector<PMReal> widths;
  std::vector<CellRec> cells;
  std::vector<AttributeBossList> rowAttrs;
  AttributeBossList tableAttrs;
  std::vector<CellStroke> hEdges, vEdges;
  UID style;
  bool rightToLeft = false;
  std::vector<std::shared_ptr<TextScrap>> texts;  // each cell's text, its closing return left out
};
inline TextIndex copyOffset(const TableCopy& t) { return t.at; }
// The tables anchored in a range of the primary thread, into the scrap.
void copyTables(const text::StoryImpl* s, TextIndex start, int32 length, TextScrap* scrap);
// A new table like the copy, anchored at the U+0016 at the index (of a paste).
void pasteTable(text::StoryImpl* s, TextIndex at, const TableCopy& copy, IDataBase* from);
// Deletes the tables of a story that goes.
void forgetStoryTables(IDataBase* db, UID story);

// Structure changes (no checks beyond the ones stated; the callers check).
// A new table anchored at the index (its anchor character inserted).
UID insertTable(IDataBase* db, UID story, TextIndex at, int32 bodyRows, int32 cols, int32 headerRows, int32 footerRows,
                PMReal rowHeight, PMReal colWidth, UID style, bool rightToLeft);
// Deletes the objects of a table (model, cell contents, frames, elements); its
// text is the caller's.
void deleteTableObjects(IDataBase* db, UID table);
// Tells the composer that the table changed.
void tableChanged(IDataBase* db, UID table);
UID newCellContent(IDataBase* db, UID table);
// The cells' texts: the cell's thread start and span.
bool cellThread(IDataBase* db, UID table, int32 cell, TextIndex* start, int32* span);
text::StoryImpl* storyOfTable(IDataBase* db, UID table);
UID defaultTableStyle(IDataBase* db);
UID addTableStyleTo(IDataBase* db, UID workspace, const PMString& name, const AttributeBossList& attributes);
ErrorCode checkInsertTable(const text::StoryImpl* s, TextIndex at, int32 bodyRows, int32 columns, int32 headerRows,
                           int32 footerRows, PMReal rowHeight, ClassID cellType, UID tableStyle);
bool isTableStyle(IDataBase* db, UID style);
// XML: the element of the tagged cell whose text holds the index (0 for none),
// the cell content there, a cell content's text range [start, end] (its
// closing return last), a table element that goes.
UID cellElementAt(IDataBase* db, UID story, TextIndex at);
UID cellContentAt(IDataBase* db, UID story, TextIndex at);
bool cellRange(IDataBase* db, UID content, TextIndex* start, TextIndex* end);
void forgetTableElement(IDataBase* db, UID story, UID element);
// A delete that takes a tagged table's anchor takes the markers of its element
// when they hold nothing but the anchor.
void widenForTableElements(IDataBase* db, UID story, TextIndex* at, int32* length);
// Checks the tables of every story of a database read from a file.
bool checkTables(IDataBase* db, std::string* reason);

// Composition (TableComposer.cpp).
struct TablePart {
  int32 column = 0;  // composed column
  double top = 0, height = 0;
  RowRange header, body, footer;
  UID frame;
  UID columnUID;       // the text frame column that shows it
  PMRect bounds;       // in the text frame's inner coordinates
  PMMatrix toPasteboard;
};
UID newTableFrame(IDataBase* db, UID table);
// The text frame column that shows the first part showing the cell whose text
// holds the index; kInvalidUID when no cell holds it or no part shows it.
UID cellColumnAt(IDataBase* db, UID story, TextIndex at);
// The composed state of one table, kept by the story's composition (composed
// when needed), or null.
struct ComposedTable;
const ComposedTable* composedTable(IDataBase* db, UID table);
void registerTableComposer();

void registerTables();
void registerTableCommands();
void registerTableXML();
}  // namespace zhost::table
