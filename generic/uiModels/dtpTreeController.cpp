/*
 * Loads the server's object tree into the shared tree model one level at a time. loadRoot() and
 * loadChildren() fetch a node's detail through getObjectDetail(), and addChildren() lays it out as
 * child nodes in a fixed sequence: values, tables, assets, child objects. Nodes are stored again
 * only when they differ, and the returned flag reports whether anything changed. A failed fetch
 * travels through these steps as a detail with an empty status. A change of connection or
 * workspace drops the tree, and the next loadRoot() fetches it anew.
 */
#include "dtpTreeController.h"

#include <algorithm>
#include <map>
#include <set>

#include "dtpAssetSelector.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

dtpTreeController::View& view() {
  static dtpTreeController::View hooks;
  return hooks;
}

dtpTreeController::AssetPathResolver& assetPathResolver() {
  static dtpTreeController::AssetPathResolver resolver;
  return resolver;
}

void emptyView() {
  if (view().emptyTree) view().emptyTree();
}

void refreshView() {
  if (view().refreshView) view().refreshView();
}

const dtpZOLTAppDataHolder& preferences() { return indtpZOLTUtils::getZOLTAppDataHolder(); }

// The child objects of a detail; null when it lists none.
const std::vector<dtpObjectDetail>* childObjects(const dtpObjectDetail& detail) {
  const auto found = detail.objectsByReference.find(dtpAttribID::pseudoChildrenAttribID(std::wstring()).getSourceRefID());
  return found == detail.objectsByReference.end() ? nullptr : &found->second;
}

// The changeable twin of the above, with which getObjectDetail() removes children from an answer.
std::vector<dtpObjectDetail>* childObjects(dtpObjectDetail& detail) {
  const auto found = detail.objectsByReference.find(dtpAttribID::pseudoChildrenAttribID(std::wstring()).getSourceRefID());
  return found == detail.objectsByReference.end() ? nullptr : &found->second;
}

// Character code over the common length, then the shorter first.
int compareTexts(const std::wstring& a, const std::wstring& b) { return dtpDB_ID::compareText(a, b); }

// The empty status is the mark of failure that loadRoot() and addChildren() test for, so it is
// cleared explicitly here.
const dtpObjectDetail& emptyDetail() {
  static const dtpObjectDetail empty = [] {
    dtpObjectDetail detail;
    detail.status.clear();
    return detail;
  }();
  return empty;
}

bool isPublicationType(const std::wstring& type) { return type == L"Publication" || type == L"PublicationGroup"; }

}  // namespace

dtpTreeController::dtpTreeController() {
  attach(&dtpUIDBFacade::connectionChange());
  attach(&dtpUIDBFacade::contextWorkspaceChange());
}

dtpTreeController& dtpTreeController::getInstance() {
  static dtpTreeController controller;
  return controller;
}

void dtpTreeController::setView(View hooks) { view() = std::move(hooks); }

void dtpTreeController::setAssetPathResolver(AssetPathResolver resolver) { assetPathResolver() = std::move(resolver); }

bool dtpTreeController::hasView() { return view().emptyTree && view().refreshView; }

bool dtpTreeController::hasAssetPathResolver() { return bool(assetPathResolver()); }

dtpTreeModel& dtpTreeController::loadRoot() {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  // An existing root is returned as it is; reloading needs the root removed first, as update()
  // does.
  if (model.isValid(model.rootPath)) return model;
  const dtpObjectDetail detail = getObjectDetail(model.rootPath);
  // No root is stored on failure, so the next call tries again.
  if (detail.status.empty()) return model;
  const std::vector<dtpObjectDetail>* children = childObjects(detail);
  const std::size_t count = children ? children->size() : 0;
  // The root must exist before addChildren() works on it. The count given here covers child
  // objects only; addChildren() replaces it by the total that includes values, tables and assets.
  model.setRootNode(static_cast<int32_t>(count));
  dtpTreeNode& root = model.getNode(model.rootPath);
  root.expanded = true;
  addChildren(model.rootPath, root, detail);
  return model;
}

// False means either that nothing changed or that the load failed; callers cannot tell the two
// apart from the result.
bool dtpTreeController::loadChildren(const dtpIntPath& path) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  if (!model.isValid(path)) return false;
  dtpTreeNode& node = model.getNode(path);
  if (node.kind != dtpTreeNode::kObject) {
    node.expanded = false;
    return false;
  }
  // Set before the fetch, so the node counts as expanded even when the fetch fails.
  model.getNode(path).expanded = true;
  const dtpObjectDetail detail = getObjectDetail(path);
  return addChildren(path, model.getNode(path), detail);
}

dtpObjectDetail dtpTreeController::getObjectDetail(const dtpIntPath& path) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  const bool isNode = model.isValid(path) && !path.isRoot();
  // The root and unknown paths ask with an empty reference.
  dtpObjectDetailRequest request = facade.makeObjectRequest(dtpZOLTObjectRef());
  if (isNode) {
    const dtpZOLTObjectRef ref = model.getNode(path).objectRef;
    // Below a publication, objects are read from the main workspace, except those of kind 1, which
    // are read through the ordinary request like everything outside a publication.
    request = indtpUIDBInterface::getObjectTypeKind(ref) != 1 && isInPublication(path)
                  ? facade.makeMainWorkspaceObjectRequest(ref)
                  : facade.makeObjectRequest(ref);
  }
  const dtpZOLTAppDataHolder& prefs = preferences();
  dtpObjectDetailSelector& selector = request.getSelector();
  selector.allAttributes = prefs.SA != 0;
  // Three levels of asset detail: all assets when the preference is on, otherwise just the primary
  // image for an object node, and none for anything else.
  if (prefs.SI) {
    selector.allAssets = true;
    selector.assetForm = 5;
  } else if (model.isValid(path) && model.getNode(path).kind == dtpTreeNode::kObject) {
    selector.assetForm = 5;
    selector.assetSelectors.insert(dtpAssetSelector(dtpAttribID(getPrimaryImageName()), dtpZOLTObjectRef(), L""));
  } else {
    selector.allAssets = false;
    selector.assetForm = 0;
  }
  selector.tableForm = prefs.ST ? 1 : 0;
  if (!request.objectRef.isEmpty()) request.getChildSelector();

  dtpObjectDetail result = facade.getObjectDetail(request);
  // When the answer comes from a workspace other than the current version's, its children of kind
  // 1 are checked one by one with an ordinary request and dropped if that fails. This costs one
  // extra query for each such child.
  if (!(request.workspaceID == facade.getCurrentVersion().workspaceID)) {
    if (std::vector<dtpObjectDetail>* children = childObjects(result)) {
      for (std::size_t at = 0; at < children->size();) {
        if (indtpUIDBInterface::getObjectTypeKind((*children)[at].objectRef) == 1 &&
            !indtpUIDBInterface::isOK(facade.getObjectDetail(facade.makeObjectRequest((*children)[at].objectRef)))) {
          // The next child moves into this position, so the index must not advance.
          children->erase(children->begin() + static_cast<std::ptrdiff_t>(at));
          continue;
        }
        ++at;
      }
    }
  }
  if (indtpUIDBInterface::isOK(result)) return result;
  return emptyDetail();
}

bool dtpTreeController::addChildren(const dtpIntPath& path, dtpTreeNode& node, const dtpObjectDetail& detail) {
  if (detail.status.empty()) return false;
  dtpTreeModel& model = dtpTreeModel::getInstance();
  static const std::vector<dtpObjectDetail> none;
  const std::vector<dtpObjectDetail>& children = childObjects(detail) ? *childObjects(detail) : none;
  const std::size_t values = detail.attributeValues.size();
  const std::size_t tables = detail.tables.size();
  const std::size_t assets = detail.assets.size();
  // Child indexes follow this sum. With 3 values, 1 table, 2 assets and 4 child objects the total
  // is 10: values take 0 to 2, the table 3, assets 4 and 5, child objects 6 to 9.
  const int32_t total = static_cast<int32_t>(values + tables + assets + children.size());
  // Read before setObjectNode() below overwrites the count, since both the deletion and the
  // comparison need the old one.
  const int32_t old = node.childCount;
  // Removes what lies beyond the new end: going from 10 children to 7 deletes 7, 8 and 9. Lower
  // positions are overwritten in place.
  for (int32_t index = total; index < old; ++index) model.deleteChild(dtpIntPath::getChild(path, index));

  // setObjectNode() has to stand first: behind a true operand of || it would be skipped and the
  // node left unstored. The |= further down likewise evaluates each call.
  bool changed = setObjectNode(path, detail, total) || total != old;
  // Done before the sort, because compareValues() asks for attribute names at each comparison of
  // plain values.
  cacheAttributeNames(detail);

  std::vector<dtpAttributeValue> sorted = detail.attributeValues;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [this](const dtpAttributeValue& a, const dtpAttributeValue& b) { return compareValues(a, b); });

  for (std::size_t k = 0; k < values; ++k)
    changed |= setLeafNode(dtpIntPath::getChild(path, static_cast<int32_t>(k)), detail.objectRef, sorted[k].attribID,
                           sorted[k].getValueString(L", ", true), dtpTreeNode::kValue, std::wstring());
  // Needs the sorted values, so that categories match the child positions. The node is looked up
  // by path again because setObjectNode() may have stored a new one.
  model.getNode(path).setChildCategories(sorted, tables, assets);

  for (std::size_t k = 0; k < tables; ++k)
    changed |= setLeafNode(dtpIntPath::getChild(path, static_cast<int32_t>(values + k)), detail.objectRef,
                           detail.tables[k].fTableType, std::wstring(), dtpTreeNode::kTable, std::wstring());

  // Names of all assets are fetched in one list request. An asset whose object cannot be read, or
  // has an empty name, keeps the name from the detail.
  std::map<dtpZOLTObjectRef, std::wstring> assetNames;
  if (assets > 0) {
    std::vector<dtpObjectDetailRequest> requests;
    for (const dtpAssetDetail& asset : detail.assets)
      requests.push_back(dtpUIDBFacade::getInstance().makeObjectRequest(asset.assetRef));
    for (const dtpObjectDetail& answer : dtpUIDBFacade::getInstance().getObjectList(requests))
      if (indtpUIDBInterface::isOK(answer)) assetNames[answer.objectRef] = answer.name;
  }
  int32_t position = 0;
  for (std::size_t k = 0; k < assets; ++k) {
    const dtpAssetDetail& asset = detail.assets[k];
    // Numbers assets within a run of equal reference types: types A, A, B get 1, 2, 1.
    // getPreviewPath() numbers in the same way and finds nodes by the result, so both places must
    // change together.
    if (k == 0 || asset.referenceType.compareTo(detail.assets[k - 1].referenceType) != 0) position = 0;
    dtpAttribID attribute = asset.referenceType;
    attribute.setPriceNumber(++position);
    std::wstring text = asset.name;
    const auto named = assetNames.find(asset.assetRef);
    if (named != assetNames.end() && !named->second.empty()) text = named->second;
    changed |= setLeafNode(dtpIntPath::getChild(path, static_cast<int32_t>(values + tables + k)), detail.objectRef,
                           attribute, text, dtpTreeNode::kAsset, std::wstring());
  }

  // A count of -1 says the child's own children are unknown here, so a child already loaded keeps
  // its count.
  for (std::size_t k = 0; k < children.size(); ++k)
    changed |= setObjectNode(dtpIntPath::getChild(path, static_cast<int32_t>(values + tables + assets + k)),
                             children[k], -1);
  return changed;
}

// Compares kind, reference and name. On a match only the count can change, which keeps the rest of
// the node, such as its expanded flag; otherwise a new node is stored, with count 0 when the count
// is unknown.
bool dtpTreeController::setObjectNode(const dtpIntPath& path, const dtpObjectDetail& detail, int32_t childCount) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  const std::wstring& name = detail.name;
  const auto found = model.nodes.find(path);
  if (found != model.nodes.end()) {
    dtpTreeNode& node = found->second;
    if (node.kind == dtpTreeNode::kObject && node.objectRef == detail.objectRef && node.name == name) {
      if (childCount == -1 || childCount == node.childCount) return false;
      node.childCount = childCount;
      return true;
    }
  }
  model.storeNode(path, dtpTreeNode(detail.objectRef, name, detail.userTypeID, childCount == -1 ? 0 : childCount));
  return true;
}

bool dtpTreeController::setLeafNode(const dtpIntPath& path, const dtpZOLTObjectRef& owner, const dtpAttribID& source,
                                    const std::wstring& text, int32_t kind, const std::wstring& localPath) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  const auto found = model.nodes.find(path);
  if (found != model.nodes.end()) {
    const dtpTreeNode& node = found->second;
    // The local path takes part in the comparison. addChildren() passes an empty one, so reloading
    // an asset whose preview was already resolved stores it anew and reports a change, and the
    // next preview resolves the path again.
    if (node.objectRef == owner && node.attribID.compareTo(source) == 0 && node.text == text && node.kind == kind &&
        node.localPath == localPath)
      return false;
  }
  model.storeNode(path, dtpTreeNode(kind, owner, source, text, localPath));
  return true;
}

void dtpTreeController::cacheAttributeNames(const dtpObjectDetail& detail) {
  std::set<dtpAttribID> attributes;
  for (const dtpAttributeValue& value : detail.attributeValues) attributes.insert(value.attribID);
  for (const dtpTable& table : detail.tables) attributes.insert(table.fTableType);
  for (const dtpAssetDetail& asset : detail.assets) attributes.insert(asset.referenceType);
  dtpUIDBFacade::getInstance().cacheAttributeNames(attributes);
}

// Plain attributes come first, by displayed name. The others follow by part, then ID, then price
// number, so part 1 of "B" precedes part 2 of "A". The sort requires a strict order, so equal
// values must give false both ways.
bool dtpTreeController::compareValues(const dtpAttributeValue& a, const dtpAttributeValue& b) {
  const int partA = a.attribID.getTermProperty();
  const int partB = b.attribID.getTermProperty();
  if (partA == 0 && partB == 0) {
    dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
    const std::wstring nameA = facade.getAttributeName(a.attribID);
    return compareTexts(nameA, facade.getAttributeName(b.attribID)) < 0;
  }
  // Here at most one of the two is a plain attribute, and that one goes first.
  if (partA == 0 || partB == 0) return partA == 0;
  // Different parts order by part, so that the order stays a strict one.
  if (partA != partB) return partA < partB;
  const int byID = compareTexts(a.attribID.getID(), b.attribID.getID());
  if (byID != 0) return byID < 0;
  return a.attribID.getPriceNumber() < b.attribID.getPriceNumber();
}

std::wstring dtpTreeController::getNodeName(const dtpIntPath& path) {
  const dtpTreeNode& node = dtpTreeModel::getInstance().getNode(path);
  const bool showIDs = preferences().SIDAN;
  if (node.kind == dtpTreeNode::kObject) {
    std::wstring text = node.name;
    if (showIDs) text += L" [" + node.objectRef.objectID + L"]";
    return text;
  }
  if (node.kind != dtpTreeNode::kValue && node.kind != dtpTreeNode::kAsset && node.kind != dtpTreeNode::kTable)
    return translateString("0xa7b00kinZOLTUINameNotFoundKey");
  std::wstring text;
  // A non-zero part marks a price: its label is built from the term's name, the part's name and
  // the number, followed by the node's text, as in "Retail / part name (2) - 9.95". Other
  // attributes use the cached attribute name.
  const int part = node.attribID.getTermProperty();
  if (part != 0) {
    const dtpUserTypeDetail terms =
        dtpUIDBFacade::getInstance().getUserTypeDetail(dtpDB_ID(L"Term-list user-type root"));
    for (const auto& [id, name] : terms.children)
      if (id.getID() == node.attribID.getID()) {
        text += name;
        break;
      }
    static const char* const partKeys[] = {
        "0xa7a00kZOLTPriceValuePseudoAttrKey", "0xa7a00kZOLTPriceMinQuantityPseudoAttrKey",
        "0xa7a00kZOLTPriceMaxQuantityPseudoAttrKey", "0xa7a00kZOLTPriceCurrencyPseudoAttrKey"};
    // Parts count from 1 and the table from 0; the range test keeps other parts from reading
    // outside it.
    if (part >= 1 && part <= 4) text += L" / " + translateString(partKeys[part - 1]);
    if (node.attribID.getPriceNumber() > 0) text += L" (" + std::to_wstring(node.attribID.getPriceNumber()) + L")";
  } else {
    // Asset nodes carry the position set by addChildren(), while names were cached under the
    // unnumbered attribute, so the position is removed first.
    text += dtpUIDBFacade::getInstance().getAttributeName(node.attribID.withoutPosition());
    if (showIDs) text += L" [" + node.attribID.getID() + L"]";
  }
  return text + L" - " + node.text;
}

std::wstring dtpTreeController::getPrimaryImageName() {
  std::wstring name = indtpUIDBInterface::getConfigValue(L"PrimaryImage");
  return name.empty() ? L"Primary Image" : name;
}

// For an object, finds its primary image among the children and calls itself once for that asset.
// For an asset, returns the stored local path or resolves it. Values, tables and unknown paths
// give an empty text.
std::wstring dtpTreeController::getPreviewPath(const dtpIntPath& path) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  if (!model.isValid(path)) return std::wstring();
  if (model.getNode(path).kind == dtpTreeNode::kObject) {
    // A count of 0 can mean not loaded yet or truly childless, so a childless object is fetched
    // again at each call.
    if (model.getNode(path).childCount == 0) loadChildren(path);
    const int32_t count = model.getNode(path).childCount;
    const std::wstring primary = getPrimaryImageName();
    for (int32_t index = 0; index < count; ++index) {
      const dtpIntPath child = dtpIntPath::getChild(path, index);
      const auto found = model.nodes.find(child);
      if (found != model.nodes.end() && found->second.kind == dtpTreeNode::kAsset &&
          found->second.attribID.getID() == primary)
        return getPreviewPath(child);
    }
    return std::wstring();
  }
  if (model.getNode(path).kind != dtpTreeNode::kAsset) return std::wstring();
  // A leaf's reference is that of the object owning it, so the request below asks for the owner
  // and selects the asset by attribute.
  const dtpTreeNode node = model.getNode(path);
  if (!node.localPath.empty()) return node.localPath;

  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  dtpObjectDetailRequest request = facade.makeObjectRequest(node.objectRef);
  request.getSelector().assetForm = 1;
  request.getSelector().assetSelectors.insert(dtpAssetSelector(node.attribID, dtpZOLTObjectRef(), L""));
  const dtpObjectDetail detail = facade.getObjectDetail(request);
  if (!indtpUIDBInterface::isOK(detail)) return std::wstring();

  const dtpIntPath parent = dtpIntPath::getParent(path);
  const int32_t count = model.getNode(parent).childCount;
  std::wstring result;
  // Not reset between assets: assets and sibling nodes are walked together in one forward pass,
  // which relies on both being in the same order.
  int32_t childIndex = 0;
  int32_t position = 0;
  for (std::size_t k = 0; k < detail.assets.size(); ++k) {
    const dtpAssetDetail& asset = detail.assets[k];
    if (k == 0 || asset.referenceType.compareTo(detail.assets[k - 1].referenceType) != 0) position = 0;
    dtpAttribID numbered = asset.referenceType;
    numbered.setPriceNumber(++position);
    for (; childIndex < count; ++childIndex) {
      const dtpIntPath childPath = dtpIntPath::getChild(parent, childIndex);
      const auto child = model.nodes.find(childPath);
      if (child == model.nodes.end() || child->second.kind != dtpTreeNode::kAsset ||
          child->second.attribID.compareTo(numbered) != 0)
        continue;
      // Stored on whichever sibling matches, not just the node asked for, so a later preview of it
      // needs no request. Without a resolver the path stays empty.
      child->second.localPath = assetPathResolver() ? assetPathResolver()(detail, asset) : std::wstring();
      if (childPath == path) result = child->second.localPath;
      break;
    }
  }
  return result;
}

bool dtpTreeController::isInPublication(const dtpIntPath& path) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  if (!model.isValid(path)) return false;
  // The node itself is tested as well as its ancestors, but not the root, where the climb ends.
  for (dtpIntPath at = path; !at.isRoot(); at = dtpIntPath::getParent(at))
    if (isPublicationType(model.getNode(at).objectRef.objectTypeID)) return true;
  return false;
}

void dtpTreeController::addToPlaceData(dtpPlaceData& placeData, const dtpIntPath& path) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  if (!model.isValid(path)) return;
  const dtpTreeNode& node = model.getNode(path);
  if (node.kind == dtpTreeNode::kValue || node.kind == dtpTreeNode::kAsset || node.kind == dtpTreeNode::kTable)
    placeData.addAttribPlace(node.objectRef, node.attribID, node.kind);
  else {
    placeData.addObjectPlace(node.objectRef);
    // One object of this type switches deferral on for the whole place data, and nothing here
    // switches it off again.
    if (node.userTypeID == L"vemra.ExportManagerConfig") placeData.setDeferredPlacement(true);
  }
}

int32_t dtpTreeController::textTypeOfKind(int32_t kind) { return kind >= 1 && kind <= 3 ? kind : 0; }

void dtpTreeController::toggleSelectionFilter() {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.selectionFilterOn = !model.selectionFilterOn;
  // Turning the filter on does not refresh the view by itself; setSelectionRequests() does so when
  // it supplies the requests.
  if (!model.selectionFilterOn) refreshView();
}

void dtpTreeController::setSelectionRequests(const std::vector<dtpObjectDetailRequest>& requests) {
  dtpTreeModel::getInstance().selectionRequests = requests;
  refreshView();
}

void dtpTreeController::update(Subject* subject) {
  if (subject != &dtpUIDBFacade::connectionChange() && subject != &dtpUIDBFacade::contextWorkspaceChange()) return;
  dtpTreeModel& model = dtpTreeModel::getInstance();
  if (model.isValid(model.rootPath)) {
    // The view is emptied before the nodes go, so that it does not show paths the model no longer
    // has.
    emptyView();
    // Deleting the root makes its path invalid, which is what lets loadRoot() fetch again.
    model.deleteChild(model.rootPath);
  }
  refreshView();
}
