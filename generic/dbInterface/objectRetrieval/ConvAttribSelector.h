#pragma once
// One attribute as it is asked of the server: the attribute ID without value
// position and every position wanted of it.

#include <cstdint>
#include <set>

#include "dtpAttribID.h"

class ConvAttribSelector {
 public:
  ConvAttribSelector() = default;
  explicit ConvAttribSelector(const dtpAttribID& attribID, const std::set<std::int32_t>& positions = {})
      : attribID(attribID), positions(positions) {}

  bool operator<(const ConvAttribSelector& other) const { return attribID.compareTo(other.attribID) < 0; }

  dtpAttribID attribID;
  std::set<std::int32_t> positions;
};
