#pragma once
// A place record held in memory, not saved: what the set-place-data-holder
// command carries to the page items it stores it on.

#include "IinZOLTLogicPlaceDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"

extern const ImplementationID kinZOLTLogicPlaceDataHolderImpl;  // 0xA7A1E

class inZOLTLogicPlaceDataHolder : public CPMUnknown<IinZOLTLogicPlaceDataHolder> {
 public:
  explicit inZOLTLogicPlaceDataHolder(IPMUnknown* boss);

  const dtpZOLTPlaceDataHolder& getDataHolder() const override { return holder; }
  // An equal record leaves the held one as it is.
  void setDataHolder(const dtpZOLTPlaceDataHolder& newHolder) override;

 private:
  dtpZOLTPlaceDataHolder holder;
};
