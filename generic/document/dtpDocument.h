#pragma once
// A platform-neutral document over the host document helper that it owns.
// Made for one operation and deleted by its owner; deleting it never closes
// the host document (only close does). Without a helper every operation
// answers its neutral value.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpDocumentHelper.h"
#include "dtpObjectDetail.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPagePlanState.h"
#include "dtpSpaceUsage.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"

class dtpCachedDoc;
class dtpObjectDetailRequest;
class dtpPageItemIterator;
class dtpPlaceData;
class dtpUpdateOptions;

// What one version shows on a page.
struct dtpPageVersionEntry {
  std::set<std::wstring> layers;
  std::set<std::wstring> objectIDs;
  std::vector<dtpSpaceUsage> spaces;
};
// Version ID (possibly empty) to what it shows.
using dtpPageVersionMap = std::map<std::wstring, dtpPageVersionEntry>;
// Layer name to the versions used on it.
using dtpLayerVersionUsage = std::map<std::wstring, std::set<std::wstring>>;
// Page number to plan ID.
using dtpPageToPlanMap = std::map<int32_t, std::wstring>;

// One plan cell and what was mounted into it.
struct dtpMountedPlanCell {
  enum Kind { kObjectCell = 0, kCellText = 1, kPlanNote = 2, kGroupedCell = 3 };
  struct Entry {
    dtpZOLTObjectRef object;
    dtpZOLTObjectRef document;
    bool notMountType3 = false;
    std::set<std::wstring> versions;
  };
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::wstring cellID;
  int kind = kObjectCell;
  std::wstring objectID;  // kinds 1 and 2
  std::vector<Entry> entries;
};
// Plan ID to its cells.
using dtpMountedPlanCells = std::map<std::wstring, std::vector<dtpMountedPlanCell>>;

class dtpDocument {
 public:
  // Takes over the helper, which may be null.
  explicit dtpDocument(dtpDocumentHelper* helper = nullptr) : fHelper(helper) {}
  // A private copy of the cached document, opened on a separate host document.
  explicit dtpDocument(const dtpCachedDoc& cached);
  dtpDocument(const dtpDocument&) = delete;
  // Takes a clone of the other's helper; the old helper is deleted.
  dtpDocument& operator=(const dtpDocument& other);
  virtual ~dtpDocument();

  // None for a document without host document.
  dtpDocumentHelper* getDocumentHelper() const { return fHelper; }

  // ---- forwarding to the helper ----
  int getColumnData(const dtpDocPoint& location, dtpPagePlaceData& page, bool withUsedSpace);
  int getNextColumnData(dtpPagePlaceData& page, bool withUsedSpace, const std::vector<dtpPageItem*>& excluded,
                        bool& pageCreated);
  // Without a helper, a shared empty record that is never changed.
  const dtpZOLTDocDataHolder& getZOLTDocData() const;
  void setZOLTDocData(const dtpZOLTDocDataHolder& data);
  void markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                       const std::vector<dtpVersionDetail>& versions);
  void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                         const std::vector<dtpVersionDetail>& versions, double dx, double dy);
  // Layer name to the version it shows, from the version details of a placement.
  static dtpLayerVersionMap buildLayerVersionMap(const std::vector<dtpVersionDetail>& versions,
                                                 const std::vector<dtpPageItem*>& items);
  bool canCreateOnLayer(const std::wstring& name, bool resultWhenMissing);
  // Closes the host document and lets go of the helper; a second close does nothing.
  void close(bool deleteLocalFile);
  void displayErrorsOnDocument();

  // ---- placement ----
  bool replacePlaced(const std::vector<dtpZOLTObjectRef>& objects, const std::wstring& mountSource, bool galley,
                     bool freeSpace);
  // True when place entries remain after the objects' place elements were removed.
  bool unplace(const std::vector<dtpZOLTObjectRef>& objects, bool skip);
  bool changePlacedItem(const dtpZOLTObjectRef& object, bool placeInGalley, bool placeAgain,
                        const std::wstring& versionID, const std::wstring& mountSource, int32_t mountType);

  // ---- collectors ----
  dtpLayerVersionMap getMountedLayerVersionData();
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders();
  static std::vector<dtpObjectDetail> getDefaultReferences(const dtpObjectDetail& detail);
  // Saves the document to the server under the section (no revision or
  // structure point check); true when written or nothing was to be written.
  bool saveToDB(int32_t dataChoice, const dtpZOLTObjectRef& sectionRef, const dtpContextID& contextID,
                const std::vector<dtpPagePlanState>& pagePlanStates, const std::wstring& beforePage, bool adopt);
  // Every page item the filter selects, with the iterator at it; each item is
  // deleted after the call. False without a helper or an iterator.
  bool forEachPageItem(const dtpPageItemIteratorFilter& filter,
                       const std::function<void(dtpPageItem&, const dtpPageItemIterator&)>& visit);

  // ---- update from the server ----
  bool update(const dtpUpdateOptions& options);
  static dtpPageItemIteratorFilter getUpdateIteratorFilter(const dtpUpdateOptions& options, bool forText);
  static bool updateIteratorItems(std::unique_ptr<dtpPageItemIterator> iterator, const dtpUpdateOptions& options);
  // fetched, when given, is set false when the server's values could not be
  // fetched: the map is then empty without meaning that nothing differs.
  dtpFrameUpdateMap getFrameUpdateData(bool writeback, bool* fetched = nullptr);
  std::vector<dtpObjectDetailRequest> getFrameUpdateQueries();
  bool applyFrameUpdateData(const dtpFrameUpdateMap& updates);
  void tidyTags();
  bool canSetFrameID(const dtpPageItem* item, const std::wstring& frameID);
  // True when some frame ID changed.
  bool ensureUniqueFrameIDs();

  // ---- layers, versions and relinking ----
  dtpPageVersionMap getPageVersionMap(int32_t pageIndex);
  // firstPage -1: every page.
  dtpLayerVersionUsage getLayerVersionUsage(int32_t firstPage);
  static dtpVersionDetail findVersionDetail(const std::vector<dtpVersionDetail>& versions,
                                            const std::wstring& layerName);
  std::vector<std::wstring> verifyPlansForPublication(const std::set<std::wstring>& planIDs,
                                                      const dtpZOLTObjectRef& publication);
  bool layerAction(const dtpLayerVersionMap& layerMap, bool flagA, int kind, bool flagC);
  static bool layerActionIteratorItems(std::unique_ptr<dtpPageItemIterator> iterator,
                                       const dtpLayerVersionMap& layerMap, bool first, bool second, int kind,
                                       bool third);
  void relinkDocument(const std::map<std::wstring, std::wstring>& idMap,
                      const std::map<std::wstring, std::wstring>& documentArg,
                      const std::map<std::wstring, std::wstring>& itemArg, bool allIDs, bool updateValues,
                      bool tryTableContent);

  // ---- server documents, notes and template copies ----
  void openDBDocument(const dtpZOLTObjectRef& reference, const dtpContextID& contextID);
  void openDocumentOfObject(const dtpObjectDetailRequest& request);
  void importNotes();
  void copyToDestination(dtpDocument& destination, int32_t destPageIndex, const std::set<dtpPageItem*>& items,
                         const std::vector<dtpVersionDetail>& versions, const dtpLayerMap& layerMap,
                         double verticalOffset, double horizontalOffset, std::vector<dtpPageItem*>& out);
  void getTemplateSizes(dtpZOLTDocDataHolder& record);

  // ---- page plans ----
  dtpPageMarkingTable getDocumentToPlanMap();
  dtpPageToPlanMap getPageToPlanMap();
  dtpPageToPlanMap getPlanOnPage(const dtpDocPoint& location);
  std::vector<dtpPagePlanState> refreshPagePlanState(const dtpZOLTObjectRef& section);
  bool setPlanOnPage(int32_t pageNumber, const std::wstring& planID, const dtpZOLTObjectRef& plannedPage,
                     const std::vector<dtpVersionDetail>& versions);
  // An empty plan ID: every plan.
  dtpMountedPlanCells getMountedPlanCells(const std::wstring& planID);
  int pickupPages(dtpDocument& source, const std::wstring& planID, const std::vector<std::wstring>& versionIDs,
                  const dtpObjectDetail& planDetail, int32_t pageIndex);
  void getInvalidTransformations(dtpTransformationSet& transformations);
  bool fixInvalidTransformations(const dtpTransformationSet& transformations);

 protected:
  dtpDocumentHelper* fHelper;
};
