/*
 * Keeps a tree of page items as they stood in a template and moves, splits or deletes them as
 * their content changes. The recorded bounds are the reference: locateAnchors measures distances
 * to siblings, applyToTemplate fills or deletes the items, and adjustAfterApply restores the
 * distances using the current bounds. A node whose item was deleted can stay in the tree with its
 * recorded bounds, so code that follows anchors or children has to test for an item. SavedItem
 * carries the tree over by page item IDs instead of pointers.
 */
#include "dtpTemplateItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dtpDiagnosticInfo.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPerformance.h"
#include "dtpPlaceData.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kCategory = "dtpTemplateItem";

bool hasSourceRef(const dtpPageItem& item) { return !item.getZOLTPageItemData().A.getSourceRefID().isEmpty(); }

std::wstring layerOf(const dtpTemplateItem* node) {
  return node->getPageItem() ? node->getPageItem()->getLayerName() : std::wstring();
}

bool isNullID(const dtpPageItemIDData& id) { return id.getUIDRef() == nullptr; }

bool sharesVersion(const dtpZOLTPageItemDataHolder& a, const dtpZOLTPageItemDataHolder& b) {
  for (const std::wstring& version : a.versions)
    if (b.versions.count(version)) return true;
  return false;
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void deleteAll(dtpTemplateItem::List& nodes) {
  for (dtpTemplateItem* node : nodes) delete node;
  nodes.clear();
}
}  // namespace

// Compares the recorded edges, which stay put while items move, and without tolerance.
// locateTopAnchorItem depends on this order, as it stops at the first sibling that lies lower.
bool topLeftCompare(const dtpTemplateItem* a, const dtpTemplateItem* b) {
  if (a->getRecordedTop() != b->getRecordedTop()) return a->getRecordedTop() < b->getRecordedTop();
  if (a->getRecordedLeft() != b->getRecordedLeft()) return a->getRecordedLeft() < b->getRecordedLeft();
  return layerOf(a) < layerOf(b);
}

// Takes the item over and leaves the caller's pointer empty. buildChildren uses this constructor
// for each child, which builds the tree level by level; split passes false because the children
// stay with the node being split.
dtpTemplateItem::dtpTemplateItem(std::unique_ptr<dtpPageItem>& item, dtpTemplateItem* parentNode, bool withChildren)
    : pageItem(std::move(item)), parent(parentNode) {
  readBounds();
  if (withChildren && pageItem) children = buildChildren(this, pageItem.get());
}

// Rebuilds a node and its subtree from page item IDs. Children come before members because a
// mounted member is looked up among the nodes registered so far. Anchors may point to siblings
// that do not exist yet, so restoreAnchors sets them in a second pass.
dtpTemplateItem::dtpTemplateItem(const SavedItem& saved, NodeMap& nodes, dtpTemplateItem* parentNode)
    : parent(parentNode) {
  if (isNullID(saved.id)) return;
  pageItem = inZOLTPageFactory::createPageItemFromID(saved.id);
  readBounds();
  verticalDistance = saved.verticalDistance;
  horizontalDistance = saved.horizontalDistance;
  verticalMode = saved.verticalMode;
  horizontalMode = saved.horizontalMode;
  // A frame that is gone is not registered: its bounds could not be read, so
  // a node anchored to it would be pulled up to the top of the pasteboard.
  if (pageItem) nodes[saved.id] = this;
  for (const SavedItem& child : saved.children)
    if (!isNullID(child.id)) children.push_back(new dtpTemplateItem(child, nodes, this));
  if (!pageItem) return;
  for (const dtpPageItemIDData& member : saved.members) {
    auto found = nodes.find(member);
    if (found != nodes.end() && found->second->pageItem) pageItem->addMountedItem(found->second->pageItem.get());
  }
  if (hasSourceRef(*pageItem)) sourcedGroup = !children.empty();
}

// Children, split-off nodes and extra items belong to this node and are freed with it. Anchors and
// keep items are pointers to nodes owned elsewhere and are left alone.
dtpTemplateItem::~dtpTemplateItem() {
  deleteAll(children);
  deleteAll(splitOff);
  for (dtpPageItem* extra : extraItems) delete extra;
}

dtpTemplateItem::List dtpTemplateItem::buildChildren(dtpTemplateItem* parentNode, const dtpPageItem* item) {
  List nodes;
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, true);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createChildIterator(filter, item);
  while (iterator && iterator->next()) {
    std::unique_ptr<dtpPageItem> child(iterator->getCurrentItem());
    // An item the factory cannot wrap (an inline item of an unknown kind) gets
    // no node: a node without item at 0,0,0,0 would become its siblings' anchor.
    if (child) nodes.push_back(new dtpTemplateItem(child, parentNode));
  }
  std::stable_sort(nodes.begin(), nodes.end(), topLeftCompare);
  return nodes;
}

void dtpTemplateItem::readBounds() {
  if (pageItem) pageItem->getBounds(left, top, right, bottom, false, false);
}

bool dtpTemplateItem::overlapsHorizontally(const dtpTemplateItem* other) const {
  return other->right >= left && right >= other->left;
}

// ---- anchors ----

void dtpTemplateItem::locateAnchors(const List& siblings) {
  locateTopAnchorItem(siblings);
  locateSideAnchorItem(siblings);
  for (dtpTemplateItem* child : children) child->locateAnchors(children);
}

// Finds the siblings above that share part of this item's width and measures how far below them it
// sits. The smallest distance decides the mode, measured to a bottom edge above the item or to the
// top edge of a sibling that reaches past its top. For an item at top 100, a sibling with bottom
// 90 gives 10 and one from 60 to 120 gives 40, so the result is kTopToBottom at 10.
void dtpTemplateItem::locateTopAnchorItem(const List& siblings) {
  std::set<dtpTemplateItem*> topToTop, topToBottom;
  if (pageItem) {
    const dtpZOLTPageItemDataHolder data = pageItem->getZOLTPageItemData();
    const bool keepOn = data.isKeepWithNext();
    const bool versionAnchoring = data.AMB;
    const std::wstring layer = pageItem->getLayerName();
    bool first = true;
    for (dtpTemplateItem* x : siblings) {
      if (x == this || !overlapsHorizontally(x)) continue;
      if (x->top <= top) {
        if (versionAnchoring && (!x->pageItem || !sharesVersion(data, x->pageItem->getZOLTPageItemData()))) continue;
        const double gap = top - x->bottom;
        if (gap >= 0) {
          if (first || gap < verticalDistance) {
            verticalMode = kTopToBottom;
            verticalDistance = gap;
          }
          // Siblings farther up are kept as well as the nearest: one of them may grow until it
          // reaches lowest, and adjustForAnchors then goes by that one.
          topToBottom.insert(x);
        } else {
          const double d = top - x->top;
          if (d > 0.00001) {
            if (first || d < verticalDistance) {
              verticalMode = kTopToTop;
              verticalDistance = d;
            }
            topToTop.insert(x);
          }
        }
        first = false;
        continue;
      }
      // The siblings that follow lie lower still.
      if (!keepOn) break;
      if (layerOf(x) != layer) continue;
      // A sibling that overlaps one already kept is passed over, so each column contributes its
      // topmost item. With 10 to 50 kept, an item from 20 to 40 further down is skipped and one
      // from 60 to 90 is added.
      const bool covered = std::any_of(keepNext.begin(), keepNext.end(), [&](const dtpTemplateItem* kept) {
        return kept && kept->overlapsHorizontally(x);
      });
      if (!covered) keepNext.push_back(x);
    }
    if (!keepNext.empty()) checkKeepNextItems();
    if (keepOn)
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "item at l: %f, t: %f, has %d keep items\n", left, top,
                            int(keepNext.size()));
  }
  if (verticalMode == kTopToTop) {
    verticalAnchors = topToTop;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "item at l: %f, t: %f, TOP-TO-TOP anchored to %d items\n",
                          left, top, int(verticalAnchors.size()));
  } else if (verticalMode == kTopToBottom) {
    verticalAnchors = topToBottom;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "item at l: %f, t: %f, TOP-TO-BOTTOM anchored to %d items\n", left, top,
                          int(verticalAnchors.size()));
  }
}

// Drops a keep item that leads back to this node. keepChainContains and collectKeepChain follow
// these lists without a check for cycles, so a loop left here would make them recurse without end.
void dtpTemplateItem::checkKeepNextItems() {
  dtpDiagnosticInfo scope(L"Check Keep Next Items");
  for (std::size_t n = 0; n < keepNext.size();) {
    dtpTemplateItem* kept = keepNext[n];
    if (kept && kept->pageItem && (kept == this || kept->keepChainContains(this))) {
      dtpLogMessage(DTP_SRC, kLogError, "setKeepNext - loop detected, set ignored");
      keepNext.erase(keepNext.begin() + std::ptrdiff_t(n));
    } else {
      ++n;
    }
  }
}

bool dtpTemplateItem::keepChainContains(const dtpTemplateItem* target) const {
  for (const dtpTemplateItem* kept : keepNext) {
    if (!kept || !kept->pageItem) continue;
    if (kept == target || kept->keepChainContains(target)) return true;
  }
  return false;
}

// The parent item's GA value picks the mode. Mode 2 takes the sibling whose right edge is nearest
// at or beyond this one's: with right 80 and siblings ending at 100 and 90, the second is the
// anchor at distance 10. Mode 1 looks left, where sibling distances are zero or negative and the
// largest is the nearest.
void dtpTemplateItem::locateSideAnchorItem(const List& siblings) {
  if (!parent || !parent->pageItem) return;
  horizontalMode = parent->pageItem->getZOLTPageItemData().GA;
  if (horizontalMode == 0) return;
  bool firstTaken = true;
  bool firstExamined = true;
  for (dtpTemplateItem* x : siblings) {
    if (x == this) continue;
    if (horizontalMode == 2) {
      if (x->right >= right && (firstTaken || x->right - right < horizontalDistance)) {
        horizontalDistance = x->right - right;
        horizontalAnchor = x;
        firstTaken = false;
      }
    } else if (horizontalMode == 1) {
      // The parent's left edge is the neighbour to beat.
      if (firstExamined) horizontalDistance = parent->left - left;
      // With the parent's left at 0 and this left at 50 the distance starts at -50; a sibling
      // ending at 30 gives -20 and wins. If none beats the start, no anchor is set.
      if (left >= x->right && x->right - left > horizontalDistance) {
        horizontalDistance = x->right - left;
        horizontalAnchor = x;
      }
    }
    firstExamined = false;
  }
}

// ---- applying a template ----

void dtpTemplateItem::recordItemIDs(dtpTemplateItemIDMap& itemMap) const {
  if (pageItem) {
    const dtpPageItemIDData id(pageItem.get());
    if (!isNullID(id)) {
      dtpTemplateItemEntry entry;
      entry.present = true;
      entry.item = pageItem.get();
      // The entry holds a bare pointer to the node's item, so code that replaces or deletes the
      // item has to take its ID out of the map.
      itemMap.insert({id, entry});
    }
  }
  for (const dtpTemplateItem* child : children) child->recordItemIDs(itemMap);
}

void dtpTemplateItem::collectSubtreeIDs(std::set<dtpPageItemIDData>& ids) const {
  if (pageItem) {
    const dtpPageItemIDData id(pageItem.get());
    if (!isNullID(id)) ids.insert(id);
  }
  for (const dtpTemplateItem* child : children) child->collectSubtreeIDs(ids);
}

std::set<dtpPageItemIDData> dtpTemplateItem::subtreeIDs() const {
  std::set<dtpPageItemIDData> ids;
  collectSubtreeIDs(ids);
  return ids;
}

void dtpTemplateItem::releasePageItem() { pageItem.reset(); }

int dtpTemplateItem::applyToTemplate(dtpPlaceData& placeData, bool topLevel, dtpTemplateItemIDMap& itemMap) {
  // Collected before anything is applied: after a deletion the children are gone and their IDs
  // could no longer be read, yet their map entries would still point to freed items.
  const std::set<dtpPageItemIDData> ids = subtreeIDs();
  if (!pageItem) return kApplyFailed;
  dtpDiagnosticInfo scope;
  scope.addMessage(L"Calling applyToTemplate (%ls) Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f %ls",
                   wide(pageItem->getTypeName()).c_str(), top, left, bottom, right,
                   pageItem->getLayerName().c_str());
  int mountCount = 0;
  const int result = pageItem->applyToTemplate(placeData, topLevel, itemMap, &mountCount, this);
  if (std::unique_ptr<dtpPageItem> replacement{pageItem->getReplacementItem()}) {
    itemMap.erase(dtpPageItemIDData(pageItem.get()));
    pageItem = std::move(replacement);
  }
  if (result == kItemDeleted) {
    releasePageItem();
    deleteChildren();
    scope.addMessage(L"Page Item Deleted Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f", top, left, bottom,
                     right);
    for (const dtpPageItemIDData& id : ids) itemMap.erase(id);
    return kItemDeleted;
  }
  if (result != kApplied) return result;
  if (hasSourceRef(*pageItem)) {
    sourcedGroup = !children.empty();
    // The group is applied as a whole: its members are its section's copies.
    if (sourcedGroup) return kApplied;
  }
  if (dynamic_cast<dtpPageItemText*>(pageItem.get())) {
    // Its table cells may have changed.
    deleteChildren();
    children = buildChildren(this, pageItem.get());
  }
  return applyToTemplateChildren(placeData, itemMap);
}

// A parent whose children were all deleted loses its item too, and this can pass on upwards level
// by level. A node without children counts as applied; without the first test, allDeleted would
// still be true and its item would be released.
int dtpTemplateItem::applyToTemplateChildren(dtpPlaceData& placeData, dtpTemplateItemIDMap& itemMap) {
  if (children.empty()) return kApplied;
  bool allDeleted = true;
  for (dtpTemplateItem* child : children) {
    const int result = child->applyToTemplate(placeData, false, itemMap);
    if (result == kApplyFailed) return kApplyFailed;
    if (result != kItemDeleted) allDeleted = false;
  }
  if (allDeleted) {
    releasePageItem();
    return kItemDeleted;
  }
  return kApplied;
}

// Works from the bottom up, because an item is asked for its replacement with the first child's
// item, which must already be the new one. Children get an empty map, which turns their tracking
// off; the comparison of IDs before and after at this level covers the whole subtree.
void dtpTemplateItem::updateReplacedItems(dtpTemplateItemIDMap& itemMap) {
  if (!pageItem) return;
  const bool tracking = !itemMap.empty();
  std::set<dtpPageItemIDData> before;
  if (tracking) before = subtreeIDs();
  for (dtpTemplateItem* child : children) {
    dtpTemplateItemIDMap own;
    child->updateReplacedItems(own);
  }
  dtpPageItem* firstChild = children.empty() ? nullptr : children.front()->pageItem.get();
  if (std::unique_ptr<dtpPageItem> replacement{pageItem->getReplacementItem(firstChild)})
    pageItem = std::move(replacement);
  if (!tracking) return;
  const std::set<dtpPageItemIDData> after = subtreeIDs();
  for (const dtpPageItemIDData& id : before)
    if (!after.count(id)) itemMap.erase(id);
}

// ---- adjusting ----

bool dtpTemplateItem::readEdges(double& l, double& t, double& r, double& b) const {
  // The result is the box around the item and its extra items: 100 to 150 and 140 to 180 give 100
  // to 180. When nothing can be measured, the arguments keep the recorded bounds the callers put
  // in.
  bool found = false;
  auto take = [&](const dtpPageItem* item) {
    double il = 0, it = 0, ir = 0, ib = 0;
    // A section frame without a part to measure has no location: read as 0,
    // its node was moved to the pasteboard's top-left corner.
    if (!item || !item->getBounds(il, it, ir, ib, true, false)) return;
    if (!found || il < l) l = il;
    if (!found || it < t) t = it;
    if (!found || ir > r) r = ir;
    if (!found || ib > b) b = ib;
    found = true;
  };
  take(pageItem.get());
  for (const dtpPageItem* extra : extraItems) take(extra);
  return found;
}

// A node without item answers with its recorded top less the distance, which lets a follower move
// up into the gap. With a deleted anchor at 60, the follower at 100 and distance 40,
// adjustForAnchors gets 20 and computes 40 - (100 - 20) = -40, so the follower lands at 60.
double dtpTemplateItem::getTop(double distance) const {
  double l = left, t = top, r = right, b = bottom;
  if (!pageItem) return top - distance;
  readEdges(l, t, r, b);
  return t;
}

double dtpTemplateItem::getBottom(double distance) const {
  double l = left, t = top, r = right, b = bottom;
  if (!pageItem) return top - distance;
  readEdges(l, t, r, b);
  return b;
}

// A node without item follows its horizontal anchor; a chain of such nodes
// that comes back on itself ends at the recorded edge (followed on, deleted
// members anchored to each other recursed without end).
double dtpTemplateItem::sideWithoutItem(double distance, bool rightSide) const {
  std::set<const dtpTemplateItem*> seen;
  const dtpTemplateItem* node = this;
  while (!node->pageItem && node->horizontalAnchor && seen.insert(node).second) node = node->horizontalAnchor;
  if (node->pageItem) return rightSide ? node->getRight(distance) : node->getLeft(distance);
  return (rightSide ? node->right : node->left) - distance;
}

double dtpTemplateItem::getLeft(double distance) const {
  if (!pageItem) return sideWithoutItem(distance, false);
  double l = left, t = top, r = right, b = bottom;
  readEdges(l, t, r, b);
  return l;
}

double dtpTemplateItem::getRight(double distance) const {
  if (!pageItem) return sideWithoutItem(distance, true);
  double l = left, t = top, r = right, b = bottom;
  readEdges(l, t, r, b);
  return r;
}

bool dtpTemplateItem::adjustAfterApply(double limit) {
  if (!pageItem) return false;
  bool moved = adjustForAnchors(limit);
  // The |= runs each step even after an earlier one has moved something; a short-circuiting ||
  // would skip it.
  moved |= pageItem->adjust(nullptr, limit);
  if (sourcedGroup) moved |= pageItem->reflowItems(limit);
  const dtpPageItemHelper* helper = pageItem->getPageItemHelper();
  const int pageIndex = helper ? helper->getPageIndex() : -1;
  for (dtpTemplateItem* child : children) {
    if (!child->pageItem) continue;
    const dtpPageItemHelper* childHelper = child->pageItem->getPageItemHelper();
    const int childPage = childHelper ? childHelper->getPageIndex() : -1;
    if (childPage >= 0 && childPage < pageIndex) continue;
    // A frame shown by its own node as well: only one of them may fit it,
    // unless the item has nothing left to place.
    if (child->pageItem->isSameItem(pageItem.get()) && !pageItem->isPlaceComplete()) continue;
    moved |= child->adjustAfterApply(limit);
    if (sourcedGroup) moved |= pageItem->reflowItems(limit);
  }
  return moved;
}

// Shifts the item so that it keeps its recorded distance from its anchors. For kTopToBottom with
// distance 10, the item at 100 and an anchor that grew from bottom 90 to 130, v = 10 - (100 - 130)
// = 40 and the top goes to 140.
bool dtpTemplateItem::adjustForAnchors(double limit) {
  if (!pageItem) return false;
  double v = 0, h = 0;
  if (!verticalAnchors.empty()) {
    const double current = getTop(verticalDistance);
    bool anyItem = false;
    double best = 0;
    if (verticalMode == kTopToTop) {
      for (const dtpTemplateItem* anchor : verticalAnchors) {
        if (!anchor->pageItem) continue;
        const double t = anchor->getTop(verticalDistance);
        if (!anyItem || t > best) best = t;
        anyItem = true;
      }
      if (!anyItem) {
        bool firstAnchor = true;
        for (const dtpTemplateItem* anchor : verticalAnchors) {
          const double t = anchor->getTop(verticalDistance);
          if (firstAnchor || t > best) best = t;
          firstAnchor = false;
        }
      }
      v = verticalDistance - (current - best);
    } else if (verticalMode == kTopToBottom) {
      for (const dtpTemplateItem* anchor : verticalAnchors) {
        if (!anchor->pageItem) continue;
        const double b = anchor->getBottom(verticalDistance);
        if (!anyItem || b > best) best = b;
        anyItem = true;
      }
      // With all anchors deleted the item takes the place of the highest one: for tops 60 and 75,
      // distance 10 and the item at 100, best is 50 and v = 10 - (100 - 50) = -40, which puts it
      // at 60.
      if (!anyItem) {
        bool firstAnchor = true;
        for (const dtpTemplateItem* anchor : verticalAnchors) {
          const double t = anchor->getTop(verticalDistance);
          if (firstAnchor || t < best) best = t;
          firstAnchor = false;
        }
      }
      // With the item at 700, a v of 100 and a limit of 750, the shift is cut to 50; if the item
      // is already at 760, it becomes 0.
      v = verticalDistance - (current - best);
      // Anchors never push the node below the limit, and the limit never pulls it up.
      if (current + v > limit) v = std::max(0.0, limit - current);
    }
  }
  if (horizontalAnchor) {
    if (horizontalMode == 2)
      h = horizontalAnchor->getRight(horizontalDistance) - getRight(0) - horizontalDistance;
    else if (horizontalMode == 1)
      h = horizontalAnchor->getRight(horizontalDistance) - getLeft(0) - horizontalDistance;
  }
  // Shifts this small are treated as rounding, so they do not count as a move.
  if (std::abs(v) <= 0.0001 && std::abs(h) <= 0.0001) return false;
  dtpDiagnosticInfo scope;
  scope.addMessage(
      L"Page Item Moved Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f - v Shift: %6.2f, h Shift %6.2f", top,
      left, bottom, right, v, h);
  if (!pageItem->canMove()) {
    dtpLogMessage(DTP_SRC, kLogError, "move required in adjust but item cannot be moved");
    return false;
  }
  // A sourced group is moved through its mounted members. Otherwise the extra items go along with
  // the node's own item, so their places relative to it stay the same.
  if (sourcedGroup) {
    for (dtpPageItem* member : pageItem->getMountedItems())
      if (member) member->move(h, v);
  } else {
    pageItem->move(h, v);
    for (dtpPageItem* extra : extraItems) extra->move(h, v);
  }
  return true;
}

// Run on the siblings that remain after destroyItem removed one. With its last vertical anchor
// dropped, the item keeps its height on the page instead of closing the gap, as it would for an
// anchor deleted by applyToTemplate.
void dtpTemplateItem::fixDeletedAnchor() {
  if (!pageItem) return;
  for (auto anchor = verticalAnchors.begin(); anchor != verticalAnchors.end();) {
    if (!(*anchor)->pageItem)
      anchor = verticalAnchors.erase(anchor);
    else
      ++anchor;
  }
  for (std::size_t n = 0; n < keepNext.size();) {
    if (keepNext[n] && keepNext[n]->pageItem) {
      ++n;
      continue;
    }
    keepNext.erase(keepNext.begin() + std::ptrdiff_t(n));
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "removing a keep item for item at l: %f, t: %f, now has %d keep items\n", left, top,
                          int(keepNext.size()));
  }
}

// Matches by address and covers this node alone, not its children. refreshAnchors reads the nodes
// its anchors point to, so pointers to nodes that are being freed have to be gone before it runs.
void dtpTemplateItem::forgetRelationsTo(const std::set<const dtpTemplateItem*>& nodes) {
  for (auto anchor = verticalAnchors.begin(); anchor != verticalAnchors.end();)
    anchor = nodes.count(*anchor) ? verticalAnchors.erase(anchor) : std::next(anchor);
  if (nodes.count(horizontalAnchor)) horizontalAnchor = nullptr;
  keepNext.erase(std::remove_if(keepNext.begin(), keepNext.end(),
                                [&nodes](const dtpTemplateItem* entry) { return nodes.count(entry) > 0; }),
                 keepNext.end());
}

// Makes the current position the new record, while distances and modes stay as they were found. An
// anchor is kept only while it has an item that is still found in the tree under topNodes.
void dtpTemplateItem::refreshAnchors(const List& topNodes) {
  if (pageItem) {
    readBounds();
    // A reference still placing into the item learns that it moved.
    pageItem->updateAfterMove();
  }
  auto gone = [&](const dtpTemplateItem* anchor) { return !anchor->pageItem || !treeContainsItem(topNodes, anchor); };
  for (auto anchor = verticalAnchors.begin(); anchor != verticalAnchors.end();) {
    if (gone(*anchor))
      anchor = verticalAnchors.erase(anchor);
    else
      ++anchor;
  }
  if (horizontalAnchor && gone(horizontalAnchor)) horizontalAnchor = nullptr;
  for (dtpTemplateItem* child : children) child->refreshAnchors(topNodes);
}

// A node without item is passed over with everything below it, so an anchor under a deleted parent
// counts as gone.
bool dtpTemplateItem::treeContainsItem(const List& nodes, const dtpTemplateItem* node) {
  for (const dtpTemplateItem* candidate : nodes) {
    if (!candidate || !candidate->pageItem) continue;
    if (candidate->pageItem.get() == node->pageItem.get()) return true;
    if (treeContainsItem(candidate->children, node)) return true;
  }
  return false;
}

// ---- splitting ----

dtpTemplateItem* dtpTemplateItem::split(double position, bool& ok) {
  // Afterwards this node holds the remainder and keeps its children, while the returned node holds
  // the upper part and belongs to splitOff. A null result with ok still true means there was no
  // remainder. The recorded bounds here remain those from before the split until refreshAnchors
  // reads them again. The node must have an item.
  ok = true;
  dtpDiagnosticInfo scope(L"Split item");
  scope.addMessage(L"Page Item Split Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f, Split point: %6.2f", top,
                   left, bottom, right, position);
  std::unique_ptr<dtpPageItem> remainder(pageItem->split(ok, position));
  if (!ok || !remainder) return nullptr;
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  event.raiseSplitMountedItem(pageItem.get());
  event.raiseSplitRemainderItem(remainder.get());
  std::unique_ptr<dtpPageItem> upper = std::move(pageItem);
  pageItem = std::move(remainder);
  // This node now stands for what lies below the split, so with a split at 400 an extra item with
  // bottom 380 is dropped and one with 420 stays.
  for (std::size_t n = 0; n < extraItems.size();) {
    double l = 0, t = 0, r = 0, b = 0;
    if (extraItems[n]->getBounds(l, t, r, b, true, false) && b < position) {
      delete extraItems[n];
      extraItems.erase(extraItems.begin() + std::ptrdiff_t(n));
    } else {
      ++n;
    }
  }
  dtpTemplateItem* node = new dtpTemplateItem(upper, parent, false);
  splitOff.push_back(node);
  verticalAnchors.clear();
  return node;
}

bool dtpTemplateItem::canSplit(bool strict, double* position, bool fromEnd) {
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, std::string("canSplit"));
  if (!pageItem) return false;
  return pageItem->canSplit(strict, position, fromEnd);
}

// Undoes only a drift to the right: recorded at 50 and now at 62, the item moves by -12, while one
// that has moved left stays.
bool dtpTemplateItem::restoreLeft() {
  if (!pageItem) return false;
  bool changed = false;
  double l = 0, t = 0, r = 0, b = 0;
  if (pageItem->getBounds(l, t, r, b, true, false) && l - left > 0) {
    pageItem->move(left - l, 0);
    changed = true;
  }
  if (sourcedGroup && pageItem->reflowMountedItems()) changed = true;
  return changed;
}

// ---- changes made by scripts ----

bool dtpTemplateItem::associateItem(std::unique_ptr<dtpPageItem> item) {
  // An item equal to one already listed is refused and freed with the argument; otherwise the list
  // takes it over and the destructor deletes it.
  if (!item) return false;
  for (const dtpPageItem* extra : extraItems)
    if (*extra == *item) return false;
  extraItems.push_back(item.release());
  return true;
}

// Matches by comparing items, so the caller may pass a different object that compares equal. The
// search goes down the tree, and on the way back up a parent whose children have all lost their
// items releases its own.
bool dtpTemplateItem::destroyItem(dtpPageItem* item) {
  if (!item || !pageItem) return false;
  if (*pageItem == *item) {
    // Destroyed before the node lets go, since the argument may be the node's own object, which
    // releasePageItem frees.
    item->destroy();
    releasePageItem();
    deleteChildren();
    return true;
  }
  for (dtpTemplateItem* child : children) {
    dtpPageItem* former = child->pageItem.get();
    if (!child->destroyItem(item)) continue;
    if (sourcedGroup && !child->pageItem) pageItem->removeMountedItem(former);
    bool anyLeft = false;
    for (dtpTemplateItem* sibling : children) {
      if (!sibling->pageItem) continue;
      sibling->fixDeletedAnchor();
      anyLeft = true;
    }
    if (!anyLeft) releasePageItem();
    return true;
  }
  return false;
}

// A sourced group answers with its mounted members, the same ones adjustForAnchors moves. Children
// are not included.
void dtpTemplateItem::collectPageItems(std::set<dtpPageItem*>& items) const {
  if (!pageItem) return;
  if (sourcedGroup) {
    for (dtpPageItem* member : pageItem->getMountedItems())
      if (member) items.insert(member);
    return;
  }
  items.insert(pageItem.get());
  items.insert(extraItems.begin(), extraItems.end());
}

// Lists the node, then depth first what it keeps. A node reached two ways appears twice: if A
// keeps B and C and both keep D, the chain is A, B, D, C, D.
void dtpTemplateItem::collectKeepChain(List& chain) {
  if (!pageItem) return;
  chain.push_back(this);
  for (dtpTemplateItem* kept : keepNext)
    if (kept) kept->collectKeepChain(chain);
}

// Takes the node over and appends it without sorting, so a caller that locates anchors afterwards
// has to keep the top-left order.
void dtpTemplateItem::addChild(dtpTemplateItem* node) {
  if (node) children.push_back(node);
}

void dtpTemplateItem::deleteChildren() { deleteAll(children); }

// ---- saving ----

dtpTemplateItem::SavedItem::SavedItem(const dtpTemplateItem& node) {
  // Relations are stored as page item IDs, which can be looked up again after the nodes are gone.
  // A node without item leaves its ID unset, and anchors or children without item are left out.
  // Keep items and extra items are not saved.
  if (!node.pageItem) return;
  id = dtpPageItemIDData(node.pageItem.get());
  verticalDistance = node.verticalDistance;
  horizontalDistance = node.horizontalDistance;
  verticalMode = node.verticalMode;
  horizontalMode = node.horizontalMode;
  for (const dtpTemplateItem* anchor : node.verticalAnchors)
    if (anchor->pageItem) verticalAnchors.insert(dtpPageItemIDData(anchor->pageItem.get()));
  if (node.horizontalAnchor && node.horizontalAnchor->pageItem)
    horizontalAnchor = dtpPageItemIDData(node.horizontalAnchor->pageItem.get());
  for (const dtpTemplateItem* child : node.children)
    if (child->pageItem) children.emplace_back(*child);
  for (const dtpPageItem* member : node.pageItem->getMountedItems())
    if (member) members.emplace_back(member);
}

// Needs the complete map, so it runs after the whole tree is rebuilt. An anchor whose ID is not in
// the map is dropped.
void dtpTemplateItem::restoreAnchors(dtpTemplateItem& node, const SavedItem& saved, const NodeMap& nodes) {
  for (const dtpPageItemIDData& id : saved.verticalAnchors) {
    auto found = nodes.find(id);
    if (found != nodes.end()) node.verticalAnchors.insert(found->second);
  }
  if (isNullID(saved.horizontalAnchor)) return;
  auto found = nodes.find(saved.horizontalAnchor);
  if (found != nodes.end()) node.horizontalAnchor = found->second;
}

// ---- candidate order ----

dtpTemplateItem::CandidateOrder::CandidateOrder(const List& candidates) {
  // A node listed twice counts at its last position.
  for (std::size_t n = 0; n < candidates.size(); ++n) index[candidates[n]] = n;
}

bool dtpTemplateItem::CandidateOrder::operator()(const dtpTemplateItem* a, const dtpTemplateItem* b) const {
  if (b->top > a->top + 0.00001) return true;
  if (std::abs(b->top - a->top) > 0.001) return false;
  if (b->left > a->left + 0.00001) return true;
  if (std::abs(b->left - a->left) <= 0.001) return layerOf(a) < layerOf(b);
  auto ia = index.find(a), ib = index.find(b);
  if (ia != index.end() && ib != index.end()) return ia->second < ib->second;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                        "Could not determine order from candidate list. Sorting based on topLeftCompare.");
  return topLeftCompare(a, b);
}
