#pragma once
// The text helper of one table cell: the cell's text is its own thread inside
// the table's story, and the cell carries an XML element of its own ("ZOLTREF")
// that holds the story reference of its content and "CELLORIGINS". It holds the
// table's host item and the cell's anchor address only; every operation finds
// the table model, the cell content and its thread afresh.

#include <map>
#include <string>

#include "UIDRef.h"
#include "dtpPageItemIDData.h"
#include "inZOLTPageItemBaseTextHelper.h"
#include "inZOLTTablePageItemHelper.h"

class ITableFrame;
class ITableModel;
class ITextStoryThread;
class dtpPageItem;
class dtpZOLTDocDataHolder;
struct GridArea;

class inZOLTPageItemTextTableCellHelper : public inZOLTPageItemBaseTextHelper {
 public:
  using CellAddress = inZOLTTablePageItemHelper::Cell;

  // What an update may do, from the caller's update options.
  struct UpdateFlags {
    bool forced = false;
    bool dontUpdateValue = false;
    bool versionChange = false;
  };

  // Colour names resolved to swatch UIDs, for one database at a time.
  struct SwatchCache {
    IDataBase* database = nullptr;
    std::map<std::wstring, UID> swatches;
  };

  // item: the table model or a table frame; cell: the cell's anchor.
  inZOLTPageItemTextTableCellHelper(const UIDRef& item, const CellAddress& cell);

  dtpPageItemTextHelper* clone() const override;
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  bool insertText(const std::wstring& text, int64_t position, bool plain) override;
  bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, int64_t position) override;
  bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& attributes, int64_t start,
                            int64_t end) override;
  bool replaceResolvedAttrib(const std::wstring& text, int64_t start, int64_t end) override;
  bool markRange(const dtpXMLElement& tag, int64_t start, int64_t end) override;
  using inZOLTPageItemBaseTextHelper::markRange;
  int32_t getInsertPos(double x, double y) override;
  void copyInto(dtpPageItemTextHelper*, double, double) override {}
  bool adjust(double) override { return false; }
  int32_t getOversetState() override;
  dtpPageItem* createSplitPart(bool, bool*, double, double) override { return nullptr; }
  void applyStyle(const std::wstring&, int64_t, int64_t) override {}
  void getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth = nullptr,
                    int64_t* shownEnd = nullptr) override;
  void setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& grid,
                        dtpPageItemTableHelper* tableHelper) override;
  std::vector<dtpPageItemIDData> getParts() override { return {}; }
  void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& grid,
                       dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions* options) override;
  std::vector<dtpCellOrigin> getPageItemDataList() override;
  bool isTableCellText() override { return true; }
  dtpPageItem* duplicate() override { return nullptr; }
  double getLeftRightInsets() override;
  ITextModel* getTextModel() override;
  XMLReference getFrameXMLReference() override;
  double getTopBottomInsets() override;
  int32_t getOversetState(bool) override { return kOversetNoHelp; }

  const CellAddress& getCell() const { return fCell; }
  int32 getTableKind() const { return fKind; }
  // The table model's reference; null when the item is neither model nor frame.
  UIDRef getModelUIDRef() const;

  // The cell's thread and the table frame that shows the cell (one reference each), or nil.
  ITextStoryThread* queryStoryThread() const;
  ITableFrame* queryTableFrame() const;
  // Makes sure the story has its element (tag "Story"); false when it cannot.
  bool checkStoryTag();
  // The UID of the tag of that name in the document's tag list, made when missing.
  UID acquireTag(IDataBase* document, const std::wstring& name);
  // Makes sure the table and every cell are tagged; the table element takes
  // the tag and attributes of tableRef.
  bool tagTable(const dtpXMLElement& tableRef);
  // Before text goes in at the cell's start or end: the reference on the cell
  // element moves to an inline element over the old text. Answers the position,
  // moved past the new markers when it was the end.
  int64_t convertCellElementToInline(int64_t position);
  // "CELLORIGINS" of the cell element becomes the cell record's origins.
  void setCellOrigins(const dtpTable::Cell& cell);
  // The cell element's attributes become those of a reference for origin with value.
  void updateCellReference(const dtpCellOrigin& origin, const std::wstring& value, const dtpXMLElement& tableRef);
  // The cell element's tag and attributes; empty when the cell has none.
  dtpXMLElement getFrameTextRef();
  // The sum of the minimum heights of rows [row, row + count).
  double getRowHeight(int32 count);

  // Cell formatting.
  void setTableCellInset(const dtpTable& grid, const dtpZOLTDocDataHolder& docData);
  void setTableCellStroke(const dtpTable::Cell& cell, const GridArea& area, const dtpTable& grid);
  // The cell's edges grouped by line-style name, in the order top, bottom,
  // left, right: one (side mask, name) per group. Groups without a name are
  // left out unless keepEmpty.
  static std::vector<std::pair<int32, std::wstring>> groupEdges(const dtpTable::Cell& cell, bool keepEmpty);
  static UID getSwatchUID(SwatchCache& cache, IDataBase* database, const std::wstring& name);
  void setParagraphStyle(const std::wstring& name);

  // Cell content.
  void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& grid,
                       dtpPageItemTableHelper* tableHelper, const UpdateFlags& flags);
  void setAssetCell(const dtpTable& grid, const dtpTable::Cell& cell, int32 columns, int32 rows,
                    const dtpXMLElement& tableRef, dtpPageItemTableHelper* tableHelper);

 private:
  static int32 kindOf(const UIDRef& item);
  ITableModel* queryTableModel() const;
  // The content boss of the cell (one reference), or nil.
  IPMUnknown* queryCellContent() const;
  // The cell's own element (one reference); nil when it has none or it cannot be instantiated.
  IIDXMLElement* queryCellElement();
  // Brings an image frame anchored in the cell up to date with the cell's first origin.
  void updateAnchoredAsset(dtpPageItem& item, const dtpCellOrigin& origin, const dtpXMLElement& tableRef,
                           const UpdateFlags& flags);
  // Deletes the cell's text and inserts value in its place.
  void replaceCellText(const std::wstring& value);

  UIDRef fItem;
  int32 fKind = 0;
  CellAddress fCell;
};
