/*
 * Copies the preferences carried by the command object to each listed workspace that holds
 * different ones, then notifies observers. Do sets processFolderChanged and DoNotify reads it, so
 * the folder announcement depends on that order.
 */
#include "inZOLTSetAppDataCmd.h"

#include "CmdUtils.h"
#include "FileUtils.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicAppPersistData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicAppPersistData.h"

const ClassID kinZOLTSetAppDataCmdBoss{0xA7A09};

ZHOST_IMPLEMENTATION(inZOLTSetAppDataCmd, 0xA7A11);
ZHOST_CLASS(0xA7A09, "kinZOLTSetAppDataCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7A11)},
             {PMIID(IinZOLTLogicAppPersistData::kDefaultIID), kinZOLTLogicAppPersistDataImpl}});

// Compares system file objects and not the strings themselves.
bool isSameFolder(const std::wstring& a, const std::wstring& b) {
  return FileUtils::IsEqual(FileUtils::PMStringToSysFile(toPMString(a)), FileUtils::PMStringToSysFile(toPMString(b)));
}

inZOLTSetAppDataCmd::inZOLTSetAppDataCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

void inZOLTSetAppDataCmd::Do() {
  // The global error code is how the failure reaches the command's caller, as Do returns nothing.
  if (!doImpl()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

bool inZOLTSetAppDataCmd::doImpl() {
  const UIDList* items = GetItemList();
  if (!items || items->IsEmpty()) {
    dtpLogErrorAlert(DTP_SRC, "empty item list");
    return false;
  }
  // The command's own boss carries the record through the same interface as the workspaces, so it
  // must be filled before the command runs.
  InterfacePtr<IinZOLTLogicAppPersistData> cmdinZOLTLogicAppPersistData(this);
  if (!cmdinZOLTLogicAppPersistData) {
    DTP_ASSERT(cmdinZOLTLogicAppPersistData);
    return false;
  }
  const dtpZOLTAppDataHolder& record = cmdinZOLTLogicAppPersistData->getDataHolder();
  for (int32 i = 0; i < items->Length(); ++i) {
    UIDRef ref = items->GetRef(i);
    if (!ref.GetDataBase()) continue;
    InterfacePtr<IinZOLTLogicAppPersistData> target(ref);
    if (!target || target->getDataHolder() == record) continue;
    // Must come before setDataHolder, after which the old and new folders would be equal. The flag
    // is not cleared again, so one changed workspace is enough.
    if (!isSameFolder(target->getDataHolder().getProcessFolder(), record.getProcessFolder()))
      processFolderChanged = true;
    target->setDataHolder(record);
  }
  return true;
}

void inZOLTSetAppDataCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items && !items->IsEmpty()) {
    InterfacePtr<IWorkspace> workspace(items->GetRef(0));
    // The change is sent on the first workspace alone, even when no record differed.
    InterfacePtr<ISubject> subject(workspace, PMIID(ISubject::kDefaultIID));
    if (subject) subject->Change(ClassID(0x102), PMIID(IinZOLTLogicAppPersistData::kDefaultIID), this);
  }
  if (processFolderChanged) dtpProcessFolderChange::announce();
}

PMString* inZOLTSetAppDataCmd::CreateName() { return new PMString("0xa7a00kZOLTLogicAppDataCmdKey"); }
