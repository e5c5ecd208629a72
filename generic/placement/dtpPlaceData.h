#pragma once
// One place request and its running result: what to place (entries and the
// current entry), where (position, layer), from which template and version,
// with which options, and the state the place handlers and the automatic
// pagination update while they work (position, layer-version check, column
// balancing). Travels as the element "placedata" and is copied by value.
//
// Assignment is not a full copy: it leaves the per-run state of the target
// (cell object, entry limit, start node, balance pages and their bookkeeping,
// column models) as it was. The copy constructor copies everything.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpPageItemIDData.h"
#include "dtpPagePlaceData.h"
#include "dtpRepeatSeparators.h"
#include "dtpVersionDetail.h"
#include "dtpWorkspaceID.h"
#include "dtpXMLElement.h"
#include "dtpZOLTObjectRef.h"

class dtpDocumentHelper;

class dtpPlaceData {
 public:
  struct PlaceEntry {
    dtpZOLTObjectRef objectRef;  // for a property: the object that owns it
    dtpAttribID attribID;        // empty for object entries
    dtpAttribID attribRefID;
    int32_t textType = 0;  // 0 = object entry
  };

  struct LayerVersion {
    std::wstring layerName;
    std::wstring versionObjectID;
    dtpContextID contextID;
  };

  struct LastPlacedPositionData {
    double x = 0;
    double y = 0;
    double width = 0;
    double bottom = 0;
    std::set<dtpPageItemIDData> placedItems;  // its size is the item count
    int32_t runCount = 0;
    bool firstFlag = false;
    bool secondFlag = false;
    std::wstring sectionObjectID;
    dtpZOLTObjectRef itemObject;
    dtpZOLTObjectRef mountObject;
    std::wstring mountSource;
  };

  struct BalancePage {
    dtpPagePlaceData pagePlaceData;
    std::vector<LastPlacedPositionData> lastPlacedPositions;
  };

  struct ColumnBalanceState {
    int32_t balanceStage = 0;  // column-handling model of the previous placement
    int32_t balanceMode = 0;   // 1 none, 2 adopt the template's columns, 3 adopt and balance
    double balanceGapMM = 0;
    double balanceGap = 0;  // points
    double balanceStartX = 0;
    double balanceStartY = 0;
    dtpZOLTObjectRef balanceStartObject;
    std::wstring balanceStartMountSource;
    std::wstring balanceStartSection;
    double balancedBottom = 0;
    bool balancingActive = false;
    bool outOfSpace = false;
    int32_t currentBalancePage = 0;
    int64_t firstBalancePageNumber = 0;  // document page index of balance page 0
    int32_t pageToBalanceFrom = 0;
    std::vector<BalancePage> balancePages;
  };

  dtpPlaceData();
  // Reads a "placedata" element; any other element gives a default record.
  explicit dtpPlaceData(const dtpXMLElement& element);
  // Reads "placedata" XML text through the element constructor and assignment,
  // so what assignment leaves out keeps its defaults.
  explicit dtpPlaceData(const std::wstring& text);
  dtpPlaceData(const dtpPlaceData& other) = default;
  dtpPlaceData& operator=(const dtpPlaceData& other);
  ~dtpPlaceData() = default;

  dtpXMLElement toXMLElement() const;
  // Back to the defaults of the options and the per-request state; strings,
  // identifiers, lists, the position and the version detail stay.
  void reset();

  // ---- entries and versions ----
  void addObjectPlace(const dtpZOLTObjectRef& objectRef);
  void addAttribPlace(const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID, int32_t textType);
  // An attribute read through a reference type: attribRefID names that type.
  void addAttribPlace(const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID, int32_t textType,
                      const dtpAttribID& attribRefID);
  void clearPlaceEntries();
  void resetWithContext(const dtpContextID& contextID);
  // Starts a new request for that version: entries and version IDs are dropped.
  void setVersionDetail(const dtpVersionDetail& versionDetail);
  void addVersionID(const std::wstring& id);
  // Drops the version IDs alone; the version record and the entries stay.
  void clearVersionIDs() { fVersionIDs.clear(); }

  const std::vector<PlaceEntry>& getPlaceEntries() const { return fPlaceEntries; }
  std::size_t getPlaceEntryCount() const { return fPlaceEntries.size(); }
  uint64_t getCurrentIndex() const { return fCurrentIndex; }
  void setCurrentIndex(uint64_t index) { fCurrentIndex = index; }
  bool hasCurrentEntry() const { return fCurrentIndex < fPlaceEntries.size(); }
  // The entry at the current index for changing in place; nil when there is none.
  PlaceEntry* getCurrentEntry() { return hasCurrentEntry() ? &fPlaceEntries[fCurrentIndex] : nullptr; }

  // The current entry's parts; out of range a shared empty value (text type 0).
  const dtpZOLTObjectRef& getCurrentObjectRef() const;
  int32_t getCurrentTextType() const;
  const dtpAttribID& getCurrentAttribID() const;
  const dtpAttribID& getCurrentAssetAttribID() const;
  const dtpAttribID& getCurrentTableAttribID() const;
  const dtpAttribID& getCurrentAttribRefID() const;
  // Text type 1 of the current entry becomes 8 (alternative insertion).
  void upgradeCurrentTextType();

  const dtpVersionDetail& getVersionDetail() const { return fVersionDetail; }
  // The version record alone, entries and version IDs untouched.
  dtpVersionDetail& getVersionDetail() { return fVersionDetail; }
  const std::vector<std::wstring>& getVersionIDs() const { return fVersionIDs; }
  const std::vector<dtpVersionDetail>& getVersionDetails() const { return fVersionDetails; }
  std::vector<dtpVersionDetail>& getVersionDetails() { return fVersionDetails; }

  void addLayerVersion(const LayerVersion& entry) { fLayerVersions.push_back(entry); }
  std::size_t getLayerVersionCount() const { return fLayerVersions.size(); }
  void clearLayerVersions() {
    fLayerVersions.clear();
    fLayerVersionCursor = 0;
  }
  const LayerVersion& firstLayerVersion();
  // The entry after the one returned last; a shared empty entry past the end.
  const LayerVersion& nextLayerVersion();

  // ---- position and options ----
  double getX() const { return fX; }
  double getY() const { return fY; }
  void setX(double x) { fX = x; }
  void setY(double y) { fY = y; }
  void setMountPosition(double x, double y) {
    fX = x;
    fY = y;
  }
  // Moves y down by dy but not below the area's bottom (0.001 above it);
  // returns the distance actually moved.
  double moveDownWithinLimit(const dtpPagePlaceData& area, double dy);
  // Moves y up by dy but not above the area's top.
  void moveUpWithinLimit(const dtpPagePlaceData& area, double dy);

  void setPlaceOptions(bool snapToColumn, bool placeInGalley, bool useFreeSpace, double multiplaceGap);
  bool getSnapToColumn() const { return fSnapToColumn; }
  bool getPlaceInGalley() const { return fPlaceInGalley; }
  bool getUseFreeSpace() const { return fUseFreeSpace; }
  double getMultiplaceGap() const { return fMultiplaceGap; }
  bool getOverrideDefaultTemplate() const { return fOverrideDefaultTemplate; }
  void setOverrideDefaultTemplate(bool value) { fOverrideDefaultTemplate = value; }
  double getPreMountGapAdjust() const { return fPreMountGapAdjust; }
  void setPreMountGapAdjust(double value) { fPreMountGapAdjust = value; }
  bool getForceUpdate() const { return fForceUpdate; }
  void setForceUpdate(bool value) { fForceUpdate = value; }
  bool getForceUpdate2() const { return fForceUpdate2; }
  void setForceUpdate2(bool value) { fForceUpdate2 = value; }
  bool getFixedCellLocation() const { return fFixedCellLocation; }
  void setFixedCellLocation(bool value) { fFixedCellLocation = value; }
  // 0 not run yet, 1 mismatch found, 2 no mismatch.
  uint32_t getLayerVersionCheckState() const { return fLayerVersionCheckState; }
  void setLayerVersionCheckState(uint32_t state) { fLayerVersionCheckState = state; }
  // Object entries whose placement copied nothing (no template frame, or a
  // layer that holds another version). The engines count them as placed and
  // go on; a caller that reports success to a person or a script asks here.
  int32_t getEmptyPlacements() const { return fEmptyPlacements; }
  void addEmptyPlacement() { ++fEmptyPlacements; }
  // Set for a drag that a scheduled command places later, not the drop itself.
  bool getDeferredPlacement() const { return fDeferredPlacement; }
  void setDeferredPlacement(bool deferred) { fDeferredPlacement = deferred; }
  // Object entries one placeObject call places at most; 0 no limit.
  int32_t getEntryLimit() const { return fEntryLimit; }
  void setEntryLimit(int32_t limit) { fEntryLimit = limit; }

  const dtpZOLTObjectRef& getCellObject() const { return fCellObject; }
  void setCellObject(const dtpZOLTObjectRef& ref) { fCellObject = ref; }
  const dtpContextID& getContextID() const { return fContextID; }
  void setContextID(const dtpContextID& id) { fContextID = id; }
  const dtpWorkspaceID& getWorkspaceID() const { return fWorkspaceID; }
  void setWorkspaceID(const dtpWorkspaceID& id) { fWorkspaceID = id; }
  const std::wstring& getLayer() const { return fLayer; }
  void setLayer(const std::wstring& layer) { fLayer = layer; }

  const std::wstring& getMountSource() const { return fMountSource; }
  void setMountSource(const std::wstring& source) { fMountSource = source; }
  // 2 = the mount source is a template ID, 3 = the layout handler places.
  int32_t getMountType() const { return fMountType; }
  void setMountType(int32_t type) { fMountType = type; }

  // The document is borrowed.
  void setContinuationNotes(dtpDocumentHelper* target, int32_t spreadNumber, int32_t position);
  dtpDocumentHelper* getContinuationNotesDocument() const { return fContinuationNotesDocument; }
  int32_t getContinuationNotesSpreadNo() const { return fContinuationNotesSpreadNo; }
  int32_t getContinuationNotesPosition() const { return fContinuationNotesPosition; }

  const dtpZOLTObjectRef& getPlannedPage() const { return fPlannedPage; }
  void setPlannedPage(const dtpZOLTObjectRef& ref) { fPlannedPage = ref; }
  double getCellLeft() const { return fCellLeft; }
  double getCellTop() const { return fCellTop; }
  double getCellRight() const { return fCellRight; }
  double getCellBottom() const { return fCellBottom; }
  void setCellRect(double left, double top, double right, double bottom) {
    fCellLeft = left;
    fCellTop = top;
    fCellRight = right;
    fCellBottom = bottom;
  }
  const std::wstring& getCellID() const { return fCellID; }
  void setCellID(const std::wstring& id) { fCellID = id; }

  // Handed to the story references made for the entry.
  const std::wstring& getDefaultText() const { return fDefaultText; }
  void setDefaultText(const std::wstring& text) { fDefaultText = text; }
  int32_t getDeleteBefore() const { return fDeleteBefore; }
  void setDeleteBefore(int32_t value) { fDeleteBefore = value; }
  int32_t getDeleteAfter() const { return fDeleteAfter; }
  void setDeleteAfter(int32_t value) { fDeleteAfter = value; }
  const std::wstring& getRepeatSeparator() const { return fRepeatSeparator; }
  void setRepeatSeparator(const std::wstring& separator) { fRepeatSeparator = separator; }
  bool getConditionFlag() const { return fConditionFlag; }
  void setConditionFlag(bool value) { fConditionFlag = value; }
  // For object entries placed into text: 0 repeat reference, 1 condition, 2 none.
  int32_t getTextRefKind() const { return fTextRefKind; }
  void setTextRefKind(int32_t kind) { fTextRefKind = kind; }
  const dtpRepeatSeparators& getRepeatSeparators() const { return fRepeatSeparators; }
  void setRepeatSeparators(const dtpRepeatSeparators& separators) { fRepeatSeparators = separators; }

  int32_t getAssetSizeOption() const { return fAssetSizeOption; }
  void setAssetSizeOption(int32_t option) { fAssetSizeOption = option; }
  double getAssetSizeValue() const { return fAssetSizeValue; }
  void setAssetSizeValue(double value) { fAssetSizeValue = value; }

  void setSection(const std::wstring& sectionObjectID, uint64_t sectionIndex) {
    fSectionObjectID = sectionObjectID;
    fSectionIndex = sectionIndex;
  }
  const std::wstring& getSectionObjectID() const { return fSectionObjectID; }
  uint64_t getSectionIndex() const { return fSectionIndex; }
  const dtpZOLTObjectRef& getAutopageMountObject() const { return fAutopageMountObject; }
  void setAutopageMountObject(const dtpZOLTObjectRef& ref) { fAutopageMountObject = ref; }

  bool getStartNodeFlag() const { return fStartNodeFlag; }
  double getStartNodeX() const { return fStartNodeX; }
  double getStartNodeY() const { return fStartNodeY; }
  void setStartNode(bool flag, double x, double y) {
    fStartNodeFlag = flag;
    fStartNodeX = x;
    fStartNodeY = y;
  }

  // ---- column balancing ----
  const ColumnBalanceState& getColumnBalanceState() const { return fBalance; }
  ColumnBalanceState& getColumnBalanceState() { return fBalance; }
  const dtpPagePlaceData& getTemplateColumnModel() const { return fTemplateColumnModel; }
  dtpPagePlaceData& getTemplateColumnModel() { return fTemplateColumnModel; }
  const dtpPagePlaceData& getPageColumnModel() const { return fPageColumnModel; }
  dtpPagePlaceData& getPageColumnModel() { return fPageColumnModel; }

  // Starts a run of balanced pages at that document page index.
  void resetLastPlacedPositionData(int64_t pageIndex);
  void setCurrentBalancePage(int32_t n);
  void clearLastPlacedPositionData();
  void setCurrentBalancePagePlaceData(const dtpPagePlaceData& pagePlaceData);
  // A shared empty page when the current balance page is not valid.
  const BalancePage& getCurrentBalancePage() const;
  void addLastPlacedPositionData(const LastPlacedPositionData& record);
  // Appends the record to the balance page of that document page index,
  // creating the missing pages; nothing for a page before the run.
  void setBalancePageData(int64_t pageIndex, const LastPlacedPositionData& record);
  uint32_t getLastPlacedPositionDataSize() const;
  const LastPlacedPositionData& getLastPlacedPositionDataIndexVal(uint32_t i) const;
  void deleteLastPlacedPositionDataIndexVal(uint32_t i);
  void setBalanceStart(const LastPlacedPositionData& record, const dtpPagePlaceData::Column& column);
  void traceBalancePositionData() const;

 private:
  bool isCurrentBalancePageValid() const;

  dtpZOLTObjectRef fCellObject;
  bool fSnapToColumn = false;
  bool fPlaceInGalley = false;
  bool fUseFreeSpace = false;
  bool fOverrideDefaultTemplate = false;
  double fMultiplaceGap = 0;
  double fPreMountGapAdjust = 0;
  bool fForceUpdate = false;
  bool fForceUpdate2 = false;
  bool fFixedCellLocation = false;
  uint32_t fLayerVersionCheckState = 0;
  int32_t fEntryLimit = 0;
  bool fDeferredPlacement = false;
  int32_t fEmptyPlacements = 0;
  dtpContextID fContextID;
  dtpVersionDetail fVersionDetail;
  std::vector<std::wstring> fVersionIDs;
  std::wstring fLayer;
  dtpWorkspaceID fWorkspaceID;
  std::vector<LayerVersion> fLayerVersions;
  uint64_t fLayerVersionCursor = 0;
  double fX = 0;
  double fY = 0;
  std::wstring fMountSource;
  int32_t fMountType = 0;
  dtpDocumentHelper* fContinuationNotesDocument = nullptr;
  int32_t fContinuationNotesSpreadNo = 1;
  int32_t fContinuationNotesPosition = 0;
  dtpZOLTObjectRef fPlannedPage;
  double fCellLeft = 0;
  double fCellTop = 0;
  double fCellRight = 0;
  double fCellBottom = 0;
  std::wstring fCellID;
  std::wstring fDefaultText;
  int32_t fDeleteBefore = 0;
  int32_t fDeleteAfter = 0;
  std::wstring fRepeatSeparator;
  bool fConditionFlag = false;
  int32_t fTextRefKind = 2;
  dtpRepeatSeparators fRepeatSeparators;
  int32_t fAssetSizeOption = 4;
  double fAssetSizeValue = 0;
  std::wstring fSectionObjectID;
  uint64_t fSectionIndex = 0;
  dtpZOLTObjectRef fAutopageMountObject;
  bool fStartNodeFlag = false;
  double fStartNodeX = 0;
  double fStartNodeY = 0;
  ColumnBalanceState fBalance;
  uint64_t fCurrentIndex = 0;
  std::vector<PlaceEntry> fPlaceEntries;
  std::vector<dtpVersionDetail> fVersionDetails;
  dtpPagePlaceData fTemplateColumnModel;
  dtpPagePlaceData fPageColumnModel;
};
