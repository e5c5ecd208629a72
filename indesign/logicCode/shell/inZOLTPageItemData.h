#pragma once
// Page-item link data held in memory, not saved: what the set-page-item-data
// command carries to the page items it stores it on.

#include "IinZOLTPageItemData.h"
#include "dtpZOLTPageItemDataHolder.h"

extern const ImplementationID kinZOLTPageItemDataImpl;  // 0xA7A02

class inZOLTPageItemData : public CPMUnknown<IinZOLTPageItemData> {
 public:
  explicit inZOLTPageItemData(IPMUnknown* boss);

  bool getHeightToContentFlag() const override { return holder.FH; }
  void setHeightToContentFlag(bool fit) override { holder.FH = fit; }
  const dtpZOLTPageItemDataHolder& getPageItemData() const override { return holder; }
  void setPageItemData(const dtpZOLTPageItemDataHolder& newHolder) override;

 private:
  dtpZOLTPageItemDataHolder holder;
};
