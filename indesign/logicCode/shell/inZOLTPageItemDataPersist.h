#pragma once
// The persistent link data of a page item: stored as the text of its
// "ZOLTPAGEDATA" element.

#include "IinZOLTPageItemData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPersistentRecord.h"

extern const ImplementationID kinZOLTPageItemDataPersistImpl;  // 0xA7A04

class inZOLTPageItemDataPersist : public CPMUnknown<IinZOLTPageItemData> {
 public:
  explicit inZOLTPageItemDataPersist(IPMUnknown* boss);

  bool getHeightToContentFlag() const override { return holder.get().FH; }
  void setHeightToContentFlag(bool fit) override;
  const dtpZOLTPageItemDataHolder& getPageItemData() const override { return holder.get(); }
  void setPageItemData(const dtpZOLTPageItemDataHolder& newHolder) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

 private:
  inZOLTPersistentRecord<dtpZOLTPageItemDataHolder> holder;
};
