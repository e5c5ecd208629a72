#pragma once
// The host table helper: rows, columns, cells and frame parts of one host
// table, bound either to the whole table (its table model) or to the part of
// it that one text frame column shows (a table frame). Every operation turns
// the binding into the table model afresh; a missing host piece is asserted
// by its role and gives the operation's neutral answer.

#include <memory>
#include <set>

#include "ITableModel.h"
#include "UIDRef.h"
#include "dtpPageItemTableHelper.h"

class ITableFrame;
class ITableLayout;
class inZOLTTextIteratorTextHelperAdaptor;

class inZOLTPageItemTableHelper : public dtpPageItemTableHelper {
 public:
  explicit inZOLTPageItemTableHelper(const UIDRef& item);
  ~inZOLTPageItemTableHelper() override;

  dtpPageItemText* getItemForTableLocation(double x, double y) override;
  dtpPageItemText* firstItem() override;
  dtpPageItemText* nextItem() override;
  int32_t getCurrentRow() override;
  int32_t getCurrentColumn() override;
  int32_t getIteratorNthCell() override;
  dtpPageItemText* getItemAt(int32_t row, int32_t n) override;
  dtpVersionedRef getVersionedRef() override;
  dtpXMLElement getXMLElement() override;
  void setXMLElement(const dtpXMLElement& element) override;
  dtpZOLTTextIterator* createZOLTTextIterator() override;
  dtpPageItemTextHelper* createTextHelper() override;
  void resize(bool columns, int32_t first, int32_t end, bool autoGrow, double size) override;
  void increaseSize(bool columns, int32_t index, double amount) override;
  void adjustMaxRowSize(int32_t first, int32_t end) override;
  double setColumnWidthToUsed(int32_t column) override;
  void appendRows(const dtpTable& grid, int32_t first, int32_t end) override;
  void deleteRows(int32_t first, int32_t end) override;
  double getDistanceToFrameEnd(bool laterFrames) override;
  int32_t getNumRows() override;
  int32_t getNumCols() override;
  double getRowHeight(int32_t row) override;
  double getColWidth(int32_t column) override;
  bool isFilledToEndOfLastFrame() override;
  void setHeader(int32_t first, int32_t last) override;
  void setFooter(int32_t first, int32_t last) override;
  void setHeight(double height) override;
  bool canModify() override;
  void setKeepNext(int32_t row) override;
  bool isLastFrame() override;
  void adjustHeight(double) override {}
  int32_t applyAdjustment() override { return 2; }
  // A table is never split into a new item here.
  dtpPageItem* splitTable(bool, bool*, double) override { return nullptr; }
  void setItemFlag(bool) override {}
  bool hasItemState() override { return false; }
  int32_t getPartRowCount() override;
  double getPartRowHeight(int32_t row) override;
  void deleteToTableEnd() override;
  bool getPositionRange(int64_t& start, int64_t& end) override;
  bool exceedsPageHeight(double height) override;
  int32_t getPartPageIndex() override;
  double getRemainingSpace(int32_t row, bool noFakeRow, double limit) override;
  bool getLimits(const dtpPageItem* item, double& frameBottom, double& columnHeight) override;
  dtpPageItemText* getOwner() override;

  // The null reference when there is none.
  UIDRef getModelUIDRef() const;

  // The distance from the table's end to the bottom of the frame holding it
  // (and, with laterFrames, the heights of the story's later frames), and
  // whether that frame is the story's last; false when it cannot be measured.
  bool getDistanceToFrameEnd(bool laterFrames, double& distance, bool& lastFrame);

 private:
  // The cell's text item on a host item (this helper's, or the table model).
  static dtpPageItemText* makeCellItem(const UIDRef& item, const GridAddress& cell);
  dtpPageItemText* cursorItem() const;
  // Brings the story's frames and the table's parts up to date; false when a
  // piece is missing.
  bool recompose();
  // The height of the margin box of the page that holds the table's text frame.
  bool getPageLiveHeight(double& height);
  // Whether the table's element keeps an empty last row.
  bool keepsEmptyLastRow();
  void setKeepsEmptyLastRow(bool keep);
  // The page index of the column showing a table frame, -1 when none;
  // failed when a piece is missing.
  int32_t pageIndexOfFrame(const ITableFrame* frame, bool& failed);

  UIDRef fItem;
  // 1 the table model, 2 a table frame, 0 anything else.
  int32_t fKind = 0;
  std::set<GridAddress> fCells;
  std::set<GridAddress>::const_iterator fCursor;
  // Read by the last iterator handed out, which must not outlive it.
  std::unique_ptr<inZOLTTextIteratorTextHelperAdaptor> fIteratorAdaptor;
};
