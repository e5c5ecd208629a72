#pragma once
// Fills the attribute tree from the server and from fixed pseudo groups, one
// level per expansion; turns its nodes into place entries and finds the
// nodes of search results, attribute IDs and placed entries; keeps the check
// boxes of the update dialog and the caches of value transformations. Views
// of the tree register as dtpTreeView and are emptied and rebuilt when the
// connection, context or workspace changes.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpAttrTreeModel.h"
#include "dtpAttributeGroupDetail.h"
#include "dtpIntPath.h"
#include "dtpTransformation.h"
#include "dtpTypeAheadMatch.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTObjectRef.h"

class dtpPlaceData;

// A view of the attribute tree; registered for its lifetime.
class dtpTreeView {
 public:
  dtpTreeView();
  virtual ~dtpTreeView();
  dtpTreeView(const dtpTreeView&) = delete;
  dtpTreeView& operator=(const dtpTreeView&) = delete;
  // Forget everything shown of the tree.
  virtual void emptyTree() = 0;
  // Rebuild from the tree's root.
  virtual void changeRoot() = 0;
};

class dtpAttrTreeController : public Observer {
 public:
  // Top-level groups, by their fixed index below the root.
  enum Group : int32_t {
    kServerGroups = 0,
    kObjectAttributes = 1,
    kPrices = 2,
    kTableTypes = 3,
    kReferenceTypes = 4,
    kTableAttributes = 5
  };
  // Text types of place entries.
  enum TextType : int32_t { kAssetText = 2, kTableText = 3, kGroupText = 7, kAttributeText = 8 };
  // A server that lists a group below itself would be expanded without end:
  // expanding and merging stop this many levels down.
  static constexpr int32_t kMaxDepth = 32;

  static dtpAttrTreeController& getInstance();
  ~dtpAttrTreeController() override;

  // Builds the six top-level groups first when connected and the tree is empty.
  dtpIntPath getRootPath();
  bool expandNode(const dtpIntPath& path);
  bool hasChildren(const dtpIntPath& path, bool deep) const;
  std::wstring getIcon(const dtpIntPath& path) const;
  void expandPath(const dtpIntPath& path, bool deep);
  bool expandAll(const dtpIntPath& path);
  void mergeGroup(const dtpIntPath& path, const dtpAttributeGroupDetail& group);
  void update(Subject* subject) override;

  // Node tests on full paths.
  bool isAssetNode(const dtpIntPath& path) const;
  bool isPriceNumberNeeded(const dtpIntPath& path) const;
  bool isReferenceSourceAllowed(const dtpIntPath& path) const;

  void addNodeToPlaceData(dtpPlaceData& placeData, const dtpIntPath& path, const dtpZOLTObjectRef& objectRef);
  // The root path when nothing matches.
  dtpIntPath getPathToSelectedResult(const dtpTypeAheadMatch& match, bool mayLoad);
  // The empty path when nothing matches; the last answer is cached.
  const dtpIntPath& getPathForAttribID(const dtpAttribID& attribID, bool isAsset);
  dtpIntPath getPathForPlaceData(const dtpPlaceData& placeData);
  const dtpIntPath& getTableTypePath(const dtpAttribID& tableTypeID);

  void setCheckState(const dtpIntPath& path, bool checked);
  void checkAllBelow(const dtpIntPath& path);
  void uncheckAllBelow(const dtpIntPath& path);
  void setCheckedRecursive(const dtpIntPath& path, bool enabled);
  int32_t countCheckedLeaves(const dtpIntPath& path) const;
  int32_t countLeaves(const dtpIntPath& path) const;
  // The options of the checked nodes.
  const dtpUpdateOptions& resetOptions();

  const std::vector<dtpTransformation>& getTransformations();
  const std::vector<dtpTransformation>& getTransformationsForAttribute(const dtpAttribID& attribID);
  std::vector<dtpTransformation> getTransformationsForPaths(const std::vector<dtpIntPath>& paths);
  std::vector<dtpTransformation> getTransformationsByName(const std::wstring& prefix);
  std::vector<dtpTransformation> getCommonTransformationsByName(const std::wstring& prefix,
                                                                const std::vector<dtpIntPath>& paths);
  std::vector<dtpTransformation> getAttributeTransformationsByName(const std::wstring& prefix,
                                                                   const dtpAttribID& attribID);

  // Empties the tree, the caches and the views as a connection change does
  // (defined with the tests).
  static void resetForTesting();

  int32_t priceNumber = 0;
  dtpTransformation::ID transformation;
  std::wstring referenceSource;
  dtpIntPath lookupPath;
  dtpAttribID lookupKey;
  bool lookupIsAsset = false;
  dtpUpdateOptions updateOptions;

 private:
  friend class dtpTreeView;
  dtpAttrTreeController();

  bool loadChildren(const dtpIntPath& path);
  bool addGroupContent(const dtpIntPath& path, const dtpAttributeGroupDetail& group);
  bool matchesGroup(const dtpIntPath& path, const dtpAttributeGroupDetail& group) const;
  void removeSubtree(const dtpIntPath& path);
  void clearGrandchildren(const dtpIntPath& path);
  bool loadReferenceList(const dtpIntPath& path, const dtpAttrTreeNode& node);
  bool loadReferenceAttributes(const dtpIntPath& path, const dtpAttrTreeNode& node);
  bool loadAttributeObject(const dtpIntPath& path, const dtpAttrTreeNode& node);
  const dtpAttributeGroupDetail& priceGroup();
  const std::vector<dtpAttributeDetail>& attributeObjectAttributes();
  bool findCachedAttribPath();
  bool walkForCachedAttribPath(dtpIntPath* partial);
  void collectChecked(const dtpIntPath& path);
  void collectTableTypes(const dtpDB_ID& parent, int32_t depth);
  void clearTree();

  std::set<dtpTreeView*> views;
  dtpAttributeGroupDetail prices;
  bool pricesBuilt = false;
  std::vector<dtpAttributeDetail> attributeObject;
  bool attributeObjectBuilt = false;
};
