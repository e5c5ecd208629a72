/*
 * Turns a planned page's cells into entries that a view can draw, select and compare. Setting the
 * page, the variants or the comparison plans leads to a rebuild, which groups cells of both plans
 * by cell ID, stores their positions in the plans and resolves the display names. The queries then
 * follow those positions back into the plans, so a plan must not change without a rebuild. A
 * rebuild also drops every selection. The name cache is shared by all instances, while everything
 * else belongs to one object.
 */
#include "dtpZOLTPlannedPageData.h"

#include <algorithm>
#include <iterator>

namespace {

dtpZOLTPlannedPageData::NameCache& plannedPageNameCache() {
  static dtpZOLTPlannedPageData::NameCache cache;
  return cache;
}

bool listsVersion(const std::vector<std::wstring>& list, const std::wstring& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool isPlanMountMode(int mode) { return mode == 0 || mode == 3; }

// A result of 0 covers an index past the end, an unlisted mode and a mount cell without mounts.
// For a cell with several mounts, the first one alone decides between 2 and 3.
int32_t planCellKind(const dtpPagePlan& plan, uint64_t cellIndex) {
  if (cellIndex >= plan.cells.size()) return 0;
  const dtpPageCell& cell = plan.cells[cellIndex];
  if (cell.mode == 1) return 1;
  if (cell.mode == 2) return 4;
  if (!isPlanMountMode(cell.mode) || cell.mounts.empty()) return 0;
  return cell.mounts.front().objectID.objectTypeID == L"Asset" ? 2 : 3;
}

// Sorts a copy, so that isEntryChanged can pair mounts by object whatever their order in the plan.
// The sort is stable, which keeps repeated mounts of one object in plan order.
std::vector<dtpCellMount> planMountsByObject(const dtpPageCell& cell) {
  std::vector<dtpCellMount> mounts = cell.mounts;
  std::stable_sort(mounts.begin(), mounts.end(),
                   [](const dtpCellMount& a, const dtpCellMount& b) { return a.objectID < b.objectID; });
  return mounts;
}

}  // namespace

// Names are resolved during a rebuild, so entries that already exist keep theirs until the next
// one.
void dtpZOLTPlannedPageData::setNameCache(NameCache cache) { plannedPageNameCache() = std::move(cache); }

bool dtpZOLTPlannedPageData::hasNameCache() {
  return plannedPageNameCache().loadNames && plannedPageNameCache().getName;
}

// No rebuild is needed, because the holder is read only when isEntryChanged is called.
void dtpZOLTPlannedPageData::setDocDataHolder(const dtpZOLTDocDataHolder& holder) { docData = holder; }

void dtpZOLTPlannedPageData::setPlannedPage(const dtpObjectDetail& page) {
  plannedPage = page;
  // The flag must be set before setVariants, whose rebuild returns at once while the model is
  // invalid. The two empty IDs reset the view to all variants.
  valid = true;
  setVariants(L"", L"");
}

void dtpZOLTPlannedPageData::setComparisonPlans(const std::map<std::wstring, dtpPagePlan>& plans) {
  if (!valid) return;
  // The map may be the model's own, and then only the rebuild is left to do.
  if (&plans != &comparisonPlans) comparisonPlans = plans;
  rebuild();
}

void dtpZOLTPlannedPageData::setVariants(const std::wstring& variant, const std::wstring& baseVariant) {
  variantID = variant;
  baseVariantID = baseVariant.empty() ? variant : baseVariant;
  rebuild();
}

// The entries stay and the queries still answer from them; what stops is rebuilding, until
// setPlannedPage makes the model valid again.
void dtpZOLTPlannedPageData::invalidate() { valid = false; }

bool dtpZOLTPlannedPageData::isValid() const { return valid; }

const dtpPagePlan* dtpZOLTPlannedPageData::comparisonPlan() const {
  const auto found = comparisonPlans.find(plannedPage.objectRef.objectID);
  return found == comparisonPlans.end() ? nullptr : &found->second;
}

void dtpZOLTPlannedPageData::rebuild() {
  if (!valid) return;
  entries.clear();
  const dtpPagePlan& plan = plannedPage.pagePlan;
  std::vector<std::wstring> planVariantIDs;
  for (const dtpPlanVariant& variant : plan.planVariants) planVariantIDs.push_back(variant.versionObjectID);
  std::set<dtpZOLTObjectRef> allObjects;
  std::map<std::wstring, std::set<dtpZOLTObjectRef>> objectsByCell;

  for (uint64_t i = 0; i < plan.cells.size(); ++i) {
    const dtpPageCell& cell = plan.cells[i];
    // With no variant chosen every plan cell is included, whatever its mode.
    bool included = variantID.empty();
    bool notInBase = false;
    std::wstring name;
    std::set<std::wstring> versions;
    if (cell.mode == 1) {
      name = cell.text;
      included = true;
    } else if (cell.mode == 2) {
      name = cell.text;
      // Notes appear only while the variant shown is its own base, which also holds when both IDs
      // are empty.
      included = variantID == baseVariantID;
    } else if (isPlanMountMode(cell.mode)) {
      for (const dtpCellMount& mount : cell.mounts) {
        std::vector<std::wstring> list = mount.filterVersionObjectIDList;
        // Mounts are tested up to the first one that lists the variant, and that mount decides
        // notInBase. For variant V2 on base V1, a mount listing only V2 includes the cell and sets
        // the flag.
        if (!included) {
          included = listsVersion(list, variantID);
          if (variantID != baseVariantID) notInBase = !listsVersion(list, baseVariantID);
        }
        // Drops IDs that are not among the plan's variants. This follows the test above, so such
        // an ID can still make the cell visible without being recorded as a version. A plan
        // without variants keeps the full list.
        if (!planVariantIDs.empty())
          std::erase_if(list, [&](const std::wstring& id) { return !listsVersion(planVariantIDs, id); });
        versions.insert(list.begin(), list.end());
      }
    }
    if (!included) continue;
    // Cells that share an ID land in the same entry and add their positions, names and versions to
    // it.
    Entry& entry = entries[cell.cellID];
    entry.planCells.push_back(i);
    entry.notInBaseVariant = notInBase;
    if (!name.empty()) entry.names.insert(name);
    entry.versions.insert(versions.begin(), versions.end());
    for (const dtpCellMount& mount : cell.mounts) {
      allObjects.insert(mount.objectID);
      objectsByCell[cell.cellID].insert(mount.objectID);
    }
  }

  // Cell IDs found only in the comparison plan get an entry too, one without plan cells.
  if (const dtpPagePlan* comparison = comparisonPlan()) {
    for (uint64_t j = 0; j < comparison->cells.size(); ++j) {
      const dtpPageCell& cell = comparison->cells[j];
      bool included = false;
      if (cell.mode == 1)
        included = true;
      else if (cell.mode == 2)
        included = variantID == baseVariantID;
      else if (isPlanMountMode(cell.mode))
        included = !cell.mounts.empty() &&
                   (variantID.empty() || listsVersion(cell.mounts.front().filterVersionObjectIDList, variantID));
      if (!included) continue;
      Entry& entry = entries[cell.cellID];
      entry.comparisonCells.push_back(j);
      std::set<dtpZOLTObjectRef>& cellObjects = objectsByCell[cell.cellID];
      // Taken before the loop, since the first insertion would change the answer. The comparison's
      // objects supply names only where the cell has no objects yet, so a cell whose asset was
      // replaced shows the planned one.
      const bool wasEmpty = cellObjects.empty();
      for (const dtpCellMount& mount : cell.mounts) {
        allObjects.insert(mount.objectID);
        if (wasEmpty) cellObjects.insert(mount.objectID);
        entry.comparisonVersions.insert(mount.filterVersionObjectIDList.begin(), mount.filterVersionObjectIDList.end());
      }
    }
  }

  const NameCache& cache = plannedPageNameCache();
  // All objects are handed over in one call before the single names are asked for.
  if (cache.loadNames) cache.loadNames(allObjects);
  for (const auto& [cellID, objects] : objectsByCell) {
    // Every cell ID in this map was given an entry above, so the lookup adds none.
    Entry& entry = entries[cellID];
    for (const dtpZOLTObjectRef& object : objects) {
      const std::wstring name = cache.getName ? cache.getName(object) : std::wstring();
      entry.names.insert(name.empty() ? object.objectID : name);
    }
  }
}

// Walks the map to the given position, so the cost grows with the index. The pointer is good until
// the next rebuild clears the entries.
const dtpZOLTPlannedPageData::Entry* dtpZOLTPlannedPageData::entryAt(uint32_t index) const {
  if (index >= entries.size()) return nullptr;
  return &std::next(entries.begin(), index)->second;
}

dtpZOLTPlannedPageData::Entry* dtpZOLTPlannedPageData::entryAt(uint32_t index) {
  if (index >= entries.size()) return nullptr;
  return &std::next(entries.begin(), index)->second;
}

uint32_t dtpZOLTPlannedPageData::getNumEntries() const { return static_cast<uint32_t>(entries.size()); }

dtpZOLTPlannedPageData::Cell dtpZOLTPlannedPageData::getEntryCell(uint32_t index) const {
  const Entry* entry = entryAt(index);
  if (!entry) return {};
  const dtpPagePlan* plan = nullptr;
  uint64_t cellIndex = 0;
  // The plan's position of the cell wins; the comparison plan supplies it only for an entry that
  // has no plan cell.
  if (!entry->planCells.empty()) {
    plan = &plannedPage.pagePlan;
    cellIndex = entry->planCells.front();
  } else if (!entry->comparisonCells.empty()) {
    plan = comparisonPlan();
    cellIndex = entry->comparisonCells.front();
  }
  if (!plan || cellIndex >= plan->cells.size()) return {};
  const dtpPageCell& cell = plan->cells[cellIndex];
  return {cell.left, cell.top, cell.right, cell.bottom, cell.cellID};
}

std::set<int32_t> dtpZOLTPlannedPageData::getSelectedEntries() const {
  std::set<int32_t> selected;
  int32_t index = 0;
  for (const auto& [cellID, entry] : entries) {
    if (entry.selected) selected.insert(index);
    ++index;
  }
  return selected;
}

void dtpZOLTPlannedPageData::selectEntry(uint32_t index) {
  // An index past the end leaves the selection as it is instead of clearing it.
  if (index >= entries.size()) return;
  uint32_t at = 0;
  // The comparison runs for each entry, so the one at the index is selected and all others are
  // deselected.
  for (auto& [cellID, entry] : entries) entry.selected = at++ == index;
}

void dtpZOLTPlannedPageData::toggleEntrySelection(uint32_t index) {
  if (Entry* entry = entryAt(index)) entry->selected = !entry->selected;
}

// Describes what the first comparison cell of the entry holds, as up to two records that share
// position, source and type. A cell with two mounts and an offer yields one record with both
// objects and a second with the offer alone.
std::vector<dtpZOLTPlaceDataHolder::PlanCellMount> dtpZOLTPlannedPageData::getMountedItems(uint32_t index) const {
  std::vector<dtpZOLTPlaceDataHolder::PlanCellMount> items;
  const Entry* entry = entryAt(index);
  const dtpPagePlan* comparison = comparisonPlan();
  if (!entry || !comparison || entry->comparisonCells.empty()) return items;
  const uint64_t cellIndex = entry->comparisonCells.front();
  // The position needs no range test, because the comparison plans change only together with a
  // rebuild.
  const dtpPageCell& cell = comparison->cells[cellIndex];

  dtpZOLTPlaceDataHolder::PlanCellMount record;
  record.plannedPage = plannedPage.objectRef.objectID;
  record.cellLeft = cell.left;
  record.cellTop = cell.top;
  record.cellRight = cell.right;
  record.cellBottom = cell.bottom;
  record.cellID = cell.cellID;
  // An offer without a mount has no place object and counts as not a template.
  record.mountType = 3;
  if (!cell.mounts.empty()) {
    record.mountSource = cell.mounts.front().placeObjectID.objectID;
    record.mountType = cell.mounts.front().isTemplate ? 2 : 3;
    for (const dtpCellMount& mount : cell.mounts) record.objects.push_back(mount.objectID);
    items.push_back(record);
  }
  // A text marker or a note was mounted as its text: the record names it so
  // that taking the cell off finds its frame; without it every remount left
  // the old text beside the new one.
  if (cell.mounts.empty() && (cell.mode == 1 || cell.mode == 2) && !cell.text.empty()) {
    record.objects = {cell.mode == 1 ? dtpZOLTObjectRef::createCellTextObjectRef(cell.text)
                                     : dtpZOLTObjectRef::createPlanNoteObjectRef(cell.text)};
    items.push_back(record);
  }
  if (!cell.offer.empty()) {
    // The record is reused, so the offer keeps the source and type of the first mount while its
    // object list is replaced.
    record.objects = {dtpZOLTObjectRef::createCellOfferObjectRef(cell.offer)};
    items.push_back(record);
  }
  return items;
}

int32_t dtpZOLTPlannedPageData::getFirstCellIndex(uint32_t index) const {
  const Entry* entry = entryAt(index);
  if (!entry || entry->planCells.empty()) return -1;
  return static_cast<int32_t>(entry->planCells.front());
}

bool dtpZOLTPlannedPageData::hasComparisonCells(uint32_t index) const {
  const Entry* entry = entryAt(index);
  return entry && !entry->comparisonCells.empty();
}

bool dtpZOLTPlannedPageData::hasPlanCells(uint32_t index) const {
  const Entry* entry = entryAt(index);
  return entry && !entry->planCells.empty();
}

int32_t dtpZOLTPlannedPageData::getEntryKind(uint32_t index) const {
  const Entry* entry = entryAt(index);
  if (!entry) return 0;
  if (!entry->planCells.empty())
    if (const int32_t kind = planCellKind(plannedPage.pagePlan, entry->planCells.front()); kind != 0) return kind;
  const dtpPagePlan* comparison = comparisonPlan();
  if (!entry->comparisonCells.empty() && comparison) return planCellKind(*comparison, entry->comparisonCells.front());
  return 0;
}

uint32_t dtpZOLTPlannedPageData::getNumEntryNames(uint32_t index) const {
  const Entry* entry = entryAt(index);
  return entry ? static_cast<uint32_t>(entry->names.size()) : 0;
}

std::wstring dtpZOLTPlannedPageData::getEntryName(uint32_t index, uint32_t n) const {
  const Entry* entry = entryAt(index);
  if (!entry || n >= entry->names.size()) return L"";
  return *std::next(entry->names.begin(), n);
}

// Without a comparison plan nothing counts as changed. Otherwise the cell counts are compared
// first, which lets the loop further down use one index for both position lists.
bool dtpZOLTPlannedPageData::isEntryChanged(uint32_t index) const {
  const Entry* entry = entryAt(index);
  const dtpPagePlan* comparison = comparisonPlan();
  if (!entry || !comparison) return false;
  if (entry->planCells.size() != entry->comparisonCells.size()) return true;
  if (plannedPage.pagePlan.useMarkets) {
    if (entry->versions == entry->comparisonVersions) return false;
    // Differing version sets are tolerated when both contain the variant shown. With {V1, V2}
    // against {V1}, the entry is unchanged for V1 but changed for V2 or with no variant chosen.
    return !(!variantID.empty() && entry->versions.contains(variantID) &&
             entry->comparisonVersions.contains(variantID));
  }
  for (std::size_t k = 0; k < entry->planCells.size(); ++k) {
    const uint64_t planIndex = entry->planCells[k];
    const uint64_t comparisonIndex = entry->comparisonCells[k];
    const std::vector<dtpCellMount> planMounts = planMountsByObject(plannedPage.pagePlan.cells[planIndex]);
    const std::vector<dtpCellMount> comparisonMounts = planMountsByObject(comparison->cells[comparisonIndex]);
    if (planMounts.size() != comparisonMounts.size()) return true;
    for (std::size_t m = 0; m < planMounts.size(); ++m) {
      if (planMounts[m].objectID != comparisonMounts[m].objectID) return true;
      // A different place object counts as a change unless the plan's one equals docData.O.
      if (planMounts[m].placeObjectID != comparisonMounts[m].placeObjectID && planMounts[m].placeObjectID != docData.O)
        return true;
    }
  }
  return false;
}

bool dtpZOLTPlannedPageData::isEntrySelected(uint32_t index) const {
  const Entry* entry = entryAt(index);
  return entry && entry->selected;
}

bool dtpZOLTPlannedPageData::isNotInBaseVariant(uint32_t index) const {
  const Entry* entry = entryAt(index);
  return entry && entry->notInBaseVariant;
}
