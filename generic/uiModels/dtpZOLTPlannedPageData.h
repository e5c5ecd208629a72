#pragma once
// The model behind one planned-page view of the publication view: the plan's
// cells grouped into entries by cell ID, filtered by the variant shown,
// compared with a second plan of the same planned page, with a selection flag
// per entry. Entries are addressed by their position in cell-ID order.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpObjectDetail.h"
#include "dtpPagePlan.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPlaceDataHolder.h"

class dtpZOLTPlannedPageData {
 public:
  struct Entry {
    bool selected = false;
    // Of the last plan cell added: the base variant is missing from its mounts' filter.
    bool notInBaseVariant = false;
    std::vector<uint64_t> planCells;
    std::vector<uint64_t> comparisonCells;
    std::set<std::wstring> versions;
    std::set<std::wstring> comparisonVersions;
    std::set<std::wstring> names;
  };
  struct Cell {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::wstring cellID;
  };
  // The publication view's cache of display names; installed at the plug-in's start-up.
  // Without it a mounted object shows its object ID.
  struct NameCache {
    std::function<void(const std::set<dtpZOLTObjectRef>&)> loadNames;
    // Empty when the cache has no name.
    std::function<std::wstring(const dtpZOLTObjectRef&)> getName;
  };
  static void setNameCache(NameCache cache);
  static bool hasNameCache();

  dtpZOLTPlannedPageData() = default;
  dtpZOLTPlannedPageData(const dtpZOLTPlannedPageData&) = default;
  dtpZOLTPlannedPageData& operator=(const dtpZOLTPlannedPageData&) = default;
  virtual ~dtpZOLTPlannedPageData() = default;

  virtual void setDocDataHolder(const dtpZOLTDocDataHolder& holder);
  virtual void setPlannedPage(const dtpObjectDetail& plannedPage);
  // Keyed by planned-page object ID; ignored while invalid.
  virtual void setComparisonPlans(const std::map<std::wstring, dtpPagePlan>& plans);
  // An empty base variant compares against the variant itself.
  virtual void setVariants(const std::wstring& variantID, const std::wstring& baseVariantID);
  virtual void invalidate();
  virtual bool isValid() const;
  virtual uint32_t getNumEntries() const;
  virtual Cell getEntryCell(uint32_t index) const;
  virtual std::set<int32_t> getSelectedEntries() const;
  virtual void selectEntry(uint32_t index);
  virtual void toggleEntrySelection(uint32_t index);
  virtual std::vector<dtpZOLTPlaceDataHolder::PlanCellMount> getMountedItems(uint32_t index) const;
  // -1 when the entry is missing or has no plan cell.
  virtual int32_t getFirstCellIndex(uint32_t index) const;
  virtual bool hasComparisonCells(uint32_t index) const;
  virtual bool hasPlanCells(uint32_t index) const;
  // 1 text, 2 asset, 3 other object, 4 note; 0 none.
  virtual int32_t getEntryKind(uint32_t index) const;
  virtual uint32_t getNumEntryNames(uint32_t index) const;
  virtual std::wstring getEntryName(uint32_t index, uint32_t n) const;
  virtual bool isEntryChanged(uint32_t index) const;
  virtual bool isEntrySelected(uint32_t index) const;
  virtual bool isNotInBaseVariant(uint32_t index) const;

 private:
  void rebuild();
  const Entry* entryAt(uint32_t index) const;
  Entry* entryAt(uint32_t index);
  const dtpPagePlan* comparisonPlan() const;

  dtpZOLTDocDataHolder docData;
  std::map<std::wstring, Entry> entries;
  bool valid = false;
  dtpObjectDetail plannedPage;
  std::map<std::wstring, dtpPagePlan> comparisonPlans;
  std::wstring variantID;
  std::wstring baseVariantID;
};
