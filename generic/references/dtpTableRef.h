#pragma once
// "ZOLTTABLE": one table of one server object, placed behind the tag as a
// host table anchored in the story and possibly split over several frames.
// The reference fetches the table, prepares it for the layout, compares it
// with the table placed earlier and inserts, replaces, removes or re-tags the
// host table; tall tables are placed row block by row block over the frames
// of the story, tables whose type names a mount plug-in in an exchange with
// the server's table-mount plug-in (or a script).
//
// Attributes besides the common and version ones: the table type "TT", the
// object "O"/"OT", the placed table "PV" (its "table" XML), the pagination
// state "PS" before the plug-in's last fragment, and "ER" when the placed
// table ends with an extra empty row.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpTable.h"
#include "dtpTableMount.h"
#include "dtpVersionedRef.h"

class dtpDocument;
class dtpObjectDetailRequest;
class dtpPageItemTable;

class dtpTableRef : public dtpVersionedRef {
 public:
  // What the last presentation stage did.
  enum PresentationOutcome : int32_t {
    kOutcomeNone = 0,
    kOutcomeEmptyTag = 1,    // the tag text written for an empty value
    kOutcomeInserted = 2,    // a table inserted
    kOutcomeReplaced = 3,    // the placed table replaced
    kOutcomeRetagged = 4,    // the tags of the placed table updated in place
    kOutcomeRemoved = 5,     // the placed table removed for an empty value
  };

  // Update modes of the placement: a first placement, an update with update
  // options, a continuation driven by the plug-in exchange.
  enum UpdateMode : int { kFirstPlacement = 0, kUpdateWithOptions = 1, kPluginDriven = 2 };

  // What one re-pagination of a placed table sends and starts from.
  class MountContext {
   public:
    explicit MountContext(dtpTableRef& ref);
    ~MountContext();

    // Measures the placed part and builds the request; rowLimit, when given,
    // cuts the measured rows short.
    bool init(dtpPageItemTable* part, const uint64_t* rowLimit, bool flag);

    dtpTableRef& fRef;
    std::unique_ptr<dtpDocument> fDocument;
    dtpTableMount::Request fGeometry;
    std::unique_ptr<dtpObjectDetailRequest> fRequest;
    dtpTable fStartingTable;
    // The frame that holds the part, made for the measuring.
    std::unique_ptr<dtpPageItemText> fTextItem;
  };

  static const std::wstring& getTagName();

  // From a tag read in the story.
  dtpTableRef(const dtpXMLElement& tag, dtpRef* parent);
  // For a new placement: the request's current object and table type.
  dtpTableRef(const dtpPlaceData& placeData, dtpRef* parent);
  // Deletes the wrapper of the table part only, never the host table.
  ~dtpTableRef() override;

  // ---- the reference interface ----

  dtpPlaceData getPlaceData() const override;
  // From TT.
  dtpAttribID getAttribID() const override;
  bool setObjectRef(const dtpZOLTObjectRef& ref) override;
  dtpZOLTObjectRef getObjectRef() const override;
  // Fetches the table and runs the presentation stage; false when nothing was
  // done or the insertion was delayed.
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool paginate) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                    int flags) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator* iterator,
                         dtpPageItemText* item) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  // No table part left to fill.
  bool isPlaceComplete() const override;
  // Restarts the plug-in exchange when a partly placed table moved to a new column.
  void updateAfterMove(dtpPageItemText* item) override;
  bool continuePlace(dtpPageItemText* item) override;
  bool isValid() const override;
  std::wstring getPlacedValue() const override;

  // ---- attributes ----

  // An empty text removes PV.
  void setPlacedValue(const std::wstring& text);
  void setPaginationState(const std::wstring& text);
  bool hasEmptyLastRow() const;
  void setEmptyLastRow(bool value);

  // ---- the value ----

  // The reference's own table; without O or TT the table stays as it was.
  void getValueForRef(dtpTable& table, dtpPageItemText* item);
  // Fetches and prepares a table; the item's placement record gives the plan.
  void getValue(dtpTable& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                const dtpZOLTObjectRef& object, const dtpAttribID& tableType, dtpPageItemText* item,
                const std::wstring& versionID);
  // With passFlag the table is queried under the holder's current object.
  void addTableQuery(dtpQueryHolder& queryHolder, const std::wstring& plan, bool passFlag);

  // ---- presentation in the story ----

  bool setDTPPresentation(dtpTable& table, dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool paginate,
                          bool insert, bool force, int64_t tagStart, int64_t tagEnd);
  void replaceTablePresentation(dtpPageItemText* item, bool paginate, dtpTable& table);
  void retagPlacedTables(const dtpTable& table, dtpPageItemText* item, int64_t position);
  // The position the text helper reports after deleting every placed part.
  int64_t removePlacedTables(dtpPageItemText* item);
  // The table parts of this reference below the item (same TT, O and OT).
  std::vector<std::unique_ptr<dtpPageItemTable>> findTablePageItems(dtpPageItemText* item, bool stopAtFirst,
                                                                    int filter);
  // PV holds a table that names a mount plug-in.
  bool hasPlacedTable() const;

  // ---- placement across frames ----

  // The end (exclusive) of the row block that starts at startRow; size is
  // only logged.
  static void getMountRange(const dtpTable& table, uint64_t startRow, uint64_t& endRow, double size);
  // Adds row blocks of the mount table while the item's frame has room;
  // failed is set when the plug-in exchange failed.
  bool continuePlace(int updateMode, dtpPageItemText* item, bool& failed);

  // ---- the table-mount plug-in exchange ----

  // Finds the frame of the story that holds the table and runs the exchange for it.
  bool callMountPlugin(dtpPageItemText* item, bool& failed, int mode, bool allFrames);
  // Runs the exchange for frames[index] of the story's frames (not owned).
  bool callMountPlugin(const std::vector<dtpPageItemText*>& frames, std::size_t index, dtpPageItemText* item,
                       bool& failed, int mode);
  bool handleMountPlugin(dtpDocument& document, const std::vector<dtpPageItemText*>& frames, std::size_t index,
                         int mode, dtpPageItemText* item);
  dtpTableMount::Response getTableMountResponse(dtpDocument& document, dtpPageItemText* frame,
                                                const std::wstring& previousState, bool deleteEmptyRow);
  // The last part of this table in the frame; empty is set once a found part
  // has no size.
  std::unique_ptr<dtpPageItemTable> getTableFromFrame(dtpPageItemText* frame, bool& empty);
  void adjustReportedFrameHeight(double& height, double left, double top, double right, double bottom,
                                 dtpPageItemText* frame, dtpPageItemTable* part);
  void clearTableFromFrame(dtpPageItemText* frame);
  void traceTableMountResponse(const dtpTableMount::Request& geometry, const dtpTableMount::Response& response);
  // One exchange for a table that is already placed; an empty table when it fails.
  static dtpTable processMountedTableForItem(dtpTableRef& ref, dtpPageItemTable* part, bool flag,
                                             const uint64_t* rowLimit);
  static dtpTable processMountedTable(MountContext& context, dtpPageItemTable* part, bool flag,
                                      const uint64_t* rowLimit);

  // ---- preparation for the layout ----

  // Cleans the grid and converts its dimensions to points; item may be null.
  void transformTableForDTP(dtpTable& table, dtpPageItemText* item);
  // Gives every column without a width, and every relative column, a width in points.
  void calculateColumnWidth(dtpTable& table, dtpPageItemText* item);
  // Replaces worker by a new text frame near the item, for measuring a column.
  void createWorkerTextBox(std::unique_ptr<dtpPageItemText>& worker, dtpPageItemText* item);

  // ---- state ----

  uint64_t getRowsPlaced() const { return fRowsPlaced; }
  dtpPageItemTable* getTablePageItem() const { return fTablePageItem.get(); }
  // The table that the current placement works from.
  const dtpTable& getMountTable() const { return fMountRequest.completeTable; }
  bool isFromTag() const { return fFromTag; }
  int32_t getPresentationOutcome() const { return fPresentationOutcome; }

 protected:
  // Takes over part; the old wrapper goes unless it is the same.
  void setTablePageItem(std::unique_ptr<dtpPageItemTable> part);
  // Placement complete: the wrapper goes, the host table stays.
  void dropTablePageItem();

  uint64_t fRowsPlaced = 0;
  std::unique_ptr<dtpPageItemTable> fTablePageItem;
  // Built from the table being placed: its complete table is the mount table.
  dtpTableMount::FilteredTable fMountRequest;
  bool fFromTag = false;
  int32_t fPresentationOutcome = kOutcomeNone;

 public:
  // The last reply of the table-mount exchange.
  dtpTableMount::Response fTableMountResponse;
};
