#pragma once
// The place record of a page item, and the one carried by the
// set-place-data-holder command.

#include "IPMUnknown.h"

class dtpZOLTPlaceDataHolder;

class IinZOLTLogicPlaceDataHolder : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A08;

  // The held record itself, valid while the object lives.
  virtual const dtpZOLTPlaceDataHolder& getDataHolder() const = 0;
  virtual void setDataHolder(const dtpZOLTPlaceDataHolder& holder) = 0;
};
