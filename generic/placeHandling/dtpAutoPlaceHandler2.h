#pragma once
// The automatic pagination engine: for one "autopage2" request it makes or
// opens the destination document and mounts section after section of server
// objects over as many pages as they need, keeping a running place position
// (page, column, point) and a record of what it put where. It balances
// columns, follows the placement events, cuts the result into document parts
// and stores them on the server. One engine serves one request: construct,
// perform once, destroy; one engine at a time in the process.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Observer.h"
#include "dtpCachedDoc.h"
#include "dtpCachedDocSuppress.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpMount.h"
#include "dtpPageInfo.h"
#include "dtpPagePlaceData.h"
#include "dtpPlaceData.h"
#include "dtpTemplateItem.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPlaceDataHolder.h"

class Subject;
class dtpPageItem;
class dtpZOLTCommandSequence;

// Where page items of the destination lie: page and column, with the page
// information of one page cached. Also tracks the earliest item taken out by
// an unmount.
class ItemColumnLocation {
 public:
  explicit ItemColumnLocation(dtpDocumentHelper* docHelper = nullptr, const std::wstring& sectionID = L"",
                              int32_t nth = -1);

  // The cached page when asked again; the shared empty page info when the
  // page cannot be read.
  const dtpPageInfo& getPageInfo(int32_t pageIndex);
  // Page, top, column-snapped left and bottom of the item.
  bool calcColumnLocation(dtpPageItem* item, int32_t& pageIndex, double& top, double& left, double& bottom);
  // Keeps in (found, pageIndex, position) the earliest item offered, preferring
  // the items of fSectionID/fNth once one of them was met.
  void trackFirstItem(dtpPageItem* item, bool& found, int32_t& pageIndex, dtpDocPoint& position);

  // What the tests read of the cache and the tracking (defined by the tests).
  int32_t getCachedPageIndex() const;
  const std::wstring& getSectionID() const;
  int32_t getNth() const;
  bool getFound() const;

 private:
  dtpDocumentHelper* fDocHelper;
  dtpPageInfo fPageInfo;
  int32_t fPageIndex = -1;
  std::wstring fSectionID;
  int32_t fNth;
  bool fFound = false;
};

// What the engine mounted on which page and column: per page index, per
// column left edge, the section items (section ID and nth) with their extent.
class PageMountRecord {
 public:
  struct Item {
    std::wstring fSectionID;
    int32_t fNth = 0;
    double fTop = 0;
    double fBottom = 0;
    bool fBalancing = false;
  };
  using Columns = std::map<double, std::vector<Item>>;
  using Pages = std::map<int32_t, Columns>;

  // The location is borrowed.
  explicit PageMountRecord(ItemColumnLocation* location) : fLocation(location) {}

  // True when a different section item lies in the way of this one.
  bool recordItem(dtpPageItem* item, const dtpZOLTPlaceDataHolder& placeRecord, bool balancing, int32_t pageCount);
  void rollbackItem(dtpPageItem* item);
  bool isDifferentSectionNthMountedLater(int32_t pageIndex, const std::wstring& sectionID, int32_t nth) const;
  void countItemsBefore(int32_t pageIndex, int32_t& nthOnPage, int32_t& nthInColumn, double x, double y) const;
  int32_t getLastContinuedPage(int32_t pageIndex) const;
  // Answers the document's page count afterwards.
  int32_t deleteTrailingEmptyPages(int32_t minPages, dtpDocumentHelper* docHelper);
  void shiftPages(int32_t pageIndex, int32_t offset);

  // A page entry without columns, unless the page has one already.
  void ensurePage(int32_t pageIndex) { fPages[pageIndex]; }
  // Whether a page from that index on has a column recorded.
  bool hasColumnsFrom(int32_t pageIndex) const;
  bool hasPage(int32_t pageIndex) const { return fPages.count(pageIndex) != 0; }
  // Whether a page after that index holds a recorded item.
  bool hasItemsAfter(int32_t pageIndex) const;
  // The whole record (defined by the tests).
  const Pages& getPages() const;

 private:
  Pages fPages;
  ItemColumnLocation* fLocation;
};

// The item mount in progress: its undoable command sequence, the mount info
// being placed and the minimum-split state the modular handler keeps per
// column. Published through gCurrentMount while it lives.
class CurrentMountRecord {
 public:
  // One column of a module, saved before its done items are settled.
  struct StateRecord {
    int64_t pageIndex = 0;
    int64_t columnIndex = 0;
    int mark = -1;  // of the command sequence
    double height = 0;
    std::vector<dtpTemplateItem::SavedItem> savedItems;
    bool emptyColumn = false;
  };

  // Takes over the sequence and sets gCurrentMount.
  explicit CurrentMountRecord(std::unique_ptr<dtpZOLTCommandSequence> sequence);
  // Ends the sequence (its work stays as one undoable unit) and clears gCurrentMount.
  ~CurrentMountRecord();
  CurrentMountRecord(const CurrentMountRecord&) = delete;
  CurrentMountRecord& operator=(const CurrentMountRecord&) = delete;

  std::unique_ptr<dtpZOLTCommandSequence> fSequence;
  std::vector<StateRecord> fStateRecords;
  const dtpMount::Info* fCurrentInfo = nullptr;  // borrowed
  bool fResplit = false;
};

// Null outside an item mount.
extern CurrentMountRecord* gCurrentMount;

class dtpAutoPlaceHandler2 : public Observer, public dtpZOLTLogicEvent::ValueHandler {
 public:
  enum MountMode : int32_t {
    AUTOPAGE_SECTION_RANGE_MOUNT = 0,
    AUTOPAGE_OBJECT_POS_MOUNT = 1,
    AUTOPAGE_OBJECT_AUTO_PLACE = 2
  };
  enum AutoPlaceResult : int32_t { AUTOPAGE_MOUNT_OK = 0, AUTOPAGE_MOUNT_FAILED = 1, AUTOPAGE_RESTART_MOUNT = 2 };
  // What placing one mount response did.
  enum MountResult : int32_t {
    kNothingMounted = 0,
    kPerformedOK = 1,
    kResponseSplitPage = 2,
    kMountedOnDifferentPage = 3,
    kMountedOnDifferentColumn = 4,
    kResponseSplitColumn = 5,
    kOtherObjectInArea = 6,
    kRestartSectionMount = 7
  };

  struct MountEntry {
    int32_t fMode = AUTOPAGE_SECTION_RANGE_MOUNT;
    std::wstring fSectionID;
    int32_t fMountNth = 0;
    int32_t fUntilNth = 0;
    dtpZOLTObjectRef fMountObject;
    int32_t fPageNumber = 0;
    double fMountX = 0;
    double fMountY = 0;
    bool fBalancingAlreadyOn = false;
    double fStartNodeX = 0;
    double fStartNodeY = 0;
    bool fStartNodeNewPage = false;
    double fStartNodeGap = 0;
    bool fBalanceAfterPlace = false;
    bool fSpecifyPlacePosition = false;
    bool fSectionTreeEnd = false;
  };

  // The request: read from an "autopage2" element, written back as the reply.
  // Answers actionType and actionStage to event scripts.
  class Params : public dtpZOLTLogicEvent::ValueHandler {
   public:
    Params() = default;
    explicit Params(const std::wstring& xml);
    Params(const Params&) = default;
    Params& operator=(const Params&) = default;
    virtual ~Params() = default;

    std::wstring toXML() const;
    static const std::wstring& getElementName();
    std::pair<bool, std::wstring> getValue(const std::wstring& name) override;
    int32_t setValue(const std::wstring& name, const std::wstring& value) override;

    std::map<std::wstring, std::set<dtpZOLTObjectRef>> fUnmounts;
    std::vector<MountEntry> fMounts;
    std::wstring fProcessInternalID;
    std::wstring fActualDocID;
    std::wstring fVersionID;
    std::vector<std::wstring> fVersionIDs;
    int32_t fFirstPage = 0;
    bool fActualDocMissing = false;
    bool fFlowFromPageTop = false;
    std::wstring fActionType;
    std::wstring fActionStage;
    std::wstring fBeforePageInternalID;
    int32_t fReflowBoundaryPage = 0;
  };

  // The section being paginated and what the server said of its pages.
  struct SectionData {
    // The empty section data (no section yet).
    SectionData() = default;
    // Fetches the section's detail; mode 2 takes the object's default references as items.
    SectionData(const dtpVersionDetail& version, const dtpZOLTObjectRef& section, int32_t mountMode);
    bool empty() const { return fEmpty; }

    std::vector<dtpZOLTObjectRef> fItems;
    int64_t fSectionStart = 1;
    int32_t fLeftSpread = 1;
    int32_t fRightSpread = 1;
    dtpZOLTObjectRef fSection;
    std::wstring fSectionName;
    bool fEmpty = true;
    int32_t fMinPages = 2;
    std::wstring fDocStoreSectionID;
  };

  // Column-balancing state of the engine; all cleared at construction.
  struct BalanceState {
    bool fPreMountBalance = false;
    bool fPostMountBalance = false;
    bool fBottomSearchActive = false;
    bool fBalanceFinished = false;
    bool fStartFromStartNode = false;
    bool fLowestBottomSet = false;
    double fLowerBottom = 0;
    double fUpperBottom = 0;
    double fBalancePageBottom = 0;
    double fLowestBalanceBottom = 0;
    int32_t fBalanceAttempts = 0;
    std::wstring fRestartSection;
    dtpZOLTObjectRef fRestartObject;
    std::wstring fRestartMountSource;
    bool fRestartPending = false;
    dtpDocPoint fRestartPoint;
    int64_t fColumnToBalanceFrom = 0;
    int32_t fBalancePage = 0;
    int64_t fPageToBalanceFrom = 0;
    std::wstring fFirstObjectID;
  };

  // destination null: the engine opens or makes its own document.
  dtpAutoPlaceHandler2(const Params& params, bool inPlace, dtpDocument* destination, int32_t startPageIndex);
  ~dtpAutoPlaceHandler2() override;
  dtpAutoPlaceHandler2(const dtpAutoPlaceHandler2&) = delete;
  dtpAutoPlaceHandler2& operator=(const dtpAutoPlaceHandler2&) = delete;

  // ---- events and event values ----
  void update(Subject* subject) override;
  std::pair<bool, std::wstring> getValue(const std::wstring& name) override;
  int32_t setValue(const std::wstring& name, const std::wstring& value) override;

  // ---- the run ----
  // The reply: the request with its values at the end of the run.
  std::wstring perform();
  void prepareToPerform(bool flowFromPageTop);
  void performMounts(int32_t& justification);
  void removePaginatedItemsFromPage(dtpDocument& destination, dtpPlaceData& placeData, dtpPagePlaceData& page,
                                    const std::wstring& firstObjectID, bool balancing, bool includeFailedMount);
  // Indices of the current balance page's records in the 1-based column.
  static std::vector<uint32_t> getItemsInColumn(int32_t columnNumber, const dtpPlaceData& placeData,
                                                const dtpPagePlaceData& page);

  // ---- pages and place locations ----
  void createDocFromPubTemplate();
  void applyPubTemplateToPage(int32_t destPageIndex);
  bool createPageAndEnsurePlaceLocation(dtpPagePlaceData& page, dtpDocPoint& position);
  // True when the current page changed.
  bool ensurePlaceLocation(int32_t rule);
  void adjustPlaceLocationForNewPage(int32_t pageIndex);
  void setDestDocPageID();

  // ---- item mount ----
  void getMountResponse(const dtpMount::Request& request, dtpMount::Response& response);
  dtpMount::Request initMountRequest(const dtpZOLTObjectRef& object, int32_t nthInSection, int32_t mode);
  // False when nothing was mounted (the document part ended before the item).
  bool handleItemMount(dtpMount::Response& response, dtpMount::Request& request, bool keepPosition,
                       bool lastOfRange, std::wstring& restartSection, double x, double y, double gap,
                       dtpZOLTObjectRef& restartObject, std::wstring& restartMountSource, bool balancingAlreadyOn,
                       bool startOnNewPage, bool specifyPosition);
  int32_t performMountResponse(const dtpMount::Response& response, const dtpMount::Request& request,
                               int32_t nthInSection, bool keepPosition, double x, double y, double gap,
                               std::wstring& restartSection, dtpZOLTObjectRef& restartObject,
                               std::wstring& restartMountSource, bool balancingAlreadyOn, bool firstAttempt);
  void rollbackDocument(int32_t pageCountAtStart, const dtpMount::Request& request);
  void addPagesAfter(int32_t pageIndex, int32_t count);
  // 0 publication or version, 1 publication section, 2 other.
  int32_t classifyObjectType(const std::wstring& typeID) const;

  // ---- mount kinds ----
  int32_t handleObjectAutoPlace(const dtpZOLTObjectRef& object, int32_t nth, int32_t lastNth,
                                int32_t& justification, std::wstring& restartSection,
                                dtpZOLTObjectRef& restartObject, std::wstring& restartMountSource, double x,
                                double y, double gap, int32_t mode, bool balancingAlreadyOn, bool startOnNewPage,
                                bool balanceAfterPlace, bool specifyPosition, bool sectionTreeEnd);
  void setObjectPosMountLocation(const MountEntry& entry, bool relative);
  void handleObjectPosMount(const MountEntry& entry);
  // False when the caller must restart from the restart section.
  bool handleSectionRangeMount(MountEntry& entry, int32_t& justification, std::wstring& restartSection,
                               dtpZOLTObjectRef& restartObject, std::wstring& restartMountSource, double x,
                               double y, double gap, bool balancingAlreadyOn, bool startOnNewPage,
                               bool balanceAfterPlace, bool specifyPosition, bool sectionTreeEnd);
  // 1-based column under x; 1 when none is.
  static int32_t getColumnAtPoint(const dtpPagePlaceData& page, double x);

  // ---- column balancing ----
  bool checkForColumnBalancing();
  bool checkColumnModelChange(dtpDocument& destination, dtpPlaceData& placeData, dtpDocument& templateDoc);
  bool loadBalancedPagePlaceData();
  bool preMountBalance();
  bool postMountBalance();
  bool checkItemsPaginatedAreBalanceable();
  bool doColumnBalancing(dtpDocument& destination, dtpPlaceData& placeData, dtpPagePlaceData& page);
  bool columnBalancingHasFailed(dtpDocument& destination, dtpPlaceData& placeData, dtpPagePlaceData& page);
  bool makeInitialBalanceAttempt(dtpDocument& destination, dtpPlaceData& placeData, dtpPagePlaceData& page,
                                 const std::wstring& firstObjectID);
  bool columnBalancingStart(dtpDocument& destination, dtpPlaceData& placeData, dtpPagePlaceData& page);
  double getColumnUsedHeight(const std::vector<uint32_t>& records, const dtpPlaceData& placeData);
  // The balanced bottom on every column, while the start balance page is balanced.
  void imposeBalancedBottom(dtpPagePlaceData& page) const;
  void recordRestartPoint(const dtpPlaceData::LastPlacedPositionData& record, const dtpPlaceData& placeData);

  // ---- event handling ----
  void handleAfterAddPageEvent();
  void handleAfterMountEvent();
  void handleCompletedMountItemsEvent();
  void handleAfterRelocateMountItemsEvent();
  void handleSplitMountedItemEvent();
  void handleBeforeCopyTemplateToDesinationEvent();
  void setPlaceData(const dtpMount::Info& info, const dtpZOLTObjectRef& requestObject, bool keepPosition,
                    int32_t justifyOption);
  void recordMountedItem(dtpPageItem* item, bool balancing);
  int32_t tracePerformMount(int32_t result, const dtpMount::Response& response);
  dtpZOLTObjectRef getTopSectionID(const dtpZOLTObjectRef& object);
  // Copies of the current section data up to that page.
  void extendSectionHistory(int64_t pageIndex);
  int32_t getNextRunCount() const;

  // ---- document parts ----
  void handleSaveDocToDB();

  // ---- state, read by the modular handler, scripts and tests ----
  const Params& getParams() const { return fParams; }
  dtpPlaceData& getPlaceData() { return fPlaceData; }
  dtpDocument& getDestDoc() { return fDestDoc; }
  dtpCachedDoc* getPubTemplate() const { return fPubTemplate.get(); }
  const SectionData& getCurrentSectionData() const { return fCurrentSectionData; }
  PageMountRecord& getMountRecord() { return fMountRecord; }
  ItemColumnLocation& getItemColumnLocation() { return fItemColumnLocation; }
  const std::vector<int64_t>& getMountEndedPages() const { return fMountEndedPages; }
  int32_t getCurrentPageIndex() const { return fCurrentPageIndex; }
  int64_t getPageNumber() const { return fPageNumber; }
  uint64_t getColumn() const { return fColumn; }
  int32_t getNthOnPage() const { return fNthOnPage; }
  int32_t getNthInColumn() const { return fNthInColumn; }
  bool getStopPaginating() const { return fStopPaginating; }
  const std::map<std::wstring, std::set<std::wstring>>& getLayerMap() const { return fLayerMap; }

 private:
  friend class dtpAutoPlaceHandler2Test;

  dtpDocumentHelper* destHelper() const { return fDestDoc.getDocumentHelper(); }
  bool isBalancingPage() const;
  void appendMountEndedPage(int64_t pageCount);
  void justifyStartPage(int32_t startPage, int32_t justifyOption);
  void preMountBalanceFailed();

  Params fParams;
  dtpVersionDetail fVersionDetail;
  std::unique_ptr<dtpCachedDoc> fPubTemplate;
  dtpPlaceData fPlaceData;
  dtpPagePlaceData fPagePlaceData;
  std::unique_ptr<dtpCachedDoc> fActualDoc;
  dtpDocument fOwnDoc;
  // The caller's document or fOwnDoc; documents opened later are assigned to it.
  dtpDocument& fDestDoc;
  ItemColumnLocation fItemColumnLocation;
  PageMountRecord fMountRecord;
  dtpCachedDocSuppress fCacheSuppress;
  double fPreviousMountGap = -1.0;
  bool fInPlace;
  bool fObjectIsModule = false;
  bool fModuleObjectEmpty = false;
  std::wstring fPublicationTypeID;
  std::wstring fVersionTypeID;
  std::wstring fSectionTypeID;
  std::vector<dtpVersionDetail> fVersionDetails;
  std::map<std::wstring, std::set<std::wstring>> fLayerMap;
  BalanceState fBalanceState;
  SectionData fCurrentSectionData;
  std::vector<SectionData> fSectionHistory;
  int32_t fCurrentPageIndex;
  int32_t fNthOnPage = 0;
  uint64_t fColumn = 0;
  int32_t fNthInColumn = 0;
  int64_t fPageNumber = 0;
  int32_t fMountingState = 0;
  bool fStopPaginating = false;
  std::vector<int64_t> fMountEndedPages;
  bool fMountedOnOtherPage = false;
  bool fMountedOnOtherColumn = false;
  int64_t fSplitPageIndex = 0;
  bool fSplitToNewPage = false;
  bool fSplitToNewColumn = false;
  bool fOtherObjectInArea = false;
  bool fSectionEndPageAdded = false;
  std::map<dtpZOLTObjectRef, std::wstring> fTopSectionCache;
};

// Items of one page of a document, ordered; the caller owns the wrappers.
std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* docHelper, int32_t pageIndex);
// The same under a filter of the caller's; an error line when no walk can be made.
std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* docHelper, const dtpPageItemIteratorFilter& filter,
                                      int32_t pageIndex);
// The same with the error line logged in the caller's own category.
std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* docHelper, const dtpPageItemIteratorFilter& filter,
                                      int32_t pageIndex, const char* file, int line, const char* function);
// Deletes the page's items applied by an earlier publication template pass.
void removeTemplateItemsFromPage(dtpDocument& document, int32_t pageIndex);
// Drops (and frees) the items of frame types 8 to 11; with deleteItems the host items go too.
void excludeUncopiedTemplateItems(std::set<dtpPageItem*>& items, bool deleteItems);
void markTemplateItems(const std::set<dtpPageItem*>& items);
std::wstring pointToString(const dtpDocPoint& point);
