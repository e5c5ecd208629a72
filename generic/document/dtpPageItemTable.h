#pragma once
// A host table handled as an item of its own; its page-item helper answers
// for the text frame that holds the table. A table running over several
// frames has one such item per frame, all sharing the table's element.
//
// Nothing is cached: every operation reads the table's element afresh,
// builds its table reference from it and writes any change back. A table
// whose reference names a table type is a server table and is worked on as a
// whole; a free table hands the operation to its cells.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dtpPageItem.h"
#include "dtpTable.h"

class dtpFrameUpdateItem;
class dtpPageItemTableHelper;
class dtpPageItemText;
class dtpTableRef;

class dtpPageItemTable : public dtpPageItem {
 public:
  // Page cell (row, cell index) -> server cell (row, cell index).
  using CellPositionMap = std::map<std::pair<int, int>, std::pair<int, int>>;

  // What an update does with a placed server table.
  enum UpdateChoice { kTakeDBValues = 0, kUpdateTable = 1, kUpdateValues = 2, kSkip = 3 };
  // How the table on the page compares with the server's.
  enum CompareResult {
    kNothingRequested = 0,
    kStructureDiffers = 1,
    kStructureMatches = 2,
    kObjectsDiffer = 3,
    kStructureDiffersFreeText = 4
  };

  // Takes over both helpers, either of which may be null.
  dtpPageItemTable(dtpPageItemHelper* helper, dtpPageItemTableHelper* tableHelper);
  ~dtpPageItemTable() override;

  dtpPageItemTableHelper* getPageItemTableHelper() const { return tableHelper; }

  // ---- page-item operations ----
  bool canSplit(bool strict, double* position, bool fromEnd) override;
  dtpPageItem* split(bool& done, double position) override;
  bool adjust(double* newBottom, double limit) override;
  int getOversetState() override;
  // The cell at the place data's own position places it.
  bool place(dtpPlaceData& placeData, double x, double y) override;
  void addPageItemDataTo(dtpQueryHolder& queryHolder) override;
  void addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) override;
  void addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry, bool linked) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) override;
  // The tallest row.
  double getMinimumHeight() override;
  bool getCellHelpersForRange(int64_t start, int64_t end, dtpPageItemHelper*& pageItemHelper,
                              dtpPageItemTextHelper*& textHelper) override;
  void getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder) override;
  int applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap, int* mountCount,
                      dtpTemplateItem* parent) override;
  dtpFrameUpdateData getUpdateData(dtpQueryHolder& queryHolder, bool writeback) override;
  void getMountedLayerVersionData(dtpLayerVersionMap& layerMap) override;
  void getSpaceUsage(dtpSpaceUsage& record) override;
  // A text helper over the table's story, owned by the caller.
  dtpPageItemTextHelper* cloneTextHelper() override;
  bool canModify() const override;
  // The IDs of every part of the table, in frame order.
  std::vector<dtpPageItemIDData> getPageItemDataList() override;
  std::string getTypeName() const override;
  void setLocked(bool locked) override;
  bool isLocked() const override;
  int eraseVersionInformation() override;
  void dump(dtpDumpDocumentHandler& dumper) override;

  // ---- update from the server ----
  bool update(const dtpUpdateOptions& options) override;
  bool layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                   bool contextChanged) override;
  bool layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap, bool flag,
                             int kind, bool contextChanged) override;

  bool handleTableUpdate(dtpUpdateOptions& options, dtpTableRef& tableRef, dtpPageItemText& textItem);
  // An UpdateChoice; a plug-in table asks part by part.
  int getTableUpdateOption(const dtpTable& serverTable, dtpUpdateOptions& options, dtpTable& pageTable,
                           dtpPageItemText& textItem, dtpTableRef& tableRef);
  // An UpdateChoice; may ask the user, and may replace the options.
  int getUpdateOption(const dtpTable& serverTable, dtpUpdateOptions& options, dtpTable& pageTable);
  // The server table grows rows where the page has more.
  bool performTableUpdate(const dtpTable& pageTable, dtpTable& serverTable, bool tryContent,
                          const dtpUpdateOptions& options, dtpTableRef& tableRef, bool useCellMap);
  // kind 2: values are left alone.
  bool updateTable(dtpTableRef& tableRef, dtpPageItemText& textItem, bool versionChanged, int kind);
  // The cells as they are on the page; requested is set when the options ask for one.
  dtpTable getPageTable(const dtpUpdateOptions& options, bool& requested);
  static bool isUpdateRequested(const dtpTable::Cell& cell, const dtpUpdateOptions& options);
  // The attribute an origin's content is asked for and reported under.
  static dtpAttribID originAttribute(const dtpCellOrigin& origin, bool assetCell);
  static CellPositionMap getCellPositionMap(const dtpTable& pageTable, const dtpTable& serverTable);
  void applyTableToCells(dtpTableRef& tableRef, const dtpTable& table, const dtpUpdateOptions& options,
                         bool storePlacedValue);
  void applyLayerUpdateOption(int choice, dtpTableRef& tableRef, const dtpTable& pageTable,
                              const dtpTable& serverTable, const dtpUpdateOptions& options,
                              const dtpLayerVersionMap& layerMap, int kind, dtpPageItemText& textItem);
  static void logUpdateOptions(const std::string& questionKey, const std::string& choiceKey,
                               const dtpTable& pageTable, int pageNumber);
  static void resetMountResponse(dtpTableRef& tableRef);

  // ---- comparison with the server ----
  // A CompareResult; pageTable and pageNumber are filled on the way; item may be null.
  int compareTableToPage(const dtpTable& serverTable, const dtpUpdateOptions& options, dtpTable& pageTable,
                         int& pageNumber, bool strictObjects, dtpFrameUpdateItem* item);
  bool setUpdateStructureMatch(const dtpTable& serverTable, dtpFrameUpdateItem& item);
  bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                    const dtpObjectDetail& objectDetail, bool withConversions) override;

  // ---- parts ----
  // Operations on the whole table run only on its first part.
  bool isFirstTablePart(const dtpTableRef& tableRef);

  // ---- rows and their heights ----
  // 0 without table helper.
  double getDistanceToFrameEnd(bool laterFrames);
  // True without table helper.
  bool isFilledToEndOfLastFrame();
  // textItem, the frame holding the table, may be null. Each answers the
  // height the rows take.
  double appendRowsWithData(dtpPageItemText* textItem, const dtpTable& table, dtpTableRef& tableRef, int first,
                            int end, bool last);
  double setTableData(dtpPageItemText* textItem, const dtpTable& table, dtpTableRef& tableRef, int rowCount);
  double setRowData(dtpPageItemText* textItem, const dtpTable& table, dtpTableRef& tableRef, int first, int end);
  void setColumnWidths(const dtpTable& table);
  // Rows of automatic height under a cell spanning them share its height.
  void adjustSpannedRowHeights(dtpPageItemText* textItem, const dtpTable& table, int first, int end);

 protected:
  // The reference stored with the table, without parent; null without table helper.
  std::unique_ptr<dtpTableRef> createTableRef() const;
  // A text item over the table's own text, carrying the options (which must
  // outlive it); null without table helper.
  std::unique_ptr<dtpPageItemText> createTemporaryTextItem(const dtpUpdateOptions* options) const;

  dtpPageItemTableHelper* tableHelper = nullptr;
};
