#pragma once
// The common part of the commands that store a record on page items: every
// target must answer the record's interface before any is changed; afterwards
// the document's workspace and the host's page-item broadcast hear of it.

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTLogicUtils.h"

template <class Data>
class inZOLTSetPageItemRecordCmd : public Command {
 protected:
  // The names are those of the assertion reports; change is the command's class.
  inZOLTSetPageItemRecordCmd(IPMUnknown* boss, const char* cmdDataName, const char* targetName, ClassID change)
      : Command(boss), fCmdDataName(cmdDataName), fTargetName(targetName), fChange(change) {}

  // Copies the command's record onto one target.
  virtual void store(Data* target, const Data* record) = 0;

  bool LowMemIsOK() const override { return false; }
  void Do() override {
    if (!doImpl()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  void DoNotify() override;

 private:
  bool doImpl();

  const char* fCmdDataName;
  const char* fTargetName;
  ClassID fChange;
};

template <class Data>
bool inZOLTSetPageItemRecordCmd<Data>::doImpl() {
  const UIDList* items = GetItemList();
  if (!items || items->IsEmpty()) {
    dtpLogErrorAlert(DTP_SRC, "empty item list\n");
    return false;
  }
  InterfacePtr<Data> cmdData(this);
  if (!cmdData) {
    dtpSoftwareAssert(DTP_SRC, fCmdDataName);
    return false;
  }
  for (int32 i = 0; i < items->Length(); ++i) {
    InterfacePtr<Data> target(items->GetRef(i));
    if (!target) {
      dtpSoftwareAssert(DTP_SRC, fTargetName);
      return false;
    }
  }
  for (int32 i = 0; i < items->Length(); ++i) {
    InterfacePtr<Data> target(items->GetRef(i));
    store(target, cmdData);
  }
  return true;
}

template <class Data>
void inZOLTSetPageItemRecordCmd<Data>::DoNotify() {
  const UIDList* items = GetItemList();
  if (!items || items->IsEmpty()) return;
  IDataBase* db = items->GetDataBase();
  InterfacePtr<IDocument> document(inZOLTLogicUtils::queryDocument(db));
  if (!document) {
    DTP_ASSERT(document);
    return;
  }
  InterfacePtr<IWorkspace> workspace(db, document->GetDocWorkSpace());
  InterfacePtr<ISubject> subject(workspace, PMIID(ISubject::kDefaultIID));
  if (subject) subject->ModelChange(fChange, PMIID(Data::kDefaultIID), this, nil);
  InterfacePtr<IPageItemBroadcast> broadcast(
      static_cast<IPageItemBroadcast*>(UtilsBoss::QueryUtils(PMIID(IPageItemBroadcast::kDefaultIID))));
  if (broadcast) broadcast->Broadcast(db, ClassID(0x2CCF), PMIID(0x2C1F), this, nil);
}
