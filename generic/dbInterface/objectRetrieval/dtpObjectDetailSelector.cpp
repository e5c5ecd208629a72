/*
 * Clones selector trees and finds or adds their branches. Each branch is a heap object owned by
 * the map, so a returned reference survives the adding of further branches, but not an assignment
 * to the parent.
 */
#include "dtpObjectDetailSelector.h"

dtpObjectDetailSelector::dtpObjectDetailSelector(const dtpObjectDetailSelector& other)
    : allAttributes(other.allAttributes),
      allAssets(other.allAssets),
      versionListRequest(other.versionListRequest),
      attributes(other.attributes),
      assetForm(other.assetForm),
      assetSelectors(other.assetSelectors),
      tableForm(other.tableForm),
      tables(other.tables),
      defaultTemplate(other.defaultTemplate),
      attributeGroups(other.attributeGroups),
      priceTemplate(other.priceTemplate) {
  // Each clone runs this constructor again, so the copy reaches down to the last level.
  for (const auto& [key, nested] : other.subSelectors)
    subSelectors.emplace(key, std::make_unique<dtpObjectDetailSelector>(*nested));
}

dtpObjectDetailSelector& dtpObjectDetailSelector::operator=(const dtpObjectDetailSelector& other) {
  if (this != &other) {
    // Copying first also allows `other` to be a branch of this selector, which the move then
    // frees.
    dtpObjectDetailSelector copy(other);
    *this = std::move(copy);
  }
  return *this;
}

dtpObjectDetailSelector::~dtpObjectDetailSelector() = default;

dtpObjectDetailSelector& dtpObjectDetailSelector::getRefSelector(const dtpAttribID::SourceRefID& sourceRef) {
  auto found = subSelectors.find(sourceRef);
  if (found == subSelectors.end())
    found = subSelectors.emplace(sourceRef, std::make_unique<dtpObjectDetailSelector>()).first;
  return *found->second;
}

dtpObjectDetailSelector& dtpObjectDetailSelector::getChildSelector(const std::wstring& nodeFilter) {
  return getRefSelector(dtpAttribID::pseudoChildrenAttribID(nodeFilter).getSourceRefID());
}
