#pragma once
// How a table is laid out: one table frame for each text frame column that
// shows part of the table, and the row parcels of every frame (see "Tables" in
// host/README.md). Coordinates of a table frame are those of its text frame.

#include "ITableModel.h"
#include "PMMatrix.h"
#include "PMRect.h"

class ITableModel;

// The kind of a row parcel.
namespace TableParcelKind {
constexpr int32 kNone = 0;
constexpr int32 kBody = 1;
constexpr int32 kHeader = 2;
constexpr int32 kFooter = 3;
}  // namespace TableParcelKind

// A run of rows of one kind shown in one table frame.
struct TableParcel {
  RowRange rows;  // the run's rows
  int32 kind = TableParcelKind::kNone;
  UID frame;       // the table frame
  PMRect bounds;   // in the table frame's (its text frame's) inner coordinates
};

// On a table frame (class kTableFrameBoss).
class ITableFrame : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB62E;
  virtual UIDRef GetModelRef() const = 0;
  virtual ITableModel* QueryModel() const = 0;
  // True while the frame belongs to its table's layout.
  virtual bool IsValid() const = 0;
  // True when the table's composition is current and the frame shows rows.
  virtual bool IsComposed() const = 0;
  // The frame's place among the table's frames, -1 when it is none.
  virtual int32 GetFrameIndex() const = 0;
  // Bounds in the inner coordinates of the text frame that shows it, and the
  // matrix from there to the pasteboard.
  virtual PMRect GetBounds() const = 0;
  virtual PMMatrix GetInnerToPasteboardMatrix() const = 0;
  // The rows it shows: its header rows (repeated), its body rows, its footer rows.
  virtual RowRange GetHeaderRows() const = 0;
  virtual RowRange GetBodyRows() const = 0;
  virtual RowRange GetFooterRows() const = 0;
  // Header, body and footer rows together.
  virtual int32 GetRowCount() const = 0;
  virtual bool ContainsRow(int32 row) const = 0;
  virtual bool ContainsColumn(int32 col) const = 0;
  // True when the frame shows every position of the area.
  virtual bool ContainsArea(const GridArea& area) const = 0;
  // The bounds of the cell covering the position in inner coordinates; empty
  // when the frame does not show it.
  virtual PMRect GetCellBounds(const GridAddress& at) const = 0;
  // The cell under a point in inner coordinates; a bad address when none.
  virtual GridAddress HitTest(const PMPoint& inner) const = 0;
  // The text frame column that shows the frame (class kFrameItemBoss).
  virtual UIDRef GetTextFrameColumnRef() const = 0;
};

// On the table model: its frames in order and their row parcels.
class ITableLayout : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB65F;
  virtual int32 GetFrameCount() const = 0;
  virtual UID GetNthFrameUID(int32 index) const = 0;
  // One reference, nil outside the list.
  virtual ITableFrame* QueryNthFrame(int32 index) const = 0;
  // Parcels, frame by frame, top to bottom within each frame.
  virtual int32 GetParcelCount() const = 0;
  virtual TableParcel GetNthParcel(int32 index) const = 0;
  virtual PMMatrix GetParcelToPasteboardMatrix(int32 index) const = 0;
  // The parcel that holds a row in a frame, -1 when the frame does not show the row.
  virtual int32 FindParcel(UID frame, int32 row) const = 0;
  // The first row that no frame shows, -1 when every row is shown.
  virtual int32 GetFirstOversetRow() const = 0;
};
