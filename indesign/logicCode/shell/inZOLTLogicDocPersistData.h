#pragma once
// The persistent link data of a document: stored as the text of its
// "ZOLTDOCDATA" element.

#include "IinZOLTLogicDocPersistData.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTPersistentRecord.h"

extern const ImplementationID kinZOLTLogicDocPersistDataImpl;  // 0xA7A0D

class inZOLTLogicDocPersistData : public CPMUnknown<IinZOLTLogicDocPersistData> {
 public:
  explicit inZOLTLogicDocPersistData(IPMUnknown* boss);

  const dtpZOLTDocDataHolder& getDataHolder() const override { return holder.get(); }
  void setDataHolder(const dtpZOLTDocDataHolder& newHolder) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

 private:
  inZOLTPersistentRecord<dtpZOLTDocDataHolder> holder;
};
