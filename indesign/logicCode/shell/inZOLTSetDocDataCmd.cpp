/*
 * Copies one link record onto the documents in the command's item list and then announces the
 * change. The record travels on the command itself: the command's boss carries the same data
 * interface as the targets, so it must be filled there before the command runs. Do() reports
 * failure through the global error code, and DoNotify() speaks to the workspace reached from the
 * first item.
 */
#include "inZOLTSetDocDataCmd.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTLogicDocPersistData.h"

const ClassID kinZOLTSetDocDataCmdBoss{0xA7A08};

ZHOST_IMPLEMENTATION(inZOLTSetDocDataCmd, 0xA7A0F);
ZHOST_CLASS(0xA7A08, "kinZOLTSetDocDataCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7A0F)},
             {PMIID(IinZOLTLogicDocPersistData::kDefaultIID), kinZOLTLogicDocPersistDataImpl}});

inZOLTSetDocDataCmd::inZOLTSetDocDataCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kRegularUndo); }

void inZOLTSetDocDataCmd::Do() {
  if (!doImpl()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

bool inZOLTSetDocDataCmd::doImpl() {
  const UIDList* items = GetItemList();
  if (!items || items->IsEmpty()) {
    dtpLogErrorAlert(DTP_SRC, "empty item list");
    return false;
  }
  InterfacePtr<IinZOLTLogicDocPersistData> cmdinZOLTLogicDocPersistData(this);
  if (!cmdinZOLTLogicDocPersistData) {
    DTP_ASSERT(cmdinZOLTLogicDocPersistData);
    return false;
  }
  const dtpZOLTDocDataHolder& record = cmdinZOLTLogicDocPersistData->getDataHolder();
  for (int32 i = 0; i < items->Length(); ++i) {
    UIDRef ref = items->GetRef(i);
    // Items without a database or without the data interface are passed over and the command still
    // succeeds; an empty list, or no record on the command, makes it fail.
    if (!ref.GetDataBase()) continue;
    InterfacePtr<IinZOLTLogicDocPersistData> target(ref);
    if (target) target->setDataHolder(record);
  }
  return true;
}

void inZOLTSetDocDataCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (!items || items->IsEmpty()) return;
  InterfacePtr<IinZOLTLogicDocPersistData> data(items->GetRef(0));
  InterfacePtr<IWorkspace> workspace(data, PMIID(IWorkspace::kDefaultIID));
  InterfacePtr<ISubject> subject(workspace, PMIID(ISubject::kDefaultIID));
  // One change goes out however many items were written: three documents in the list still give a
  // single notification, on the first one's workspace.
  if (subject) subject->Change(kinZOLTSetDocDataCmdBoss, PMIID(IinZOLTLogicDocPersistData::kDefaultIID), this);
}

PMString* inZOLTSetDocDataCmd::CreateName() { return new PMString("0xa7a00kinZOLTLogicDocDataCmd"); }
