#pragma once
// The host rows, columns and cells of a table handled as a page item. The
// table item owns its table helper and deletes it through this interface.
//
// A helper stands for a whole table or for the part of it that one frame
// shows. Cells are handed out as text page items of their own, one at a time;
// every item, helper or iterator an operation answers is owned by the caller.
// The order of the operations is fixed: the generic layer and the host
// helper are built against it.

#include <cstdint>

#include "dtpVersionedRef.h"

class dtpPageItem;
class dtpPageItemText;
class dtpPageItemTextHelper;
class dtpTable;
class dtpZOLTTextIterator;

class dtpPageItemTableHelper {
 public:
  virtual ~dtpPageItemTableHelper() = default;

  // The cell under a pasteboard point, or null.
  virtual dtpPageItemText* getItemForTableLocation(double x, double y) = 0;
  // Cell iteration: row by row, left to right, a merged cell once at its
  // anchor; null at the end. A change of the table's rows ends it.
  virtual dtpPageItemText* firstItem() = 0;
  virtual dtpPageItemText* nextItem() = 0;
  virtual int32_t getCurrentRow() = 0;
  virtual int32_t getCurrentColumn() = 0;
  // The current cell's index among the cells of its row.
  virtual int32_t getIteratorNthCell() = 0;
  // The n-th cell of a row, or null.
  virtual dtpPageItemText* getItemAt(int32_t row, int32_t n) = 0;
  // The reference stored with the table, read from its XML element.
  virtual dtpVersionedRef getVersionedRef() = 0;
  // The table's own XML element: tag name and attributes; empty when untagged.
  virtual dtpXMLElement getXMLElement() = 0;
  virtual void setXMLElement(const dtpXMLElement& element) = 0;
  // Valid until the helper goes or the next call.
  virtual dtpZOLTTextIterator* createZOLTTextIterator() = 0;
  // A text helper over the story that holds the table.
  virtual dtpPageItemTextHelper* createTextHelper() = 0;

  // Rows and columns; sizes in points, ranges [first, end).
  virtual void resize(bool columns, int32_t first, int32_t end, bool autoGrow, double size) = 0;
  virtual void increaseSize(bool columns, int32_t index, double amount) = 0;
  // Caps the rows' heights at the live height of a page taller than 600 points.
  virtual void adjustMaxRowSize(int32_t first, int32_t end) = 0;
  // Answers the widest text of the column's single-column cells, which becomes its width.
  virtual double setColumnWidthToUsed(int32_t column) = 0;
  // Inserts the rows that the host table lacks for grid rows [first, end).
  virtual void appendRows(const dtpTable& grid, int32_t first, int32_t end) = 0;
  virtual void deleteRows(int32_t first, int32_t end) = 0;
  // The room below the table in its frame (with laterFrames: and in the
  // story's later frames); 0 when it cannot be measured.
  virtual double getDistanceToFrameEnd(bool laterFrames) = 0;
  virtual int32_t getNumRows() = 0;
  virtual int32_t getNumCols() = 0;
  virtual double getRowHeight(int32_t row) = 0;
  virtual double getColWidth(int32_t column) = 0;
  // True also when it cannot be measured.
  virtual bool isFilledToEndOfLastFrame() = 0;
  virtual void setHeader(int32_t first, int32_t last) = 0;
  virtual void setFooter(int32_t first, int32_t last) = 0;
  // Tells the table that rows were appended.
  virtual void setHeight(double height) = 0;
  // Whether the story holding the table may be changed.
  virtual bool canModify() = 0;
  virtual void setKeepNext(int32_t row) = 0;
  virtual bool isLastFrame() = 0;
  virtual void adjustHeight(double height) = 0;
  // An overset state of the text helper's kind; 0 makes the table item take its frame's bottom back.
  virtual int32_t applyAdjustment() = 0;
  // The part after a height, or null; with probe, answer may be cleared when no split is possible.
  virtual dtpPageItem* splitTable(bool probe, bool* answer, double height) = 0;
  virtual void setItemFlag(bool flag) = 0;
  virtual bool hasItemState() = 0;

  // Parts: the piece of the table that one frame shows.
  virtual int32_t getPartRowCount() = 0;
  virtual double getPartRowHeight(int32_t row) = 0;
  // Cuts the table off at this part: its rows and all after it go.
  virtual void deleteToTableEnd() = 0;
  // The table's text range in its story.
  virtual bool getPositionRange(int64_t& start, int64_t& end) = 0;
  // Whether the height exceeds the live height of the table's page.
  virtual bool exceedsPageHeight(double height) = 0;
  // -1 for none.
  virtual int32_t getPartPageIndex() = 0;
  // The limit (a y position) less the bottom of the table's part holding the
  // row; noFakeRow: the part's last row is a real one. -1 for none.
  virtual double getRemainingSpace(int32_t row, bool noFakeRow, double limit) = 0;
  // The bottom of the item, at most that of the first column of its page, and
  // that column's height; false when the item lies on no page.
  virtual bool getLimits(const dtpPageItem* item, double& frameBottom, double& columnHeight) = 0;
  // The text frame holding the table's first part, or null.
  virtual dtpPageItemText* getOwner() = 0;
};
