#pragma once
// One node of the tree kept over the frames of a placed template, so that the
// frames below or beside a frame that grew, shrank, split or went away follow
// it. A node owns its page item, children, split-off nodes and extra items;
// anchors and keep-next entries point to siblings and are never freed by it.
// A node whose item the template deleted stays in its list with its recorded
// bounds, so that the nodes anchored to it can take its place.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"

class dtpPlaceData;

class dtpTemplateItem {
 public:
  using List = std::vector<dtpTemplateItem*>;
  using NodeMap = std::map<dtpPageItemIDData, dtpTemplateItem*>;

  enum VerticalMode : int32_t { kNoAnchor = 0, kTopToTop = 1, kTopToBottom = 2 };
  // Results of applying a template.
  enum ApplyResult : int { kApplyFailed = 0, kApplied = 1, kItemDeleted = 2 };

  // What is kept of a node while the placed items are taken off a page and
  // placed again: identities only, no page item, bounds or keep-next list.
  struct SavedItem {
    dtpPageItemIDData id;
    double verticalDistance = 0;
    double horizontalDistance = 0;
    int32_t verticalMode = kNoAnchor;
    int32_t horizontalMode = 0;
    std::set<dtpPageItemIDData> verticalAnchors;
    dtpPageItemIDData horizontalAnchor;
    std::vector<SavedItem> children;
    std::vector<dtpPageItemIDData> members;

    SavedItem() = default;
    // Empty for a node without page item.
    explicit SavedItem(const dtpTemplateItem& node);
  };

  // Orders candidates level with each other by their place in the list.
  class CandidateOrder {
   public:
    explicit CandidateOrder(const List& candidates);
    bool operator()(const dtpTemplateItem* a, const dtpTemplateItem* b) const;

   private:
    std::map<const dtpTemplateItem*, std::size_t> index;
  };

  // Takes over the item (the holder is left empty); children are built from
  // the item's members or anchored items.
  dtpTemplateItem(std::unique_ptr<dtpPageItem>& item, dtpTemplateItem* parent)
      : dtpTemplateItem(item, parent, true) {}
  // Rebuilds a saved node and registers it, and its children, in the map.
  dtpTemplateItem(const SavedItem& saved, NodeMap& nodes, dtpTemplateItem* parent);
  virtual ~dtpTemplateItem();
  dtpTemplateItem(const dtpTemplateItem&) = delete;
  dtpTemplateItem& operator=(const dtpTemplateItem&) = delete;

  // Nodes for the item's children, owned by the caller, sorted by topLeftCompare.
  static List buildChildren(dtpTemplateItem* parent, const dtpPageItem* item);

  // The siblings include this node.
  void locateAnchors(const List& siblings);
  void locateTopAnchorItem(const List& siblings);
  void checkKeepNextItems();
  bool keepChainContains(const dtpTemplateItem* target) const;
  void locateSideAnchorItem(const List& siblings);

  void recordItemIDs(dtpTemplateItemIDMap& itemMap) const;
  int applyToTemplate(dtpPlaceData& placeData, bool topLevel, dtpTemplateItemIDMap& itemMap);
  // An empty list of children gives kApplied.
  int applyToTemplateChildren(dtpPlaceData& placeData, dtpTemplateItemIDMap& itemMap);
  void updateReplacedItems(dtpTemplateItemIDMap& itemMap);

  // True when anything moved or changed size.
  bool adjustAfterApply(double limit);
  bool adjustForAnchors(double limit);
  // Over the item and the extra items, read as whole sections.
  double getTop(double distance) const;
  double getBottom(double distance) const;
  double getLeft(double distance) const;
  double getRight(double distance) const;

  void fixDeletedAnchor();
  // Drops the anchors and keep-next entries that name one of the nodes, before
  // those are deleted while this node lives on.
  void forgetRelationsTo(const std::set<const dtpTemplateItem*>& nodes);
  void refreshAnchors(const List& topNodes);
  static bool treeContainsItem(const List& nodes, const dtpTemplateItem* node);

  // The new node holding the upper part, owned by this node; null when the
  // item refused or handed no remainder.
  dtpTemplateItem* split(double position, bool& ok);
  bool canSplit(bool strict, double* position, bool fromEnd);
  bool restoreLeft();

  // False, and the item deleted, when an equal item is already associated.
  bool associateItem(std::unique_ptr<dtpPageItem> item);
  // Deletes the host frame when the item is this node's or a descendant's.
  bool destroyItem(dtpPageItem* item);
  void collectPageItems(std::set<dtpPageItem*>& items) const;
  void collectKeepChain(List& chain);

  // Takes over the node; null is ignored.
  void addChild(dtpTemplateItem* node);
  void deleteChildren();

  static void restoreAnchors(dtpTemplateItem& node, const SavedItem& saved, const NodeMap& nodes);

  dtpPageItem* getPageItem() const { return pageItem.get(); }
  dtpTemplateItem* getParent() const { return parent; }
  const List& getChildren() const { return children; }
  const List& getSplitOffNodes() const { return splitOff; }
  const std::vector<dtpPageItem*>& getExtraItems() const { return extraItems; }
  const std::set<dtpTemplateItem*>& getVerticalAnchors() const { return verticalAnchors; }
  dtpTemplateItem* getHorizontalAnchor() const { return horizontalAnchor; }
  double getVerticalDistance() const { return verticalDistance; }
  double getHorizontalDistance() const { return horizontalDistance; }
  int32_t getVerticalMode() const { return verticalMode; }
  int32_t getHorizontalMode() const { return horizontalMode; }
  const List& getKeepNextItems() const { return keepNext; }
  bool isSourcedGroup() const { return sourcedGroup; }
  // The bounds recorded at construction or at the last refreshAnchors.
  double getRecordedLeft() const { return left; }
  double getRecordedTop() const { return top; }
  double getRecordedRight() const { return right; }
  double getRecordedBottom() const { return bottom; }

 private:
  // The upper part of a split has no children of its own.
  dtpTemplateItem(std::unique_ptr<dtpPageItem>& item, dtpTemplateItem* parent, bool withChildren);
  void readBounds();
  bool overlapsHorizontally(const dtpTemplateItem* other) const;
  // Only reads edges of the node's items; false when none could be read.
  bool readEdges(double& l, double& t, double& r, double& b) const;
  double sideWithoutItem(double distance, bool rightSide) const;
  void releasePageItem();
  std::set<dtpPageItemIDData> subtreeIDs() const;
  void collectSubtreeIDs(std::set<dtpPageItemIDData>& ids) const;

  std::unique_ptr<dtpPageItem> pageItem;
  dtpTemplateItem* parent = nullptr;
  List children;
  List splitOff;
  std::vector<dtpPageItem*> extraItems;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool sourcedGroup = false;
  std::set<dtpTemplateItem*> verticalAnchors;
  dtpTemplateItem* horizontalAnchor = nullptr;
  double verticalDistance = 0;
  double horizontalDistance = 0;
  int32_t verticalMode = kNoAnchor;
  int32_t horizontalMode = 0;
  List keepNext;
};

// True when a comes before b: by recorded top, then left, then layer name.
// Both nodes must have page items.
bool topLeftCompare(const dtpTemplateItem* a, const dtpTemplateItem* b);
