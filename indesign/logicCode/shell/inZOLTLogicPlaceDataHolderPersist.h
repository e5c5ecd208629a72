#pragma once
// The persistent place record of a page item: stored as the text of its
// "ZOLTPLACE" element.

#include "IinZOLTLogicPlaceDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPersistentRecord.h"

extern const ImplementationID kinZOLTLogicPlaceDataHolderPersistImpl;  // 0xA7A1D

class inZOLTLogicPlaceDataHolderPersist : public CPMUnknown<IinZOLTLogicPlaceDataHolder> {
 public:
  explicit inZOLTLogicPlaceDataHolderPersist(IPMUnknown* boss);

  const dtpZOLTPlaceDataHolder& getDataHolder() const override { return holder.get(); }
  void setDataHolder(const dtpZOLTPlaceDataHolder& newHolder) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

 private:
  inZOLTPersistentRecord<dtpZOLTPlaceDataHolder> holder;
};
