/*
 * Provides the common behaviour of page items on top of a platform helper that each item owns.
 * Geometry, stored records, moving and permissions are passed to the helper, and the accessors
 * cope with a missing one by returning empty values or doing nothing. Changes to stored data
 * follow one pattern: copy the record, alter the copy, write it back through setZOLTPageItemData.
 * Methods for text, tables, placing and splitting are neutral defaults whose return values let the
 * document's walks treat an item without such content like any other.
 */
#include "dtpPageItem.h"

#include <algorithm>

#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemSections.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpSpaceUsage.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTPlaceDataHolder.h"

namespace {
// Built on first use and destroyed at unload; never changed, so items without a
// helper can share it.
const dtpZOLTPageItemDataHolder& emptyPageItemData() {
  static const dtpZOLTPageItemDataHolder empty;
  return empty;
}
}  // namespace

// Takes ownership of the helper, which may be null.
dtpPageItem::dtpPageItem(dtpPageItemHelper* helper) : helper(helper) {}

// Mounted items are only referred to, so they are not deleted here.
dtpPageItem::~dtpPageItem() { delete helper; }

// The record is returned by reference and belongs to the helper, so a caller that needs it after
// the item is gone must copy it.
const dtpZOLTPageItemDataHolder& dtpPageItem::getZOLTPageItemData() const {
  return helper ? helper->getZOLTPageItemData() : emptyPageItemData();
}

void dtpPageItem::setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) {
  if (helper) helper->setZOLTPageItemData(data);
}

// Two wrappers can stand for the same platform item, so the helpers are compared and not the
// pointers. An item without a helper matches nothing, not even itself.
bool dtpPageItem::isSameItem(const dtpPageItem* other) const {
  if (!other || !helper || !other->helper) return false;
  return helper->isSameItem(other->helper);
}

bool dtpPageItem::operator==(const dtpPageItem& other) const {
  if (!helper || !other.helper) return false;
  return helper->isSameItem(other.helper);
}

// Not the plain negation of ==: when this item has no helper, both operators return false.
bool dtpPageItem::operator!=(const dtpPageItem& other) const {
  if (!helper) return false;
  return !other.helper || !helper->isSameItem(other.helper);
}

bool dtpPageItem::containsPoint(double x, double y) const { return helper && helper->isInItemBox(x, y); }

bool dtpPageItem::isGroupItem() const { return helper && helper->isGroupItem(false); }

// Changes only the holder passed in; the caller has to store it. With v1 present and v1, v2
// placed, v2 is added and the result is true; a second call returns false, so no write is needed.
bool dtpPageItem::addPlaceVersions(dtpZOLTPageItemDataHolder& holder, const dtpPlaceData& placeData) {
  bool added = false;
  for (const std::wstring& id : placeData.getVersionIDs())
    if (holder.versions.insert(id).second) added = true;
  return added;
}

// Duplicates are not checked: an item added twice has to be removed twice, while
// collectMountedItems lists it once.
void dtpPageItem::addMountedItem(dtpPageItem* item) { fMountedItems.push_back(item); }

bool dtpPageItem::removeMountedItem(dtpPageItem* item) {
  auto found = std::find(fMountedItems.begin(), fMountedItems.end(), item);
  if (found == fMountedItems.end()) return false;
  fMountedItems.erase(found);
  return true;
}

// Adds to what the set already holds, so one set can gather the mounted items of several page
// items.
void dtpPageItem::collectMountedItems(std::set<dtpPageItem*>& items) const {
  items.insert(fMountedItems.begin(), fMountedItems.end());
}

bool dtpPageItem::getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                            bool checkValid) const {
  if (!helper) return false;
  if (checkValid && !helper->isValid()) return false;
  // A section ID of zero means that the item belongs to no section, and its own bounds are used
  // even if the whole section was asked for.
  if (wholeSection && getZOLTPageItemData().SID != 0) {
    // The calculator only reads its seed.
    double l = 0, t = 0, r = 0, b = 0;
    // The calculator writes to local values first, so the caller's four numbers stay untouched
    // when it fails.
    if (!PageItemLocationCalculator(const_cast<dtpPageItem*>(this)).calculate(l, t, r, b)) return false;
    left = l;
    top = t;
    right = r;
    bottom = b;
    return true;
  }
  return helper->getBounds(left, top, right, bottom);
}

bool dtpPageItem::canSplitFrame(bool /*strict*/, double* /*position*/, bool /*fromEnd*/) { return false; }

void dtpPageItem::setPageItemIDData(const dtpPageItemIDData& id) {
  if (helper) helper->setPageItemIDData(id);
}

void dtpPageItem::addUpdateQueries(dtpQueryHolder& /*queryHolder*/, const dtpUpdateOptions& /*options*/,
                                   bool /*flag*/) {}

bool dtpPageItem::update(const dtpUpdateOptions& options) {
  // The section is rebuilt only if the options ask for it and the item has a source reference;
  // otherwise the update goes to the children. The result is true either way.
  if (getZOLTPageItemData().A.getSourceRefID().isEmpty() || !options.templateSection)
    updateChildren(options);
  else
    updateSection(options);
  return true;
}

bool dtpPageItem::place(dtpPlaceData& /*placeData*/, double /*x*/, double /*y*/) { return true; }

bool dtpPageItem::isPlaceComplete() const { return true; }

void dtpPageItem::addVersionChangeQueries(dtpQueryHolder& /*queryHolder*/, const dtpLayerVersion& /*entry*/,
                                          bool /*linked*/) {}

bool dtpPageItem::layerActionWithObject(const dtpZOLTObjectRef& /*objectRef*/, const dtpLayerVersionMap& layerMap,
                                        bool /*flag*/, int kind, bool /*contextChanged*/) {
  // The qualified name calls the base layer action even if a derived item has its own; the object
  // reference plays no part here.
  dtpPageItem::layerAction(layerMap, false, false, kind, false);
  return true;
}

// Only stores the placement. The mount count is set to 0 when the caller asks for it, so it never
// keeps an old value.
int dtpPageItem::applyToTemplate(dtpPlaceData& placeData, bool /*flag*/, dtpTemplateItemIDMap& /*itemMap*/,
                                 int* mountCount, dtpTemplateItem* /*parent*/) {
  if (mountCount) *mountCount = 0;
  storePlaceInfo(placeData);
  return 1;
}

void dtpPageItem::copyInto(dtpPageItem* /*other*/, double /*x*/, double /*y*/) {}

bool dtpPageItem::adjust(double* newBottom, double /*limit*/) {
  if (!helper) return false;
  double left = 0, top = 0, right = 0, bottom = 0;
  helper->getBounds(left, top, right, bottom);
  // Remembered so that the result can tell whether the adjustment moved the bottom edge: from 100
  // to 120 gives true and a new bottom of 120. The limit has no effect here.
  double before = bottom;
  helper->adjust();
  helper->getBounds(left, top, right, bottom);
  if (newBottom) *newBottom = bottom;
  return dtpDiffers(before, bottom);
}

void dtpPageItem::move(double dx, double dy) {
  if (!helper) return;
  // The caller is not told that the move was refused; it has to ask canMove first if that matters.
  if (!canMove()) {
    dtpLogMessage(DTP_SRC, kLogWarning, "dtpPageItem::move ignored - frame cannot move");
    return;
  }
  helper->move(dx, dy);
}

void dtpPageItem::updateAfterMove() {}

// Acts on the platform item only; this object and its helper remain until the destructor runs.
void dtpPageItem::destroy() {
  if (helper) helper->destroy();
}

// Zero is the neutral answer for an item without text that could run over.
int dtpPageItem::getOversetState() { return 0; }

bool dtpPageItem::insertTextFrom(dtpPageItem* /*source*/, dtpPlaceData& /*placeData*/, int64_t /*start*/,
                                 int64_t /*end*/) {
  return false;
}

bool dtpPageItem::updateTextFrom(dtpPageItem* /*source*/, const dtpUpdateOptions& /*options*/, int64_t /*start*/,
                                 int64_t /*end*/) {
  return false;
}

// Reports the split as done with no new frame, so a caller that repeats until done stops at once.
dtpPageItem* dtpPageItem::splitFrame(bool& done, double /*position*/) {
  done = true;
  return nullptr;
}

void* dtpPageItem::getExtension() { return nullptr; }

bool dtpPageItem::wrapRange(int64_t /*start*/, int64_t /*end*/, int /*kind*/, dtpPlaceData& /*placeData*/) {
  return false;
}

void dtpPageItem::addPageItemDataTo(dtpQueryHolder& queryHolder) {
  dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  // Without a source reference there is nothing to look up, so no query is added.
  if (!data.A.getSourceRefID().isEmpty()) queryHolder.addPageItemData(data, getPlaceDataHolder().PL);
}

void dtpPageItem::addDBQueryTo(dtpQueryHolder& /*queryHolder*/, const std::vector<dtpVersionDetail>& /*versions*/,
                               const dtpZOLTObjectRef& /*newObject*/, int64_t /*start*/, int64_t /*end*/) {}

bool dtpPageItem::compareFrameUpdateDataWithDB(dtpFrameUpdateData& /*updateData*/, dtpFrameUpdateItem& /*item*/,
                                               const dtpObjectDetail& /*objectDetail*/, bool /*withConversions*/) {
  return false;
}

// Carries only the default context and version. With its item list empty, addFrameUpdateData
// leaves the page item out of the map.
dtpFrameUpdateData dtpPageItem::getUpdateData(dtpQueryHolder& /*queryHolder*/, bool /*writeback*/) {
  dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  return dtpFrameUpdateData(data.getContextID(), data.getVersionID());
}

void dtpPageItem::addFrameUpdateData(dtpFrameUpdateMap& updates, dtpQueryHolder& queryHolder, bool writeback) {
  dtpFrameUpdateData record = getUpdateData(queryHolder, writeback);
  // Items without entries never reach the map, so an empty map lets getFrameUpdateData skip the
  // fetch.
  if (record.items.empty()) return;
  dtpFrameUpdateData& entry = updates[dtpPageItemIDData(this)];
  // An existing entry for the same ID is replaced and not merged, so a repeated visit does not
  // double the items.
  entry.items = record.items;
  entry.defaultContext = record.defaultContext;
  entry.defaultVersion = record.defaultVersion;
}

void dtpPageItem::leavePageItemData(dtpQueryHolder& queryHolder) { queryHolder.leave(getZOLTPageItemData()); }

void dtpPageItem::getRefDataAt(int64_t /*start*/, int64_t /*end*/, dtpZOLTPageItemDataHolder& /*holder*/) {}

// An item without text counts any range as covered; false would make applyFrameUpdateData report a
// failure for it.
bool dtpPageItem::coversTextRange(int64_t /*start*/, int64_t /*end*/) { return true; }

bool dtpPageItem::getCellHelpersForRange(int64_t /*start*/, int64_t /*end*/, dtpPageItemHelper*& /*pageItemHelper*/,
                                         dtpPageItemTextHelper*& /*textHelper*/) {
  return true;
}

void dtpPageItem::setTableCellData(const dtpTable::Cell& /*cell*/, const dtpXMLElement& /*tableRef*/,
                                   const dtpTable& /*table*/, dtpPageItemTableHelper* /*tableHelper*/) {}

void dtpPageItem::collectObjectRefs(std::set<dtpZOLTObjectRef>& /*objects*/) {}

double dtpPageItem::getMinimumHeight() { return 0.5; }

void dtpPageItem::getMountedLayerVersionData(dtpLayerVersionMap& /*layerMap*/) {}

std::wstring dtpPageItem::getLayerName() const { return helper ? helper->getLayerName() : std::wstring(); }

// Reads the record and also brings it up to date: when the item's version is known, the version's
// context and workspace replace differing stored ones, and the result is written back to the item.
// Calling it can therefore change the document.
dtpZOLTPageItemDataHolder dtpPageItem::getVersionedZOLTPageItemData() {
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  std::wstring versionID = data.getVersionID();
  // Without a version there is nothing to align with, so the version interface is not asked.
  if (versionID.empty()) return data;
  dtpVersionDetail detail = dtpVersionInterface::getInstance().getVersionDetail(versionID);
  // A version the server did not answer for leaves the stored values alone.
  if (detail.versionObjectID.empty()) return data;
  if (detail.contextID != data.MC) data.MC = detail.contextID;
  if (detail.workspaceID != data.W) data.W = detail.workspaceID;
  setZOLTPageItemData(data);
  return data;
}

void dtpPageItem::getSpaceUsage(dtpSpaceUsage& record) {
  // A rectangle that is a single point counts as not filled yet. Bounds the caller has already set
  // are kept.
  if (record.left == record.right && record.top == record.bottom)
    getBounds(record.left, record.top, record.right, record.bottom, false, false);
  if (!helper) return;
  // A placement supplied by the caller wins, then the item's stored placement. If that is blank as
  // well, the object reference from the page item data fills the gap.
  if (record.placeData == dtpZOLTPlaceDataHolder()) record.placeData = getPlaceDataHolder();
  const dtpZOLTPageItemDataHolder& data = getZOLTPageItemData();
  if (record.placeData == dtpZOLTPlaceDataHolder()) record.placeData.O = data.O;
  record.kind = data.FT;
  record.layerName = helper->getLayerName();
}

dtpPageItemTextHelper* dtpPageItem::cloneTextHelper() { return nullptr; }

dtpPageItemTextHelper* dtpPageItem::getTextHelper() const { return nullptr; }

dtpZOLTPlaceDataHolder dtpPageItem::getPlaceDataHolder() const {
  return helper ? helper->getPlaceDataHolder() : dtpZOLTPlaceDataHolder();
}

void dtpPageItem::setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record) {
  if (helper) helper->setPlaceDataHolder(record);
}

dtpPlaceData dtpPageItem::getPlaceDataAt(int64_t /*start*/, int64_t /*end*/, int64_t* /*tagStart*/) {
  return dtpPlaceData();
}

void dtpPageItem::replacePlacedItem(int64_t /*start*/, int64_t /*end*/, dtpPlaceData& /*placeData*/) {}

// An unchained item is a chain of one, so the document's loops over chains need no special case
// for it.
std::vector<dtpPageItemIDData> dtpPageItem::getPageItemDataList() { return {dtpPageItemIDData(this)}; }

dtpTable::Cell dtpPageItem::getTableCell() { return dtpTable::Cell(); }

void dtpPageItem::updateTableCell(const dtpTable::Cell& /*cell*/, const dtpXMLElement& /*tableRef*/,
                                  const dtpTable& /*table*/, dtpPageItemTableHelper* /*tableHelper*/,
                                  const dtpUpdateOptions* /*options*/) {}

// No helper means not modifiable, which makes the update walks pass over such an item.
bool dtpPageItem::canModify() const { return helper && helper->canModify(); }

bool dtpPageItem::canMove() const { return helper && helper->canMove(); }

// The result adds up what was cleared: 1 for the D flag, 2 for the source reference, 3 for both, 0
// for neither. With clear false nothing is looked at.
int dtpPageItem::clearSourceReference(bool clear) {
  if (!clear) return 0;
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  bool clearedD = data.D;
  data.D = false;
  int result = 0;
  if (data.A.getSourceRefID().isEmpty()) {
    result = clearedD ? 1 : 0;
  } else {
    data.A.getSourceRefID() = dtpAttribID::SourceRefID();
    result = clearedD ? 3 : 2;
  }
  // The record is written back only if the copy really changed.
  if (result != 0) setZOLTPageItemData(data);
  return result;
}

// -1 marks an item without a helper.
int dtpPageItem::getSpreadNumber() const { return helper ? helper->getSpreadNumber() : -1; }

std::string dtpPageItem::getTypeName() const { return std::string(); }

dtpPageItem* dtpPageItem::getReplacementItem(dtpPageItem* /*child*/) { return nullptr; }

void dtpPageItem::collectInvalidTransformations(dtpTransformationSet& /*transformations*/) {}

// Nothing to remove counts as success.
bool dtpPageItem::removeTransformations(const dtpTransformationSet& /*transformations*/) { return true; }

void dtpPageItem::setLocked(bool locked) {
  // The lock is part of the stored record, so it is separate from canModify and canMove, which ask
  // the helper. Without a helper the change is dropped.
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  data.setLocked(locked);
  setZOLTPageItemData(data);
}

bool dtpPageItem::isLocked() const { return getZOLTPageItemData().isLocked(); }

int dtpPageItem::eraseVersionInformation() {
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  // clearVersionInfo works on the copy and tells whether anything was removed; an item without
  // version data is neither logged nor written.
  if (!data.clearVersionInfo()) return 0;
  dtpLogMessage(DTP_SRC, kLogInfo, "Version info removed from item ID %ls\n",
                dtpPageItemIDData(this).toString().c_str());
  setZOLTPageItemData(data);
  return 1;
}

void dtpPageItem::convertToTemplate(const dtpObjectDetail& /*object*/, const std::wstring& /*fillColour*/,
                                    int& /*made*/, int& /*framesLeft*/, int& /*charsLeft*/) {}

int dtpPageItem::applyToTemplateSection(dtpTemplateItem* /*templateItem*/, dtpPlaceData& /*placeData*/,
                                        dtpTemplateItemIDMap& /*itemMap*/) {
  return 1;
}

bool dtpPageItem::updateChildren(const dtpUpdateOptions& /*options*/) { return true; }

// Gives null when there is no helper, so the result needs a check before use.
dtpPageItem* dtpPageItem::duplicate() { return helper ? helper->duplicate() : nullptr; }
