/*
 * Finds out which plan each page belongs to, changes it, and reports which plan cells are mounted
 * in the document. The plan ID in an item's place data is the source of it all: items are counted
 * per plan, and the plan with the highest count speaks for the page. Keys of the page maps are
 * page numbers, while iterators deliver page indexes, so the helper converts between the two
 * throughout. The two transformation methods stand apart and work as a pair, one collecting and
 * the other removing.
 */
#include <map>
#include <string>
#include <vector>

#include "dtpDocument.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemIterator.h"
#include "dtpPlaceData.h"
#include "dtpPlaceHandler.h"
#include "dtpZOLTPlaceDataHolder.h"

namespace {
const dtpPageItemIteratorFilter kPlanFilter(1, 1, 0, 0, 1, 0, 1, 0, 0, 0);

// The plan with the most items; the first in plan-ID order among equal counts.
std::wstring leadingPlan(const std::map<std::wstring, int>& counts) {
  std::wstring best;
  int most = 0;
  for (const auto& [plan, count] : counts) {
    // The strict comparison keeps the earlier plan on a tie: with P1 at 2, P2 at 3 and P3 at 3, P2
    // wins. No counts give an empty ID.
    if (count > most) {
      best = plan;
      most = count;
    }
  }
  return best;
}

// The rectangle is compared exactly, without tolerance, and the cell ID must agree as well.
bool sameCell(const dtpMountedPlanCell& cell, const dtpZOLTPlaceDataHolder& place) {
  return cell.left == place.CL && cell.top == place.CT && cell.right == place.CR && cell.bottom == place.CB &&
         cell.cellID == place.CID;
}
}  // namespace

dtpPageMarkingTable dtpDocument::getDocumentToPlanMap() {
  dtpPageMarkingTable counts;
  forEachPageItem(kPlanFilter, [&](dtpPageItem& item, const dtpPageItemIterator& iterator) {
    if (!item.getPageItemHelper()) return;
    const std::wstring plan = item.getPlaceDataHolder().PL;
    if (!plan.empty()) ++counts[fHelper->getPageNumber(iterator.getPageIndex())][plan];
  });
  // The helper's page markings are added to the item counts, so they also weigh in when
  // getPageToPlanMap picks the leading plan.
  fHelper->addPageMarkings(counts);
  return counts;
}

dtpPageToPlanMap dtpDocument::getPageToPlanMap() {
  dtpPageToPlanMap pages;
  for (const auto& [page, counts] : getDocumentToPlanMap()) {
    const std::wstring plan = leadingPlan(counts);
    if (!plan.empty()) pages[page] = plan;
  }
  return pages;
}

// Holds one entry at most. Only items are counted here, not the page markings that
// getDocumentToPlanMap adds.
dtpPageToPlanMap dtpDocument::getPlanOnPage(const dtpDocPoint& location) {
  dtpPageToPlanMap result;
  const int32_t page = fHelper->getPageNumberAtLocation(location);
  if (page == -1) return result;
  std::map<std::wstring, int> counts;
  forEachPageItem(kPlanFilter, [&](dtpPageItem& item, const dtpPageItemIterator& iterator) {
    if (!item.getPageItemHelper()) return;
    const std::wstring plan = item.getPlaceDataHolder().PL;
    if (!plan.empty() && fHelper->getPageNumber(iterator.getPageIndex()) == page) ++counts[plan];
  });
  const std::wstring plan = leadingPlan(counts);
  if (!plan.empty()) result[page] = plan;
  return result;
}

std::vector<dtpPagePlanState> dtpDocument::refreshPagePlanState(const dtpZOLTObjectRef& section) {
  dtpPageToPlanMap pages = getPageToPlanMap();
  // Pages without a plan are asked about too, with an empty plan ID.
  const int32_t pageCount = fHelper ? fHelper->getNumPages() : 0;
  // emplace leaves pages that already have a plan untouched.
  for (int32_t index = 0; index < pageCount; ++index) pages.emplace(fHelper->getPageNumber(index), std::wstring());
  std::vector<dtpPagePlanState> states;
  states.reserve(pages.size());
  for (const auto& [page, plan] : pages) {
    dtpPagePlanState state;
    state.pageNumber = page;
    state.planID = plan;
    states.push_back(std::move(state));
  }
  return dtpObjectRetrievalInterface::getInstance().getPagePlanState(section, getZOLTDocData().O.objectID, states);
}

// Gives a new plan to the items of one page that already have one; items without a plan ID do not
// receive it. The result is true even if no item was changed.
bool dtpDocument::setPlanOnPage(int32_t pageNumber, const std::wstring& planID, const dtpZOLTObjectRef& plannedPage,
                                const std::vector<dtpVersionDetail>& versions) {
  const int32_t pageIndex = fHelper->toPageIndex(pageNumber);
  const std::wstring sectionType = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"").objectTypeID;
  forEachPageItem(kPlanFilter, [&](dtpPageItem& item, const dtpPageItemIterator& iterator) {
    if (iterator.getPageIndex() != pageIndex || !item.getPageItemHelper()) return;
    dtpZOLTPlaceDataHolder place = item.getPlaceDataHolder();
    if (!place.PL.empty()) {
      place.PL = planID;
      // The place data was fetched as a copy, so the change must be written back.
      item.setPlaceDataHolder(place);
    }
    // Publication-section furniture takes the new planned page and versions;
    // its values stay as they are.
    const dtpZOLTObjectRef section = item.getZOLTPageItemData().O;
    if (section.objectTypeID != sectionType) return;
    dtpPlaceData placeData;
    placeData.setPlannedPage(plannedPage);
    placeData.setCellRect(0, 0, 0, 0);
    placeData.setCellID(std::wstring());
    placeData.setForceUpdate2(true);
    dtpPlaceHandler::applyItemsToTemplate({&item}, placeData, section, versions);
  });
  return true;
}

// Builds a list of cells for each plan, or only for planID if that is not empty. Items are merged
// as they come, so each one is compared with the cells already collected for its plan.
dtpMountedPlanCells dtpDocument::getMountedPlanCells(const std::wstring& planID) {
  dtpMountedPlanCells plans;
  forEachPageItem(dtpPageItemIteratorFilter(1, 1, 0, 1, 1, 0, 1, 0, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
    if (!item.getPageItemHelper()) return;
    const dtpZOLTPlaceDataHolder place = item.getPlaceDataHolder();
    if (place.PL.empty() || (!planID.empty() && place.PL != planID)) return;
    const bool hasRect = place.CL != 0 || place.CT != 0 || place.CR != 0 || place.CB != 0;
    // An item belongs to a cell only if it has a rectangle or a cell ID; one of them is enough.
    if (!hasRect && place.CID.empty()) return;

    const std::wstring& kind = place.O.objectTypeID;
    const bool noteOrText = kind == L"PlanNote" || kind == L"CellText";
    const dtpZOLTPageItemDataHolder& data = item.getZOLTPageItemData();
    const bool grouped = data.FT == 2;
    dtpMountedPlanCell::Entry entry;
    entry.object = place.O;
    entry.document = dtpZOLTObjectRef::createAssetObjectRef(place.T, 1);
    entry.notMountType3 = place.MT != 3;
    entry.versions = data.versions;

    std::vector<dtpMountedPlanCell>& cells = plans[place.PL];
    if (!grouped) {
      for (dtpMountedPlanCell& cell : cells) {
        if (!sameCell(cell, place)) continue;
        // A note or text adds nothing to a cell that is already listed.
        if (noteOrText) return;
        if (cell.kind == dtpMountedPlanCell::kGroupedCell) {
          cell.entries.push_back(entry);
          return;
        }
        // The same object from the same document is listed once with its versions united: versions
        // A and then B give one entry with both. Another object in the same place goes on to get a
        // cell of its own.
        for (dtpMountedPlanCell::Entry& known : cell.entries) {
          if (known.object == place.O && known.document.objectID == place.T) {
            known.versions.insert(entry.versions.begin(), entry.versions.end());
            return;
          }
        }
      }
    }
    dtpMountedPlanCell cell;
    cell.left = place.CL;
    cell.top = place.CT;
    cell.right = place.CR;
    cell.bottom = place.CB;
    cell.cellID = place.CID;
    // Notes and texts are tested before grouping and carry just an object ID, no entries.
    if (kind == L"PlanNote" || kind == L"CellText") {
      cell.kind = kind == L"PlanNote" ? dtpMountedPlanCell::kPlanNote : dtpMountedPlanCell::kCellText;
      cell.objectID = place.O.objectID;
    } else if (grouped) {
      cell.kind = dtpMountedPlanCell::kGroupedCell;
      // A grouped cell absorbs the cells collected earlier for the same place, and items that come
      // later are appended to it above. The order of the items thus does not decide whether they
      // end up in the group.
      for (auto old = cells.begin(); old != cells.end();) {
        if (sameCell(*old, place)) {
          cell.entries.insert(cell.entries.end(), old->entries.begin(), old->entries.end());
          old = cells.erase(old);
        } else {
          ++old;
        }
      }
    } else {
      cell.kind = dtpMountedPlanCell::kObjectCell;
      cell.entries.push_back(entry);
    }
    cells.push_back(cell);
  });
  return plans;
}

void dtpDocument::getInvalidTransformations(dtpTransformationSet& transformations) {
  forEachPageItem(dtpPageItemIteratorFilter(1, 0, 0, 0, 1, 0, 1, 1, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
                    item.collectInvalidTransformations(transformations);
                  });
}

// Uses the same filter as getInvalidTransformations, so it visits the same kinds of items the set
// was collected from.
bool dtpDocument::fixInvalidTransformations(const dtpTransformationSet& transformations) {
  bool result = true;
  forEachPageItem(dtpPageItemIteratorFilter(1, 0, 0, 0, 1, 0, 1, 1, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
                    // One failure makes the result false, but the remaining items are still
                    // treated.
                    if (!item.removeTransformations(transformations)) result = false;
                  });
  return result;
}
