#pragma once
// The persistent application preferences: stored as the text of their
// "ZOLTAPPDATA" element.

#include "IinZOLTLogicAppPersistData.h"
#include "dtpZOLTAppDataHolder.h"

extern const ImplementationID kinZOLTLogicAppPersistDataImpl;  // 0xA7A10

class inZOLTLogicAppPersistData : public CPMUnknown<IinZOLTLogicAppPersistData> {
 public:
  explicit inZOLTLogicAppPersistData(IPMUnknown* boss);

  const dtpZOLTAppDataHolder& getDataHolder() const override { return holder; }
  void setDataHolder(const dtpZOLTAppDataHolder& newHolder) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

 private:
  dtpZOLTAppDataHolder holder;
};
