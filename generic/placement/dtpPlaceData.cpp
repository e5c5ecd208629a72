/*
 * Holds one place request: its options, the entries to place with a cursor on the current one, the
 * versions involved, and the state of column balancing. A request can be read from placedata XML
 * and written back, but run state such as the cursor and the balance pages is not part of that
 * XML. The accessors of the current entry and the current balance page fall back to empty values
 * when their index does not fit. Balancing begins with resetLastPlacedPositionData, which sets the
 * page number that setBalancePageData counts from, while the other balance methods work on the
 * page chosen with setCurrentBalancePage.
 */
#include "dtpPlaceData.h"

#include "dtpLogFunctions.h"

namespace {

// Reader and writer share these names, so a change here also makes previously written XML
// unreadable. The reader does not check kObjectRefTag: it takes whatever single child an entry
// has.
const wchar_t* const kPlaceDataTag = L"placedata";
const wchar_t* const kAttribPlaceTag = L"attribplace";
const wchar_t* const kObjectPlaceTag = L"objectplace";
const wchar_t* const kObjectRefTag = L"objectref";

}  // namespace

dtpPlaceData::dtpPlaceData() { reset(); }

dtpPlaceData::dtpPlaceData(const dtpXMLElement& element) {
  reset();
  // An element of another name leaves the defaults from reset in place, with no entries and no
  // message.
  if (element.name != kPlaceDataTag) return;

  element.getBoolAttribute(L"snaptocol", fSnapToColumn);
  element.getBoolAttribute(L"placeingalley", fPlaceInGalley);
  element.getBoolAttribute(L"usefreespace", fUseFreeSpace);
  element.getBoolAttribute(L"overridedefaulttemplate", fOverrideDefaultTemplate);
  element.getBoolAttribute(L"forceupdate", fForceUpdate);
  element.getDoubleAttribute(L"multiplacegap", fMultiplaceGap);
  element.getDoubleAttribute(L"preMountGapAdjust", fPreMountGapAdjust);
  element.getDoubleAttribute(L"assetsizevalue", fAssetSizeValue);
  element.getDoubleAttribute(L"x", fX);
  element.getDoubleAttribute(L"y", fY);
  element.getIntAttribute(L"deletebefore", fDeleteBefore);
  element.getIntAttribute(L"deleteafter", fDeleteAfter);
  // Missing reads as 0 here, not as the constructor's default: a record written
  // with 0 leaves these attributes out and must read back the same.
  element.getIntAttribute(L"assetsizeoption", fAssetSizeOption);
  element.getIntAttribute(L"continuationNotesSpreadNo", fContinuationNotesSpreadNo);
  element.getIntAttribute(L"continuationNotesPosition", fContinuationNotesPosition);
  element.getULongAttribute(L"sectionNth", fSectionIndex);
  element.getAttribute(L"defaulttext", fDefaultText);
  element.getAttribute(L"repeatseparator", fRepeatSeparator);
  element.getAttribute(L"sectionObjectID", fSectionObjectID);
  element.getAttribute(L"layer", fLayer);
  element.getObjectRefAttributes(L"autopageMountObject", L"autopageMountObjectType", fAutopageMountObject);

  // These two are read only when present, so that a missing attribute does not overwrite the value
  // the record already has.
  if (element.hasAttribute(L"mountSource")) element.getAttribute(L"mountSource", fMountSource);
  if (element.hasAttribute(L"mountType")) element.getIntAttribute(L"mountType", fMountType);

  // The XML has room for one version ID, and an empty one is not stored, so fVersionIDs holds at
  // most one after reading.
  const std::wstring& versionID = element.getAttributeRef(L"versionid");
  if (!versionID.empty()) fVersionIDs.push_back(versionID);

  // A document pointer and a cursor cannot come from the XML: the record starts at its first
  // entry, without a target for continuation notes.
  fContinuationNotesDocument = nullptr;
  fCurrentIndex = 0;

  // The first entry child decides whether the request places attributes or
  // objects; entries of the other kind are not read.
  std::wstring kind;
  for (const dtpXMLElement& child : element.children) {
    const bool isAttrib = child.name == kAttribPlaceTag;
    if (!isAttrib && child.name != kObjectPlaceTag) continue;
    // The kind is fixed before the child count is checked, so even a first entry that is then
    // skipped decides it. An attribplace without children followed by an objectplace therefore
    // yields no entries at all.
    if (kind.empty()) kind = child.name;
    if (child.name != kind) continue;
    // Exactly one child is required, the object reference. An entry with none or several is logged
    // and left out, and the loop goes on with the next one.
    if (child.children.size() != 1) {
      if (isAttrib)
        dtpLogMessage(DTP_SRC, kLogWarning, "attribplace has wrong child element count %d\n",
                      static_cast<int>(child.children.size()));
      else
        dtpLogMessage(DTP_SRC, kLogWarning, "objectplace has wrong child element count %d\n",
                      static_cast<int>(child.children.size()));
      continue;
    }
    const dtpZOLTObjectRef objectRef(child.children.front());
    if (isAttrib) {
      // A missing texttype means 0, which matches the writer leaving 0 out.
      int32_t textType = 0;
      child.getIntAttribute(L"texttype", textType);
      addAttribPlace(objectRef, dtpAttribID(child), textType);
    } else {
      addObjectPlace(objectRef);
    }
  }
}

// Delegating runs reset before the assignment. That matters because operator= does not carry over
// the whole record, so what it leaves alone must already have a start value.
dtpPlaceData::dtpPlaceData(const std::wstring& text) : dtpPlaceData() {
  dtpXMLElement element;
  element.parseTree(text);
  *this = dtpPlaceData(element);
}

// Written out by hand, so a new member is not copied until it gets a line here.
dtpPlaceData& dtpPlaceData::operator=(const dtpPlaceData& other) {
  if (this == &other) return *this;
  fSnapToColumn = other.fSnapToColumn;
  fPlaceInGalley = other.fPlaceInGalley;
  fUseFreeSpace = other.fUseFreeSpace;
  fOverrideDefaultTemplate = other.fOverrideDefaultTemplate;
  fMultiplaceGap = other.fMultiplaceGap;
  fPreMountGapAdjust = other.fPreMountGapAdjust;
  fForceUpdate = other.fForceUpdate;
  fForceUpdate2 = other.fForceUpdate2;
  fFixedCellLocation = other.fFixedCellLocation;
  fLayerVersionCheckState = other.fLayerVersionCheckState;
  fDeferredPlacement = other.fDeferredPlacement;
  fContextID = other.fContextID;
  fVersionDetail = other.fVersionDetail;
  fVersionIDs = other.fVersionIDs;
  fLayer = other.fLayer;
  fWorkspaceID = other.fWorkspaceID;
  fLayerVersions = other.fLayerVersions;
  // The cursor goes along with the list, so a copy made in the middle of a walk continues at the
  // same layer version.
  fLayerVersionCursor = other.fLayerVersionCursor;
  fX = other.fX;
  fY = other.fY;
  fMountSource = other.fMountSource;
  fMountType = other.fMountType;
  // Just the pointer is copied: both records then refer to the same document helper.
  fContinuationNotesDocument = other.fContinuationNotesDocument;
  fContinuationNotesSpreadNo = other.fContinuationNotesSpreadNo;
  fContinuationNotesPosition = other.fContinuationNotesPosition;
  fPlannedPage = other.fPlannedPage;
  fCellLeft = other.fCellLeft;
  fCellTop = other.fCellTop;
  fCellRight = other.fCellRight;
  fCellBottom = other.fCellBottom;
  fCellID = other.fCellID;
  fDefaultText = other.fDefaultText;
  fDeleteBefore = other.fDeleteBefore;
  fDeleteAfter = other.fDeleteAfter;
  fRepeatSeparator = other.fRepeatSeparator;
  fConditionFlag = other.fConditionFlag;
  fTextRefKind = other.fTextRefKind;
  fRepeatSeparators = other.fRepeatSeparators;
  fAssetSizeOption = other.fAssetSizeOption;
  fAssetSizeValue = other.fAssetSizeValue;
  fSectionObjectID = other.fSectionObjectID;
  fSectionIndex = other.fSectionIndex;
  fAutopageMountObject = other.fAutopageMountObject;
  // Copied together with fPlaceEntries, so that the index keeps pointing at the same entry in the
  // copy.
  fCurrentIndex = other.fCurrentIndex;
  fEmptyPlacements = other.fEmptyPlacements;
  fPlaceEntries = other.fPlaceEntries;
  fVersionDetails = other.fVersionDetails;

  // Of the balance state only the settings of the placement; the run's pages
  // and where it started stay with this record.
  const ColumnBalanceState& b = other.fBalance;
  // balancePages, currentBalancePage and firstBalancePageNumber are left out together: the page
  // index and the first page number make sense only with the page list they belong to, and copying
  // one of them alone would mix two runs.
  fBalance.balanceStage = b.balanceStage;
  fBalance.balanceMode = b.balanceMode;
  fBalance.balanceGapMM = b.balanceGapMM;
  fBalance.balanceGap = b.balanceGap;
  fBalance.balanceStartY = b.balanceStartY;
  fBalance.balanceStartObject = b.balanceStartObject;
  fBalance.balanceStartSection = b.balanceStartSection;
  fBalance.balancingActive = b.balancingActive;
  fBalance.outOfSpace = b.outOfSpace;
  return *this;
}

// The attribute names must match those in the element constructor, or a value is lost without a
// message on the way back. The context, the layer versions and the reference IDs of the entries
// are not written, so a caller that needs them after reading has to set them again.
dtpXMLElement dtpPlaceData::toXMLElement() const {
  dtpXMLElement element;
  element.setName(kPlaceDataTag);
  element.setBoolAttribute(L"snaptocol", fSnapToColumn);
  element.setBoolAttribute(L"placeingalley", fPlaceInGalley);
  element.setBoolAttribute(L"usefreespace", fUseFreeSpace);
  element.setDoubleAttribute(L"multiplacegap", fMultiplaceGap);
  element.setDoubleAttribute(L"preMountGapAdjust", fPreMountGapAdjust);
  element.setIntAttribute(L"deletebefore", fDeleteBefore);
  element.setAttribute(L"defaulttext", fDefaultText);
  element.setIntAttribute(L"deleteafter", fDeleteAfter);
  element.setAttribute(L"repeatseparator", fRepeatSeparator);
  element.setBoolAttribute(L"overridedefaulttemplate", fOverrideDefaultTemplate);
  element.setIntAttribute(L"assetsizeoption", fAssetSizeOption);
  element.setDoubleAttribute(L"assetsizevalue", fAssetSizeValue);
  element.setBoolAttribute(L"forceupdate", fForceUpdate);
  // The newest ID is the one written: a record with the IDs A and B writes B and reads back with B
  // alone.
  if (!fVersionIDs.empty()) element.setAttribute(L"versionid", fVersionIDs.back());
  element.setDoubleAttribute(L"x", fX);
  element.setDoubleAttribute(L"y", fY);
  element.setAttribute(L"mountSource", fMountSource);
  element.setIntAttribute(L"mountType", fMountType);
  element.setAttribute(L"sectionObjectID", fSectionObjectID);
  element.setULongAttribute(L"sectionNth", fSectionIndex);
  element.setIntAttribute(L"continuationNotesSpreadNo", fContinuationNotesSpreadNo);
  element.setIntAttribute(L"continuationNotesPosition", fContinuationNotesPosition);
  element.setAttribute(L"layer", fLayer);

  // The reader takes only entries of the first entry's kind, and only
  // "attribplace" carries an attribute ID: written by kind, a mixed request
  // read back (a recorded place replayed) would lose every entry of the other
  // kind. So a record with any entry that is not a plain object entry writes
  // every entry as "attribplace" (text type 0 left out).
  bool objectsOnly = true;
  // A plain object entry has text type 0 and an attribute ID equal to a default one, just as
  // addObjectPlace creates it. One entry with text type 8 among ten plain ones is enough to write
  // all eleven as attribplace.
  for (const PlaceEntry& entry : fPlaceEntries)
    if (entry.textType != 0 || entry.attribID.compareTo(dtpAttribID()) != 0) objectsOnly = false;

  for (const PlaceEntry& entry : fPlaceEntries) {
    // The reference has to remain the only child of its entry, because the reader drops an entry
    // with any other child count. Further values of an entry belong in attributes.
    dtpXMLElement ref;
    ref.setName(kObjectRefTag);
    ref.setObjectRefAttributes(L"O", L"OT", entry.objectRef);
    dtpXMLElement place;
    if (!objectsOnly) {
      place.setName(kAttribPlaceTag);
      place.setIntAttribute(L"texttype", entry.textType);
      // Every part of the attribute ID: without "NF", "AR", "TO"/"TOT", "CAT"
      // and "CAO" a request read back (a recorded place replayed, a
      // conversion sent to the logic plug-in) names another value.
      entry.attribID.writeAttributes(place);
    } else {
      place.setName(kObjectPlaceTag);
    }
    place.addChild(ref);
    element.addChild(place);
  }
  return element;
}

// Puts options, cursors and balance settings back to their start values. It does not empty the
// place entries, the version IDs or the balance pages; clearPlaceEntries, resetWithContext and
// resetLastPlacedPositionData deal with those.
void dtpPlaceData::reset() {
  fSnapToColumn = false;
  fPlaceInGalley = false;
  fUseFreeSpace = false;
  fOverrideDefaultTemplate = false;
  fMultiplaceGap = 0;
  fPreMountGapAdjust = 0;
  fForceUpdate = false;
  fForceUpdate2 = false;
  fFixedCellLocation = false;
  fLayerVersionCheckState = 0;
  fEntryLimit = 0;
  fMountType = 0;
  fContinuationNotesDocument = nullptr;
  // Starts at 1, unlike the position below, which starts at 0.
  fContinuationNotesSpreadNo = 1;
  fContinuationNotesPosition = 0;
  fDeleteBefore = 0;
  fDeleteAfter = 0;
  fConditionFlag = false;
  fTextRefKind = 2;
  // This start value applies to records built in code. The element constructor replaces it with
  // the attribute's value.
  fAssetSizeOption = 4;
  fAssetSizeValue = 0;
  fSectionIndex = 0;
  fCurrentIndex = 0;
  fLayerVersionCursor = 0;

  fBalance.balancingActive = false;
  fBalance.outOfSpace = false;
  fBalance.balanceStage = 0;
  fBalance.balanceMode = 0;
  fBalance.balanceGapMM = 0;
  fBalance.balanceGap = 0;
  fBalance.balanceStartY = 0;
  fBalance.balanceStartObject.clear();
  fBalance.balanceStartSection.clear();
}

// ---- entries and versions ----

void dtpPlaceData::addObjectPlace(const dtpZOLTObjectRef& objectRef) {
  // Default attribute IDs and text type 0 mark a plain object entry; toXMLElement relies on
  // exactly this to choose objectplace.
  fPlaceEntries.push_back(PlaceEntry{objectRef, dtpAttribID(), dtpAttribID(), 0});
}

// The attribute reference ID stays a default one. Entries read from XML come through here, so they
// have none either.
void dtpPlaceData::addAttribPlace(const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID, int32_t textType) {
  fPlaceEntries.push_back(PlaceEntry{objectRef, attribID, dtpAttribID(), textType});
}

void dtpPlaceData::addAttribPlace(const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID, int32_t textType,
                                  const dtpAttribID& attribRefID) {
  // attribRefID lives in memory only: toXMLElement writes attribID but not this one.
  fPlaceEntries.push_back(PlaceEntry{objectRef, attribID, attribRefID, textType});
}

void dtpPlaceData::clearPlaceEntries() {
  fPlaceEntries.clear();
  // The cursor must go back with the entries, otherwise entries added afterwards would be read
  // from the middle of the list.
  fCurrentIndex = 0;
}

// Starts a new request in the given context but keeps the place options, the position and the
// balance state, so settings made before the call still hold.
void dtpPlaceData::resetWithContext(const dtpContextID& contextID) {
  fPlaceEntries.clear();
  fVersionIDs.clear();
  fCurrentIndex = 0;
  fLayerVersionCheckState = 0;
  fEntryLimit = 0;
  fContextID = contextID;
}

// Makes this version the sole one of the request. Entries belong to the previous version and are
// dropped with its IDs, so they have to be added after this call, not before. Unlike
// resetWithContext, it leaves fContextID and fEntryLimit as they are.
void dtpPlaceData::setVersionDetail(const dtpVersionDetail& versionDetail) {
  fPlaceEntries.clear();
  fVersionIDs.clear();
  fCurrentIndex = 0;
  fLayerVersionCheckState = 0;
  fVersionDetail.versionObjectID = versionDetail.versionObjectID;
  fVersionDetail.contextID = versionDetail.contextID;
  fVersionDetail.workspaceID = versionDetail.workspaceID;
  fVersionDetail.mappings = versionDetail.mappings;
  // An empty object ID is not stored, so a non-empty fVersionIDs means there is a real ID for
  // toXMLElement to write.
  if (!versionDetail.versionObjectID.empty()) fVersionIDs.push_back(versionDetail.versionObjectID);
}

void dtpPlaceData::addVersionID(const std::wstring& id) {
  // The check state goes back to 0 even if the ID is empty and nothing is added.
  fLayerVersionCheckState = 0;
  if (!id.empty()) fVersionIDs.push_back(id);
}

// The reference points into fPlaceEntries, so it must not be held while entries are added or
// cleared. With no current entry it refers to a shared empty object, which lets callers read it
// without testing first.
const dtpZOLTObjectRef& dtpPlaceData::getCurrentObjectRef() const {
  static const dtpZOLTObjectRef empty;
  return hasCurrentEntry() ? fPlaceEntries[fCurrentIndex].objectRef : empty;
}

int32_t dtpPlaceData::getCurrentTextType() const {
  // A result of 0 is ambiguous: it stands for no current entry as well as for an entry with text
  // type 0, as plain object entries have.
  return hasCurrentEntry() ? fPlaceEntries[fCurrentIndex].textType : 0;
}

const dtpAttribID& dtpPlaceData::getCurrentAttribID() const {
  static const dtpAttribID empty;
  return hasCurrentEntry() ? fPlaceEntries[fCurrentIndex].attribID : empty;
}

// Returns the same field as getCurrentAttribID and getCurrentTableAttribID. Nothing here checks
// what kind of entry is current, so the caller has to know that before choosing a name.
const dtpAttribID& dtpPlaceData::getCurrentAssetAttribID() const {
  static const dtpAttribID empty;
  return hasCurrentEntry() ? fPlaceEntries[fCurrentIndex].attribID : empty;
}

const dtpAttribID& dtpPlaceData::getCurrentTableAttribID() const {
  static const dtpAttribID empty;
  return hasCurrentEntry() ? fPlaceEntries[fCurrentIndex].attribID : empty;
}

// Empty unless the entry was added through the addAttribPlace overload that takes a reference ID.
const dtpAttribID& dtpPlaceData::getCurrentAttribRefID() const {
  static const dtpAttribID empty;
  return hasCurrentEntry() ? fPlaceEntries[fCurrentIndex].attribRefID : empty;
}

void dtpPlaceData::upgradeCurrentTextType() {
  // Changes the stored entry, not just the answer: a type 1 becomes 8 for later reads and in the
  // XML, other types stay, and a second call has no further effect.
  if (hasCurrentEntry() && fPlaceEntries[fCurrentIndex].textType == 1) fPlaceEntries[fCurrentIndex].textType = 8;
}

// Starts a walk over the layer versions that nextLayerVersion continues. The record has a single
// cursor, so a second walk begun inside the first one moves the outer one too.
const dtpPlaceData::LayerVersion& dtpPlaceData::firstLayerVersion() {
  static const LayerVersion empty;
  fLayerVersionCursor = 0;
  return fLayerVersions.empty() ? empty : fLayerVersions.front();
}

const dtpPlaceData::LayerVersion& dtpPlaceData::nextLayerVersion() {
  static const LayerVersion empty;
  // The cursor advances even past the end, and from there on the result is an empty entry. With
  // two versions, first gives index 0, next gives index 1, and the next call moves to 2 and
  // returns the empty one, which is how a caller sees the end.
  ++fLayerVersionCursor;
  return fLayerVersionCursor < fLayerVersions.size() ? fLayerVersions[fLayerVersionCursor] : empty;
}

// ---- position and options ----

double dtpPlaceData::moveDownWithinLimit(const dtpPagePlaceData& area, double dy) {
  // Returns the distance really moved, which can be less than dy. From 700 with dy 150 and a
  // bottom of 800, the position becomes 799.999 and the result 99.999.
  const double before = fY;
  fY += dy;
  // The position is pulled back to just inside the area, while landing exactly on the bottom is
  // left alone. If it was already below the bottom, the returned distance is negative.
  if (fY > area.bottom) fY = area.bottom - 0.001;
  return fY - before;
}

void dtpPlaceData::moveUpWithinLimit(const dtpPagePlaceData& area, double dy) {
  // Stops at the top edge: from 120 with dy 50 and a top of 100 the position becomes 100. The
  // shortened distance is not reported, unlike in moveDownWithinLimit.
  fY -= dy;
  if (fY < area.top) fY = area.top;
}

void dtpPlaceData::setPlaceOptions(bool snapToColumn, bool placeInGalley, bool useFreeSpace, double multiplaceGap) {
  fSnapToColumn = snapToColumn;
  fPlaceInGalley = placeInGalley;
  fUseFreeSpace = useFreeSpace;
  fMultiplaceGap = multiplaceGap;
}

void dtpPlaceData::setContinuationNotes(dtpDocumentHelper* target, int32_t spreadNumber, int32_t position) {
  // Stores the pointer without taking ownership, so the helper must live as long as this record,
  // or a copy of it, may use it.
  fContinuationNotesDocument = target;
  fContinuationNotesSpreadNo = spreadNumber;
  fContinuationNotesPosition = position;
}

// ---- column balancing ----

// setCurrentBalancePage keeps a negative page or one far past the end; every
// accessor of the current page checks it rather than index outside the pages.
bool dtpPlaceData::isCurrentBalancePageValid() const {
  // With no balance pages even index 0 is invalid, so the accessors report an error until a page
  // exists.
  return fBalance.currentBalancePage >= 0 &&
         static_cast<std::size_t>(fBalance.currentBalancePage) < fBalance.balancePages.size();
}

void dtpPlaceData::resetLastPlacedPositionData(int64_t pageIndex) {
  auto& pages = fBalance.balancePages;
  if (pages.empty()) {
    pages.emplace_back();
  } else {
    // The first page survives with its pagePlaceData; just its position records are cleared. Later
    // pages are dropped completely.
    pages.resize(1);
    pages.front().lastPlacedPositions.clear();
  }
  // Also after the first page was made: a current page left over from an
  // assignment or a failed setCurrentBalancePage must not outlive the reset.
  fBalance.currentBalancePage = 0;
  // Page 0 of the list now stands for this document page, and setBalancePageData subtracts this
  // number to find its slot.
  fBalance.firstBalancePageNumber = pageIndex;
}

void dtpPlaceData::setCurrentBalancePage(int32_t n) {
  // Stored before the check, so after a failed call the accessors report the bad page instead of
  // quietly working on the previous one.
  fBalance.currentBalancePage = n;
  if (n < 0) {
    dtpLogMessage(DTP_SRC, kLogError, "setCurrentBalancePage(%d) failed", n);
    return;
  }
  // Adds at most one page, so pages have to be entered in sequence. With two pages, n = 2 creates
  // the third and is valid; n = 5 also adds one page but stays out of range.
  if (static_cast<std::size_t>(n) >= fBalance.balancePages.size()) fBalance.balancePages.emplace_back();
}

void dtpPlaceData::clearLastPlacedPositionData() {
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "clearLastPlacedPositionData Illegal current balance page(%d)",
                  fBalance.currentBalancePage);
    return;
  }
  // Removes the position records only; the page's columns and intervals in pagePlaceData remain.
  fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)].lastPlacedPositions.clear();
}

void dtpPlaceData::setCurrentBalancePagePlaceData(const dtpPagePlaceData& pagePlaceData) {
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "setCurrentBalancePagePlaceData Illegal current balance page(%d)",
                  fBalance.currentBalancePage);
    return;
  }
  // A full copy, columns and intervals included, so later changes to the caller's page data do not
  // reach the balance page.
  fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)].pagePlaceData = pagePlaceData;
}

// The reference points into balancePages, so it must not be kept across calls that may add or
// remove pages, such as setCurrentBalancePage, setBalancePageData or resetLastPlacedPositionData.
const dtpPlaceData::BalancePage& dtpPlaceData::getCurrentBalancePage() const {
  static const BalancePage empty;
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "getCurrentBalancePage Illegal current balance page(%d)",
                  fBalance.currentBalancePage);
    return empty;
  }
  return fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)];
}

void dtpPlaceData::addLastPlacedPositionData(const LastPlacedPositionData& record) {
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "addLastPlacedPositionData Illegal current balance page(%d)",
                  fBalance.currentBalancePage);
    return;
  }
  // Records are kept in the order of the calls, and that position is the index the IndexVal
  // methods take.
  fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)].lastPlacedPositions.push_back(record);
}

void dtpPlaceData::setBalancePageData(int64_t pageIndex, const LastPlacedPositionData& record) {
  // Must come before the cast: a page ahead of the first one would give a negative difference and
  // turn into a huge index. Such records are dropped silently.
  if (pageIndex < fBalance.firstBalancePageNumber) return;
  // Addresses the page by its document index and leaves the current balance page alone. With a
  // first page of 4, page index 6 maps to slot 2, and the list grows to three pages; a slot
  // skipped on the way stays empty.
  const auto page = static_cast<std::size_t>(pageIndex - fBalance.firstBalancePageNumber);
  auto& pages = fBalance.balancePages;
  if (pages.size() <= page) pages.resize(page + 1);
  pages[page].lastPlacedPositions.push_back(record);
}

// The count belongs to the current balance page, so a loop over the records must not switch pages
// halfway.
uint32_t dtpPlaceData::getLastPlacedPositionDataSize() const {
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "getLastPlacedPositionDataSize() WARNING Illegal page number(%d)",
                  fBalance.currentBalancePage);
    return 0;
  }
  return static_cast<uint32_t>(
      fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)].lastPlacedPositions.size());
}

const dtpPlaceData::LastPlacedPositionData& dtpPlaceData::getLastPlacedPositionDataIndexVal(uint32_t i) const {
  static const LastPlacedPositionData empty;
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "getLastPlacedPositionDataIndexVal Illegal current balance page(%d)",
                  fBalance.currentBalancePage);
    return empty;
  }
  const auto& records = fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)].lastPlacedPositions;
  // A bad index raises an error alert, whereas a bad page is just logged. Either way the caller
  // gets an empty record, which looks like a real one with default values, so the index should be
  // checked against getLastPlacedPositionDataSize first.
  if (i >= records.size()) {
    dtpLogErrorAlert(DTP_SRC, "dtpPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(%u)", i);
    return empty;
  }
  return records[i];
}

void dtpPlaceData::deleteLastPlacedPositionDataIndexVal(uint32_t i) {
  if (!isCurrentBalancePageValid()) {
    dtpLogMessage(DTP_SRC, kLogError, "deleteLastPlacedPositionDataIndexVal Illegal current balance page(%d)",
                  fBalance.currentBalancePage);
    return;
  }
  auto& records = fBalance.balancePages[static_cast<std::size_t>(fBalance.currentBalancePage)].lastPlacedPositions;
  if (i >= records.size()) {
    dtpLogErrorAlert(DTP_SRC, "dtpPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(%d)",
                     static_cast<int>(i));
    return;
  }
  // Later records move down by one, which also ends references obtained earlier. After deleting
  // index 2, the former record 3 is at 2, so a forward loop must not advance after a deletion.
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
}

void dtpPlaceData::setBalanceStart(const LastPlacedPositionData& record, const dtpPagePlaceData::Column& column) {
  fBalance.balanceStartObject = record.mountObject;
  fBalance.balanceStartMountSource = record.mountSource;
  fBalance.balanceStartSection = record.sectionObjectID;
  // The start position is the column's top-left corner, not the x and y of the record: balancing
  // begins at the top of the column even if the record was placed further down. The object, mount
  // source and section do come from the record.
  fBalance.balanceStartX = column.left;
  fBalance.balanceStartY = column.top;
}

// Logs the records of all balance pages, not just the current one, and changes nothing. Pages
// without records leave no line in the log.
void dtpPlaceData::traceBalancePositionData() const {
  const auto& pages = fBalance.balancePages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto& records = pages[i].lastPlacedPositions;
    for (std::size_t j = 0; j < records.size(); ++j) {
      const LastPlacedPositionData& r = records[j];
      // The casts to int matter, since the sizes and indexes are std::size_t while the format
      // reads them with %d.
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                            "(%d/%d) place position data pt %f/%f -> %f item count %d object %ls", static_cast<int>(i),
                            static_cast<int>(j), r.x, r.y, r.width, static_cast<int>(r.placedItems.size()),
                            r.itemObject.objectID.c_str());
    }
  }
}
