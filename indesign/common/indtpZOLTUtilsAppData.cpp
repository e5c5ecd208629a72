/*
 * Reads and stores the application preferences. While the log plays back, reading returns a record
 * parsed from the log; otherwise it returns the data held on the session workspace, or a default
 * record when the workspace or its interface is missing. Storing goes through a host command with
 * the workspace as its item. The getter hands out a reference and not a copy, so a caller that
 * needs stable values must copy them.
 */
#include "indtpZOLTUtilsAppData.h"

#include "CmdUtils.h"
#include "ISession.h"
#include "IinZOLTLogicAppPersistData.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTAppDataHolder.h"

namespace {
// The logic plug-in's set-application-data command; the UI plug-in reaches it
// through the host by its number.
const ClassID kSetAppDataCmdBoss(0xA7A09);

dtpZOLTAppDataHolder& fallbackRecord() {
  static dtpZOLTAppDataHolder holder;
  return holder;
}

dtpZOLTAppDataHolder& playbackRecord() {
  static dtpZOLTAppDataHolder holder;
  return holder;
}

}  // namespace

namespace indtpZOLTUtils {
const dtpZOLTAppDataHolder& getZOLTAppDataHolder() {
  dtpLog& log = dtpLog::getInstance();
  if (log.isInitialised() && log.isPlayback()) {
    dtpZOLTAppDataHolder& recorded = playbackRecord();
    // A record equal to the default counts as not yet loaded, so the log is normally parsed once
    // and later calls reuse the result.
    if (recorded == dtpZOLTAppDataHolder()) {
      std::wstring text;
      log.readPreferences(text);
      recorded.fromXMLString(text);
    }
    return recorded;
  }

  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nil);
  if (!workspace) {
    DTP_ASSERT(workspace);
    return fallbackRecord();
  }
  InterfacePtr<IinZOLTLogicAppPersistData> logicAppData(workspace);
  if (!logicAppData) {
    DTP_ASSERT(logicAppData);
    return fallbackRecord();
  }
  const dtpZOLTAppDataHolder& held = logicAppData->getDataHolder();
  // While recording, each read also writes the preferences, with the comms folder below the
  // process folder.
  if (log.isRecording()) {
    std::wstring folder = held.getProcessFolder();
    appendPathComponent(folder, L"comms");
    log.recordPreferences(held.toXMLString(), folder);
  }
  return held;
}

void setZOLTAppDataHolder(const dtpZOLTAppDataHolder& holder) {
  ISession* session = GetExecutionContextSession();
  UIDRef workspace = session ? session->GetWorkspaceRef() : UIDRef();
  // A missing session gives an empty reference, whose null database leads to the same exit.
  if (!workspace.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(kSetAppDataCmdBoss));
  if (!setDataCmd) {
    DTP_ASSERT(setDataCmd);
    return;
  }
  InterfacePtr<IinZOLTLogicAppPersistData> setData(setDataCmd);
  if (!setData) {
    DTP_ASSERT(setData);
    return;
  }
  setData->setDataHolder(holder);
  setDataCmd->SetItemList(UIDList(workspace));
  // A failed command would leave the global error code set and make later host commands fail, so
  // it is cleared; the caller is not told.
  if (CmdUtils::ProcessCommand(setDataCmd) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

bool isServerMode() {
  ISession* session = GetExecutionContextSession();
  if (!session) return false;
  InterfacePtr<IServerEdition> serverEdition(session);
  return serverEdition != nil;
}

// References handed out earlier stay valid but show the default values afterwards.
void resetForTesting() {
  fallbackRecord() = dtpZOLTAppDataHolder();
  playbackRecord() = dtpZOLTAppDataHolder();
}
}  // namespace indtpZOLTUtils
