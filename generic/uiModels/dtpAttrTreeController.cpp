/*
 * Builds the attribute tree for the views, loads further levels from the server on demand and
 * answers questions about its nodes. Nodes live in the shared dtpAttrTreeModel under paths of
 * child indices, so getRootPath() has to run first to lay out the top-level groups; loadChildren()
 * then fills single levels. addGroupContent() stores a whole level, and mergeGroup() fits partial
 * replies in. The lookups search the stored nodes first, load what may hold the answer, then
 * search again. A change of connection or workspace runs clearTree(), which drops nodes and cached
 * answers and tells the views.
 */
#include "dtpAttrTreeController.h"

#include <algorithm>

#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

// IDs of groups put together in this file rather than taken from a server reply. They must stay
// distinct from each other, because code below recognises some groups by ID alone.
const wchar_t* const kObjectAttrGroupID = L"vemra.pseudoAttrGrp";
const wchar_t* const kPriceGroupID = L"vemra.pseudoPriceAttrGrp";
const wchar_t* const kTableTypeGroupID = L"vemra.tableTypeGrp";
const wchar_t* const kRefTypesGroupID = L"vemra.pseudoRefTypesGrp";
const wchar_t* const kTableGroupID = L"vemra.pseudoTableGrp";
// These two are IDs of user types requested from the server, not group IDs. The first is also
// compared with the user type of a type-ahead match.
const wchar_t* const kPriceUserType = L"Term-list user-type root";
const wchar_t* const kNormalAttributeUserType = L"vemra.normalattribute";

// The four kinds of reference lists under the reference types group.
struct ReferenceKind {
  const wchar_t* groupID;
  const char* groupKey;
  const char* listKey;
  const std::vector<dtpAttributeDetail>& (*list)(const dtpContextID&);
};
// The order is part of the tree layout: getRootPath() adds the groups in this order, so the index
// here is the second step of a path below kReferenceTypes. getIcon() and isAssetNode() depend on
// it, with index 0 for asset references.
const ReferenceKind kReferenceKinds[] = {
    {L"vemra.assetRefGrp", "0xa7a00kZOLTAssetReferencesKey", "0xa7a00kZOLTAssetRefPseudoAttrKey",
     indtpUIDBInterface::getAssetReferenceList},
    {L"vemra.productRefGrp", "0xa7a00kZOLTProductReferencesKey", "0xa7a00kZOLTProductRefPseudoAttrKey",
     indtpUIDBInterface::getProductReferenceList},
    {L"vemra.classificationRefGrp", "0xa7a00kZOLTClassificationReferencesKey",
     "0xa7a00kZOLTClassificationRefPseudoAttrKey", indtpUIDBInterface::getClassificationReferenceList},
    {L"vemra.entityRefGrp", "0xa7a00kZOLTEntityReferencesKey", "0xa7a00kZOLTEntityRefPseudoAttrKey",
     indtpUIDBInterface::getEntityReferenceList},
};

// Compares character codes, not the rules of a language, so L"Zoom" sorts before L"area".
bool byName(const std::wstring& a, const std::wstring& b) { return a < b; }

template <class Record>
void sortByName(std::vector<Record>& records) {
  // The stable sort keeps records of equal name in the order received. Positions become path
  // steps, so the same reply has to give the same order each time.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return byName(a.name, b.name); });
}

// Sorts this one level; the contents of the subgroups are left as they came.
void sortGroup(dtpAttributeGroupDetail& group) {
  sortByName(group.groups);
  sortByName(group.attributes);
}

dtpAttributeGroupDetail pseudoGroup(const std::wstring& id, const std::wstring& name) {
  dtpAttributeGroupDetail group;
  group.groupID = dtpAttribID(id);
  group.name = name;
  return group;
}

dtpAttributeDetail pseudoAttribute(const dtpAttribID& id, const char* key) {
  return dtpAttributeDetail(id, translateString(key));
}

// Stops the recursion of expandPath() and expandAll(). A group that the server lists inside itself
// would otherwise yield ever longer paths without end.
bool pathTooDeep(const dtpIntPath& path) {
  if (path.size() < static_cast<std::size_t>(dtpAttrTreeController::kMaxDepth)) return false;
  dtpLogMessage(DTP_SRC, kLogError, "attribute tree deeper than %d levels at %s: not expanded further\n",
                dtpAttrTreeController::kMaxDepth, dtpIntPath::toString(path).c_str());
  return true;
}

// An empty prefix matches every text, so a search without input lists everything.
bool startsWithText(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<dtpTransformation> sortedByName(std::vector<dtpTransformation> list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const dtpTransformation& a, const dtpTransformation& b) { return byName(a.name, b.name); });
  return list;
}

// Entries whose name begins with the prefix, without duplicates, by ID then name.
std::vector<dtpTransformation> uniqueByPrefix(const std::vector<dtpTransformation>& list, const std::wstring& prefix) {
  std::vector<dtpTransformation> result;
  for (const dtpTransformation& entry : list)
    if (startsWithText(entry.name, prefix)) result.push_back(entry);
  // std::unique removes equal neighbours only, so the list is first sorted with the same
  // comparison that later decides equality.
  std::sort(result.begin(), result.end(),
            [](const dtpTransformation& a, const dtpTransformation& b) { return a.compare(b) < 0; });
  result.erase(std::unique(result.begin(), result.end(),
                           [](const dtpTransformation& a, const dtpTransformation& b) { return a.compare(b) == 0; }),
               result.end());
  return result;
}

// A path reply names its top group or holds the branch; the catalogue's top
// group may have an empty ID, so the ID alone does not tell a found path.
bool holdsPath(const dtpAttributeGroupDetail& reply) {
  return !reply.groupID.getID().empty() || !reply.groups.empty() || !reply.attributes.empty();
}

dtpAttrTreeModel& model() { return dtpAttrTreeModel::getInstance(); }

// These groups have IDs the server's group request is not used for; loadChildren() asks here first
// and sends them to loadReferenceList().
bool isReferenceKindGroup(const std::wstring& id) {
  for (const ReferenceKind& kind : kReferenceKinds)
    if (id == kind.groupID) return true;
  return false;
}

}  // namespace

// The controller holds plain pointers to its views, so each view enters itself here and takes
// itself out in its destructor; otherwise clearTree() would call a view that no longer exists.
dtpTreeView::dtpTreeView() { dtpAttrTreeController::getInstance().views.insert(this); }

dtpTreeView::~dtpTreeView() { dtpAttrTreeController::getInstance().views.erase(this); }

dtpAttrTreeController& dtpAttrTreeController::getInstance() {
  static dtpAttrTreeController controller;
  return controller;
}

dtpAttrTreeController::dtpAttrTreeController() {
  // update() accepts exactly these two subjects; one attached here but not listed there would have
  // no effect.
  attach(&dtpUIDBFacade::connectionChange());
  attach(&dtpUIDBFacade::contextWorkspaceChange());
  model().transformationsStale = true;
}

dtpAttrTreeController::~dtpAttrTreeController() = default;

// Builds the top level on the first call and returns the stored root afterwards. The root path is
// returned even when nothing could be built, for instance without a connection, so callers have to
// test isPresent() before they read the node.
dtpIntPath dtpAttrTreeController::getRootPath() {
  dtpAttrTreeModel& tree = model();
  if (tree.isPresent(tree.rootPath) || !indtpUIDBInterface::isConnected()) return tree.rootPath;
  dtpAttributeGroupDetail root = dtpUIDBFacade::getInstance().getAttributeGroupDetail(dtpDB_ID(), false);
  sortGroup(root);
  // Nothing has been stored yet at this point, so a failed reply leaves the tree empty and the
  // next call tries again.
  if (!indtpUIDBInterface::isOK(root)) return tree.rootPath;

  // Six is the number of top-level groups added below; the two have to change together.
  tree.setRootNode(6);
  addGroupContent({kServerGroups}, root);

  // Built on first use and kept through clearTree(), so the translated names stay as they were
  // then. The order written here does not fix the order in the tree, because addGroupContent()
  // sorts attributes by name.
  static const dtpAttributeGroupDetail objectAttributes = [] {
    dtpAttributeGroupDetail group =
        pseudoGroup(kObjectAttrGroupID, translateString("0xa7a00kinZOLTObjectAttrGroupKey"));
    group.attributes = {
        pseudoAttribute(dtpAttribID::pseudoObjectID(), "0xa7a00kinZOLTObjIDPseudoAttrKey"),
        pseudoAttribute(dtpAttribID::pseudoObjectName(), "0xa7a00kinZOLTObjNamePseudoAttrKey"),
        pseudoAttribute(dtpAttribID::pseudoKeyletter(), "0xa7a00kZOLTKeyletterPseudoAttrKey"),
        pseudoAttribute(dtpAttribID::assetContent(dtpAttribID::SourceRefID()), "0xa7a00kZOLTAssetContentAttrKey"),
        pseudoAttribute(dtpAttribID::pseudoAttrValue(), "0xa7a00kZOLTAttrValueAttrKey"),
        pseudoAttribute(dtpAttribID::pseudoVariantInfo(), "0xa7a00kZOLTVariantInfoPseudoAttrKey"),
        pseudoAttribute(dtpAttribID::pseudoExportData(), "0xa7a00kZOLTExportDataPseudoAttrKey"),
    };
    return group;
  }();
  static const dtpAttributeGroupDetail tableAttributes = [] {
    dtpAttributeGroupDetail group = pseudoGroup(kTableGroupID, translateString("0xa7a00kinZOLTTableAttrGroupKey"));
    group.attributes = {pseudoAttribute(dtpAttribID::pseudoTableText(), "0xa7a00kZOLTTableTextPseudoAttrKey")};
    return group;
  }();

  // The root is tested again before each group: clearTree() removes it, and a group stored after
  // that would hang below a root that is gone.
  if (tree.isPresent(tree.rootPath)) addGroupContent({kObjectAttributes}, objectAttributes);
  if (tree.isPresent(tree.rootPath)) addGroupContent({kPrices}, priceGroup());
  if (tree.isPresent(tree.rootPath))
    addGroupContent({kTableTypes},
                    pseudoGroup(kTableTypeGroupID, translateString("0xa7a00kinZOLTTableTypePseudoAttrKey")));
  if (tree.isPresent(tree.rootPath) && indtpUIDBInterface::isConnected() && !tree.isPresent({kReferenceTypes})) {
    dtpAttributeGroupDetail references =
        pseudoGroup(kRefTypesGroupID, translateString("0xa7a00kZOLTReferenceTypesGroupKey"));
    // The groups are left unsorted on purpose of position: their indices have to match
    // kReferenceKinds.
    for (const ReferenceKind& kind : kReferenceKinds)
      references.groups.push_back(pseudoGroup(kind.groupID, translateString(kind.groupKey)));
    addGroupContent({kReferenceTypes}, references);
  }
  if (tree.isPresent(tree.rootPath)) addGroupContent({kTableAttributes}, tableAttributes);
  return tree.rootPath;
}

const dtpAttributeGroupDetail& dtpAttrTreeController::priceGroup() {
  if (pricesBuilt) return prices;
  // Set before the request, so a failed request is not repeated until clearTree() resets the flag.
  // Until then the method returns a group without ID, name or content.
  pricesBuilt = true;
  prices = dtpAttributeGroupDetail();
  const dtpUserTypeDetail type = dtpUIDBFacade::getInstance().getUserTypeDetail(dtpDB_ID(kPriceUserType));
  if (!indtpUIDBInterface::isOK(type)) return prices;
  prices.groupID = dtpAttribID(kPriceGroupID);
  prices.name = type.name;
  static const std::pair<int, const char*> kParts[] = {{4, "0xa7a00kZOLTPriceCurrencyPseudoAttrKey"},
                                                       {1, "0xa7a00kZOLTPriceValuePseudoAttrKey"},
                                                       {2, "0xa7a00kZOLTPriceMinQuantityPseudoAttrKey"},
                                                       {3, "0xa7a00kZOLTPriceMaxQuantityPseudoAttrKey"}};
  for (const auto& [childID, childName] : type.children) {
    // All price types get the same group ID, so they can be told apart by name or path but not by
    // ID.
    dtpAttributeGroupDetail priceType = pseudoGroup(kPriceGroupID, childName);
    for (const auto& [termProperty, key] : kParts) {
      // A fresh ID for each part: the four entries below one price type share the child's ID and
      // differ in the term property alone. A child P gives P with 4, 1, 2 and 3, which is why
      // price lookups have to compare more than the ID text.
      dtpAttribID id(childID.getID());
      id.setTermProperty(termProperty);
      priceType.attributes.push_back(pseudoAttribute(id, key));
    }
    prices.groups.push_back(priceType);
  }
  return prices;
}

const std::vector<dtpAttributeDetail>& dtpAttrTreeController::attributeObjectAttributes() {
  if (attributeObjectBuilt) return attributeObject;
  // As in priceGroup(), the flag is set first. If the request fails, the list holds just the
  // object name entry until clearTree().
  attributeObjectBuilt = true;
  attributeObject = {pseudoAttribute(dtpAttribID::pseudoObjectName(), "0xa7a00kinZOLTObjNamePseudoAttrKey")};
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  const dtpUserTypeDetail type = facade.getUserTypeDetail(dtpDB_ID(kNormalAttributeUserType));
  if (!indtpUIDBInterface::isOK(type)) return attributeObject;
  // The set drops duplicate IDs and fixes the order, and with it the child index each attribute
  // gets in loadAttributeObject().
  const std::set<dtpAttribID> valid(type.validAttributes.begin(), type.validAttributes.end());
  facade.cacheAttributeNames(valid);
  for (const dtpAttribID& id : valid) attributeObject.emplace_back(id, facade.getAttributeName(id));
  return attributeObject;
}

// True means that the tree changed, not that the node has children; a level loaded again with the
// same content can give false.
bool dtpAttrTreeController::expandNode(const dtpIntPath& path) {
  if (!model().isPresent(path)) return false;
  return loadChildren(path);
}

// Judges by kind and position, not by stored children, so a group that turns out to be empty still
// answers true. With deep set, an attribute directly inside a server group counts as expandable
// too: {kServerGroups, 2, 0} does when {kServerGroups, 2} is a group. Its child {kServerGroups, 2,
// 0, 1} does not, because its parent is an attribute, and so the expansion ends there.
bool dtpAttrTreeController::hasChildren(const dtpIntPath& path, bool deep) const {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return false;
  const dtpAttrTreeNode& node = tree.getNode(path);
  if (node.kind == dtpAttrTreeNode::kGroup) return true;
  if (node.kind == dtpAttrTreeNode::kAttribute && path.size() == 3) {
    // An entry of a reference list is stored as an attribute but has the attributes of that
    // reference below it, whether or not deep is set.
    if (path[0] == kReferenceTypes) return true;
    if (!deep) return false;
  }
  if (!deep || path.size() < 2 || path[0] != kServerGroups) return false;
  const dtpIntPath parent = dtpIntPath::getParent(path);
  return tree.isPresent(parent) && tree.getNode(parent).kind == dtpAttrTreeNode::kGroup;
}

std::wstring dtpAttrTreeController::getIcon(const dtpIntPath& path) const {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return L"";
  const dtpAttrTreeNode& node = tree.getNode(path);
  const bool tables = !path.isRoot() && path[0] == kTableTypes;
  if (node.kind == dtpAttrTreeNode::kGroup) return tables ? L"TableTypesGroup.gif" : L"AttributeGroup.gif";
  if (tables) return L"TableTypes.gif";
  if (path.size() == 3 && path[0] == kReferenceTypes) {
    static const wchar_t* const kIcons[] = {L"AssetReference.gif", L"ProductReference.gif",
                                            L"ClassificationReference.gif", L"EntityReference.gif"};
    // The range test protects the array, which has one icon for each entry of kReferenceKinds in
    // the same order.
    return path[1] >= 0 && path[1] < 4 ? kIcons[path[1]] : L"";
  }
  // Groups and the entries of the reference lists have returned above, so isAssetNode() can be
  // true here only for the asset content entry among the object attributes.
  return isAssetNode(path) ? L"ReferenceType.gif" : L"Attribute.gif";
}

void dtpAttrTreeController::expandPath(const dtpIntPath& path, bool deep) {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path) || pathTooDeep(path)) return;
  // Child 0 stands for the whole level. If it is absent the level was never loaded or came back
  // empty, and in both cases it is requested again.
  if (!tree.isPresent(dtpIntPath::getChild(path, 0)))
    loadChildren(path);
  else if (!deep)
    return;
  // Fault mended: a level loaded before (the user opened it) may hold groups
  // never loaded; a deep expansion still goes down into them, or a table type
  // inside a group could never be found.
  if (!deep) return;
  for (int32_t k = tree.getNode(path).childCount - 1; k >= 0; --k) expandPath(dtpIntPath::getChild(path, k), true);
}

// Unlike expandPath(), this requests each level again even when it is already stored. The result
// speaks for this level alone; changes further down are not passed up.
bool dtpAttrTreeController::expandAll(const dtpIntPath& path) {
  if (pathTooDeep(path)) return false;
  const bool changed = expandNode(path);
  // Fault mended: a level the user opened before is unchanged when loaded
  // again, while groups below it may never have been loaded; stopping there
  // left a table type inside such a group unfound. They are visited all the same.
  dtpAttrTreeModel& tree = model();
  // Presence and count are read anew on each turn, because the recursive call may change the tree.
  for (int32_t k = 0; tree.isPresent(path) && k < tree.getNode(path).childCount; ++k)
    expandAll(dtpIntPath::getChild(path, k));
  return changed;
}

bool dtpAttrTreeController::loadChildren(const dtpIntPath& path) {
  dtpAttrTreeModel& tree = model();
  // The root is never expanded: it would replace the six top-level groups.
  if (path.isRoot() || !hasChildren(path, true)) return false;
  // getRootPath() has already stored the complete content of these groups, so there is nothing to
  // request.
  if (path[0] == kObjectAttributes || path[0] == kPrices || path[0] == kTableAttributes ||
      path == dtpIntPath{kReferenceTypes})
    return false;
  // A copy, not a reference: the loaders below rewrite or delete nodes while they still read this
  // one.
  const dtpAttrTreeNode node = tree.getNode(path);
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();

  if (path[0] == kTableTypes) {
    // The top group's own ID exists only in this file, so the top level is requested with an empty
    // ID and deeper levels with the ID of their group.
    std::vector<dtpTableTypeDetail> entries =
        facade.getTableTypeDetail(path.size() == 1 ? dtpDB_ID() : dtpDB_ID(node.attribID.getID()));
    std::stable_sort(entries.begin(), entries.end(), [](const dtpTableTypeDetail& a, const dtpTableTypeDetail& b) {
      // Groups come before single table types, the same layout that addGroupContent() gives the
      // children.
      if (a.isGroup != b.isGroup) return a.isGroup;
      return byName(a.name, b.name);
    });
    dtpAttributeGroupDetail record = pseudoGroup(node.attribID.getID(), node.getDisplayText());
    // pseudoGroup() builds an ID from the text alone; the node's own ID is put back so that
    // storing the record does not alter it.
    record.groupID = node.attribID;
    for (const dtpTableTypeDetail& entry : entries) {
      if (entry.isGroup) {
        dtpAttributeGroupDetail group = pseudoGroup(entry.tableTypeID.getID(), entry.name);
        group.groupID = entry.tableTypeID;
        group.status = entry.status;
        record.groups.push_back(group);
      } else {
        record.attributes.emplace_back(entry.tableTypeID, entry.name);
      }
    }
    return addGroupContent(path, record);
  }
  // This test has to precede the general attribute case, which would give the entry the attributes
  // of an attribute object instead of those of its reference.
  if (node.kind == dtpAttrTreeNode::kAttribute && path.size() == 3 && path[0] == kReferenceTypes)
    return loadReferenceAttributes(path, node);
  if (node.kind == dtpAttrTreeNode::kAttribute) return loadAttributeObject(path, node);
  if (isReferenceKindGroup(node.attribID.getID())) return loadReferenceList(path, node);

  dtpAttributeGroupDetail reply = facade.getAttributeGroupDetail(node.attribID, false);
  sortGroup(reply);
  const int32_t count = node.childCount;
  // Children are known by index only. If the new reply sorts differently, old content left below
  // index 2, say, would appear under whichever group now has that index.
  for (int32_t k = 0; k < count; ++k) removeSubtree(dtpIntPath::getChild(path, k));
  return addGroupContent(path, reply);
}

bool dtpAttrTreeController::loadReferenceList(const dtpIntPath& path, const dtpAttrTreeNode& node) {
  for (const ReferenceKind& kind : kReferenceKinds) {
    if (node.attribID.getID() != kind.groupID) continue;
    // Storing this record replaces the group's first name with the text behind listKey.
    dtpAttributeGroupDetail record = pseudoGroup(kind.groupID, translateString(kind.listKey));
    record.groupID = node.attribID;
    record.attributes = kind.list(dtpUIDBFacade::getInstance().getContextID());
    sortByName(record.attributes);
    // The entries may get new positions, so whatever was loaded below them is removed before it
    // can end up under another reference.
    clearGrandchildren(path);
    return addGroupContent(path, record);
  }
  return false;
}

bool dtpAttrTreeController::loadReferenceAttributes(const dtpIntPath& path, const dtpAttrTreeNode& node) {
  dtpAttributeGroupDetail record = pseudoGroup(node.attribID.getID(), node.getDisplayText());
  record.groupID = node.attribID;
  for (const dtpAttributeDetail& attribute : dtpUIDBFacade::getInstance().getRefAttributes(node.attribID)) {
    std::wstring name = attribute.name;
    const std::size_t dot = name.find(L'.');
    // Cuts up to and including the first dot: L"Image.Width" becomes L"Width" and L"A.B.C" becomes
    // L"B.C". A name without a dot stays whole. Sorting has to follow, as the cut can change the
    // order.
    if (dot != std::wstring::npos) name.erase(0, dot + 1);
    record.attributes.emplace_back(attribute.attribID, name);
  }
  sortByName(record.attributes);
  const bool changed = addGroupContent(path, record);
  if (!changed) return false;
  dtpAttrTreeModel& tree = model();
  for (int32_t k = tree.getNode(path).childCount - 1; k >= 0; --k) {
    const dtpIntPath child = dtpIntPath::getChild(path, k);
    // An attribute offered by two references has a node below each of them. Writing the
    // reference's ID into the node's attribute ID ties each one to its own reference.
    if (tree.isPresent(child)) tree.getNode(child).attribID.setAttributeRefID(node.attribID.getID());
  }
  return true;
}

bool dtpAttrTreeController::loadAttributeObject(const dtpIntPath& path, const dtpAttrTreeNode& node) {
  const std::vector<dtpAttributeDetail>& attributes = attributeObjectAttributes();
  const auto count = static_cast<int32_t>(attributes.size());
  // Comparing counts is enough, because the shared list stays the same until clearTree() empties
  // the tree as well.
  if (node.childCount == count) return false;
  dtpAttrTreeModel& tree = model();
  // The node keeps its attribute kind although it now has children. hasChildren() and
  // addNodeToPlaceData() recognise an attribute of an attribute by the kind of its parent.
  tree.setNode(path, node.attribID, node.getDisplayText(), node.kind, count);
  for (int32_t j = 0; j < count; ++j)
    tree.setNode(dtpIntPath::getChild(path, j), attributes[static_cast<std::size_t>(j)].attribID,
                 attributes[static_cast<std::size_t>(j)].name, dtpAttrTreeNode::kAttribute, 0);
  return true;
}

// Makes the level at the path equal to the record and returns whether anything changed. Subgroups
// take the first indices in the order given, attributes follow sorted by name: with 2 subgroups
// and 3 attributes, children 0 and 1 are groups and 2 to 4 attributes.
bool dtpAttrTreeController::addGroupContent(const dtpIntPath& path, const dtpAttributeGroupDetail& group) {
  dtpAttrTreeModel& tree = model();
  const auto subgroups = static_cast<int32_t>(group.groups.size());
  const int32_t total = subgroups + static_cast<int32_t>(group.attributes.size());
  const int32_t old = tree.isPresent(path) ? tree.getNode(path).childCount : 0;
  // Drops the surplus of a formerly longer level: with 7 old children and 5 new ones, 5 and 6 go.
  for (int32_t i = total; i < old; ++i) {
    const dtpIntPath child = dtpIntPath::getChild(path, i);
    if (tree.isPresent(child)) tree.deleteChild(child);
  }
  std::wstring name = group.name;
  int32_t kind = dtpAttrTreeNode::kGroup;
  // An entry of a reference list stays an attribute with its present display name even when it
  // receives content; as a group it would lose its icon and its place among the references.
  if (path.size() == 3 && path[0] == kReferenceTypes) {
    name = tree.isPresent(path) ? tree.getNode(path).getDisplayText() : std::wstring();
    kind = dtpAttrTreeNode::kAttribute;
  }
  // Fault mended: with the count tested first, a changed count skipped the
  // node's own store and it kept its old child count, hiding new children.
  bool changed = tree.setNode(path, group.groupID, name, kind, total) || old != total;
  for (int32_t k = 0; k < subgroups; ++k) {
    const dtpAttributeGroupDetail& subgroup = group.groups[static_cast<std::size_t>(k)];
    const dtpIntPath child = dtpIntPath::getChild(path, k);
    // The count is passed as -1 since the subgroup's content is not known here; if the record
    // includes it, the recursive call stores the real count. Joining the results with |= keeps
    // every store running, where || would skip the rest after the first change.
    changed |= tree.setNode(child, subgroup.groupID, subgroup.name, dtpAttrTreeNode::kGroup, -1);
    if (!subgroup.groups.empty() || !subgroup.attributes.empty()) changed |= addGroupContent(child, subgroup);
  }
  std::vector<dtpAttributeDetail> attributes = group.attributes;
  sortByName(attributes);
  for (std::size_t j = 0; j < attributes.size(); ++j)
    changed |= tree.setNode(dtpIntPath::getChild(path, subgroups + static_cast<int32_t>(j)), attributes[j].attribID,
                            attributes[j].name, dtpAttrTreeNode::kAttribute, 0);
  return changed;
}

// Compares one level with a reply: same ID, name and child count at the path, and the same
// children at the same indices. A reply in another order does not match, and mergeGroup() then
// searches by ID.
bool dtpAttrTreeController::matchesGroup(const dtpIntPath& path, const dtpAttributeGroupDetail& group) const {
  dtpAttrTreeModel& tree = model();
  const auto matches = [&tree](const dtpIntPath& at, const dtpAttribID& id, const std::wstring& name) {
    if (!tree.isPresent(at)) return false;
    const dtpAttrTreeNode& node = tree.getNode(at);
    return node.attribID.compareTo(id) == 0 && node.name == name;
  };
  const std::size_t subgroups = group.groups.size();
  if (!matches(path, group.groupID, group.name) ||
      tree.getNode(path).childCount != static_cast<int32_t>(subgroups + group.attributes.size()))
    return false;
  for (std::size_t k = 0; k < subgroups; ++k)
    if (!matches(dtpIntPath::getChild(path, static_cast<int32_t>(k)), group.groups[k].groupID, group.groups[k].name))
      return false;
  for (std::size_t j = 0; j < group.attributes.size(); ++j)
    if (!matches(dtpIntPath::getChild(path, static_cast<int32_t>(subgroups + j)), group.attributes[j].attribID,
                 group.attributes[j].name))
      return false;
  return true;
}

void dtpAttrTreeController::mergeGroup(const dtpIntPath& path, const dtpAttributeGroupDetail& group) {
  // A reply without content says nothing about the level. Passing it on to addGroupContent() would
  // delete the children already loaded.
  if (group.groups.empty() && group.attributes.empty()) return;
  if (matchesGroup(path, group)) {
    for (std::size_t k = 0; k < group.groups.size(); ++k)
      mergeGroup(dtpIntPath::getChild(path, static_cast<int32_t>(k)), group.groups[k]);
    return;
  }
  // A reply that holds only the branch down to one item is merged by ID into
  // the loaded level (loaded first when it is not), so that the siblings the
  // reply leaves out stay in the tree.
  dtpAttrTreeModel& tree = model();
  if (tree.isPresent(path) && tree.getNode(path).attribID.compareTo(group.groupID) == 0) {
    if (tree.getNode(path).childCount == 0) loadChildren(path);
    const auto childWithID = [&](const dtpAttribID& id) {
      for (int32_t k = 0; tree.isPresent(path) && k < tree.getNode(path).childCount; ++k) {
        const dtpIntPath child = dtpIntPath::getChild(path, k);
        if (tree.isPresent(child) && tree.getNode(child).attribID.compareTo(id) == 0) return child;
      }
      // The root path means "not found", which is unambiguous because a child's path is never the
      // root.
      return dtpIntPath();
    };
    bool allFound = true;
    for (const dtpAttributeDetail& attribute : group.attributes)
      allFound = allFound && !childWithID(attribute.attribID).isRoot();
    std::vector<dtpIntPath> subgroupPaths;
    for (const dtpAttributeGroupDetail& subgroup : group.groups) {
      // Every subgroup gets an entry, found or not, so that subgroupPaths and group.groups share
      // their indices in the loop below.
      subgroupPaths.push_back(childWithID(subgroup.groupID));
      allFound = allFound && !subgroupPaths.back().isRoot();
    }
    if (allFound) {
      // With A, B and C loaded and a reply that holds only B, the merge goes on below B while A
      // and C stay.
      for (std::size_t k = 0; k < group.groups.size(); ++k) mergeGroup(subgroupPaths[k], group.groups[k]);
      return;
    }
  }
  // Reached when the node differs from the reply's group or when one of the reply's items is not
  // in the level. The level then becomes just what the reply holds.
  addGroupContent(path, group);
}

void dtpAttrTreeController::removeSubtree(const dtpIntPath& path) {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return;
  // The count has to be read before the node is deleted, and the children go first because their
  // paths are derived from it. A node that is not stored ends the descent, so nothing below it is
  // visited.
  const int32_t count = tree.getNode(path).childCount;
  for (int32_t i = 0; i < count; ++i) removeSubtree(dtpIntPath::getChild(path, i));
  tree.deleteChild(path);
}

void dtpAttrTreeController::clearGrandchildren(const dtpIntPath& path) {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return;
  const int32_t count = tree.getNode(path).childCount;
  for (int32_t i = 0; i < count; ++i) {
    const dtpIntPath child = dtpIntPath::getChild(path, i);
    if (!tree.isPresent(child)) continue;
    // Read once before the deletions, so that the loop covers the old layout whatever
    // deleteChild() does to the count.
    const int32_t grandchildren = tree.getNode(child).childCount;
    for (int32_t j = 0; j < grandchildren; ++j) {
      const dtpIntPath grandchild = dtpIntPath::getChild(child, j);
      if (tree.isPresent(grandchild)) tree.deleteChild(grandchild);
    }
  }
}

void dtpAttrTreeController::clearTree() {
  dtpAttrTreeModel& tree = model();
  if (tree.isPresent(tree.rootPath)) {
    // The views empty themselves while the nodes still exist. The loop runs over a copy of the
    // set, so a view that registers or leaves during the call does not disturb the iteration.
    for (dtpTreeView* view : std::vector<dtpTreeView*>(views.begin(), views.end())) view->emptyTree();
    tree.deleteChild(tree.rootPath);
  }
  tree.transformationsStale = true;
  tree.attributeTransformations.clear();
  tree.transformations.clear();
  // The remembered lookup refers to the old tree and has to go with it, or the next request for
  // the same ID would return a path into the new tree that was never checked.
  lookupPath = dtpIntPath();
  lookupKey = dtpAttribID();
  pricesBuilt = false;
  attributeObjectBuilt = false;
  // Comes last: a view may ask for the root again at once, and by now all flags and caches are
  // reset, so it gets a newly built tree.
  for (dtpTreeView* view : std::vector<dtpTreeView*>(views.begin(), views.end())) view->changeRoot();
}

void dtpAttrTreeController::update(Subject* subject) {
  if (subject != &dtpUIDBFacade::connectionChange() && subject != &dtpUIDBFacade::contextWorkspaceChange()) return;
  clearTree();
}

// ---- node tests and placing ----

bool dtpAttrTreeController::isAssetNode(const dtpIntPath& path) const {
  // Covers the asset reference group and the entries of its list. Their attributes, one step
  // further down, are ordinary attributes and do not count.
  if ((path.size() == 2 || path.size() == 3) && path[0] == kReferenceTypes && path[1] == 0) return true;
  return !path.isRoot() && path[0] == kObjectAttributes && model().isPresent(path) &&
         model().getNode(path).attribID.compareTo(dtpAttribID::assetContent(dtpAttribID::SourceRefID())) == 0;
}

bool dtpAttrTreeController::isPriceNumberNeeded(const dtpIntPath& path) const {
  // A path of three steps names one part of a price type. The part with term property 4, the
  // currency entry in priceGroup(), is the one that takes no price number.
  return path.size() == 3 && path[0] == kPrices && model().isPresent(path) &&
         model().getNode(path).attribID.getTermProperty() != 4;
}

// Allows attributes only, and of these neither asset nodes, table types nor the keyletter entry.
bool dtpAttrTreeController::isReferenceSourceAllowed(const dtpIntPath& path) const {
  if (path.isRoot() || !model().isPresent(path) || isAssetNode(path) || path[0] == kTableTypes) return false;
  const dtpAttrTreeNode& node = model().getNode(path);
  return node.kind == dtpAttrTreeNode::kAttribute && node.attribID.compareTo(dtpAttribID::pseudoKeyletter()) != 0;
}

void dtpAttrTreeController::addNodeToPlaceData(dtpPlaceData& placeData, const dtpIntPath& path,
                                               const dtpZOLTObjectRef& objectRef) {
  dtpAttrTreeModel& tree = model();
  if (path.isRoot() || !tree.isPresent(path)) return;
  const dtpAttrTreeNode node = tree.getNode(path);
  int32_t textType = kAttributeText;
  // The order of the tests matters: the asset reference group is both an asset node and a group,
  // and it has to be placed as an asset.
  if (path[0] == kTableTypes)
    textType = kTableText;
  else if (isAssetNode(path))
    textType = kAssetText;
  else if (node.kind == dtpAttrTreeNode::kGroup)
    textType = kGroupText;

  // The choices made in the user interface go into a copy, so the node in the tree keeps the plain
  // ID that lookups compare with.
  dtpAttribID id = node.attribID;
  id.setPriceNumber(isPriceNumberNeeded(path) ? priceNumber : 0);
  id.setTransformationID(transformation.getID());
  // The template section reference is written as the attribute reference, whatever the node is.
  // Other sources go into the source reference and only where isReferenceSourceAllowed() agrees.
  if (referenceSource == dtpAttribID::kPseudoTemplateSectionReference)
    id.setAttributeRefID(referenceSource);
  else if (isReferenceSourceAllowed(path))
    id.setSourceRefID(referenceSource, L"");

  dtpZOLTObjectRef owner = objectRef;
  const dtpIntPath parentPath = dtpIntPath::getParent(path);
  // An attribute below another attribute describes that attribute, not the object passed in. For
  // {kServerGroups, 2, 0, 1} the owner becomes an "Attribute" reference with the ID of
  // {kServerGroups, 2, 0}; getPathForPlaceData() reverses this step.
  if (path[0] == kServerGroups && node.kind == dtpAttrTreeNode::kAttribute && tree.isPresent(parentPath) &&
      tree.getNode(parentPath).kind == dtpAttrTreeNode::kAttribute)
    owner = dtpZOLTObjectRef::createAttributeObjectRef(tree.getNode(parentPath).attribID);

  // The fourth step is an attribute of a reference, so the ID of the reference above it is handed
  // over as well.
  if (path.size() == 4 && path[0] == kReferenceTypes)
    placeData.addAttribPlace(owner, id, textType, tree.getNode(parentPath).attribID);
  else
    placeData.addAttribPlace(owner, id, textType);
}

// ---- lookups ----

dtpIntPath dtpAttrTreeController::getPathToSelectedResult(const dtpTypeAheadMatch& match, bool mayLoad) {
  const std::wstring selectedID = match.path.empty() ? std::wstring() : match.path.back().objectID;
  int32_t matchKind = 0;
  if (match.userType == L"vemra.normalattribute")
    matchKind = 1;
  else if (match.userType == L"vemra.grouping attribute")
    matchKind = 7;
  else if (match.userType == L"table type")
    matchKind = 3;
  const bool referenceType = startsWithText(match.userType, L"referencetype");

  dtpAttrTreeModel& tree = model();
  const bool logging = dtpLog::getInstance().isEnabled(kLogDebug, "typeAheadSearch");
  dtpAttribID priceValue(selectedID);
  // The parts of a price type share one ID, so a price match is directed to the entry with term
  // property 1, its value.
  priceValue.setTermProperty(1);
  for (const auto& [path, node] : tree.nodes) {
    if (logging)
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "typeAheadSearch", "%s = %ls (%d) [%d]\n",
                            dtpIntPath::toString(path).c_str(), node.attribID.toString().c_str(), node.childCount,
                            node.kind);
    // The cheap ID test comes first; the kind of match then decides which top-level group and node
    // kind are acceptable, since one ID may occur in several places.
    if (path.isRoot() || node.attribID.getID() != selectedID) continue;
    bool found = false;
    switch (matchKind) {
      case 1: found = path[0] == kServerGroups && node.kind == dtpAttrTreeNode::kAttribute; break;
      case 7: found = path[0] == kServerGroups && node.kind == dtpAttrTreeNode::kGroup; break;
      case 3: found = path[0] == kTableTypes; break;
      default:
        found = (match.userType == kPriceUserType && path[0] == kPrices && node.attribID.compareTo(priceValue) == 0) ||
                (referenceType && path.size() == 3 && path[0] == kReferenceTypes);
    }
    if (found) return path;
  }
  if (!mayLoad) return tree.rootPath;

  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  if (matchKind == 1 || matchKind == 7) {
    const dtpAttributeGroupDetail reply = facade.getPathForTemplate(selectedID, matchKind == 7);
    // The reply holds the branch down to the item, and merging keeps the siblings that are already
    // loaded.
    if (indtpUIDBInterface::isOK(reply) && holdsPath(reply)) mergeGroup({kServerGroups}, reply);
  } else if (matchKind == 3) {
    if (tree.isPresent(tree.rootPath)) expandPath({kTableTypes}, true);
  } else if (referenceType && tree.isPresent(tree.rootPath) && tree.isPresent({kReferenceTypes})) {
    // Loads the lists of references without the attributes below them, because a reference match
    // sits exactly at the third step.
    for (int32_t h = tree.getNode({kReferenceTypes}).childCount - 1; h >= 0; --h)
      expandPath({kReferenceTypes, h}, false);
  }
  return getPathToSelectedResult(match, false);
}

// Searches the stored nodes for lookupKey and sets lookupPath on success. If the key has an
// attribute reference, the node's parent must have that reference's ID. Along the way, partial
// receives the path of a node with the reference's ID, so that the caller can load the level where
// the attribute should be.
bool dtpAttrTreeController::walkForCachedAttribPath(dtpIntPath* partial) {
  dtpAttrTreeModel& tree = model();
  const std::wstring& attributeRef = lookupKey.getAttributeRefID().getID();
  for (const auto& [path, node] : tree.nodes) {
    // Asset nodes and other nodes are searched separately, as the same ID may be wanted in either
    // role.
    if (isAssetNode(path) != lookupIsAsset) continue;
    if (node.attribID.compareTo(lookupKey) == 0) {
      bool parentMatches = attributeRef.empty();
      if (!parentMatches && !path.isRoot()) {
        const auto parent = tree.nodes.find(dtpIntPath::getParent(path));
        parentMatches = parent != tree.nodes.end() && parent->second.attribID.getID() == attributeRef;
      }
      if (parentMatches) {
        lookupPath = path;
        return true;
      }
    }
    if (partial && !attributeRef.empty() && node.attribID.getID() == attributeRef) *partial = path;
  }
  return false;
}

bool dtpAttrTreeController::findCachedAttribPath() {
  // The root never carries an attribute reference's ID, so it marks "none".
  dtpIntPath partial;
  if (walkForCachedAttribPath(&partial)) return true;
  if (partial.isRoot()) return false;
  // Loads the reference's own level if it is not stored yet. The second walk needs no partial
  // path, since there is no further step to try.
  expandPath(partial, false);
  return walkForCachedAttribPath(nullptr);
}

// Returns the path for an attribute ID, or the root path if there is none. The last answer is
// remembered, including "not found", so repeated requests for one ID do not reach the server. The
// result refers to lookupPath, which the next lookup overwrites; copy it to keep it.
const dtpIntPath& dtpAttrTreeController::getPathForAttribID(const dtpAttribID& attribID, bool isAsset) {
  const dtpAttribID key = attribID.getUpdateMatchKey();
  if (key.compareTo(lookupKey) == 0 && isAsset == lookupIsAsset) return lookupPath;
  // Key and asset flag are set before the search because the walks read them from these members,
  // not from parameters.
  lookupKey = key;
  lookupIsAsset = isAsset;
  if (findCachedAttribPath()) return lookupPath;

  dtpAttrTreeModel& tree = model();
  // Assets and attributes of a reference lie below the reference types, so those lists are loaded.
  // For other IDs the server is asked for the branch that leads to the attribute.
  if (isAsset || !key.getAttributeRefID().getID().empty()) {
    if (tree.isPresent(tree.rootPath) && tree.isPresent({kReferenceTypes}))
      for (int32_t h = tree.getNode({kReferenceTypes}).childCount - 1; h >= 0; --h)
        expandPath({kReferenceTypes, h}, false);
  } else {
    const dtpAttributeGroupDetail reply = dtpUIDBFacade::getInstance().getPathForTemplate(key.getID(), false);
    if (indtpUIDBInterface::isOK(reply) && holdsPath(reply)) mergeGroup({kServerGroups}, reply);
  }
  if (!findCachedAttribPath()) lookupPath = dtpIntPath();
  return lookupPath;
}

dtpIntPath dtpAttrTreeController::getPathForPlaceData(const dtpPlaceData& placeData) {
  const dtpZOLTObjectRef& objectRef = placeData.getCurrentObjectRef();
  const dtpAttribID& current = placeData.getCurrentAttribID();
  if (objectRef.objectTypeID != L"Attribute") return getPathForAttribID(current, false);
  // A copy is needed here: expanding the node and later lookups must not change the path in hand.
  const dtpIntPath attribute = getPathForAttribID(dtpAttribID(objectRef.objectID), false);
  if (attribute.isRoot() || current.getID().empty()) return attribute;
  expandNode(attribute);
  dtpAttrTreeModel& tree = model();
  const dtpAttribID key = current.getUpdateMatchKey();
  for (int32_t k = 0; tree.isPresent(attribute) && k < tree.getNode(attribute).childCount; ++k) {
    const dtpIntPath child = dtpIntPath::getChild(attribute, k);
    if (tree.isPresent(child) && tree.getNode(child).attribID.compareTo(key) == 0) return child;
  }
  // If the inner attribute is not among the children, the attribute that owns it is still a useful
  // place to select.
  return attribute;
}

const dtpIntPath& dtpAttrTreeController::getTableTypePath(const dtpAttribID& tableTypeID) {
  // Key and path are shared with getPathForAttribID(), so a lookup by either method replaces the
  // answer remembered by the other.
  if (tableTypeID.compareTo(lookupKey) == 0) return lookupPath;
  lookupKey = tableTypeID;
  const auto walk = [this, &tableTypeID] {
    for (const auto& [path, node] : model().nodes)
      if (node.attribID.compareTo(tableTypeID) == 0) {
        lookupPath = path;
        return true;
      }
    return false;
  };
  if (walk()) return lookupPath;
  // A table type may lie in a group at some depth that was never opened, so all levels are loaded
  // before the second walk.
  expandAll({kTableTypes});
  if (!walk()) lookupPath = dtpIntPath();
  return lookupPath;
}

// ---- check boxes ----

void dtpAttrTreeController::setCheckState(const dtpIntPath& path, bool checked) {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return;
  tree.getNode(path).checkState = checked ? dtpAttrTreeNode::kChecked : dtpAttrTreeNode::kUnchecked;
  if (checked)
    checkAllBelow(path);
  else
    uncheckAllBelow(path);
  for (dtpIntPath at = path; !tree.isRoot(at);) {
    at = dtpIntPath::getParent(at);
    dtpAttrTreeNode& parent = tree.getNode(at);
    int32_t state = dtpAttrTreeNode::kUnchecked;
    for (int32_t k = 0; k < parent.childCount; ++k) {
      const dtpIntPath child = dtpIntPath::getChild(at, k);
      // A child that the count promises but the tree does not hold counts as unchecked.
      const int32_t childState = tree.isPresent(child) ? tree.getNode(child).checkState : dtpAttrTreeNode::kUnchecked;
      // For k = 0 there is no earlier state to compare with. Children checked, checked, unchecked
      // differ at k = 2 and make the parent mixed; one mixed child does so at once.
      if (childState == dtpAttrTreeNode::kMixed || (k > 0 && childState != state)) {
        state = dtpAttrTreeNode::kMixed;
        break;
      }
      state = childState;
    }
    parent.checkState = state;
  }
}

void dtpAttrTreeController::checkAllBelow(const dtpIntPath& path) {
  dtpAttrTreeModel& tree = model();
  // Relies on the map's order, in which the nodes below a path directly follow it: {1}, {1,0},
  // {1,0,3}, {1,1}, {2}. upper_bound() skips the node itself, and the first path with another
  // beginning ends the loop.
  for (auto at = tree.nodes.upper_bound(path); at != tree.nodes.end() && at->first.startsWith(path); ++at)
    at->second.checkState = dtpAttrTreeNode::kChecked;
}

void dtpAttrTreeController::uncheckAllBelow(const dtpIntPath& path) {
  dtpAttrTreeModel& tree = model();
  for (auto at = tree.nodes.upper_bound(path); at != tree.nodes.end() && at->first.startsWith(path); ++at)
    at->second.checkState = dtpAttrTreeNode::kUnchecked;
}

void dtpAttrTreeController::setCheckedRecursive(const dtpIntPath& path, bool enabled) {
  dtpAttrTreeModel& tree = model();
  // Starts with find(), so the node itself is included, and an unknown path changes nothing. This
  // writes the enabled flag and leaves the check state alone.
  for (auto at = tree.nodes.find(path); at != tree.nodes.end() && at->first.startsWith(path); ++at)
    at->second.enabled = enabled;
}

int32_t dtpAttrTreeController::countLeaves(const dtpIntPath& path) const {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return 0;
  const int32_t count = tree.getNode(path).childCount;
  // A node without loaded children counts as one leaf, even a group that was never opened, so the
  // total can grow when the tree is expanded.
  if (count <= 0) return 1;
  int32_t leaves = 0;
  for (int32_t k = 0; k < count; ++k) leaves += countLeaves(dtpIntPath::getChild(path, k));
  return leaves;
}

int32_t dtpAttrTreeController::countCheckedLeaves(const dtpIntPath& path) const {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return 0;
  const dtpAttrTreeNode& node = tree.getNode(path);
  // Same leaf rule as in countLeaves(), which keeps the two totals comparable: a checked group
  // that was never opened counts as one in both.
  if (node.childCount <= 0) return node.checkState == dtpAttrTreeNode::kChecked ? 1 : 0;
  int32_t leaves = 0;
  for (int32_t k = 0; k < node.childCount; ++k) leaves += countCheckedLeaves(dtpIntPath::getChild(path, k));
  return leaves;
}

// Builds the options afresh from the check boxes and returns the member itself, so the next call
// overwrites what the caller sees.
const dtpUpdateOptions& dtpAttrTreeController::resetOptions() {
  updateOptions = dtpUpdateOptions();
  collectChecked(getRootPath());
  return updateOptions;
}

void dtpAttrTreeController::collectTableTypes(const dtpDB_ID& parent, int32_t depth) {
  // A group the server lists below itself would be collected without end,
  // until the stack overflows and the host goes down with it.
  if (depth > kMaxDepth) {
    dtpLogMessage(DTP_SRC, kLogError, "table types deeper than %d levels below %ls: not collected further\n", kMaxDepth,
                  parent.getID().c_str());
    return;
  }
  for (const dtpTableTypeDetail& entry : dtpUIDBFacade::getInstance().getTableTypeDetail(parent)) {
    // Groups are entered but not recorded themselves; the set receives single table types.
    if (entry.isGroup)
      collectTableTypes(entry.tableTypeID, depth + 1);
    else
      updateOptions.tableSet.insert(entry.tableTypeID);
  }
}

// Walks down through nodes that are not fully checked and handles a checked node as a whole
// without descending. Levels below a checked group may never have been loaded, so for server
// groups and table type groups the content is requested from the server instead of read from the
// tree.
void dtpAttrTreeController::collectChecked(const dtpIntPath& path) {
  dtpAttrTreeModel& tree = model();
  if (!tree.isPresent(path)) return;
  const int32_t count = tree.getNode(path).childCount;
  for (int32_t k = 0; k < count; ++k) {
    const dtpIntPath child = dtpIntPath::getChild(path, k);
    if (!tree.isPresent(child)) continue;
    const dtpAttrTreeNode node = tree.getNode(child);
    if (node.checkState != dtpAttrTreeNode::kChecked) {
      collectChecked(child);
      continue;
    }
    const int32_t top = child[0];
    // With the whole table types group checked, one flag replaces the list, and no request is
    // needed.
    if (path.isRoot() && top == kTableTypes) {
      updateOptions.allTable = true;
      continue;
    }
    if (node.kind == dtpAttrTreeNode::kAttribute) {
      if (top == kTableTypes) {
        updateOptions.tableSet.insert(node.attribID);
        // A table type is entered twice, once by its ID and once by its display text.
        updateOptions.tableSet.insert(dtpAttribID(node.getDisplayText()));
      } else if (isAssetNode(child)) {
        updateOptions.assetSet.insert(node.attribID);
      } else {
        updateOptions.attribSet.insert(node.attribID);
      }
      continue;
    }
    switch (top) {
      case kTableTypes:
        collectTableTypes(node.attribID.getID() == kTableTypeGroupID ? dtpDB_ID() : dtpDB_ID(node.attribID.getID()), 0);
        break;
      case kPrices:
        // Price entries are stored complete by getRootPath(), so the tree itself can be read. The
        // walk starts at the checked node and takes the attributes below it.
        for (auto at = tree.nodes.find(child); at != tree.nodes.end() && at->first.startsWith(child); ++at)
          if (at->second.kind == dtpAttrTreeNode::kAttribute) updateOptions.attribSet.insert(at->second.attribID);
        break;
      case kObjectAttributes:
        updateOptions.attribSet.insert(dtpAttribID::pseudoObjectID());
        updateOptions.attribSet.insert(dtpAttribID::pseudoObjectName());
        break;
      case kTableAttributes:
        updateOptions.attribSet.insert(dtpAttribID::pseudoTableText());
        updateOptions.attribSet.insert(dtpAttribID::assetContent(dtpAttribID::SourceRefID()));
        break;
      case kReferenceTypes:
        for (const dtpAttributeDetail& reference :
             indtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::getInstance().getContextID()))
          updateOptions.assetSet.insert(reference.attribID);
        break;
      case kServerGroups: {
        const dtpAttributeGroupDetail reply = dtpUIDBFacade::getInstance().getAttributeGroupDetail(node.attribID, true);
        if (!indtpUIDBInterface::isOK(reply)) break;
        // Attributes are taken from the group itself and from the subgroups directly in the reply.
        // A failed reply adds nothing, while a failed subgroup is skipped and the others still
        // count.
        for (const dtpAttributeDetail& attribute : reply.attributes) updateOptions.attribSet.insert(attribute.attribID);
        for (const dtpAttributeGroupDetail& subgroup : reply.groups) {
          if (!indtpUIDBInterface::isOK(subgroup)) continue;
          for (const dtpAttributeDetail& attribute : subgroup.attributes)
            updateOptions.attribSet.insert(attribute.attribID);
        }
        break;
      }
      default: break;
    }
  }
}

// ---- transformations ----

const std::vector<dtpTransformation>& dtpAttrTreeController::getTransformations() {
  dtpAttrTreeModel& tree = model();
  // Fetched on first use and then kept; clearTree() marks the list stale again.
  if (tree.transformationsStale) {
    tree.transformations = sortedByName(dtpUIDBFacade::getInstance().getTransformations(L"", true));
    tree.transformationsStale = false;
  }
  return tree.transformations;
}

const std::vector<dtpTransformation>& dtpAttrTreeController::getTransformationsForAttribute(
    const dtpAttribID& attribID) {
  dtpAttribID key = attribID;
  // The price number and the exact price part are removed from the key, so all parts of a price
  // share one cache entry: term property 3 with price number 5 is looked up as 1 with 0.
  key.setPriceNumber(0);
  if (key.getTermProperty() != 0) key.setTermProperty(1);
  auto& cache = model().attributeTransformations;
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // An empty answer is cached too, so the server is not asked again before clearTree(). That call
  // also empties the cache, which ends the life of the references returned here.
  return cache[key] =
             sortedByName(dtpUIDBFacade::getInstance().getTransformations(key.getID(), key.getTermProperty() == 0));
}

std::vector<dtpTransformation> dtpAttrTreeController::getTransformationsForPaths(const std::vector<dtpIntPath>& paths) {
  std::vector<dtpTransformation> all;
  for (const dtpIntPath& path : paths) {
    if (!model().isPresent(path)) continue;
    const std::vector<dtpTransformation>& list = getTransformationsForAttribute(model().getNode(path).attribID);
    // Lists are appended whole, so a transformation offered for two of the paths appears twice in
    // the result.
    all.insert(all.end(), list.begin(), list.end());
  }
  return sortedByName(std::move(all));
}

// Keeps the name order of the full list, while the two methods below return their entries by ID
// and without duplicates.
std::vector<dtpTransformation> dtpAttrTreeController::getTransformationsByName(const std::wstring& prefix) {
  std::vector<dtpTransformation> result;
  for (const dtpTransformation& entry : getTransformations())
    if (startsWithText(entry.name, prefix)) result.push_back(entry);
  return result;
}

std::vector<dtpTransformation> dtpAttrTreeController::getCommonTransformationsByName(
    const std::wstring& prefix, const std::vector<dtpIntPath>& paths) {
  if (paths.empty() || !model().isPresent(paths.front())) return {};
  // The list is that of the first path; the other paths are not consulted.
  return uniqueByPrefix(getTransformationsForAttribute(model().getNode(paths.front()).attribID), prefix);
}

std::vector<dtpTransformation> dtpAttrTreeController::getAttributeTransformationsByName(const std::wstring& prefix,
                                                                                        const dtpAttribID& attribID) {
  return uniqueByPrefix(getTransformationsForAttribute(attribID), prefix);
}
