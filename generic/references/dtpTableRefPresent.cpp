// What happens to the host table behind a table tag each time its story is
// processed: a new table goes in after the tag, a changed one replaces the
// table placed earlier, an unchanged one only has its tags rewritten, an empty
// value removes it and leaves the tag text, and an insertion that this frame
// cannot take yet waits for the frame's next pass.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UIDRef.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPagePlaceData.h"
#include "dtpTableRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
constexpr const char* kCategory = "dtpTableRef";
const wchar_t* const kTableTypeKey = L"TT";
const wchar_t* const kObjectKey = L"O";
const wchar_t* const kObjectTypeKey = L"OT";
// Only the start of a table's XML goes to the log.
constexpr std::size_t kLoggedXMLLength = 1024;
// A replaced table whose placement never completes is given up after this many passes.
constexpr int kMaxReplacePasses = 1000;

// The rows a new table starts with: its first unbreakable block when it is
// paginated, else all of them.
uint64_t firstRows(const dtpTable& table, bool paginate) {
  uint64_t rows = table.fRows.size();
  if (paginate || table.usesMountPlugin()) dtpTableRef::getMountRange(table, 0, rows, 0.0);
  return rows;
}

// Whether the text is that of one table (the table page item's), rather than a frame's.
bool reachesOwnTable(dtpPageItemTextHelper& textHelper) {
  return textHelper.getTableModelUIDRef().GetDataBase() != nullptr;
}

int64_t storyEndOf(dtpPageItemTextHelper& textHelper) {
  int64_t start = 0, end = 0, storyEnd = 0;
  textHelper.getTextRange(start, end, storyEnd);
  return storyEnd;
}

// Tables anchored in a text, each frame of a table on its own unless whole
// tables are asked for.
dtpPageItemIteratorFilter tablePartFilter(int filter) {
  return dtpPageItemIteratorFilter(false, false, false, true, false, false, filter != 0, false, false, false);
}

// Whether the page of the item's frame leaves room for the tag now: the frame
// must be on a page, and the tag above the bottom of the page's first column.
bool canInsertTableNow(dtpPageItemText& item, dtpPageItemTextHelper& textHelper, int64_t tagStart, int64_t tagEnd) {
  dtpPageItemHelper* helper = item.getPageItemHelper();
  double left = 0, top = 0, right = 0, bottom = 0;
  if (helper) helper->getBounds(left, top, right, bottom);
  const int pageIndex = helper ? helper->getPageIndex() : -1;
  double columnBottom = 0;
  dtpPagePlaceData page;
  std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(&item);
  dtpDocumentHelper* documentHelper = document ? document->getDocumentHelper() : nullptr;
  // A page without columns says no more than one whose columns cannot be read.
  if (documentHelper && documentHelper->getColumnData(page, pageIndex, false, {}) && !page.columns.empty()) {
    columnBottom = page.columns.front().bottom;
  } else if (pageIndex != -1) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "Page item is on page index %d but we couldn't get column data. ", pageIndex);
  } else {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Page item is not on the page - delaying insert of table.");
    return false;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Text Frame Location: l=%f, t=%f, r=%f, b=%f. columnBottom: %f",
                        left, top, right, bottom, columnBottom);

  if (dtpIsGreater(columnBottom, top) && dtpIsGreater(bottom, columnBottom)) {
    // The frame reaches below the column: would the tag still show in the part above it?
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Table Ref Tag: pStartPos=%d, pEndPos=%d", int(tagStart),
                          int(tagEnd));
    int64_t frameStart = 0, frameEnd = 0, storyEnd = 0, storyStart = 0, shownEnd = 0;
    textHelper.getTextRange(frameStart, frameEnd, storyEnd, &storyStart, &shownEnd);
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory,
                          "Text Contents before resize: frameStart=%d, frameEnd=%d, storyEnd=%d, storyStart=%d, "
                          "lastInFrame=%d",
                          int(frameStart), int(frameEnd), int(storyEnd), int(storyStart), int(shownEnd));
    const double oldBottom = helper->setBottom(columnBottom);
    textHelper.getTextRange(frameStart, frameEnd, storyEnd, &storyStart, &shownEnd);
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory,
                          "Text Contents  after resize: frameStart=%d, frameEnd=%d, storyEnd=%d, storyStart=%d, "
                          "lastInFrame=%d",
                          int(frameStart), int(frameEnd), int(storyEnd), int(storyStart), int(shownEnd));
    helper->setBottom(oldBottom);
    // The helper answers the index behind the last character shown.
    if (shownEnd - 1 < tagStart) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                            "Table Ref is below the bottom margin - delaying insert of table.");
      return false;
    }
    return true;
  }
  if (dtpIsGreater(top, columnBottom)) {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory,
                          "Top of the frame is below the bottom margin - delaying insert of table.");
    return false;
  }
  return true;
}
}  // namespace

bool dtpTableRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool paginate) {
  fPresentationOutcome = kOutcomeNone;
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!iterator || !textHelper || item->isStateBit10Set()) return false;

  const int tagForm = iterator->getState();
  const bool force = performAction(item, this, 0);
  const int64_t tagStart = iterator->getTagStart();
  const int64_t tagEnd = iterator->getPosition();

  // A tag written as text stands where a table is still to go; a tag of a new
  // placement does so unless it is already an element.
  const bool insert = fFromTag ? tagForm == dtpZOLTTextIterator::kTextTag : tagForm != dtpZOLTTextIterator::kHostTag;
  if (!insert && restoreTextDeleted(iterator, tagStart, item, true)) return true;

  dtpTable table;
  if (!item->isDontUpdateValue()) getValueForRef(table, item);
  paginate = paginate || (table.usesMountPlugin() && textHelper->isSetHeightToContent());

  // What the stage changes inside is this table's one update.
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  const bool wasSuspended = counts.suspended;
  counts.suspended = true;
  const bool done = setDTPPresentation(table, iterator, item, paginate, insert, force, tagStart, tagEnd);
  counts.suspended = wasSuspended;
  if (fPresentationOutcome != kOutcomeNone) counts.incrementCount(dtpUpdateCounts::kTableUpdate);
  return done;
}

bool dtpTableRef::setDTPPresentation(dtpTable& table, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                                     bool paginate, bool insert, bool force, int64_t tagStart, int64_t tagEnd) {
  dtpPageItemTextHelper* textHelper = item->getTextHelper();

  const bool updatesValues = !item->isDontUpdateValue();
  fHasContent = updatesValues ? !table.fColumns.empty() && !table.fRows.empty() : !insert;
  const std::wstring xml = table.toXML();
  const bool placedTable = hasPlacedTable();
  const bool changed =
      updatesValues && (getPlacedValue() != xml || item->isForcedUpdate() || item->isFullTableUpdate());
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "process table is\n%ls\n",
                        xml.substr(0, kLoggedXMLLength).c_str());
  if (changed) {
    setPlacedValue(xml);
    force = true;
  }
  const bool update = force || item->isForcedUpdate();

  if (!fHasContent) {
    iterator->suspend();
    if (insert) {
      fPresentationOutcome = kOutcomeEmptyTag;
      // A new placement the story refused is not in the story: answering true
      // and counting it reported a placement that never happened as done.
      const bool isNew = iterator->getState() == dtpZOLTTextIterator::kNoTag;
      bool written = true;
      if (update) {
        written = textHelper->replaceText(getTagText(), tagStart, tagEnd);
      } else if (isNew) {
        // A new placement with nothing to show: the tag alone keeps the place.
        written = textHelper->insertText(getTagText(), tagEnd, true);
        if (written) {
          iterator->resume(-1);
          return true;
        }
      }
      if (isNew && !written) {
        fPresentationOutcome = kOutcomeNone;
        iterator->resume(-1);
        return false;
      }
    } else {
      fPresentationOutcome = kOutcomeRemoved;
      if (reachesOwnTable(*textHelper)) {
        textHelper->replaceTable(getTagText());
        if (placedTable) removePlacedTables(item);
        --tagStart;
      } else {
        // A frame's text reaches its tables only through their parts: asked to
        // replace the table itself, it found none and left it standing.
        const int64_t before = storyEndOf(*textHelper);
        const int64_t position = removePlacedTables(item);
        if (storyEndOf(*textHelper) != before) textHelper->insertText(getTagText(), position, true);
      }
    }
    iterator->resume(-1);
  }

  if (deleteRefText(tagStart, iterator, textHelper)) return true;

  if (!fHasContent) {
    if (!insert) {
      retagPlacedTables(table, item, tagStart);
      fPresentationOutcome = kOutcomeRetagged;
    }
    return true;
  }

  calculateColumnWidth(table, item);
  if (insert && placedTable && !canInsertTableNow(*item, *textHelper, tagStart, tagEnd)) return false;

  const bool isNew = iterator->getState() == dtpZOLTTextIterator::kNoTag;
  iterator->suspend();
  if (insert) {
    fPresentationOutcome = kOutcomeInserted;
    const uint64_t rows = firstRows(table, paginate);
    dtpZOLTLogicEvent::getInstance().raiseBeforeTableMount(table);
    std::unique_ptr<dtpPageItemTable> part(textHelper->insertTableFragment(
        item, table, *this, tagEnd, int32_t(rows), rows == table.fRows.size(), table.fStrokeDrawingOrder));
    if (!part) {
      // Without a table the tag text stays, so that the next pass tries again:
      // deleting it lost the reference. A new placement has no tag text in the
      // story: answered true, a table the story refused was reported placed.
      fPresentationOutcome = kOutcomeNone;
      iterator->resume(-1);
      return !isNew;
    }
    dtpUpdateCounts::getInstance().addUpdatedPageItem(part.get());
    textHelper->deleteText(tagStart, tagEnd);
    setTablePageItem(std::move(part));
    fRowsPlaced = rows;
    fMountRequest = dtpTableMount::FilteredTable(table);

    // A paginated table of a plug-in placed in a first pass goes on when its
    // frame is adjusted; everything else goes on at once.
    const bool waitsForAdjust = paginate && !item->hasUpdateOptions() && !item->isStateBit8Set() &&
                                getMountTable().usesMountPlugin() && !item->isInAdjust();
    if (!waitsForAdjust) {
      bool failed = false;
      if (!continuePlace(kFirstPlacement, item, failed))
        callMountPlugin(item, failed, item->hasUpdateOptions() ? kUpdateWithOptions : kFirstPlacement, false);
    }
  } else if (changed && update) {
    fPresentationOutcome = kOutcomeReplaced;
    replaceTablePresentation(item, paginate, table);
  } else if (update) {
    fPresentationOutcome = kOutcomeRetagged;
    retagPlacedTables(table, item, tagStart);
  }
  iterator->resume(-1);
  return true;
}

void dtpTableRef::replaceTablePresentation(dtpPageItemText* item, bool paginate, dtpTable& table) {
  dtpPageItemTextHelper* textHelper = item->getTextHelper();

  // The table's own text is bound to the table; a frame's text reaches its
  // tables through their parts and stays bound to its frame. Deleted through
  // the frame's text the old table stayed beside the new one, and rebound to
  // the new table the frame's item no longer stood for its frame.
  const bool ownTable = reachesOwnTable(*textHelper);
  int64_t position = 0;
  if (table.usesMountPlugin()) {
    position = removePlacedTables(item);
    fTableMountResponse = dtpTableMount::Response();
  } else {
    position = ownTable ? textHelper->deleteTable() : removePlacedTables(item);
  }

  const uint64_t rows = firstRows(table, paginate);
  dtpZOLTLogicEvent::getInstance().raiseBeforeTableMount(table);
  std::unique_ptr<dtpPageItemTable> part(textHelper->insertTableFragment(
      item, table, *this, position, int32_t(rows), rows == table.fRows.size(), table.fStrokeDrawingOrder));
  dtpUpdateCounts::getInstance().addUpdatedPageItem(part.get());
  const dtpPageItemIDData partID(part.get());
  setTablePageItem(std::move(part));
  fRowsPlaced = rows;
  fMountRequest = dtpTableMount::FilteredTable(table);
  if (ownTable && fTablePageItem) item->resetPageItemTableModelIDData(partID);

  const int mode = item->hasUpdateOptions() ? kUpdateWithOptions : kFirstPlacement;
  int pass = 1;
  for (;; ++pass) {
    dtpPageItemTableHelper* tableHelper = fTablePageItem ? fTablePageItem->getPageItemTableHelper() : nullptr;
    std::unique_ptr<dtpPageItemText> owner(tableHelper ? tableHelper->getOwner() : nullptr);
    bool failed = false;
    if (!continuePlace(mode, owner.get(), failed)) callMountPlugin(owner.get(), failed, mode, false);
    if (isPlaceComplete() || fTablePageItem->isFilledToEndOfLastFrame()) break;
    if (pass == kMaxReplacePasses) break;
  }
  if (pass >= kMaxReplacePasses) dtpLogMessage(DTP_SRC, kLogError, "Replace Table Presentation failed to complete.");
}

void dtpTableRef::retagPlacedTables(const dtpTable& table, dtpPageItemText* item, int64_t position) {
  dtpPageItemTextHelper* textHelper = item->getTextHelper();
  if (!table.usesMountPlugin()) {
    textHelper->updateTagging(*this, position);
    return;
  }
  for (const std::unique_ptr<dtpPageItemTable>& part : findTablePageItems(item, false, 1)) {
    dtpPageItemTableHelper* tableHelper = part->getPageItemTableHelper();
    int64_t start = 0, end = 0;
    if (tableHelper && tableHelper->getPositionRange(start, end)) textHelper->updateTagging(*this, start);
  }
}

int64_t dtpTableRef::removePlacedTables(dtpPageItemText* item) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!textHelper) return 0;
  std::vector<std::unique_ptr<dtpPageItemTable>> parts;
  for (const dtpPageItemIDData& id : textHelper->getParts()) {
    std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::createPageItemFromID(id);
    auto* text = dynamic_cast<dtpPageItemText*>(frame.get());
    if (!text) continue;
    for (std::unique_ptr<dtpPageItemTable>& part : findTablePageItems(text, false, 1)) parts.push_back(std::move(part));
  }
  std::vector<dtpPageItemTable*> list;
  for (const std::unique_ptr<dtpPageItemTable>& part : parts) list.push_back(part.get());
  return textHelper->deleteTables(list);
}

std::vector<std::unique_ptr<dtpPageItemTable>> dtpTableRef::findTablePageItems(dtpPageItemText* item,
                                                                               bool stopAtFirst, int filter) {
  std::vector<std::unique_ptr<dtpPageItemTable>> found;
  const std::wstring& tableType = getAttributeRef(kTableTypeKey);
  const std::wstring& object = getAttributeRef(kObjectKey);
  const std::wstring& objectType = getAttributeRef(kObjectTypeKey);
  const dtpPageItemIteratorFilter filterRecord = tablePartFilter(filter);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filterRecord, item);
  if (!children) return found;
  while (children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    auto* part = dynamic_cast<dtpPageItemTable*>(child.get());
    dtpPageItemTableHelper* tableHelper = part ? part->getPageItemTableHelper() : nullptr;
    if (!tableHelper) continue;
    // The reference stored with the table is its element's.
    const dtpXMLElement stored = tableHelper->getXMLElement();
    if (stored.getAttributeRef(kTableTypeKey) != tableType || stored.getAttributeRef(kObjectKey) != object ||
        stored.getAttributeRef(kObjectTypeKey) != objectType)
      continue;
    child.release();
    found.emplace_back(part);
    if (stopAtFirst) break;
  }
  return found;
}

bool dtpTableRef::hasPlacedTable() const {
  const std::wstring placed = getPlacedValue();
  if (placed.empty()) return false;
  dtpTable table;
  table.fromXML(placed);
  return table.usesMountPlugin();
}
