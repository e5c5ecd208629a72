/*
 * Changes the tagged-text export preferences of the session's workspace and remembers what it
 * replaced. Without restore it sets ASCII and short tags; with restore it writes the values given
 * in savedEncoding and savedTagForm. A successful run leaves the settings it found in those two
 * fields, from which a later restoring run can be fed.
 */
#include "inZOLTSetTTExportPrefsCmd.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"

const ClassID kinZOLTSetTTExportPrefsCmdBoss{0xA7A03};

ZHOST_IMPLEMENTATION(inZOLTSetTTExportPrefsCmd, 0xA7A08);
ZHOST_CLASS(0xA7A03, "kinZOLTSetTTExportPrefsCmdBoss", {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7A08)}});
ZHOST_STRINGS({{"0xa7a00kinZOLTLogicStringKeyExportTTEPrefCmd", "Set Tagged Text Export Preferences"}});

// Preferences are no document change: they stay out of the undo history.
inZOLTSetTTExportPrefsCmd::inZOLTSetTTExportPrefsCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

void inZOLTSetTTExportPrefsCmd::Do() {
  if (!doImpl()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

PMString* inZOLTSetTTExportPrefsCmd::CreateName() {
  return new PMString("0xa7a00kinZOLTLogicStringKeyExportTTEPrefCmd");
}

// The preferences live in the session's workspace.
void inZOLTSetTTExportPrefsCmd::SetUpTarget() {
  ISession* session = GetExecutionContextSession();
  if (!session) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  SetTarget(session->GetWorkspaceRef().GetDataBase());
}

bool inZOLTSetTTExportPrefsCmd::doImpl() {
  // The values to write are picked before the saved fields are overwritten below. Picked later, a
  // restore would write back the settings it had just read and change nothing.
  const int32 encoding = restore ? savedEncoding : int32(ITaggedTextExportPreferences::kASCII);
  const int32 tagForm = restore ? savedTagForm : int32(ITaggedTextExportPreferences::kShortTags);
  ISession* session = GetExecutionContextSession();
  if (!session) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return false;
  }
  InterfacePtr<ITaggedTextExportPreferences> curTTEPrefs(session->GetWorkspaceRef(),
                                                         PMIID(ITaggedTextExportPreferences::kDefaultIID));
  if (!curTTEPrefs) {
    dtpSoftwareAssert(DTP_SRC, "curTTEPrefs");
    return false;
  }
  // The fields swap roles on a restore: with savedEncoding 5 over a current 3, the preference
  // becomes 5 and savedEncoding becomes 3.
  savedEncoding = curTTEPrefs->GetEncoding();
  savedTagForm = curTTEPrefs->GetTagForm();
  curTTEPrefs->SetEncoding(encoding);
  curTTEPrefs->SetTagForm(tagForm);
  return true;
}
