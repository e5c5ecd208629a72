// The document facade's plan variants, unlocking and remounting.

#include "dtpDBInterface.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpVariantFlatPlanHandler.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTLogicDocCmd.h"
#include "inZOLTPageFactory.h"
#include "ui/Dialogs.h"

namespace {

// Sets five item kinds in one chained assignment; every other flag of the filter keeps its
// default.
dtpPageItemIteratorFilter variantWalkFilter() {
  dtpPageItemIteratorFilter filter;
  filter.textFrames = filter.assetFrames = filter.tables = filter.enterGroups = filter.wholeTables = true;
  return filter;
}

// Every item of the walk that has a page-item helper.
void forEachVariantItem(dtpDocument& document, const std::function<void(dtpPageItem&)>& visit) {
  // Visitors may dereference getPageItemHelper() without testing it, as showVariant does, because
  // items without a helper are dropped here.
  document.forEachPageItem(variantWalkFilter(), [&visit](dtpPageItem& item, const dtpPageItemIterator&) {
    if (item.getPageItemHelper()) visit(item);
  });
}

// The plan an item was mounted from, as its place record names it. Read from
// "PL", not from the record's object "O": after a plan mount "O" holds the
// placed product, so by "O" no item would belong to its plan, the check for
// unmounted variants would ask the server for plans named after products, and
// a remount would fetch no plan and change nothing.
std::wstring planOf(const dtpPageItem& item) { return item.getPlaceDataHolder().PL; }

// Compares IDs only, so an item counts for the plan whatever context or version it was mounted
// with.
bool belongsTo(const dtpPageItem& item, const dtpObjectDetail& plan) { return planOf(item) == plan.objectRef.objectID; }

// Has to stay a reference: callers take begin() and end() from two separate calls, and a returned
// copy would give them iterators into two different sets.
const std::set<std::wstring>& variantsOf(const dtpPageItem& item) { return item.getZOLTPageItemData().versions; }

}  // namespace

// The item's data is copied, changed in one member and set back whole, so the rest of it survives.
// IDs that no longer give an item are skipped.
void inZOLTLogicDocCmd::unlockItems(const std::set<dtpPageItemIDData>& items) {
  for (const dtpPageItemIDData& id : items) {
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(id);
    if (!item) continue;
    dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
    data.IL = false;
    item->setZOLTPageItemData(data);
  }
}

// Rebuilds the given cells from a newly fetched plan. The plan is fetched once, with the plan ID,
// context and version of the first cell's first item, so all the cells passed in one call should
// come from that same plan.
void inZOLTLogicDocCmd::remountItems(const dtpMountedCellTable& cells) {
  if (cells.empty() || cells.begin()->second.items.empty()) return;
  std::unique_ptr<dtpPageItem> first = inZOLTPageFactory::createPageItemFromID(*cells.begin()->second.items.begin());
  if (!first) return;
  const dtpZOLTPageItemDataHolder& link = first->getZOLTPageItemData();
  const dtpZOLTObjectRef planRef = dtpZOLTObjectRef::createAssetObjectRef(planOf(*first), 2);
  const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), link.getContextID(), planRef,
                                       link.getContextID(), link.getVersionID(), std::wstring());
  const dtpObjectDetail plan = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  // Nothing has been deleted up to here, so a failed fetch leaves the document as it was.
  if (!dtpDBInterface::isStatusOK(plan)) return;
  auto document = createDocument();
  if (!document) return;
  dtpFlatPlanHandler handler(document.get());
  for (const auto& [key, cell] : cells) {
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(*cell.items.begin());
    // A cell that shares its ID with a cell rebuilt before it lost its items then.
    if (!item) continue;
    // Taken as a copy, because the record is still needed after deletePlanPage has removed what
    // the cell held.
    dtpZOLTPlaceDataHolder record = item->getPlaceDataHolder();
    const std::vector<dtpPageCell>& planCells = plan.pagePlan.cells;
    for (std::size_t i = 0; i < planCells.size(); ++i) {
      // The handler wants the cell's position in the plan, not its ID. With plan cells A, B, C and
      // a record whose CID is B, only i = 1 passes: B's mount is deleted, then cell 1 is built
      // from the plan. A cell the new plan no longer has matches nothing and keeps its old
      // content.
      if (planCells[i].cellID != record.CID) continue;
      handler.deletePlanPage(record.toPlanCellMount());
      handler.changePlanCell(plan, i);
    }
  }
}

// Gives the plan's variants that no item of this plan carries yet, in plan order. With variants
// V1, V2, V3 and items carrying V2, the answer is V1 and V3. Without a document nothing can be in
// use, so all variants are returned.
std::vector<dtpPlanVariant> inZOLTLogicDocCmd::getVariantChoices(const dtpObjectDetail& plan) {
  const std::vector<dtpPlanVariant>& variants = plan.pagePlan.planVariants;
  auto document = createDocument();
  if (!document) return variants;
  std::set<std::wstring> used;
  forEachVariantItem(*document, [&](dtpPageItem& item) {
    if (belongsTo(item, plan)) used.insert(variantsOf(item).begin(), variantsOf(item).end());
  });
  std::vector<dtpPlanVariant> choices;
  for (const dtpPlanVariant& variant : variants)
    if (!used.count(variant.versionObjectID)) choices.push_back(variant);
  return choices;
}

// The counterpart of getVariantChoices: it keeps the variants that are in use and adds the
// document layers they occupy. Without a document the answer is empty, not the full list.
std::vector<dtpPlanVariant> inZOLTLogicDocCmd::getVariantsForPlan(const dtpObjectDetail& plan) {
  std::vector<dtpPlanVariant> answer;
  auto document = createDocument();
  if (!document) return answer;
  dtpLayerVersionMap layers;
  std::set<std::wstring> used;
  forEachVariantItem(*document, [&](dtpPageItem& item) {
    // Runs before the plan test, so the map also collects layers from items of other plans. The
    // version comparison further down picks out the ones that matter.
    item.getMountedLayerVersionData(layers);
    if (belongsTo(item, plan)) used.insert(variantsOf(item).begin(), variantsOf(item).end());
  });
  for (const dtpPlanVariant& variant : plan.pagePlan.planVariants) {
    if (!used.count(variant.versionObjectID)) continue;
    dtpPlanVariant copy = variant;
    // Only the first mount layer is translated to its document name, and front() needs a list that
    // isn't empty. For V1 with layers {a, b}, where a is called a1 in the document, and a map of x
    // to V1 and y to V2, the result is {a1, b, x}.
    if (!copy.mountLayers.empty()) {
      const dtpVariantFlatPlanHandler handler(plan, variant.versionObjectID);
      copy.mountLayers.front() = handler.getDocumentLayerName(copy.mountLayers.front(), variant.versionObjectID);
    }
    for (const auto& [layer, entry] : layers)
      if (entry.versionID == variant.versionObjectID) copy.mountLayers.push_back(layer);
    answer.push_back(copy);
  }
  return answer;
}

// True only when at least one variant was given and all of them were mounted; an empty list gives
// false. If the second of three fails, the user sees one alert, the third is still mounted and the
// answer is false.
bool inZOLTLogicDocCmd::mountPlanVariants(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants) {
  auto document = createDocument();
  if (!document) return false;
  AcquireWaitCursor wait;
  // Declared after the document, so the sequence ends before the document goes out of scope. All
  // variants of the call share it.
  inZOLTCommandSequence sequence(PMString("0xa7a00kZOLTLogicMountPlanCmdKey"), false);
  bool failed = false;
  for (const dtpPlanVariant& variant : variants) {
    dtpVariantFlatPlanHandler handler(plan, variant.versionObjectID);
    if (dtpVariantFlatPlanHandler::mountPlanVariant(handler, *document)) continue;
    // One alert for the whole call; the remaining variants are still mounted.
    if (!failed) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
    failed = true;
  }
  return !variants.empty() && !failed;
}

// Despite its name, true means that nothing was found missing and false that some plan has a
// variant the document lacks. Without a document it answers true.
bool inZOLTLogicDocCmd::getUnmountedVariants() {
  auto document = createDocument();
  if (!document) return true;
  std::map<std::wstring, std::set<std::wstring>> plans;
  forEachVariantItem(*document, [&](dtpPageItem& item) {
    const std::wstring planID = planOf(item);
    // An item placed outside any plan names none. Asked for, the empty plan
    // comes back without a page plan, which ends the check as complete while
    // variants of the real plans are still missing.
    if (planID.empty()) return;
    // Names are merged per plan, so variants spread over several items count together and each
    // plan is requested once.
    plans[planID].insert(variantsOf(item).begin(), variantsOf(item).end());
  });
  std::vector<dtpObjectDetailRequest> requests;
  for (const auto& [planID, names] : plans)
    requests.emplace_back(dtpDBInterface::getMainWorkspaceID(), dtpContextID(),
                          dtpZOLTObjectRef::createAssetObjectRef(planID, 2), dtpContextID(), std::wstring(),
                          std::wstring());
  for (const dtpObjectDetail& record : dtpObjectRetrievalInterface::getInstance().getObjectDetailList(requests)) {
    if (record.pagePlan.cells.empty() && record.pagePlan.planVariants.empty()) return true;
    auto found = plans.find(record.objectRef.objectID);
    // Too few names settles it without comparing: two mounted against three in the plan is false.
    // Equal counts prove nothing, since V1 and V9 do not cover V1 and V2, hence the loop by name.
    // A record for a plan that wasn't collected also gives false.
    if (found == plans.end() || found->second.size() < record.pagePlan.planVariants.size()) return false;
    for (const dtpPlanVariant& variant : record.pagePlan.planVariants)
      if (!found->second.count(variant.versionObjectID)) return false;
  }
  return true;
}

// The argument is matched against the version IDs on the items, so it must be a variant's
// versionObjectID. Items of every plan are considered, and an ID that no item carries passes an
// empty layer set on.
void inZOLTLogicDocCmd::showVariant(const std::wstring& variantName) {
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  if (!helper) return;
  if (variantName.empty()) {
    helper->setVisibleLayers(helper->getLayers(false));
    return;
  }
  std::set<std::wstring> layers;
  forEachVariantItem(*document, [&](dtpPageItem& item) {
    if (variantsOf(item).count(variantName)) layers.insert(item.getPageItemHelper()->getLayerName());
  });
  helper->setVisibleLayers(layers);
}

// Any copyOrRemove other than 0 is passed on as true. Failures do not stop the loop and are not
// returned; the caller learns nothing beyond the single alert.
void inZOLTLogicDocCmd::processVariantContent(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants,
                                              int32 copyOrRemove) {
  auto document = createDocument();
  if (!document) return;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(PMString("0xa7a00kZOLTLogicMountPlanCmdKey"), false);
  bool failed = false;
  for (const dtpPlanVariant& variant : variants) {
    dtpVariantFlatPlanHandler handler(plan, variant.versionObjectID);
    if (dtpVariantFlatPlanHandler::processVariantContent(handler, *document, copyOrRemove != 0)) continue;
    if (!failed) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
    failed = true;
  }
}

// Works like processVariantContent, with the same siblingName handed over for each variant in the
// list.
void inZOLTLogicDocCmd::processCopySiblingVariantContent(const dtpObjectDetail& plan, const std::wstring& siblingName,
                                                         const std::vector<dtpPlanVariant>& variants,
                                                         int32 copyOrRemove) {
  auto document = createDocument();
  if (!document) return;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(PMString("0xa7a00kZOLTLogicMountPlanCmdKey"), false);
  bool failed = false;
  for (const dtpPlanVariant& variant : variants) {
    dtpVariantFlatPlanHandler handler(plan, variant.versionObjectID);
    if (dtpVariantFlatPlanHandler::processCopySiblingVariantContent(handler, *document, siblingName,
                                                                    copyOrRemove != 0))
      continue;
    if (!failed) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
    failed = true;
  }
}

// Unlike the variant loops above, this raises no alert itself: the handler's result goes straight
// back, and false can also mean that there was no document.
bool inZOLTLogicDocCmd::cellAction(const dtpObjectDetail& plan, const dtpPlanCellMountList& cells,
                                   const std::vector<int32>& cellIndexes, const std::wstring& variantName) {
  auto document = createDocument();
  if (!document) return false;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(PMString("0xa7a00kZOLTLogicMountPlanCmdKey"), false);
  return dtpVariantFlatPlanHandler::cellAction(*document, plan, cells, cellIndexes, variantName);
}
