// Continuation notes: frames of a separate notes document copied below the
// part of a module that stays in a column (frame type 8) and above the part
// that moves on (frame type 9).

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "dtpDocumentFunctions.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpModularPlaceHandler.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kNotesCategory = "ContinuationNotes";

// Whether a note of the notes page lies in the column of that index.
bool noteInColumn(const dtpPagePlaceData& notesPage, double left, double right, int64_t column) {
  const auto& columns = notesPage.columns;
  // A page with fewer than two columns takes any note; the test also keeps columns[1] below from
  // being read where it does not exist.
  if (columns.size() < 2) return true;
  // A column walk that gave up leaves the handler before the first column or
  // past the last: no note of the page lies there (read as an index, such a
  // column lay outside the column list).
  if (column < 0 || column >= static_cast<int64_t>(columns.size())) return false;
  const double gutter = columns[1].left - columns[0].right;
  const auto& own = columns[static_cast<std::size_t>(column)];
  // A note may reach across the gutter, and the outer columns are open towards the page edge. With
  // columns 0 to 100, 110 to 210 and 220 to 320 the gutter is 10: column 0 takes a right edge up
  // to 110, column 1 a note between 100 and 220, column 2 a left edge from 210 on.
  if (column == 0) return right <= own.right + gutter;
  if (column == static_cast<int64_t>(columns.size()) - 1) return left >= own.left - gutter;
  return left >= own.left - gutter && right <= own.right + gutter;
}

std::vector<dtpPageItem*> notePageItems(const dtpModularPlaceHandler::List& notes) {
  std::vector<dtpPageItem*> result;
  for (const dtpTemplateItem* note : notes) result.push_back(note->getPageItem());
  return result;
}

void deleteNodes(dtpModularPlaceHandler::List& nodes) {
  for (dtpTemplateItem* node : nodes) delete node;
  nodes.clear();
}
}  // namespace

// Appends to notes the frames of one type that match the module by layer, page flag and column,
// copied onto the destination page. The nodes are created here with new and are the caller's to
// delete, which releaseBeforeSplitNotes and addAfterSplitNotes do. Another frame type, an empty
// module or no notes document leaves notes as it was.
void dtpModularPlaceHandler::addContinuationNotes(int frameType, List& notes, const List& items) {
  if (frameType != kNoteBeforeSplit && frameType != kNoteAfterSplit) return;
  if (items.empty()) return;
  dtpDocumentHelper* notesHelper = fPlaceData->getContinuationNotesDocument();
  if (!notesHelper) return;
  dtpDocument pageReader(notesHelper->clone());
  dtpDocument notesDoc(notesHelper->clone());
  dtpDocumentHelper* reader = pageReader.getDocumentHelper();
  dtpDocumentHelper* copier = notesDoc.getDocumentHelper();

  std::set<std::wstring> moduleLayers;
  for (const dtpTemplateItem* node : items)
    if (node->getPageItem()) moduleLayers.insert(node->getPageItem()->getLayerName());

  const int32_t spreadNumber = fPlaceData->getContinuationNotesSpreadNo();
  std::map<int, dtpPagePlaceData> notesPages;
  std::set<dtpPageItem*> toCopy;
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &notesDoc);
  while (iterator && iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    // The spread number counts from 1 and the iterator from 0: for spread 3, items of index 2 are
    // taken and index 3 ends the walk, which relies on spreads coming in ascending order.
    if (iterator->getSpreadIndex() >= spreadNumber) break;
    if (!item || iterator->getSpreadIndex() != spreadNumber - 1) continue;
    const int pageIndex = iterator->getPageIndex();
    auto page = notesPages.find(pageIndex);
    if (page == notesPages.end()) {
      page = notesPages.emplace(pageIndex, dtpPagePlaceData()).first;
      reader->getColumnData(page->second, pageIndex, false, {});
    }
    if (page->second.pageFlag != fPagePlaceData.pageFlag) continue;
    if (item->getZOLTPageItemData().FT != frameType) continue;
    if (!moduleLayers.count(item->getLayerName())) continue;
    double l = 0, t = 0, r = 0, b = 0;
    if (!item->getBounds(l, t, r, b, true, false)) continue;
    if (!noteInColumn(page->second, l, r, fCurrentColumn)) continue;
    // The set owns the released items until they are deleted after the copy.
    toCopy.insert(item.release());
  }
  iterator.reset();
  if (toCopy.empty()) return;

  dtpLayerMap layerMap = buildLayerMap(fPlaceData->getVersionDetails(), copier->getLayers(false));
  // A notes layer that already bears the name of a mapping target must map to itself as well: if A
  // maps to A1 and the notes document has a layer A1, the entry A1 to A1 is added. The targets are
  // gathered first because the second loop changes the map.
  std::set<std::wstring> targets;
  for (const auto& entry : layerMap) targets.insert(entry.second.begin(), entry.second.end());
  for (const std::wstring& layer : copier->getLayers(false))
    if (targets.count(layer)) layerMap[layer].insert(layer);

  std::vector<dtpPageItem*> copied;
  copier->copyToDestination(static_cast<int32_t>(fPagePlaceData.pageIndex), toCopy, fDestHelper, layerMap, copied, 0,
                            0);
  copied.erase(std::remove(copied.begin(), copied.end(), nullptr), copied.end());
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kNotesCategory, "Copied %d continuation notes (pFrameType=%d)",
                        static_cast<int>(copied.size()), frameType);
  for (dtpPageItem* item : toCopy) delete item;
  fDestDoc->markPlacedItems(*fPlaceData, copied, fPlaceData->getVersionDetails());
  // Wrapped back to front: the stable sort below leaves notes that compare equal in this reversed
  // order.
  for (auto it = copied.rbegin(); it != copied.rend(); ++it) {
    std::unique_ptr<dtpPageItem> item(*it);
    notes.push_back(new dtpTemplateItem(item, nullptr));
  }
  std::stable_sort(notes.begin(), notes.end(), topLeftCompare);

  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  const bool clearBefore = retrieval.setClearCacheOnPrefetch(false);
  applyToTemplate(notes, fPagePlaceData.bottom);
  retrieval.setClearCacheOnPrefetch(clearBefore);
}

// Acts when the module reaches past placeEnd, that is when some of it must go on. If a note with
// bounds was copied, notesTop is set and the free space may be shortened to end at the notes;
// otherwise placeEnd and notesTop stay untouched. The nodes stay in the list until
// releaseBeforeSplitNotes books and deletes them.
void dtpModularPlaceHandler::addBeforeSplitNotes(double& placeEnd, const List& items, List& notes, double& notesTop) {
  double contentBottom = placeEnd;
  for (const dtpTemplateItem* node : items) {
    double l = 0, t = 0, r = 0, b = 0;
    if (node->getPageItem() && node->getPageItem()->getBounds(l, t, r, b, true, false))
      contentBottom = std::max(contentBottom, b);
  }
  if (!(contentBottom > placeEnd)) return;
  addContinuationNotes(kNoteBeforeSplit, notes, items);
  bool anyNote = false;
  double top = std::numeric_limits<double>::max();
  double notesBottom = std::numeric_limits<double>::lowest();
  for (const dtpTemplateItem* note : notes) {
    double l = 0, t = 0, r = 0, b = 0;
    if (!note->getPageItem() || !note->getPageItem()->getBounds(l, t, r, b, true, false)) continue;
    anyNote = true;
    top = std::min(top, t);
    notesBottom = std::max(notesBottom, b);
  }
  if (!anyNote) return;
  notesTop = top;
  if (fPlaceData->getContinuationNotesPosition() == 1 && placeEnd > notesBottom) {
    // Position 1 sets the lowest note on the end of the free space. With placeEnd 700 and notes
    // from 100 to 150 the shift is 550, notesTop becomes 650, and the free space then ends at 650.
    const double shift = placeEnd - notesBottom;
    std::set<dtpPageItem*> movable;
    for (const dtpTemplateItem* note : notes)
      if (note->getPageItem() && note->getPageItem()->canMove()) movable.insert(note->getPageItem());
    fDestHelper->moveItems(static_cast<int32_t>(fPagePlaceData.pageIndex), movable, shift, 0);
    notesTop += shift;
  }
  if (placeEnd > notesTop) {
    placeEnd = notesTop;
    // The column bottom must follow placeEnd, because localPlaceEnd measures items against the
    // page data.
    fPagePlaceData.setColumnBottom(static_cast<int32_t>(fCurrentColumn), notesTop);
  }
}

void dtpModularPlaceHandler::releaseBeforeSplitNotes(List& notes) {
  // The space must be booked before the nodes go, as the page items are reached through them.
  fPagePlaceData.addUsedSpace(notePageItems(notes));
  for (const dtpTemplateItem* note : notes)
    if (note->getPageItem()) addUsedSpace(note->getPageItem());
  deleteNodes(notes);
}

void dtpModularPlaceHandler::addAfterSplitNotes(const List& items) {
  List notes;
  addContinuationNotes(kNoteAfterSplit, notes, items);
  for (const dtpTemplateItem* note : notes) {
    double l = 0, t = 0, r = 0, b = 0;
    if (!note->getPageItem() || !note->getPageItem()->getBounds(l, t, r, b, true, false)) continue;
    // The place position moves down to the lowest note and never up: from 50, notes ending at 80
    // and 70 leave it at 80.
    if (b > fPlacePosition.y()) setPlaceY(b);
  }
  fPagePlaceData.addUsedSpace(notePageItems(notes));
  deleteNodes(notes);
}
