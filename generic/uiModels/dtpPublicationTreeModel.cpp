/*
 * Implements the tree's nodes, the choice between its two models and the comparisons that tell
 * whether a page plan changed. A node fetches its own detail, and through it the detail of its
 * actual page, when first asked, and holds both behind loaded flags; the controller clears the
 * page's flag when the node is listed again. An open dialog scope publishes its targets in one
 * shared record, and getInstance reads that record to pick the tree.
 */
#include "dtpPublicationTreeModel.h"

#include "dtpPagePlanState.h"
#include "dtpPlaceData.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

// The defaults mean that no dialog is open. The pointers are borrowed, so what they lead to must
// outlive the scope that publishes them.
struct Published {
  bool dialogTree = false;
  dtpObjectDetail* detail = nullptr;
  dtpPlaceData* placeData = nullptr;
  dtpPagePlanState* planState = nullptr;
  std::vector<dtpIntPath>* paths = nullptr;
};

Published& published() {
  static Published values;
  return values;
}

bool objectRefsDiffer(const dtpZOLTObjectRef& a, const dtpZOLTObjectRef& b) {
  return a.objectID != b.objectID || a.objectTypeID != b.objectTypeID;
}

bool mountsDiffer(const dtpCellMount& a, const dtpCellMount& b) {
  return objectRefsDiffer(a.objectID, b.objectID) || objectRefsDiffer(a.placeObjectID, b.placeObjectID) ||
         a.placeVersion != b.placeVersion || a.isTemplate != b.isTemplate ||
         objectRefsDiffer(a.priceTemplate, b.priceTemplate) ||
         a.filterVersionObjectIDList != b.filterVersionObjectIDList;
}

// The sizes are compared first, so the loop can index both mount lists. Mounts are compared by
// position, so the same mounts in another order count as a difference.
bool cellsDiffer(const dtpPageCell& a, const dtpPageCell& b) {
  if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom || a.offer != b.offer ||
      a.mode != b.mode || a.mounts.size() != b.mounts.size())
    return true;
  for (std::size_t at = 0; at < a.mounts.size(); ++at)
    if (mountsDiffer(a.mounts[at], b.mounts[at])) return true;
  return a.cellID != b.cellID || a.text != b.text || a.cellPickup != b.cellPickup || a.noteStatus != b.noteStatus;
}

}  // namespace

// Calls itself for the price variants, whose number must match before they are compared pair by
// pair.
bool planVariantsDiffer(const dtpPlanVariant& a, const dtpPlanVariant& b) {
  if (a.name != b.name || a.versionObjectID != b.versionObjectID || a.contextID != b.contextID ||
      a.isDefault != b.isDefault || a.priceVariants.size() != b.priceVariants.size())
    return true;
  for (std::size_t at = 0; at < a.priceVariants.size(); ++at)
    if (planVariantsDiffer(a.priceVariants[at], b.priceVariants[at])) return true;
  return a.mountLayers != b.mountLayers || a.info != b.info;
}

dtpPublicationTreeNode::dtpPublicationTreeNode(const dtpZOLTObjectRef& objectRef, const std::wstring& name,
                                               const std::wstring& userTypeID, int32_t kind,
                                               const dtpObjectDetail& detail, int32_t childCount)
    : kind(kind), objectRef(objectRef), name(name), userTypeID(userTypeID), childCount(childCount) {
  // For other nodes the listed detail is dropped, and getObjectDetail fetches it when needed.
  if (kind == kPlannedPage && detail.userTypeID == L"Planned Page") {
    objectDetail = detail;
    detailLoaded = true;
  }
}

// A failed request leaves an empty detail and the flag off, so the next call asks again. The
// returned reference points into the node, so a later fetch changes what it shows.
const dtpObjectDetail& dtpPublicationTreeNode::getObjectDetail() {
  if (detailLoaded || objectRef.isEmpty()) return objectDetail;
  objectDetail = dtpObjectDetail();
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  const dtpObjectDetail answer = facade.getObjectDetail(facade.makeMainWorkspaceObjectRequest(objectRef));
  if (indtpUIDBInterface::isOK(answer)) {
    objectDetail = answer;
    detailLoaded = true;
  }
  return objectDetail;
}

// May take two requests: the node's own detail names the actual page, then that page is asked for.
// Without an actual page the flag stays off, so one named by a later plan is still picked up.
const dtpObjectDetail& dtpPublicationTreeNode::getVersionDetail() {
  if (pageDetailLoaded) return pageDetail;
  pageDetail = dtpObjectDetail();
  const dtpZOLTObjectRef page = getObjectDetail().pagePlan.actualPageObjectID;
  if (page.isEmpty()) return pageDetail;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectRequest(page);
  request.getSelector().assetForm = 3;
  request.getSelector().allAssets = true;
  const dtpObjectDetail answer = facade.getObjectDetail(request);
  if (indtpUIDBInterface::isOK(answer)) {
    pageDetail = answer;
    pageDetailLoaded = true;
  }
  return pageDetail;
}

dtpPublicationTreeModel& dtpPublicationTreeModel::getInstance() {
  return instance(dtpPublicationTreeDialogScope::useDialogTree());
}

// Both trees last until the program ends, so the dialog tree keeps its nodes after its scope
// closes.
dtpPublicationTreeModel& dtpPublicationTreeModel::instance(bool dialogTree) {
  static dtpPublicationTreeModel mainTree;
  static dtpPublicationTreeModel dialogTreeModel;
  return dialogTree ? dialogTreeModel : mainTree;
}

// Stores a placeholder with an empty reference, which buildRoot replaces through addChildren. An
// existing root is overwritten after the alert.
void dtpPublicationTreeModel::setRootNode(int32_t childCount) {
  if (isKnown(rootPath)) dtpLogErrorAlert(DTP_SRC, "root node not null when setRootNode called\n");
  storeNode(rootPath, dtpPublicationTreeNode(dtpZOLTObjectRef(), L"", L"", dtpPublicationTreeNode::kObject,
                                             dtpObjectDetail(), childCount));
}

bool dtpPublicationTreeModel::isPublication(const dtpIntPath& path) {
  return isKnown(path) && getNode(path).objectRef.objectTypeID == L"Publication";
}

bool dtpPublicationTreeModel::isVersion(const dtpIntPath& path) {
  return isKnown(path) && indtpUIDBInterface::getObjectTypeKind(getNode(path).objectRef) == 8;
}

bool dtpPublicationTreeModel::isPlannedPage(const dtpIntPath& path) {
  return isKnown(path) && getNode(path).objectRef.objectTypeID == L"Planned Page";
}

int32_t dtpPublicationTreeModel::countVersionChildren(const dtpIntPath& path) {
  if (!isKnown(path)) return 0;
  int32_t versions = 0;
  for (int32_t k = 0; k < getNode(path).childCount; ++k) versions += isVersion(dtpIntPath::getChild(path, k)) ? 1 : 0;
  return versions;
}

// The path must be stored, as getNode asserts otherwise. Until its children are loaded, an object
// node answers true because they are not known yet; then its count decides. A new node with count
// 0 gives true, and false after a listing without children.
bool dtpPublicationTreeModel::canHaveChildren(const dtpIntPath& path, int32_t mode) {
  if (mode == 1 && isPublication(path)) return false;
  if (mode == 2 && isVersion(path)) return false;
  const dtpPublicationTreeNode& node = getNode(path);
  if (node.kind != dtpPublicationTreeNode::kObject) return false;
  if (node.childrenLoaded) return node.childCount > 0;
  return true;
}

// Starts from a cleared record, so the targets of the other dialog kinds read as null.
dtpPublicationTreeDialogScope::dtpPublicationTreeDialogScope(dtpPlaceData* placeData,
                                                             std::vector<dtpIntPath>* pathsToReveal) {
  published() = Published();
  published().placeData = placeData;
  published().paths = pathsToReveal;
}

dtpPublicationTreeDialogScope::dtpPublicationTreeDialogScope(bool dialogTree, const dtpIntPath& pathToReveal,
                                                             dtpObjectDetail* detail) {
  published() = Published();
  published().dialogTree = dialogTree;
  published().detail = detail;
  revealOwn(pathToReveal);
}

// Leaves dialogTree off, so a plan is chosen from the main tree.
dtpPublicationTreeDialogScope::dtpPublicationTreeDialogScope(const dtpIntPath& pathToReveal,
                                                             dtpPagePlanState* planState) {
  published() = Published();
  published().planState = planState;
  revealOwn(pathToReveal);
}

// Clears the record without bringing back an earlier scope's targets, so scopes must not overlap.
dtpPublicationTreeDialogScope::~dtpPublicationTreeDialogScope() { published() = Published(); }

// The root path means there is nothing to reveal, and the published list stays null. Otherwise the
// pointer leads to this scope's own member and is valid while the scope lives.
void dtpPublicationTreeDialogScope::revealOwn(const dtpIntPath& path) {
  if (path.isRoot()) return;
  ownPaths.push_back(path);
  published().paths = &ownPaths;
}

bool dtpPublicationTreeDialogScope::useDialogTree() { return published().dialogTree; }
dtpObjectDetail* dtpPublicationTreeDialogScope::getDetailTarget() { return published().detail; }
dtpPlaceData* dtpPublicationTreeDialogScope::getPlaceDataTarget() { return published().placeData; }
dtpPagePlanState* dtpPublicationTreeDialogScope::getPlanStateTarget() { return published().planState; }
std::vector<dtpIntPath>* dtpPublicationTreeDialogScope::getPathsToReveal() { return published().paths; }

// A detail without the entry gives an empty list, the same as one that lists no children.
std::vector<dtpObjectDetail> getChildObjectIDs(const dtpObjectDetail& detail) {
  const auto found = detail.objectsByReference.find(dtpAttribID::SourceRefID(dtpAttribID::kPseudoChildrenAttribID));
  return found == detail.objectsByReference.end() ? std::vector<dtpObjectDetail>() : found->second;
}

// Single fields and list sizes come first, then cells and variants are compared by position.
// updateNode uses the result to decide whether to replace the stored plan.
bool pagePlansDiffer(const dtpPagePlan& a, const dtpPagePlan& b) {
  if (a.status != b.status || objectRefsDiffer(a.publicationTemplateObjectID, b.publicationTemplateObjectID) ||
      objectRefsDiffer(a.actualPageObjectID, b.actualPageObjectID) ||
      objectRefsDiffer(a.pageTemplateObjectID, b.pageTemplateObjectID) ||
      objectRefsDiffer(a.pickupPageID, b.pickupPageID) || a.width != b.width || a.height != b.height ||
      a.documentPageCount != b.documentPageCount || a.useMarkets != b.useMarkets ||
      a.pubTemplateSpreadIndexForLeftPage != b.pubTemplateSpreadIndexForLeftPage ||
      a.pubTemplateSpreadIndexForRightPage != b.pubTemplateSpreadIndexForRightPage ||
      a.versionObjectIDList != b.versionObjectIDList || a.cells.size() != b.cells.size())
    return true;
  for (std::size_t at = 0; at < a.cells.size(); ++at)
    if (cellsDiffer(a.cells[at], b.cells[at])) return true;
  if (a.planVariants.size() != b.planVariants.size()) return true;
  for (std::size_t at = 0; at < a.planVariants.size(); ++at)
    if (planVariantsDiffer(a.planVariants[at], b.planVariants[at])) return true;
  return false;
}
