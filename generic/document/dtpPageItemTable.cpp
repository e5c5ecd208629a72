/*
 * Answers the page-item operations for a table placed in a text frame. Many of them start by
 * building a table reference from the stored element and testing whether it carries an attribute
 * ID. With one, the table is treated as a unit, for instance by adding a single table query;
 * without one, the call is passed on cell by cell through forEachCell. Splitting and height
 * changes combine two helpers: the page-item helper moves the frame's bottom edge and the table
 * helper then works on the rows inside it. Results are gathered in objects the caller passes in,
 * such as the query holder, the object set or the space-usage record.
 */
#include "dtpPageItemTable.h"

#include <algorithm>

#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpSpaceUsage.h"
#include "dtpTableRef.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kCategory = "dtpPageItemTable";
// Space-usage entries of a placed table.
constexpr int kTableSpaceKind = 4;

// The attribute ID alone decides. Callers that also need the reference to be a plain table tag
// compare its name separately.
bool isServerTable(const dtpTableRef& ref) { return !ref.getAttribID().isEmpty(); }

// The context and version of the frame's link data, for the queries of the table.
void takeLinkDataVersion(dtpTableRef& ref, const dtpZOLTPageItemDataHolder& linkData) {
  // An empty context or version leaves the reference's own value in place, so incomplete link data
  // does not wipe out what the table's element already stores.
  const dtpContextID& context = linkData.getContextID();
  if (!context.isEmpty()) ref.setVersionContextID(context);
  const std::wstring version = linkData.getVersionID();
  if (!version.empty()) ref.setVersionID(version);
}
}  // namespace

dtpPageItemTable::dtpPageItemTable(dtpPageItemHelper* helper, dtpPageItemTableHelper* tableHelper)
    : dtpPageItem(helper), tableHelper(tableHelper) {}

dtpPageItemTable::~dtpPageItemTable() { delete tableHelper; }

// The reference is a temporary: a change made to it reaches the table only when it is handed back
// with setXMLElement, as eraseVersionInformation does. A null result means there is no table
// helper, so callers that got a reference may use tableHelper without another check.
std::unique_ptr<dtpTableRef> dtpPageItemTable::createTableRef() const {
  if (!tableHelper) return nullptr;
  return std::make_unique<dtpTableRef>(tableHelper->getXMLElement(), nullptr);
}

std::unique_ptr<dtpPageItemText> dtpPageItemTable::createTemporaryTextItem(const dtpUpdateOptions* options) const {
  if (!tableHelper) return nullptr;
  // The temporary item gets a clone of the frame helper and a text helper of its own, so it can be
  // destroyed without taking this item's helpers with it.
  return std::make_unique<dtpPageItemText>(helper ? helper->clone() : nullptr, tableHelper->createTextHelper(),
                                           options);
}

// Cell iteration with each cell item released after use; the visitor answers
// false to stop.
template <class Visit>
static void forEachCell(dtpPageItemTableHelper* tableHelper, Visit visit) {
  // The next cell is fetched before the current one is released, because reset evaluates its
  // argument first. nextItem takes no position, so the place in the walk is kept behind the table
  // helper; a visitor should not start a second walk on the same helper.
  if (!tableHelper) return;
  for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell; cell.reset(tableHelper->nextItem()))
    if (!visit(*cell)) return;
}

bool dtpPageItemTable::canSplit(bool strict, double* position, bool fromEnd) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "canSplit called for dtpPageItemTable");
  // The base class decides first. The table is consulted only after a yes and with a position to
  // test, so its rows can turn a yes into a no but not the reverse.
  bool answer = dtpPageItem::canSplit(strict, position, fromEnd);
  if (!answer || !position || !helper || !tableHelper) return answer;
  // The frame is shortened to the proposed position for the trial and put back afterwards, which
  // leaves the page as it was. Any item the trial returns belongs to this call and is deleted at
  // once.
  const double oldBottom = helper->setBottom(*position);
  delete tableHelper->splitTable(true, &answer, *position);
  helper->setBottom(oldBottom);
  return answer;
}

dtpPageItem* dtpPageItemTable::split(bool& done, double position) {
  // Set ahead of the checks, so the caller sees done as true even when no new part comes back.
  done = true;
  if (!helper || !tableHelper) return nullptr;
  // Unlike in canSplit, the new bottom stays after a successful split. It is restored only when no
  // part was produced.
  const double oldBottom = helper->setBottom(position);
  dtpPageItem* part = tableHelper->splitTable(false, nullptr, position);
  if (!part) {
    helper->setBottom(oldBottom);
    return nullptr;
  }
  // The new part takes over this part's link data, so both refer to the same source with the same
  // version settings.
  part->setZOLTPageItemData(getZOLTPageItemData());
  return part;
}

bool dtpPageItemTable::adjust(double* newBottom, double limit) {
  const bool result = dtpPageItem::adjust(newBottom, limit);
  // Row heights are touched only when FH is set in the link data; otherwise the base class result
  // stands.
  if (!helper || !tableHelper || !getZOLTPageItemData().FH) return result;
  if (!canMove()) {
    dtpLogMessage(DTP_SRC, kLogWarning, "dtpPageItemTable::adjust ignored - frame cannot move");
    return result;
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  // These bounds are read after the base class has made its own adjustment, so they are the
  // reference for what the rows add.
  helper->getBounds(left, top, right, bottom);
  // The limit has to be given before applyAdjustment, whose return value tells whether anything
  // came of it. On 0 the bottom read above is put back.
  tableHelper->adjustHeight(limit);
  if (tableHelper->applyAdjustment() == 0) {
    helper->setBottom(bottom);
    return false;
  }
  double newLeft = 0, newTop = 0, newRight = 0, movedBottom = bottom;
  helper->getBounds(newLeft, newTop, newRight, movedBottom);
  if (newBottom) *newBottom = movedBottom;
  // A change from either stage counts. If the base class reported none but the bottom went from
  // 500 to 520, the answer is true and newBottom receives 520.
  return result || dtpDiffers(movedBottom, bottom);
}

int dtpPageItemTable::getOversetState() { return tableHelper ? tableHelper->applyAdjustment() : 0; }

bool dtpPageItemTable::place(dtpPlaceData& placeData, double, double) {
  if (!tableHelper) return true;
  std::unique_ptr<dtpPageItemText> cell(tableHelper->getItemForTableLocation(placeData.getX(), placeData.getY()));
  // A position that hits no cell counts as success with nothing placed, just like a missing table
  // helper.
  return cell ? cell->place(placeData, placeData.getX(), placeData.getY()) : true;
}

void dtpPageItemTable::addPageItemDataTo(dtpQueryHolder& queryHolder) {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return;
  if (!isServerTable(*ref)) {
    forEachCell(tableHelper, [&](dtpPageItemText& cell) {
      cell.addPageItemDataTo(queryHolder);
      return true;
    });
    return;
  }
  // The version has to be on the reference before the query is added, since the query is made from
  // the reference.
  takeLinkDataVersion(*ref, getZOLTPageItemData());
  ref->addTableQuery(queryHolder, getPlaceDataHolder().PL, false);
}

void dtpPageItemTable::addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return;
  const dtpZOLTPlaceDataHolder placeData = getPlaceDataHolder();
  // The table query needs a plain table tag, an attribute ID and a yes from the options for both
  // table and object. The cells below are asked whether or not it was added, so values inside a
  // table can be requested without the table itself.
  if (ref->name == dtpTableRef::getTagName() && isServerTable(*ref) &&
      options.isTableIncluded(ref->getAttribID()) && options.isObjectIncluded(placeData.O)) {
    takeLinkDataVersion(*ref, getZOLTPageItemData());
    ref->addTableQuery(queryHolder, placeData.PL, flag);
  }
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    cell.addUpdateQueries(queryHolder, options, flag);
    return true;
  });
}

void dtpPageItemTable::addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry,
                                               bool linked) {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return;
  if (!isServerTable(*ref)) {
    forEachCell(tableHelper, [&](dtpPageItemText& cell) {
      cell.addVersionChangeQueries(queryHolder, entry, linked);
      return true;
    });
    return;
  }
  // The entry's values replace the stored ones even when they are empty, unlike in
  // takeLinkDataVersion, and the frame's link data is not consulted.
  ref->setVersionID(entry.versionID);
  ref->setVersionContextID(entry.versionContextID);
  ref->setWorkspaceID(entry.workspaceID);
  ref->addTableQuery(queryHolder, getPlaceDataHolder().PL, linked);
}

void dtpPageItemTable::collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return;
  const dtpZOLTObjectRef object = ref->getObjectRef();
  if (!object.isEmpty()) objects.insert(object);
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    cell.collectObjectRefs(objects);
    if (!cell.getTextHelper()) return true;
    for (const dtpCellOrigin& origin : cell.getPageItemRefs()) {
      // An origin without object is skipped together with its attribute's target. Otherwise both
      // the object and the object the attribute points to are collected; the set drops repeats
      // across cells.
      if (origin.object.isEmpty()) continue;
      objects.insert(origin.object);
      const dtpZOLTObjectRef& target = origin.attribute.getAttributeRefID().getTargetObject();
      if (!target.isEmpty()) objects.insert(target);
    }
    return true;
  });
}

double dtpPageItemTable::getMinimumHeight() {
  double height = 0;
  if (!tableHelper) return height;
  const int32_t rows = tableHelper->getNumRows();
  // The maximum, not the sum: rows of 12, 30 and 18 give 30. A table without rows gives 0.
  for (int32_t r = 0; r < rows; ++r) height = std::max(height, tableHelper->getRowHeight(r));
  return height;
}

bool dtpPageItemTable::getCellHelpersForRange(int64_t start, int64_t end, dtpPageItemHelper*& pageItemHelper,
                                              dtpPageItemTextHelper*& textHelper) {
  // The first cell covering the range wins. If none does, both pointers keep their incoming values
  // and the answer is false.
  bool found = false;
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    if (!cell.coversTextRange(start, end)) return true;
    // Both helpers move to the caller; the cell item goes with the iteration.
    dtpPageItemHelper* dtpPageItem::*const owned = &dtpPageItemTable::helper;
    // The caller's old helpers are deleted, so the arguments must be null or owned heap objects.
    // Clearing the cell's pointers afterwards keeps its destructor from freeing what was just
    // handed over.
    delete pageItemHelper;
    pageItemHelper = cell.*owned;
    cell.*owned = nullptr;
    delete textHelper;
    textHelper = cell.textHelper;
    cell.textHelper = nullptr;
    found = true;
    return false;
  });
  return found;
}

void dtpPageItemTable::getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder) {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return;
  if (!isServerTable(*ref)) {
    forEachCell(tableHelper, [&](dtpPageItemText& cell) {
      cell.getRefDataAt(start, end, holder);
      return true;
    });
    return;
  }
  // For a server table the range plays no part: any position inside it is answered with the
  // reference of the whole table.
  holder.setContextID(ref->getContextID());
  holder.setWorkspaceID(ref->getWorkspaceID());
  holder.O = ref->getObjectRef();
}

int dtpPageItemTable::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap,
                                      int* mountCount, dtpTemplateItem*) {
  if (mountCount) *mountCount = 0;
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return 1;
  if (!isServerTable(*ref)) {
    int result = 1;
    forEachCell(tableHelper, [&](dtpPageItemText& cell) {
      result = cell.applyToTemplate(placeData, flag, itemMap, mountCount, nullptr);
      // A result of 1 means carry on. Any other value ends the walk and is returned, so later
      // cells stay unprocessed.
      return result == 1;
    });
    return result;
  }
  std::unique_ptr<dtpPageItemText> text = createTemporaryTextItem(nullptr);
  text->setStateFromPlaceData(placeData);
  std::unique_ptr<dtpZOLTTextIterator> iterator(tableHelper->createZOLTTextIterator());
  // A table whose text the host cannot reach gives no iterator (reported by
  // the helper): setting its state crashed. The reference then processes
  // nothing and reports no content.
  if (iterator) iterator->setState(dtpZOLTTextIterator::kHostTag);
  ref->process(iterator.get(), text.get(), false);
  // A server table adds one to the count for the whole table, however many cells it filled.
  if (ref->getContentFlag() && mountCount) ++*mountCount;
  return 1;
}

dtpFrameUpdateData dtpPageItemTable::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  dtpFrameUpdateData result = dtpPageItem::getUpdateData(queryHolder, writeback);
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return result;
  if (ref->name == dtpTableRef::getTagName() && isServerTable(*ref) && !writeback) {
    // Parts after the first return just their frame's own data. A table running over three frames
    // is thus reported once instead of three times.
    if (!isFirstTablePart(*ref)) return result;
    std::unique_ptr<dtpZOLTTextIterator> iterator(tableHelper->createZOLTTextIterator());
    ref->getUpdateData(result, queryHolder, iterator.get(), nullptr, iterator ? iterator->getTagStart() : 0, false);
    return result;
  }
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    result.merge(cell.getUpdateData(queryHolder, writeback));
    return true;
  });
  return result;
}

void dtpPageItemTable::getMountedLayerVersionData(dtpLayerVersionMap& layerMap) {
  if (!tableHelper) return;
  const dtpVersionedRef ref = tableHelper->getVersionedRef();
  if (ref.isValid()) setLayerMap(ref, layerMap, getLayerName());
}

void dtpPageItemTable::getSpaceUsage(dtpSpaceUsage& record) {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref || !isServerTable(*ref)) return;
  double left = 0, top = 0, right = 0, bottom = 0;
  getBounds(left, top, right, bottom, true, false);
  // A frame with extent in either direction gives a rectangle, even if it is flat in the other.
  // Only when both are zero is a point entry recorded, which carries no area.
  if (left != right || top != bottom) {
    dtpSpaceUsage::RectEntry entry;
    entry.kind = kTableSpaceKind;
    entry.areas.push_back({left, top, right, bottom});
    entry.objectRef = ref->getObjectRef();
    entry.attribID = ref->getAttribID();
    record.rectEntries.push_back(entry);
  } else {
    dtpSpaceUsage::PointEntry entry;
    entry.kind = kTableSpaceKind;
    entry.objectRef = ref->getObjectRef();
    entry.attribID = ref->getAttribID();
    record.pointEntries.push_back(entry);
  }
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    cell.getSpaceUsage(record);
    if (record.rectEntries.empty() || !record.rectEntries.back().objectRef.isEmpty()) return true;
    // A cell whose references all name one object gives the entry that object.
    const dtpTable::Cell contents = cell.getTableCell();
    if (contents.fOrigins.size() < 2) return true;
    auto first = std::find_if(contents.fOrigins.begin(), contents.fOrigins.end(),
                              [](const dtpCellOrigin& origin) { return !origin.object.isEmpty(); });
    if (first == contents.fOrigins.end()) return true;
    // Origins A, A give the entry object A, while A, B leave it empty. Leading origins without
    // object are passed over, but one found after the first object prevents the assignment.
    const bool same = std::all_of(first + 1, contents.fOrigins.end(), [&](const dtpCellOrigin& origin) {
      return !origin.object.isEmpty() && origin.object == first->object;
    });
    if (same) record.rectEntries.back().objectRef = first->object;
    return true;
  });
}

dtpPageItemTextHelper* dtpPageItemTable::cloneTextHelper() {
  return tableHelper ? tableHelper->createTextHelper() : nullptr;
}

bool dtpPageItemTable::canModify() const {
  return tableHelper && dtpPageItem::canModify() && tableHelper->canModify();
}

std::vector<dtpPageItemIDData> dtpPageItemTable::getPageItemDataList() {
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  // Without a placed table there are no further parts to look for, so the frame's own list is the
  // answer.
  if (!ref || !ref->hasPlacedTable()) return dtpPageItem::getPageItemDataList();
  std::unique_ptr<dtpPageItemTextHelper> text(tableHelper->createTextHelper());
  if (!text) {
    dtpLogMessage(DTP_SRC, kLogError, "Table not found in frame list - how did this happen???");
    return dtpPageItem::getPageItemDataList();
  }
  std::vector<dtpPageItemIDData> parts;
  for (const dtpPageItemIDData& frameID : text->getParts()) {
    std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::createPageItemFromID(frameID);
    // The cast also yields null when no item could be created for the ID, so such frames are
    // skipped along with those that hold no text.
    auto* frameText = dynamic_cast<dtpPageItemText*>(frame.get());
    if (!frameText) continue;
    for (const std::unique_ptr<dtpPageItemTable>& part : ref->findTablePageItems(frameText, false, 1)) {
      const dtpPageItemIDData id(part.get());
      // A linear search instead of a set, because the order of the frames must survive:
      // isFirstTablePart relies on the front element.
      if (std::find(parts.begin(), parts.end(), id) == parts.end()) parts.push_back(id);
    }
  }
  return parts;
}

bool dtpPageItemTable::isFirstTablePart(const dtpTableRef& tableRef) {
  if (!tableRef.hasPlacedTable()) return true;
  const std::vector<dtpPageItemIDData> parts = getPageItemDataList();
  // An empty list counts as first too, so a failed search does not block the operation. With parts
  // P1, P2 and P3, only P1 answers true.
  return parts.size() <= 1 || parts.front() == dtpPageItemIDData(this);
}

std::string dtpPageItemTable::getTypeName() const { return "TABLE"; }

void dtpPageItemTable::setLocked(bool locked) {
  dtpPageItem::setLocked(locked);
  if (!tableHelper) return;
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    cell.setLocked(locked);
    return true;
  });
  tableHelper->setItemFlag(locked);
}

bool dtpPageItemTable::isLocked() const {
  // Either lock is enough; the table's own state is asked only when the frame is not locked.
  if (dtpPageItem::isLocked()) return true;
  return tableHelper && tableHelper->hasItemState();
}

int dtpPageItemTable::eraseVersionInformation() {
  int erased = dtpPageItem::eraseVersionInformation();
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return erased;
  if (!ref->getVersionID().empty()) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Version cleared from table %ls\n", ref->toString(0).c_str());
    ref->removeAttribute(L"VO");
    // Without this write-back the attribute would be gone from the temporary reference only and
    // the table would keep its version.
    tableHelper->setXMLElement(*ref);
    ++erased;
  }
  forEachCell(tableHelper, [&](dtpPageItemText& cell) {
    // The counts add up over the levels: one from the frame, one from the table and one from each
    // of two cells return 4.
    erased += cell.eraseVersionInformation();
    return true;
  });
  return erased;
}
