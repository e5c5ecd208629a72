/*
 * Takes a path from the string data on the command's own boss and has inZOLTCompatUtils delete
 * that file. The caller has to fill the string data before processing the command, since Do reads
 * the path only then.
 */
#include "inZOLTLogicDeleteFileCmd.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"

ZHOST_IMPLEMENTATION(inZOLTLogicDeleteFileCmd, kinZOLTLogicDeleteFileCmdImpl);
// Do queries the string data on the command itself, so both interfaces have to sit on this one
// boss.
ZHOST_CLASS(kinZOLTLogicDeleteFileCmdBoss, "kinZOLTLogicDeleteFileCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(kinZOLTLogicDeleteFileCmdImpl)},
             {PMIID(IStringData::kDefaultIID), ImplementationID(kStringDataImpl)}});
ZHOST_STRINGS({{"0xa7a00kZOLTLogicDeleteLocalCopyCmdKey", "Delete Local Copy"}});

inZOLTLogicDeleteFileCmd::inZOLTLogicDeleteFileCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

void inZOLTLogicDeleteFileCmd::Do() {
  InterfacePtr<IStringData> stringData(this, PMIID(IStringData::kDefaultIID));
  if (!stringData) {
    dtpSoftwareAssert(__FILE__, __LINE__, "Do", "stringData");
    return;
  }
  // Whether the file was there or not, the command has done its work.
  inZOLTCompatUtils::deleteFile(fromPMString(stringData->Get(), false));
}

PMString* inZOLTLogicDeleteFileCmd::CreateName() { return new PMString("0xa7a00kZOLTLogicDeleteLocalCopyCmdKey"); }
