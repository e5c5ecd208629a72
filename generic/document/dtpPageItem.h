#pragma once
// The host-independent wrapper of one host frame, made for one operation and
// deleted by its owner. It owns its page-item helper, which does all its host
// work; deleting the item never deletes the host frame (only destroy does).
// Without a helper every helper-based operation answers false, 0, -1, null
// or an empty value.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dtpContextID.h"
#include "dtpDocumentHelper.h"
#include "dtpFrameUpdateData.h"
#include "dtpPageItemIDData.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"

class AbstractSectionPartScanner;
class dtpDumpDocumentHandler;
class dtpFrameUpdateItem;
class dtpObjectDetail;
class dtpPageItemHelper;
class dtpPageItemTableHelper;
class dtpPageItemTextHelper;
class dtpPlaceData;
class dtpQueryHolder;
class dtpSpaceUsage;
class dtpTemplateItem;
class dtpUpdateOptions;
class dtpVersionDetail;
class dtpVersionedRef;
class dtpXMLElement;
class dtpZOLTPlaceDataHolder;

#include "dtpTable.h"

// An item of a template tree that a template application met, by its identity.
struct dtpTemplateItemEntry {
  bool present = true;
  dtpPageItem* item = nullptr;  // not owned
  // What applying the template gave the item, once it is no longer present.
  int result = 0;
};
using dtpTemplateItemIDMap = std::map<dtpPageItemIDData, dtpTemplateItemEntry>;

// Where an old version's frames go when a document is relinked.
struct dtpRelinkEntry {
  std::wstring versionID;
  dtpContextID versionContextID;
  dtpWorkspaceID workspaceID;
  std::set<std::wstring> layers;  // document layers the new version owns
};
using dtpRelinkMap = std::map<std::wstring, dtpRelinkEntry>;

// The frame-update records of a document, by frame.
using dtpFrameUpdateMap = std::map<dtpPageItemIDData, dtpFrameUpdateData>;

// Attribute ID text and transformation text.
using dtpTransformationSet = std::set<std::pair<std::wstring, std::wstring>>;

// Bounds comparisons of page-item geometry.
inline bool dtpIsGreater(double a, double b) { return a > b + 0.00001; }
inline bool dtpDiffers(double a, double b) { return a - b > 0.001 || b - a > 0.001; }

class dtpPageItem {
 public:
  // Takes over the helper, which may be null.
  explicit dtpPageItem(dtpPageItemHelper* helper = nullptr);
  dtpPageItem(const dtpPageItem&) = delete;
  dtpPageItem& operator=(const dtpPageItem&) = delete;
  virtual ~dtpPageItem();

  dtpPageItemHelper* getPageItemHelper() const { return helper; }

  // Without a helper, a shared empty record that is never changed.
  const dtpZOLTPageItemDataHolder& getZOLTPageItemData() const;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data);
  // False unless both items have helpers naming the same host item.
  bool isSameItem(const dtpPageItem* other) const;
  bool operator==(const dtpPageItem& other) const;
  // False without a helper, like ==.
  bool operator!=(const dtpPageItem& other) const;
  // Within the item's bounds widened by 1e-8 on every side.
  bool containsPoint(double x, double y) const;
  bool isGroupItem() const;
  // Adds the place data's version IDs the record lacks; true when one was added.
  static bool addPlaceVersions(dtpZOLTPageItemDataHolder& holder, const dtpPlaceData& placeData);
  void addMountedItem(dtpPageItem* item);
  // Removes the first entry of the item; false when there is none.
  bool removeMountedItem(dtpPageItem* item);
  void collectMountedItems(std::set<dtpPageItem*>& items) const;
  const std::vector<dtpPageItem*>& getMountedItems() const { return fMountedItems; }

  // Section parts and splitting.
  // Moves the position out of the mounted tile of the scanner's seed that it cuts.
  static bool adjustSplitPosition(AbstractSectionPartScanner& scanner, bool strict, double* position, bool fromEnd,
                                  bool trySplitFrame);
  bool reflowItems(const std::vector<dtpPageItem*>& items, double limit);
  bool reflowItems(double limit);
  bool reflowItems(const std::vector<dtpPageItem*>& items);
  bool reflowItemsRTL(const std::vector<dtpPageItem*>& items, const dtpZOLTPageItemDataHolder& linkData,
                      double limit);

  // Template sections.
  void handleCopiedSection(dtpTemplateItem* templateItem, const dtpZOLTObjectRef& objectRef,
                           dtpTemplateItemIDMap& itemMap);
  void replaceContents(dtpPageItem* item, const dtpObjectDetail& objectDetail);
  // Tiles from (x, y); used is the extent of the row or column taken so far.
  void updateAddItems(const std::vector<dtpObjectDetail>& details, bool forced, double x, double y, double used);

  // Place information, layer versions and relinking.
  void storePlaceInfo(const dtpPlaceData& placeData);
  static void applyLayerVersion(dtpZOLTPageItemDataHolder& linkData, const dtpLayerVersion& entry);
  static void setLayerMap(const dtpVersionedRef& ref, dtpLayerVersionMap& layerMap, const std::wstring& layerName);
  // Null when no entry fits.
  static const dtpRelinkEntry* findRelinkEntry(const dtpRelinkMap& relinkMap, const std::wstring& versionID,
                                               const std::wstring& layerName);

  // Pasteboard bounds; the outputs stay unchanged on false. With checkValid,
  // false for an item whose host frame is gone; with wholeSection, the union
  // over the item's template section.
  virtual bool getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                         bool checkValid) const;
  // The position may be null.
  virtual bool canSplit(bool strict, double* position, bool fromEnd);
  virtual bool canSplitFrame(bool strict, double* position, bool fromEnd);
  virtual void setPageItemIDData(const dtpPageItemIDData& id);
  virtual void addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag);
  virtual bool update(const dtpUpdateOptions& options);
  virtual bool place(dtpPlaceData& placeData, double x, double y);
  virtual bool isPlaceComplete() const;
  virtual void addLayerActionQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry);
  virtual void addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry, bool linked);
  virtual bool layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                           bool contextChanged);
  virtual bool layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap, bool flag,
                                     int kind, bool contextChanged);
  // 0 failed, 1 done, 2 the item was deleted; mountCount may be null.
  virtual int applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap, int* mountCount,
                              dtpTemplateItem* parent);
  virtual bool reflowMountedItems();
  virtual void copyInto(dtpPageItem* other, double x, double y);
  // True when the bottom moved; newBottom may be null.
  virtual bool adjust(double* newBottom, double limit);
  virtual void move(double dx, double dy);
  virtual void updateAfterMove();
  // Deletes the host frame.
  virtual void destroy();
  virtual int getOversetState();
  virtual bool insertTextFrom(dtpPageItem* source, dtpPlaceData& placeData, int64_t start, int64_t end);
  virtual bool updateTextFrom(dtpPageItem* source, const dtpUpdateOptions& options, int64_t start, int64_t end);
  // Owned by the caller.
  virtual dtpPageItem* split(bool& done, double position);
  virtual dtpPageItem* splitFrame(bool& done, double position);
  // Owned by the caller.
  virtual void* getExtension();
  virtual bool wrapRange(int64_t start, int64_t end, int kind, dtpPlaceData& placeData);
  virtual void addPageItemDataTo(dtpQueryHolder& queryHolder);
  virtual void addDBQueryTo(dtpQueryHolder& queryHolder, const std::vector<dtpVersionDetail>& versions,
                            const dtpZOLTObjectRef& newObject, int64_t start, int64_t end);
  virtual dtpFrameUpdateData getUpdateData(dtpQueryHolder& queryHolder, bool writeback);
  // Adds this item's record to the map when it has entries.
  virtual void addFrameUpdateData(dtpFrameUpdateMap& updates, dtpQueryHolder& queryHolder, bool writeback);
  virtual bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                            const dtpObjectDetail& objectDetail, bool withConversions);
  virtual void leavePageItemData(dtpQueryHolder& queryHolder);
  virtual void getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder);
  virtual bool coversTextRange(int64_t start, int64_t end);
  // Moves the helpers of the covering cell out to the caller.
  virtual bool getCellHelpersForRange(int64_t start, int64_t end, dtpPageItemHelper*& pageItemHelper,
                                      dtpPageItemTextHelper*& textHelper);
  virtual void setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& table,
                                dtpPageItemTableHelper* tableHelper);
  virtual void collectObjectRefs(std::set<dtpZOLTObjectRef>& objects);
  virtual double getMinimumHeight();
  virtual void getMountedLayerVersionData(dtpLayerVersionMap& layerMap);
  virtual std::wstring getLayerName() const;
  virtual dtpZOLTPageItemDataHolder getVersionedZOLTPageItemData();
  virtual void getSpaceUsage(dtpSpaceUsage& record);
  // Owned by the caller.
  virtual dtpPageItemTextHelper* cloneTextHelper();
  // Only text items have one.
  virtual dtpPageItemTextHelper* getTextHelper() const;
  virtual dtpZOLTPlaceDataHolder getPlaceDataHolder() const;
  virtual void setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record);
  // tagStart may be null.
  virtual dtpPlaceData getPlaceDataAt(int64_t start, int64_t end, int64_t* tagStart);
  virtual void replacePlacedItem(int64_t start, int64_t end, dtpPlaceData& placeData);
  virtual std::vector<dtpPageItemIDData> getPageItemDataList();
  // The item argument goes to the host as it is.
  virtual void relinkDocument(const std::map<std::wstring, std::wstring>& itemArg, const dtpRelinkMap& relinkMap,
                              const dtpUpdateOptions& options);
  virtual dtpTable::Cell getTableCell();
  virtual void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& table,
                               dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions* options);
  virtual bool canModify() const;
  virtual bool canMove() const;
  // 0 nothing, 1 "D" cleared, 2 source reference cleared, 3 both.
  virtual int clearSourceReference(bool clear);
  virtual int getSpreadNumber() const;
  // "ASSET", "GROUP", "TABLE", "TEXT"; empty for the base.
  virtual std::string getTypeName() const;
  virtual void collectInvalidTransformations(dtpTransformationSet& transformations);
  virtual bool removeTransformations(const dtpTransformationSet& transformations);
  virtual void setLocked(bool locked);
  virtual bool isLocked() const;
  // The number of version records removed.
  virtual int eraseVersionInformation();
  virtual void dump(dtpDumpDocumentHandler& dumper);
  // Counts references made, frames left without content and characters left unreferenced.
  virtual void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillColour, int& made,
                                 int& framesLeft, int& charsLeft);
  // 1 done, 2 the template frame was deleted; mountCount may be null.
  virtual int processTemplateSection(dtpPlaceData& placeData, dtpTemplateItemIDMap& itemMap, int* mountCount,
                                     dtpTemplateItem* parent);
  virtual void handleTemplateSection(dtpTemplateItemIDMap& itemMap, dtpTemplateItem* parent);
  virtual bool finishTemplateSection();
  virtual bool layerActionForSection(const dtpLayerVersionMap& layerMap, bool flag, int kind, bool contextChanged);
  virtual int applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                                     dtpTemplateItemIDMap& itemMap);
  virtual bool updateChildren(const dtpUpdateOptions& options);
  // A copy lying over this item, owned by the caller.
  virtual dtpPageItem* duplicate();
  // An item that takes this one's place after a template was applied, owned
  // by the caller; none here. child may be null.
  virtual dtpPageItem* getReplacementItem(dtpPageItem* child = nullptr);

 protected:
  // The template-section part of update.
  void updateSection(const dtpUpdateOptions& options);

  dtpPageItemHelper* helper = nullptr;
  // The server objects found for the item's template section. Constructors
  // and the destructor are out of line, where the record type is complete.
  std::vector<dtpObjectDetail> fRefObjects;
  // The extent of a split section already used by its earlier parts.
  double fSectionOffset = 0;
  // Items placed for a template section through this item; not owned.
  std::vector<dtpPageItem*> fMountedItems;
};
