#pragma once
// Stores a place record on the page items of its item list.

#include "IinZOLTLogicPlaceDataHolder.h"
#include "inZOLTSetPageItemRecordCmd.h"

extern const ClassID kinZOLTLogicSetPlaceDataHolderCmdBoss;  // 0xA7A13

class inZOLTLogicSetPlaceDataHolderCmd : public inZOLTSetPageItemRecordCmd<IinZOLTLogicPlaceDataHolder> {
 public:
  explicit inZOLTLogicSetPlaceDataHolderCmd(IPMUnknown* boss);

 protected:
  void store(IinZOLTLogicPlaceDataHolder* target, const IinZOLTLogicPlaceDataHolder* record) override;
  PMString* CreateName() override;
};
