/*
 * Refreshes the references in a story, or collects the database queries they need. The query
 * methods make a ref for each tag and let it add its queries to the caller's holder. update
 * processes the refs themselves, from the back for a whole story, or just the one tag that
 * findTagCovering finds for a range. Context, version, workspace and object travel in fields of
 * this item, each marked by a flag in fState, so both are set before a ref is asked. Child items
 * are then handled by the same kind of call.
 */
#include <utility>
#include <vector>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpRef.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionDetail.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
// The attribute taken off a ref when a version change clears the context.
const wchar_t* const kContextKey = L"C";

// One bound of -1 is enough: (-1, 80) means the whole story and not a range ending at 80.
bool wholeStory(int64_t start, int64_t end) { return start == -1 || end == -1; }
}  // namespace

// Works in two passes: the first records where the tags with a ref lie, the second finds each
// again and processes it. With tags at 10 to 30 and 50 to 80, the second may grow by 5 and the
// first is still found at 10 to 30.
void dtpPageItemText::processInReverse() {
  if (!textHelper) return;
  std::vector<std::pair<int64_t, int64_t>> ranges;
  {
    // The block releases this iterator before the second pass starts to change the story.
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      if (createRef(*iterator, skipped, nullptr)) ranges.emplace_back(iterator->getTagStart(), iterator->getPosition());
    }
  }
  // A value processed here may change its length; everything processed
  // before it lies behind it, so its recorded range still holds.
  for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
    // Each range gets a new iterator, because the processing before it may have changed the story.
    // A tag that is not found again is logged and the others still run.
    std::unique_ptr<dtpZOLTTextIterator> iterator =
        findTagCovering(inZOLTPageFactory::createTextIterator(textHelper), range->first, range->second);
    if (!iterator) {
      dtpLogMessage(DTP_SRC, kLogError, "Failed to iterate to range %d, %d\n", int(range->first), int(range->second));
      continue;
    }
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (!ref) {
      dtpLogMessage(DTP_SRC, kLogError, "Failed to get ref handler for range %d, %d\n", int(range->first),
                    int(range->second));
      continue;
    }
    ref->process(iterator.get(), this, false);
  }
}

std::unique_ptr<dtpZOLTTextIterator> dtpPageItemText::findTagCovering(std::unique_ptr<dtpZOLTTextIterator> iterator,
                                                                      int64_t start, int64_t end) {
  return findTagCovering(std::move(iterator), start, end, 0);
}

// Finds the innermost tag that covers the range and returns the iterator standing on it, ready for
// createRef; null if no tag does. For 50 to 60, a tag from 20 to 100 with content offsets 10 to 70
// is searched inside from 30 to 90. A tag from 45 to 65 found there wins over the outer one.
std::unique_ptr<dtpZOLTTextIterator> dtpPageItemText::findTagCovering(std::unique_ptr<dtpZOLTTextIterator> iterator,
                                                                      int64_t start, int64_t end, std::size_t depth) {
  if (!iterator) return nullptr;
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    const int64_t tagStart = iterator->getTagStart();
    // A tag covers the range when it starts at or before it and the position behind the tag is at
    // or after its end; equal bounds count.
    if (tagStart > start || iterator->getPosition() < end) continue;
    if (iterator->contentStart < iterator->contentEnd) {
      // At the depth limit the tag reached so far is the answer, since it does cover the range.
      if (depth + 1 >= kMaxTagDepth) {
        dtpLogMessage(DTP_SRC, kLogError, "Story tags nested deeper than %d are not searched\n", int(kMaxTagDepth));
        return iterator;
      }
      std::unique_ptr<dtpZOLTTextIterator> inner = inZOLTPageFactory::createTextIterator(textHelper);
      if (inner) {
        inner->setStart(tagStart + iterator->contentStart);
        inner->setEnd(tagStart + iterator->contentEnd);
        if (std::unique_ptr<dtpZOLTTextIterator> deeper = findTagCovering(std::move(inner), start, end, depth + 1))
          return deeper;
      }
    }
    // Nothing inside covers the range, so this tag is the innermost.
    return iterator;
  }
  return nullptr;
}

// Gives the refs the context, version and workspace from this item's link data while they add
// their queries. An empty object takes every ref, any other just those that refer to it.
void dtpPageItemText::addRefQueries(dtpQueryHolder& queryHolder, const dtpZOLTObjectRef& object) {
  if (!textHelper) return;
  const dtpZOLTPageItemDataHolder linkData = getZOLTPageItemData();
  fState = 0;
  if (!linkData.getContextID().isEmpty()) {
    fState = kSetContext | kForceContext;
    fContext = linkData.getContextID();
  }
  const std::wstring version = linkData.getVersionID();
  if (!version.empty()) {
    // Added to the flags, so a context set above stays in force. The workspace is looked at just
    // for an item with a version.
    fState |= kSetVersion | kForceContext;
    fVersion = version;
    const dtpWorkspaceID workspace = linkData.getWorkspaceID();
    if (!workspace.isEmpty()) {
      fState |= kSetWorkspace;
      fWorkspace = workspace;
    }
  }
  if (std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper)) {
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
      if (ref && (object.isEmpty() || ref->getObjectRef() == object)) ref->addDBQueryTo(queryHolder, iterator.get(), this, 0);
    }
  }
  fState = 0;
}

// The caller clears fState first: without a version change, or without a version on the item, the
// flags below are merely added to what is there. Version, context and workspace are set together
// or not at all, each of the last two if the item has one.
void dtpPageItemText::setStateFromUpdateOptions(const dtpUpdateOptions& options) {
  const dtpZOLTPageItemDataHolder& linkData = getZOLTPageItemData();
  const std::wstring version = linkData.getVersionID();
  if (options.versionChange != 0 && !version.empty()) {
    fState = kSetVersion | kForceContext;
    fVersion = version;
    if (!linkData.getContextID().isEmpty()) {
      fState |= kSetContext | kForceContext;
      fContext = linkData.getContextID();
    }
    const dtpWorkspaceID workspace = linkData.getWorkspaceID();
    if (!workspace.isEmpty()) {
      fState |= kSetWorkspace | kForceContext;
      fWorkspace = workspace;
    }
  }
  // A full table update needs tables to be chosen and tryTableContent off; allTable with
  // tryTableContent on does not set the flag.
  if ((options.allTable || !options.tableSet.empty()) && !options.tryTableContent) fState |= kFullTableUpdate;
  if (options.dontUpdateValue) fState |= kDontUpdateValue;
}

void dtpPageItemText::addPageItemDataTo(dtpQueryHolder& queryHolder) {
  dtpPageItem::addPageItemDataTo(queryHolder);
  addRefQueries(queryHolder, dtpZOLTObjectRef());
}

// A whole-story update asks all refs that match the object restriction, a range just the innermost
// tag covering it.
void dtpPageItemText::addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) {
  fUpdateOptions = &options;
  fPassFlag = flag;
  if (wholeStory(options.rangeStart, options.rangeEnd)) {
    addRefQueries(queryHolder, options.objectRestriction);
  } else if (std::unique_ptr<dtpZOLTTextIterator> iterator = findTagCovering(
                 inZOLTPageFactory::createTextIterator(textHelper), options.rangeStart, options.rangeEnd)) {
    bool skipped = false;
    if (std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr))
      ref->addDBQueryTo(queryHolder, iterator.get(), this, 0);
  }
  // Belongs to the caller and is needed for this item's own refs; each child is handed the options
  // itself.
  fUpdateOptions = nullptr;
  // Children are asked just when the update includes assets.
  if (!options.allAsset && options.assetSet.empty()) return;
  const dtpPageItemIteratorFilter filter(false, true, false, false, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, this);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    if (child) child->addUpdateQueries(queryHolder, options, flag);
  }
}

// Asks each ref once for each version that maps this item's layer: 3 refs and 2 such versions make
// 6 calls. The fields are filled anew before each call.
void dtpPageItemText::addDBQueryTo(dtpQueryHolder& queryHolder, const std::vector<dtpVersionDetail>& versions,
                                   const dtpZOLTObjectRef& newObject, int64_t start, int64_t end) {
  const std::wstring layerName = getLayerName();
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr;
  if (!iterator) {
    dtpLogMessage(DTP_SRC, kLogError, "createZOLTTextIterator failed");
    return;
  }
  // A negative bound leaves that side of the walk open.
  if (start >= 0) iterator->setStart(start);
  if (end >= 0) iterator->setEnd(end);
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (!ref) continue;
    for (const dtpVersionDetail& version : versions) {
      auto mapping = version.mappings.find(layerName);
      if (mapping == version.mappings.end()) continue;
      // Assigned, not added, so context, version or workspace flags of the version before do not
      // carry over.
      fState = kSetObject;
      fNewObject = newObject;
      if (!mapping->second.ownerContextID.isEmpty()) {
        fState |= kSetContext | kForceContext;
        fContext = mapping->second.ownerContextID;
      }
      if (!mapping->second.ownerVersionID.empty()) {
        fState |= kSetVersion | kForceContext;
        fVersion = mapping->second.ownerVersionID;
        // The mapping names just the owner version; its workspace has to be looked up from the
        // version's details.
        const dtpVersionDetail owner = dtpVersionInterface::getInstance().getVersionDetail(fVersion);
        if (!owner.workspaceID.isEmpty()) {
          fState |= kSetWorkspace;
          fWorkspace = owner.workspaceID;
        }
      }
      ref->addDBQueryTo(queryHolder, iterator.get(), this, 0);
    }
  }
  fState = 0;
}

// Here the new version, context and workspace are set on the ref itself and not through fState.
// They have to be in place before the ref adds its queries.
void dtpPageItemText::addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry, bool linked) {
  fPassFlag = linked;
  if (std::unique_ptr<dtpZOLTTextIterator> iterator =
          textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr) {
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
      if (!ref) continue;
      ref->setVersionID(entry.versionID);
      ref->setVersionContextID(entry.versionContextID);
      ref->setWorkspaceID(entry.workspaceID);
      if (entry.clearContext) ref->removeAttribute(kContextKey);
      ref->addDBQueryTo(queryHolder, iterator.get(), this, 0);
    }
  }
  const dtpPageItemIteratorFilter filter(false, true, false, false, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, this);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    if (child) child->addVersionChangeQueries(queryHolder, entry, linked);
  }
}

bool dtpPageItemText::update(const dtpUpdateOptions& options) {
  const bool updated = dtpPageItem::update(options);
  // Checked after the base class's update, which may leave the helper invalid; the story is then
  // not touched.
  if (!helper || !helper->isValid()) return updated;
  // setStateFromUpdateOptions may merely add flags, so leftovers from an earlier call would mix
  // with this update's.
  fState = 0;
  fUpdateOptions = &options;
  setStateFromUpdateOptions(options);
  if (wholeStory(options.rangeStart, options.rangeEnd)) {
    // Values may change their length, so the whole story is processed from the back; a single
    // covering tag needs no such order.
    processInReverse();
  } else if (std::unique_ptr<dtpZOLTTextIterator> iterator = findTagCovering(
                 textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr, options.rangeStart,
                 options.rangeEnd)) {
    bool skipped = false;
    if (std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr)) ref->process(iterator.get(), this, false);
  }
  fUpdateOptions = nullptr;
  const dtpPageItemIteratorFilter filter = dtpDocument::getUpdateIteratorFilter(options, true);
  return dtpDocument::updateIteratorItems(inZOLTPageFactory::createChildIterator(filter, this), options);
}
