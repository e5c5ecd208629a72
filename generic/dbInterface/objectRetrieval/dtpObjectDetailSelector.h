#pragma once
// What the server is to send back about one object: attributes, assets,
// tables, attribute groups, and, per reference type (and node filter), what
// of the objects reached through it, to any depth.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "dtpAssetSelector.h"
#include "dtpAttribGroupSelector.h"
#include "dtpAttribID.h"

class dtpObjectDetailSelector {
 public:
  struct SourceRefLess {
    bool operator()(const dtpAttribID::SourceRefID& a, const dtpAttribID::SourceRefID& b) const {
      return a.compareTo(b) < 0;
    }
  };
  using SubSelectorMap =
      std::map<dtpAttribID::SourceRefID, std::unique_ptr<dtpObjectDetailSelector>, SourceRefLess>;

  dtpObjectDetailSelector() = default;
  dtpObjectDetailSelector(const dtpObjectDetailSelector& other);
  dtpObjectDetailSelector& operator=(const dtpObjectDetailSelector& other);
  dtpObjectDetailSelector(dtpObjectDetailSelector&&) noexcept = default;
  dtpObjectDetailSelector& operator=(dtpObjectDetailSelector&&) noexcept = default;
  ~dtpObjectDetailSelector();

  // The nested selector for the reference type, added empty when missing; it
  // stays owned by this selector.
  dtpObjectDetailSelector& getRefSelector(const dtpAttribID::SourceRefID& sourceRef);
  // The nested selector of the child objects under the node filter.
  dtpObjectDetailSelector& getChildSelector(const std::wstring& nodeFilter);

  bool allAttributes = false;
  bool allAssets = false;
  std::int32_t versionListRequest = 0;
  std::set<dtpAttribID> attributes;
  std::int32_t assetForm = 0;  // 4 with an asset path, 3 without
  std::set<dtpAssetSelector> assetSelectors;
  std::int32_t tableForm = 0;
  std::set<dtpAttribID> tables;  // table types
  bool defaultTemplate = false;
  std::set<dtpAttribGroupSelector> attributeGroups;
  bool priceTemplate = false;
  SubSelectorMap subSelectors;
};
