#pragma once
// Tables in text: the table model, its geometry, its place in the story and its
// cells' texts (see "Tables" in host/README.md). Frames and layout are in
// ITableFrame.h, commands, attributes and styles in ITableCommands.h.

#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "UIDRef.h"

typedef int32 TextIndex;

class ITextModel;
class IParcelList;

constexpr uint32 kTableModelBoss = 0xB608;
constexpr uint32 kTableFrameBoss = 0xB651;
// The cell content of a text cell (every cell of the stand-in's tables).
constexpr uint32 kTextCellContentBoss = 0xB665;
constexpr uint32 kTableStyleBoss = 0x7F5A0;
// The character that anchors a table in its story's primary thread.
constexpr char16_t kTableAnchorChar = 0x0016;
// A row or column coordinate that names none.
constexpr int32 kBadCoord = -1;

// A grid position (row, column).
struct GridAddress {
  int32 row = kBadCoord;
  int32 col = kBadCoord;
  GridAddress() = default;
  GridAddress(int32 r, int32 c) : row(r), col(c) {}
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const GridAddress&) const = default;
  bool operator<(const GridAddress& o) const { return row != o.row ? row < o.row : col < o.col; }
};

// A rectangle of grid positions, the end row and column excluded.
struct GridArea {
  int32 topRow = 0, leftCol = 0, bottomRow = 0, rightCol = 0;
  GridArea() = default;
  GridArea(int32 top, int32 left, int32 bottom, int32 right) : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right) {}
  GridAddress TopLeft() const { return GridAddress(topRow, leftCol); }
  int32 RowSpan() const { return bottomRow - topRow; }
  int32 ColSpan() const { return rightCol - leftCol; }
  bool IsEmpty() const { return bottomRow <= topRow || rightCol <= leftCol; }
  bool Contains(const GridAddress& a) const { return a.row >= topRow && a.row < bottomRow && a.col >= leftCol && a.col < rightCol; }
  bool operator==(const GridArea&) const = default;
};

// Rows or columns: the first and how many.
struct RowRange {
  int32 start = 0, count = 0;
  RowRange() = default;
  RowRange(int32 s, int32 c) : start(s), count(c) {}
  bool Contains(int32 i) const { return i >= start && i < start + count; }
  bool operator==(const RowRange&) const = default;
};
typedef RowRange ColRange;

// On the table model: rows, columns and cells. Body rows lie between the header
// rows (first) and the footer rows (last).
class ITableModel : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB606;
  virtual RowRange GetTotalRows() const = 0;
  virtual RowRange GetHeaderRows() const = 0;
  virtual RowRange GetBodyRows() const = 0;
  virtual RowRange GetFooterRows() const = 0;
  virtual ColRange GetTotalCols() const = 0;
  // Whether the position lies in the table.
  virtual bool IsValidAddress(const GridAddress& at) const = 0;
  // The cell that covers a position: its anchor (top-left) and its area; a bad
  // address and an empty area outside the table.
  virtual GridAddress GetCellAnchor(const GridAddress& at) const = 0;
  virtual GridArea GetCellArea(const GridAddress& at) const = 0;
  // Cells by their anchors, rows first then columns: the first cell, and the
  // cell after the one covering a position; a bad address after the last.
  virtual GridAddress GetFirstCell() const = 0;
  virtual GridAddress GetNextCell(const GridAddress& at) const = 0;
  virtual int32 GetCellCount() const = 0;
  // True when the area lies in the table, is not one cell already and cuts no
  // merged cell.
  virtual bool CanMerge(const GridArea& area) const = 0;
  // The content boss of the cell covering the position (class kTextCellContentBoss,
  // one reference), nil outside the table.
  virtual IPMUnknown* QueryCellContentBoss(const GridAddress& at) const = 0;
  virtual UID GetTableStyleUID() const = 0;
};

// On the table model: composed sizes.
class ITableGeometry : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB61E;
  // The composed heights of the rows (the sum for a range); 0 outside the table.
  virtual PMReal GetRowHeights(const RowRange& rows) const = 0;
  virtual PMReal GetColWidths(const ColRange& cols) const = 0;
  // The total width and the height of all rows.
  virtual PMReal GetTableWidth() const = 0;
  virtual PMReal GetTableHeight() const = 0;
};

// On the table model: where the table sits in its story.
class ITableTextContainer : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB64F;
  // The story (one reference), nil when the table is in none.
  virtual ITextModel* QueryTextModel() const = 0;
  virtual UIDRef GetTextModelRef() const = 0;
  // The index of the table's anchor character, and the span the table takes in
  // the story's primary thread (1: the anchor); -1 and 0 for no story.
  virtual TextIndex GetTextStart() const = 0;
  virtual int32 GetTextSpan() const = 0;
};

// On the cell content boss.
class ICellContent : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB636;
  virtual UIDRef GetTableModelRef() const = 0;
  // The cell's anchor; a bad address when the cell is gone.
  virtual GridAddress GetGridAddress() const = 0;
};

// A thread of a story: the primary thread (on the story) or a cell's text (on
// its cell content). Its span ends with the thread's closing return.
class ITextStoryThread : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x271;
  virtual TextIndex GetTextStart(int32* span = nil) const = 0;
  virtual int32 GetTextSpan() const = 0;
  virtual UIDRef GetTextModelRef() const = 0;
  virtual ITextModel* QueryTextModel() const = 0;
  // The parcels that show the thread (one reference; on the same boss).
  virtual IParcelList* QueryParcelList() const = 0;
};

// On a cell content: what each of its parcels (one per table frame that shows
// the cell) shows of the cell's text.
class ITextParcelListState : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x276;
  virtual int32 GetParcelCount() const = 0;
  virtual bool GetIsComposed() const = 0;
  virtual TextIndex GetTextStart(int32 parcel) const = 0;
  virtual int32 GetTextSpan(int32 parcel) const = 0;
  // 1 when the cell's text does not fit the parcel, 0 when it does; -1 for no parcel.
  virtual int32 GetOversetState(int32 parcel) const = 0;
  // The index under a pasteboard point inside the parcel's cell; the end of the
  // thread (start + span) when the point lies outside it.
  virtual TextIndex HitTest(int32 parcel, const PMPoint& pasteboardPoint) const = 0;
};

// On the story and on table models: the threads each holds.
class IStoryThreadDict : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x26C;
  virtual UID GetTextModelUID() const = 0;
  virtual int32 GetThreadCount() const = 0;
  // The story itself, respectively the cell contents in cell order.
  virtual UID GetNthThreadUID(int32 index) const = 0;
};

// On the story: its dictionaries, the story first and then its tables in the
// order of their anchors.
class IStoryThreadDictHier : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2FF;
  virtual UID GetFirstUID() const = 0;
  // The dictionary after the given one, 0 after the last.
  virtual UID NextUID(UID current) const = 0;
};
