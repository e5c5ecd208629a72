#pragma once
// A placed table handled as a page item: geometry from the table's frames,
// link data, layer and place record from the text frame holding its anchor.
// Changes meant for ordinary page items leave a table untouched.

#include "ITableModel.h"
#include "inZOLTPageItemHelper.h"

class inZOLTTablePageItemHelper : public inZOLTPageItemHelper {
 public:
  struct Cell {
    int32 row = kBadCoord;
    int32 column = kBadCoord;
  };

  explicit inZOLTTablePageItemHelper(const UIDRef& item);
  inZOLTTablePageItemHelper(const UIDRef& item, const Cell& cell);

  bool isInItemBox(double x, double y) const override;
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  std::wstring getLayerName() const override;
  const dtpZOLTPageItemDataHolder& getZOLTPageItemData() const override;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) override;
  bool move(double dx, double dy) override;
  void destroy() override;
  double setBottom(double y) override;
  dtpPageItemHelper* clone() const override;
  bool canModify() const override;
  bool canMove() const override;
  int getPageIndex() const override;
  int getSpreadNumber() const override;
  dtpZOLTPlaceDataHolder getPlaceDataHolder() const override;
  PMRect getLocation() const override;
  UIDRef getFrameUIDRef() const override;
  virtual void reserved3() {}

  // 1 the table model, 2 a table frame, 0 anything else.
  int32 getTableKind() const { return tableKind; }
  const Cell& getCell() const { return cell; }
  UIDRef getModelUIDRef() const;
  // The kind of a host item as above.
  static int32 kindOf(const UIDRef& item);
  // The index, in the story's frame list, of the frame holding the anchor; -1 when none.
  int32 getFrameIndex() const;

 private:
  // The frame (a column of the story's frame list) at an index, or of the
  // table's anchor for -1; the null reference when a piece is missing.
  UIDRef getStoryFrame(int32 index) const;
  UIDRef getAnchorFrame() const { return getStoryFrame(-1); }
  // The page item around the anchor frame.
  UIDRef getAnchorItem() const;

  int32 tableKind = 0;
  Cell cell;
};
