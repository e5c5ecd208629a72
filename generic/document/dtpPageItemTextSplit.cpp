/*
 * Decides whether a text frame may be split at a height, carries out the split, and lists the text
 * and references the frame holds. canSplit answers the question and may move the position; split
 * then works in the frame itself through splitFrame, between the repeated objects in
 * fMountedItems, or both. Testing and splitting lower the frame's bottom before measuring, so a
 * path that yields no split has to restore it. Placing that is not finished travels to the new
 * part in fContinuingRef and fProcessToIndex. getSpaceUsage reports shown text with its areas and
 * overset text without them.
 */
#include <algorithm>
#include <iterator>
#include <memory>

#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemSections.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpRef.h"
#include "dtpSpaceUsage.h"
#include "dtpStringToZOLT.h"
#include "dtpTableRef.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

// Splitting a text frame, in the frame or between the repeated objects it
// shows, and the report of the space its text takes.

namespace {
const char* const kCategory = "dtpPageItemText";

// 1 always, 2 only when the split need not be strict, anything else never.
bool ruleAllows(int32_t rule, bool strict) { return rule == 1 || (rule == 2 && !strict); }

// The four values are zeroed first, so a null item gives an empty rectangle at 0 and callers may
// ignore the result.
bool boundsOf(dtpPageItem* item, double& l, double& t, double& r, double& b) {
  l = t = r = b = 0;
  return item && item->getBounds(l, t, r, b, false, false);
}

// An anchored table whose reference holds a placed table, with its bounds.
struct PlacedTable {
  std::unique_ptr<dtpPageItem> item;
  std::unique_ptr<dtpTableRef> ref;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Among the anchored tables with a placed table, the one reaching lowest of
// those that start above the position and are more than a point; count is
// the number of tables with a placed table.
PlacedTable chooseTable(const dtpPageItem* item, double position, int& count) {
  // With position 300, tables spanning 100 to 280, 200 to 350 and 320 to 400 are all counted. The
  // third starts too low, and the second is chosen because it ends at 350. At equal bottoms the
  // first one met stays. Without a match item stays null, though count may be above 0.
  PlacedTable chosen;
  count = 0;
  const dtpPageItemIteratorFilter filter(false, false, false, true, false, false, false, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, item);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    auto* table = dynamic_cast<dtpPageItemTable*>(child.get());
    if (!table || !table->getPageItemTableHelper()) continue;
    auto ref = std::make_unique<dtpTableRef>(table->getPageItemTableHelper()->getXMLElement(), nullptr);
    if (!ref->hasPlacedTable()) continue;
    ++count;
    double l, t, r, b;
    boundsOf(table, l, t, r, b);
    if (!(t < position) || (t == b && l == r)) continue;
    if (chosen.item && !(b > chosen.bottom)) continue;
    // The pointer table stays usable after this move, since only the ownership changes and not the
    // object's address.
    chosen.item = std::move(child);
    chosen.ref = std::move(ref);
    chosen.left = l, chosen.top = t, chosen.right = r, chosen.bottom = b;
  }
  return chosen;
}
}  // namespace

// Without a position the two rules alone give the answer. With one, a split between repeated
// objects goes first: the base class adjusts the position and the answer is true. Only when that
// way is closed does canSplitFrame test the text. The position may differ on return, so the caller
// has to use the changed value.
bool dtpPageItemText::canSplit(bool strict, double* position, bool fromEnd) {
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  bool frameSplit = helper && helper->isRectangularBox() && ruleAllows(data.getCSFValue(), strict);
  const bool betweenSplit = !data.A.getSourceRefID().isEmpty() && ruleAllows(data.getCSBOValue(), strict);
  if (betweenSplit && position) {
    const double before = *position;
    PageItemLocationCalculator scanner(this);
    dtpPageItem::adjustSplitPosition(scanner, strict, position, fromEnd, frameSplit);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Adjusting split point from %f to %f\n", before, *position);
    return true;
  }
  if (frameSplit && position) frameSplit = canSplitFrame(strict, position, fromEnd);
  return frameSplit || betweenSplit;
}

// Tests a height by shortening the frame to it, measuring, and restoring the old bottom. A return
// after setBottom must restore it, or a mere question would resize the frame. Without a position,
// or when not searching from the end, the rule decides alone.
bool dtpPageItemText::canSplitFrame(bool strict, double* position, bool fromEnd) {
  if (!helper || !helper->isRectangularBox()) return false;
  bool allowed = ruleAllows(getZOLTPageItemData().getCSFValue(), strict);
  if (!position || !allowed || !fromEnd) return allowed;
  const double previousBottom = helper->setBottom(*position);
  int placedTables = 0;
  PlacedTable table = chooseTable(this, *position, placedTables);
  if (!table.item) {
    // Asked in test mode the helper only tells whether the frame would still show text.
    if (textHelper) delete textHelper->createSplitPart(true, &allowed, *position, previousBottom);
    helper->setBottom(previousBottom);
    return allowed;
  }

  // The table is paginated again as if the frame ended at the position.
  auto* current = dynamic_cast<dtpTableRef*>(fContinuingRef.get());
  const bool sameTable = current && table.ref->getAttribID().compareTo(current->getAttribID()) == 0;
  // A table with its bottom at 300 is not cut by position 300, so the answer stays as it is. A
  // table continued from before is paginated even then.
  if (!(table.bottom > *position) && !sameTable) {
    helper->setBottom(previousBottom);
    return allowed;
  }
  uint64_t continueRow = current ? current->getRowsPlaced() : 0;
  // The limit points at the local continueRow, which therefore has to outlive the call below. It
  // is null for a different table, because the rows placed by current say nothing about that one.
  const uint64_t* rowLimit = sameTable ? &continueRow : nullptr;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpTableRef", "%ls vs %ls continueRow %d\n",
                        table.ref->getAttribID().getID().c_str(),
                        current ? current->getAttribID().getID().c_str() : L"null", int(continueRow));
  dtpTableRef::processMountedTableForItem(*table.ref, static_cast<dtpPageItemTable*>(table.item.get()), false,
                                          rowLimit);
  const int32_t reply = table.ref->fTableMountResponse.fPaginationReply;
  const bool goesOn = reply == dtpTableMount::kTryThis || reply == dtpTableMount::kContinueWithThis ||
                      reply == dtpTableMount::kContinueInNewColumn;
  if (!goesOn && placedTables == 1) {
    // A table that is done moves the split above it, unless it starts the frame.
    double left = 0, top = 0, right = 0, bottom = 0;
    // With the frame top at 50 and position 300, a table top at 120 moves the position to 120. A
    // table top at 50 would leave nothing above the split, so allowed turns false.
    helper->getBounds(left, top, right, bottom);
    if (table.top > top)
      *position = table.top;
    else
      allowed = false;
  }
  helper->setBottom(previousBottom);
  return allowed;
}

// A rule value of 0 switches its way of splitting off. Without a source reference, or with the
// between rule at 0, only the frame can be split; with the frame rule at 0 the base class does the
// work. With both on, objects that do not reach past the position stay, those starting at or below
// it move, and one that is cut goes through splitFrame.
dtpPageItem* dtpPageItemText::split(bool& done, double position) {
  done = true;
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  const int32_t betweenRule = data.getCSBOValue();
  const int32_t frameRule = data.getCSFValue();
  if (data.A.getSourceRefID().isEmpty() || betweenRule == 0) {
    if (frameRule != 0) return splitFrame(done, position);
    dtpLogMessage(DTP_SRC, kLogError, "Cannot split text frame - split not enabled for frame?");
    return nullptr;
  }
  if (frameRule == 0) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Splitting between objects");
    return dtpPageItem::split(done, position);
  }

  // Between the repeated objects; an object the position cuts is split in its frame.
  std::unique_ptr<dtpPageItem> made = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(this));
  if (!made) return nullptr;
  dtpPageItem* newItem = made.release();
  std::vector<dtpPageItem*>& handed = fMountedItems;
  std::vector<dtpPageItem*> moved;
  for (std::size_t index = 0; index < handed.size();) {
    dtpPageItem* tile = handed[index];
    // The entry for this same frame is replaced by this while placing is incomplete, because this
    // holds the continuing state that splitFrame hands on.
    if (tile && tile != this && isSameItem(tile) && !isPlaceComplete()) tile = this;
    double left, top, right, bottom;
    boundsOf(tile, left, top, right, bottom);
    if (position > top) {
      if (!dtpIsGreater(bottom, position)) {
        // Only an object that stays advances index; after the erase below, the next object has
        // already slid into the same slot.
        ++index;
        continue;
      }
      dtpPageItem* part = tile ? tile->splitFrame(done, position) : nullptr;
      if (part) {
        moved.push_back(part);
      } else {
        dtpLogMessage(DTP_SRC, kLogError, "Split text frame failed for repeated object number %d.", int(index));
        moved.push_back(tile == this ? newItem : tile);
      }
    } else {
      // When this frame itself would move, the new item takes its place in the list, as this
      // remains the old part.
      moved.push_back(tile == this ? newItem : tile);
    }
    handed.erase(handed.begin() + std::ptrdiff_t(index));
  }
  for (dtpPageItem* item : moved) newItem->addMountedItem(item);

  auto* newText = dynamic_cast<dtpPageItemText*>(newItem);
  if (!moved.empty()) {
    dtpPageItem* first = moved.front();
    if (first != newItem) newItem->setPageItemIDData(dtpPageItemIDData(first));
    auto* firstText = dynamic_cast<dtpPageItemText*>(first);
    if (newText && firstText && firstText != newText) {
      // splitFrame left the continuing state in the part it made, but the caller goes on with
      // newItem, so the state is moved one step further. If first is newItem itself there is
      // nothing to carry over.
      newText->fContinuingRef = std::move(firstText->fContinuingRef);
      newText->fProcessToIndex = firstText->fProcessToIndex;
      newText->copyUpdateState(firstText);
      newText->fPassFlag = firstText->fPassFlag;
      newText->fInAdjust = firstText->fInAdjust;
    }
  }
  // The offset adds up over successive splits: a frame with offset 100 split at 250 gives a new
  // item with 350. With data.MAA set it starts again at 0.
  if (newText) newText->fSectionOffset = data.MAA ? 0 : position + fSectionOffset;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Split - new item mounted items is %d, old kept %d\n",
                        int(moved.size()), int(handed.size()));
  return newItem;
}

// Shortens this frame to the position, lets textHelper make the part that follows, then hands over
// the continuing state. The old bottom is kept because createSplitPart needs both heights, and
// because the frame gets it back when no part is made.
dtpPageItem* dtpPageItemText::splitFrame(bool& done, double position) {
  done = true;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "splitting the text frame fProcessToIndex %d\n",
                        int(fProcessToIndex));
  if (!helper || !textHelper) return nullptr;
  const double previousBottom = helper->setBottom(position);
  dtpPageItem* part = textHelper->createSplitPart(false, nullptr, position, previousBottom);
  if (!part) {
    helper->setBottom(previousBottom);
    return nullptr;
  }
  if (part->getPageItemHelper()) part->getPageItemHelper()->setZOLTPageItemData(helper->getZOLTPageItemData());
  auto* text = dynamic_cast<dtpPageItemText*>(part);
  if (!text) return part;
  // The plugin call uses the table held by fContinuingRef together with both frames, so it has to
  // come before that reference is moved to the new part.
  if (auto* table = dynamic_cast<dtpTableRef*>(fContinuingRef.get())) {
    bool failed = false;
    const bool mounted = table->callMountPlugin({this, text}, 0, this, failed, 2);
    if (failed && !mounted) {
      done = false;
      part->destroy();
      helper->setBottom(previousBottom);
      return part;
    }
  }
  // The new part places on where this frame stopped.
  text->fContinuingRef = std::move(fContinuingRef);
  text->fProcessToIndex = fProcessToIndex;
  text->copyUpdateState(this);
  text->fPassFlag = fPassFlag;
  text->fInAdjust = fInAdjust;
  return part;
}

namespace {
// Adds the entries of one range of the story to a space record.
class RangeReport {
 public:
  // The item must have a text helper, as it is dereferenced here. The references are borrowed, so
  // a report may not outlive the item or the record. With points set, entries go to pointEntries
  // without areas, otherwise to rectEntries with them.
  RangeReport(dtpPageItemText& item, dtpSpaceUsage& record, bool points)
      : item(item), textHelper(*item.getTextHelper()), record(record), points(points) {}

  // The variable last marks where unreported text begins. Take the range 10 to 50 and a host tag
  // from 20 to 40 with contentStart 5 and a reference: text 10 to 20 is added, then the reference
  // with 25 to 40, then text 40 to 50. Without the reference last stays at 10, and 10 to 50 comes
  // out as one entry.
  void report(int64_t start, int64_t end, int64_t iterationStart) {
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(&textHelper);
    if (!iterator) {
      dtpLogMessage(DTP_SRC, kLogError, "dtpPageItemText::getSpaceUsage can't get iter");
      return;
    }
    if (iterationStart > 0) iterator->setStart(iterationStart);
    int64_t last = start;
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      const int64_t tagStart = iterator->getTagStart();
      const int64_t position = iterator->getPosition();
      if (tagStart >= end) break;
      if (position <= start) continue;
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = item.createRef(*iterator, skipped, nullptr);
      const bool hostTag = iterator->getState() == dtpZOLTTextIterator::kHostTag;
      // A host element without reference adds nothing: its text goes with the
      // text that follows. Written before it as well, the text in front of it
      // was listed twice in the overset range, which is reported in one piece.
      if (hostTag && !ref) continue;
      if (last < tagStart) addText(last, tagStart);
      if (hostTag) {
        const int64_t refEnd = std::min(end, position);
        addRef(*ref, std::max(start, tagStart + iterator->contentStart), refEnd);
        last = refEnd;
        continue;
      }
      // For a tag that is no host element, a reference is recorded at a single point with an empty
      // range. Moving last behind the tag keeps its own characters out of the text that follows.
      last = std::min(end, position);
      if (ref)
        addRef(*ref, tagStart, tagStart);
      else
        addText(tagStart, last);
    }
    if (last < end) addText(last, end);
  }

 private:
  std::wstring textOf(int64_t start, int64_t end) {
    std::wstring text = textHelper.getText(start, end, false);
    dtpStringToZOLT::getInstance().replaceControlChars(text);
    return text;
  }
  // The helper counts its end as the last index taken; an empty range takes none.
  std::vector<dtpSpaceUsage::Area> areasOf(int64_t start, int64_t end) {
    std::vector<dtpSpaceUsage::Area> areas;
    if (end <= start) return areas;
    for (const dtpPageItemTextHelper::Area& area : textHelper.getSpaceUsage(start, end - 1))
      areas.push_back({area.left, area.top, area.right, area.bottom});
    return areas;
  }
  void add(int kind, int64_t start, int64_t end, const dtpZOLTObjectRef& object, const dtpAttribID& attribID) {
    std::wstring text = textOf(start, end);
    if (points) {
      // A reference is listed even with empty text, because it still names its object and
      // attribute.
      if (kind == 0 && text.empty()) return;
      record.pointEntries.push_back({kind, object, attribID, std::move(text)});
      return;
    }
    dtpSpaceUsage::RectEntry entry;
    entry.kind = kind;
    entry.objectRef = object;
    entry.attribID = attribID;
    entry.text = std::move(text);
    entry.areas = areasOf(start, end);
    record.rectEntries.push_back(std::move(entry));
  }
  void addText(int64_t start, int64_t end) { add(0, start, end, dtpZOLTObjectRef(), dtpAttribID()); }
  void addRef(const dtpRef& ref, int64_t start, int64_t end) {
    add(1, start, end, ref.getObjectRef(), ref.getAttribID());
  }

  dtpPageItemText& item;
  dtpPageItemTextHelper& textHelper;
  dtpSpaceUsage& record;
  const bool points;
};
}  // namespace

// The base class reports first, then come the shown runs, the anchored children and the overset
// text. With shownEnd 400 and storyEnd 520, the last frame adds 400 to 520 as point entries, since
// text that is not shown has no areas.
void dtpPageItemText::getSpaceUsage(dtpSpaceUsage& record) {
  dtpPageItem::getSpaceUsage(record);
  if (!textHelper) return;
  const std::optional<dtpPageItemIDData> next = getNextFrameID();
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0, iterationStart = 0, shownEnd = 0;
  textHelper->getTextRange(frameStart, frameEnd, storyEnd, &iterationStart, &shownEnd);
  RangeReport shown(*this, record, false);
  for (const auto& [start, end] : textHelper->getTextRuns(frameStart, shownEnd))
    shown.report(start, end, iterationStart);
  const dtpPageItemIteratorFilter filter(false, true, false, true, false, false, false, false, true, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, this);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    // An anchored item of a kind the page items do not know comes as none:
    // asking it crashed the host.
    if (child) child->getSpaceUsage(record);
  }
  // Only the last frame of a thread reports what does not fit.
  if (shownEnd < storyEnd && !next) RangeReport(*this, record, true).report(shownEnd, storyEnd, iterationStart);
}

// Finds this frame among the parts of its text and returns the one after it. A missing text
// helper, a frame not in the list and the last frame all give no value, so isLastInChain answers
// true for each of them.
std::optional<dtpPageItemIDData> dtpPageItemText::getNextFrameID() const {
  if (!textHelper) return std::nullopt;
  const std::vector<dtpPageItemIDData> parts = textHelper->getParts();
  const auto at = std::find(parts.begin(), parts.end(), dtpPageItemIDData(this));
  if (at == parts.end() || std::next(at) == parts.end()) return std::nullopt;
  return *std::next(at);
}

bool dtpPageItemText::isLastInChain() const { return !getNextFrameID(); }
