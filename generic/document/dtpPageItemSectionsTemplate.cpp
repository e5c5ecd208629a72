/*
 * Expands a template section into one frame copy per server object, and later brings those copies
 * back in line with the server's current list. Applying the template stamps the frame with a
 * section number, duplicates it for each object, then destroys the original and lets this item
 * stand for the first copy. Updates and layer actions find the copies again by that number, match
 * them to the list, reuse unmatched frames for unmatched objects, add copies for the rest and
 * destroy what is left over. Both run through the section's last part only, so that a section is
 * handled once.
 */
#include <algorithm>
#include <memory>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemSections.h"
#include "dtpPlaceData.h"
#include "dtpTemplateItem.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"

// Template sections: a frame copied once per server object of its source
// reference, and kept in line with the server's list by updates and layer actions.

namespace {
using PartList = std::vector<std::unique_ptr<dtpPageItem>>;

// The list's order is the order in which copies are made and frames re-filled. PO must already be
// set in the data, as it is part of the request.
std::vector<dtpObjectDetail> sectionObjects(const dtpZOLTPageItemDataHolder& data, const std::wstring& planID) {
  return dtpObjectRetrievalInterface::getInstance().getRefObjects(data.getContextID(), data.getWorkspaceID(), data.PO,
                                                                  data.getVersionID(), data.A.getSourceRefID(),
                                                                  planID);
}

// A place request for one copy: the version of the copy's link data and its object.
dtpPlaceData versionPlaceData(const std::wstring& versionID, const dtpZOLTObjectRef& object) {
  dtpPlaceData placeData;
  const std::vector<dtpVersionDetail> versions = dtpVersionInterface::getInstance().getMapping({versionID});
  // Without a mapping the request carries a default version detail rather than none.
  placeData.setVersionDetail(versions.empty() ? dtpVersionDetail() : versions.front());
  placeData.getVersionDetails() = versions;
  placeData.addObjectPlace(object);
  return placeData;
}

void countSectionUpdate() { dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kTemplateSectionUpdate); }

// The re-fill of a copy is not counted on its own.
class SuspendCounts {
 public:
  // The previous state is restored instead of false, so nested uses do not switch counting back on
  // too early. The guard must end before countSectionUpdate() if that update is to count.
  SuspendCounts() : counts(dtpUpdateCounts::getInstance()), before(counts.suspended) { counts.suspended = true; }
  ~SuspendCounts() { counts.suspended = before; }

 private:
  dtpUpdateCounts& counts;
  bool before;
};

struct Bounds {
  double left = 0, top = 0, right = 0, bottom = 0;
};

Bounds boundsOf(dtpPageItem* item) {
  Bounds b;
  item->getBounds(b.left, b.top, b.right, b.bottom, false, false);
  return b;
}

// An item without a helper yields -1 and so sorts ahead of page 0.
int pageIndexOf(const dtpPageItem* item) {
  return item->getPageItemHelper() ? item->getPageItemHelper()->getPageIndex() : -1;
}

// Reading order: page, top, left, then layer name. The comparisons are exact because a tolerance
// would make the order inconsistent for std::stable_sort. Full ties keep their scan order.
void sortParts(PartList& parts) {
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
    const int pa = pageIndexOf(a.get()), pb = pageIndexOf(b.get());
    if (pa != pb) return pa < pb;
    const Bounds ba = boundsOf(a.get()), bb = boundsOf(b.get());
    if (ba.top != bb.top) return ba.top < bb.top;
    if (ba.left != bb.left) return ba.left < bb.left;
    return a->getLayerName() < b->getLayerName();
  });
}

// The pointers are borrowed and last only as long as the parts in the list.
std::vector<dtpPageItem*> rawList(const PartList& parts) {
  std::vector<dtpPageItem*> list;
  for (const auto& part : parts) list.push_back(part.get());
  return list;
}

// Where the last tile of the parts ends, and the extent its row or column uses.
void lastTilePosition(const PartList& parts, bool rows, double& x, double& y, double& used) {
  // For rows with tiles at 0 to 40 and 50 to 90 on top 0 and one at 0 to 40 on top 30, the last is
  // taken: x is 40, y is 30 and used is 40. An empty list gives zeros.
  x = y = used = 0;
  int maxPage = 0;
  Bounds taken;
  double smallest = 0;
  for (std::size_t n = 0; n < parts.size(); ++n) {
    const Bounds b = boundsOf(parts[n].get());
    const int page = pageIndexOf(parts[n].get());
    bool take = n == 0;
    // A tile on a later page than those seen so far wins whatever its position, since tops and
    // lefts start again on each page.
    if (!take && page > maxPage) take = true;
    if (!take && rows) take = b.top > taken.top || (b.top == taken.top && b.right > taken.right);
    // Lefts within 0.001 count as the same column, where the lower bottom then decides.
    if (!take && !rows) take = b.left > taken.left || (std::abs(b.left - taken.left) <= 0.001 && b.bottom > taken.bottom);
    if (n == 0 || page > maxPage) maxPage = page;
    if (take) {
      taken = b;
      x = rows ? b.right : b.left;
      y = rows ? b.top : b.bottom;
    }
    const double edge = rows ? b.left : b.top;
    if (n == 0 || edge < smallest) smallest = edge;
  }
  used = (rows ? x : y) - smallest;
}

void updateChildItems(dtpPageItem* part, const dtpUpdateOptions& options) {
  const dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, part);
  if (children) dtpDocument::updateIteratorItems(std::move(children), options);
}

// Taking a part off the list deletes the item object but leaves its frame on the page. Frames
// still listed at the end of an update are the ones that get destroyed or emptied.
void removeWithObject(PartList& parts, const dtpZOLTObjectRef& a, const dtpZOLTObjectRef& b) {
  parts.erase(std::remove_if(parts.begin(), parts.end(),
                             [&](const auto& part) {
                               const dtpZOLTObjectRef& object = part->getZOLTPageItemData().O;
                               return object == a || object == b;
                             }),
              parts.end());
}
}  // namespace

// Returns 1 when the frame or its copies remain and 2 when the frame was destroyed and the helper
// is gone. A frame without a source reference is no section and returns 1 untouched.
int dtpPageItem::processTemplateSection(dtpPlaceData& placeData, dtpTemplateItemIDMap& itemMap, int* mountCount,
                                        dtpTemplateItem* parent) {
  // This copy is taken before the source reference is cleared, because both the server request and
  // the data written back further down still need it.
  dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  if (data.A.getSourceRefID().isEmpty()) return 1;
  if (clearSourceReference(false) != 0)
    dtpLogMessage(DTP_SRC, kLogError,
                  "Delete no content and/or source reference removed on template section in apply to template");
  if (placeData.hasCurrentEntry()) {
    std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(this);
    if (document) {
      dtpZOLTDocDataHolder docData = document->getZOLTDocData();
      data.PO = placeData.getCurrentObjectRef();
      // The document's counter is raised and stored back, so each section gets a number of its
      // own: with SI at 4, this one becomes 5 and the next 6.
      docData.SI += 1;
      data.SID = docData.SI;
      document->setZOLTDocData(docData);
    } else {
      dtpLogMessage(DTP_SRC, kLogError, "Cannot find document for template section?");
    }
    // Must come before the copies are made, as they are duplicates of this frame and are later
    // found by the SID and source reference written here.
    setZOLTPageItemData(data);
    fRefObjects = sectionObjects(data, getPlaceDataHolder().PL);
  }
  // Read now, because finishing the section clears fRefObjects.
  const int mountSize = int(fRefObjects.size());
  handleTemplateSection(itemMap, parent);
  if (mountCount) *mountCount = mountSize;
  // With no objects and D not set, the frame itself stays as the section's single tile.
  if (mountSize == 0 && !data.D) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "applyToTemplate adding this into fMountedItems %x\n",
                          unsigned(reinterpret_cast<uintptr_t>(this)));
    fMountedItems.push_back(this);
    return 1;
  }
  // With D set, the frame goes when there are no objects or when none of the copies survived being
  // applied.
  if (data.D && (mountSize == 0 || fMountedItems.empty())) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem",
                          "Destroying the page item mountSize=%d, fMountedItems.size()=%d\n", mountSize,
                          int(fMountedItems.size()));
    if (helper) helper->destroy();
    delete helper;
    helper = nullptr;
    return 2;
  }
  return 1;
}

// Needs a helper, objects and a parent node; otherwise the original frame is left as it is. All
// copies are duplicated from the original, so it may be destroyed only after the loop.
void dtpPageItem::handleTemplateSection(dtpTemplateItemIDMap& itemMap, dtpTemplateItem* parent) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "handleTemplateSection - for item %ls\n",
                        dtpPageItemIDData(this).toString().c_str());
  if (!helper || fRefObjects.empty()) return;
  if (!parent) {
    dtpLogMessage(DTP_SRC, kLogError, "Parent for template section not specified");
    return;
  }
  parent->deleteChildren();
  for (const dtpObjectDetail& detail : fRefObjects) {
    std::unique_ptr<dtpPageItem> copy(duplicate());
    if (!copy) {
      dtpSoftwareAssert(DTP_SRC, "handleTemplateSection - should copy 1 thing");
      continue;
    }
    auto* node = new dtpTemplateItem(copy, parent);
    handleCopiedSection(node, detail.objectRef, itemMap);
    // The node joins the parent even if its copy was deleted while being applied; such a copy is
    // merely absent from fMountedItems.
    parent->addChild(node);
  }
  finishTemplateSection();
}

void dtpPageItem::handleCopiedSection(dtpTemplateItem* templateItem, const dtpZOLTObjectRef& objectRef,
                                      dtpTemplateItemIDMap& itemMap) {
  dtpPageItem* copy = templateItem->getPageItem();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "handleCopiedSection - page item %ls, for object %ls\n",
                        dtpPageItemIDData(copy).toString().c_str(), objectRef.objectID.c_str());
  dtpZOLTPageItemDataHolder data = copy->getZOLTPageItemData();
  // The object is stored on the copy before applying, so later updates can match the frame to the
  // server's list.
  data.O = objectRef;
  copy->setZOLTPageItemData(data);
  dtpPlaceData placeData = versionPlaceData(data.getVersionID(), objectRef);
  templateItem->locateAnchors({});
  templateItem->recordItemIDs(itemMap);
  // Anchors are located and item IDs recorded before this call, while the copy still exists, since
  // applying may delete it.
  if (applyToTemplateSection(templateItem, placeData, itemMap) == 2) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem",
                          "handleCopiedSection copiedPageItem was deleted in applyToTemplateSection");
    return;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem",
                        "handleCopiedSection adding copied item to fMountedItems %x\n",
                        unsigned(reinterpret_cast<uintptr_t>(templateItem->getPageItem())));
  // The node owns the copy; the list only points to it while the tree lives.
  fMountedItems.push_back(templateItem->getPageItem());
}

// Returns true when no copy was mounted, leaving the original in place; otherwise it tells whether
// tiling changed the common bottom edge.
bool dtpPageItem::finishTemplateSection() {
  fRefObjects.clear();
  fSectionOffset = 0;
  if (fMountedItems.empty()) return true;
  // The order matters: this item still refers to the original here. Taking the first copy's
  // identity earlier would destroy that copy instead.
  destroy();
  setPageItemIDData(dtpPageItemIDData(fMountedItems.front()));
  return reflowMountedItems();
}

// Stores the new object on the frame and applies the template to it again. A default detail
// empties the object reference. If the document or the second item cannot be created, the frame
// keeps its old object.
void dtpPageItem::replaceContents(dtpPageItem* item, const dtpObjectDetail& objectDetail) {
  std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(item);
  // A second item for the same frame, because the node takes over the one it is given while the
  // caller keeps its own.
  std::unique_ptr<dtpPageItem> fresh = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(item));
  if (!document || !fresh) {
    dtpLogMessage(DTP_SRC, kLogError, "Error creating items to operate on");
    return;
  }
  dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
  data.O = objectDetail.objectRef;
  item->setZOLTPageItemData(data);
  dtpTemplateItem node(fresh, nullptr);
  dtpTemplateItemIDMap itemMap;
  dtpPlaceData placeData = versionPlaceData(data.getVersionID(), objectDetail.objectRef);
  placeData.setForceUpdate(true);
  double top = 0, left = 0, right = 0, bottom = 0;
  const int pageIndex = item->helper ? item->helper->getPageIndex() : -1;
  if (dtpDocumentHelper* documentHelper = document->getDocumentHelper())
    documentHelper->getPageDimensions(top, left, right, bottom, pageIndex);
  node.locateAnchors({});
  item->applyToTemplateSection(&node, placeData, itemMap);
  node.adjustAfterApply(bottom);
}

// Duplicates this frame for each detail and places the copies one by one from (x, y). The caller
// passes used with the gap already added, so it is the offset of the next tile within its row or
// column.
void dtpPageItem::updateAddItems(const std::vector<dtpObjectDetail>& details, bool forced, double x, double y,
                                 double used) {
  if (!helper) {
    dtpLogMessage(DTP_SRC, kLogError, "updateAddItems has invalid page item helper");
    return;
  }
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  const bool rows = data.MAA;
  const double max = data.MAX;
  const double gap = data.GAP;
  // In a forced run the area starts as the point (x, y), as the caller tiles all parts again
  // afterwards. Otherwise it starts as this item's bounds, and wrapped copies go below or to the
  // right of them.
  Bounds area{x, y, x, y};
  if (!forced) getBounds(area.left, area.top, area.right, area.bottom, true, false);
  for (const dtpObjectDetail& detail : details) {
    std::unique_ptr<dtpPageItem> copy(duplicate());
    if (!copy) continue;
    {
      SuspendCounts suspend;
      replaceContents(copy.get(), detail);
    }
    countSectionUpdate();
    // A copy whose frame did not survive the re-fill has been counted, but takes up no space.
    if (!copy->helper || !copy->helper->isValid()) continue;
    Bounds b = boundsOf(copy.get());
    const double size = rows ? b.right - b.left : b.bottom - b.top;
    // With MAX 100, used 50 and a size of 60, the copy would reach 110, so it wraps and used
    // restarts at 60. A copy already at the start edge is not wrapped, because a new row would not
    // make it fit.
    if (max > 0 && used + size > max) {
      used = size;
      if (rows && x != area.left) {
        x = area.left;
        y = area.bottom + gap;
      } else if (!rows && y != area.top) {
        y = area.top;
        x = area.right + gap;
      }
    } else {
      used += size;
    }
    copy->move(x - b.left, y - b.top);
    // Measured again after the move, so the next position follows from where the copy really ended
    // up.
    b = boundsOf(copy.get());
    if (rows)
      x = b.right + gap;
    else
      y = b.bottom + gap;
    area.bottom = std::max(area.bottom, b.bottom);
    area.right = std::max(area.right, b.right);
    used += gap;
  }
}

// Example for an unforced run: with parts A, B, C and server objects B, D, the children of B are
// updated, A is re-filled with D and C is destroyed. A forced run skips the matching and re-fills
// parts in sorted order.
void dtpPageItem::updateSection(const dtpUpdateOptions& options) {
  if (!isLastSectionPart(this) || !options.isObjectIncluded(getPlaceDataHolder().AMO)) return;
  PartList parts = collectSectionParts(this, true);
  const dtpZOLTPageItemDataHolder own = getZOLTPageItemData();
  const bool rows = own.MAA;
  const double gap = own.GAP;
  if (options.forced) {
    sortParts(parts);
    reflowItems(rawList(parts));
  }
  std::vector<dtpObjectDetail> details = sectionObjects(getVersionedZOLTPageItemData(), getPlaceDataHolder().PL);
  // Must be read before details is emptied below, since it decides whether this frame is destroyed
  // or kept empty.
  const bool hadObjects = !details.empty();
  double x = 0, y = 0, used = 0;
  // Taken while the list is complete; the matching below removes parts, and the end of the last
  // tile could no longer be found.
  lastTilePosition(parts, rows, x, y, used);
  if (rows)
    x += gap;
  else
    y += gap;
  used += gap;

  if (!options.forced) {
    std::vector<dtpZOLTObjectRef> handled;
    for (std::size_t n = 0; n < parts.size();) {
      const dtpZOLTObjectRef object = parts[n]->getZOLTPageItemData().O;
      // A further part with a reference already handled leaves the list without another update.
      bool remove = std::find(handled.begin(), handled.end(), object) != handled.end();
      // Here just the children are updated. The details are cleared and each part leaves the list,
      // so nothing is re-filled, added or destroyed afterwards.
      if (!remove && options.dontUpdateValue) {
        details.clear();
        updateChildItems(parts[n].get(), options);
        handled.push_back(object);
        remove = true;
      } else if (!remove) {
        for (auto detail = details.begin(); detail != details.end();) {
          if (detail->objectRef != object) {
            ++detail;
            continue;
          }
          updateChildItems(parts[n].get(), options);
          // Erasing the matched object keeps it from being placed a second time in the re-fill
          // loop or as a new copy.
          detail = details.erase(detail);
          remove = true;
        }
        handled.push_back(object);
      }
      if (remove)
        parts.erase(parts.begin() + std::ptrdiff_t(n));
      else
        ++n;
    }
  }

  // Pairs the remaining parts with the remaining objects in order, until one of the lists runs
  // out.
  while (!parts.empty() && !details.empty()) {
    dtpPageItem* part = parts.front().get();
    // Copied rather than referenced, because the re-fill overwrites the part's data.
    const dtpZOLTObjectRef before = part->getZOLTPageItemData().O;
    {
      SuspendCounts suspend;
      replaceContents(part, details.front());
    }
    const dtpZOLTObjectRef after = part->getZOLTPageItemData().O;
    countSectionUpdate();
    details.erase(details.begin());
    // The front part carries one of these two references whether or not the re-fill succeeded, so
    // it leaves the list and the loop ends.
    removeWithObject(parts, before, after);
  }

  // Objects can be left over only once parts is empty, so one run never both adds copies and
  // destroys frames.
  if (!details.empty()) {
    updateAddItems(details, options.forced, x, y, used);
    if (options.forced) {
      // Collected again, because the earlier list does not contain the new copies.
      PartList all = collectSectionParts(this, true);
      sortParts(all);
      reflowItems(rawList(all));
    }
  }
  // Leftover parts imply that details is empty, so the count starts at 0 and covers each of them
  // once.
  if (options.forced)
    for (std::size_t n = details.size(); n < parts.size(); ++n) countSectionUpdate();

  // When the server returned no objects at all, this item's frame is emptied instead of destroyed,
  // so the section keeps one frame. The other leftovers are removed.
  for (const auto& part : parts) {
    if (!hadObjects && isSameItem(part.get()))
      replaceContents(part.get(), dtpObjectDetail());
    else
      part->destroy();
    if (!options.forced) countSectionUpdate();
  }
}

// Returns true in every case, also when this is not the section's last part and nothing is done.
bool dtpPageItem::layerActionForSection(const dtpLayerVersionMap& layerMap, bool flag, int kind,
                                        bool contextChanged) {
  if (!isLastSectionPart(this)) return true;
  PartList parts = collectSectionParts(this, true);
  const dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  std::vector<dtpObjectDetail> details = sectionObjects(data, getPlaceDataHolder().PL);
  const bool hadObjects = !details.empty();
  double x = 0, y = 0, used = 0;
  lastTilePosition(parts, data.MAA, x, y, used);

  // Frames that already show a listed object are served first; the second pass hands out what
  // remains. With parts A, B and objects B, C, a single pass would give B to A, while two passes
  // keep B in place and give C to A.
  for (const bool matching : {true, false}) {
    for (std::size_t n = 0; n < parts.size();) {
      dtpPageItem* part = parts[n].get();
      const dtpZOLTObjectRef object = part->getZOLTPageItemData().O;
      bool remove = false;
      // For kind 2 each part gets the action with its own object, and the server's list is
      // dropped, so nothing is added or destroyed.
      if (kind == 2) {
        details.clear();
        part->layerActionWithObject(object, layerMap, flag, 2, contextChanged);
        // With no objects left to assign, the part stays on the list and is dealt with at the end.
        remove = true;
      } else if (details.empty()) {
        remove = false;
      } else if (matching) {
        for (auto detail = details.begin(); detail != details.end();) {
          if (detail->objectRef != object) {
            ++detail;
            continue;
          }
          part->layerActionWithObject(detail->objectRef, layerMap, flag, kind, contextChanged);
          detail = details.erase(detail);
          remove = true;
        }
      } else {
        // The action runs before the erase, because it is given a reference into the front
        // element.
        part->layerActionWithObject(details.front().objectRef, layerMap, flag, kind, contextChanged);
        details.erase(details.begin());
        remove = true;
      }
      if (remove)
        parts.erase(parts.begin() + std::ptrdiff_t(n));
      else
        ++n;
    }
  }

  // The stored position is the end of the last tile, so the gap is added before new copies are
  // placed. They are not forced, so wrapping starts from this item's bounds.
  if (!details.empty()) {
    if (data.MAA)
      x += data.GAP;
    else
      y += data.GAP;
    used += data.GAP;
    updateAddItems(details, false, x, y, used);
  }
  // If the server had no objects, this item's frame gets the action with an empty object reference
  // and stays as the section's frame; the other leftovers are destroyed.
  for (const auto& part : parts) {
    if (!hadObjects && isSameItem(part.get()))
      layerActionWithObject(dtpZOLTObjectRef(), layerMap, flag, kind, contextChanged);
    else
      part->destroy();
  }
  return true;
}
