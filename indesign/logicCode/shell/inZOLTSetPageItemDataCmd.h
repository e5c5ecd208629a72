#pragma once
// Stores page-item link data on the page items of its item list.

#include "IinZOLTPageItemData.h"
#include "inZOLTSetPageItemRecordCmd.h"

extern const ClassID kinZOLTSetPageItemDataCmdBoss;  // 0xA7A01

class inZOLTSetPageItemDataCmd : public inZOLTSetPageItemRecordCmd<IinZOLTPageItemData> {
 public:
  explicit inZOLTSetPageItemDataCmd(IPMUnknown* boss);

 protected:
  void store(IinZOLTPageItemData* target, const IinZOLTPageItemData* record) override;
  PMString* CreateName() override;
};
