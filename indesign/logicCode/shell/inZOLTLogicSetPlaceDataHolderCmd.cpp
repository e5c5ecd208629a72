/*
 * Binds the command that stores a place record on page items to its boss, which holds the command
 * and a place record side by side. The base class gets that boss class from the constructor; store
 * copies the record's data holder to one target.
 */
#include "inZOLTLogicSetPlaceDataHolderCmd.h"

#include "HostRegistry.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicPlaceDataHolder.h"

const ClassID kinZOLTLogicSetPlaceDataHolderCmdBoss{0xA7A13};

ZHOST_IMPLEMENTATION(inZOLTLogicSetPlaceDataHolderCmd, 0xA7A1F);
ZHOST_CLASS(0xA7A13, "kinZOLTLogicSetPlaceDataHolderCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7A1F)},
             {PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), kinZOLTLogicPlaceDataHolderImpl}});

inZOLTLogicSetPlaceDataHolderCmd::inZOLTLogicSetPlaceDataHolderCmd(IPMUnknown* boss)
    : inZOLTSetPageItemRecordCmd(boss, "cmdData", "persistData", kinZOLTLogicSetPlaceDataHolderCmdBoss) {}

void inZOLTLogicSetPlaceDataHolderCmd::store(IinZOLTLogicPlaceDataHolder* target,
                                             const IinZOLTLogicPlaceDataHolder* record) {
  // The data holder is the only part of the record copied, in one call.
  target->setDataHolder(record->getDataHolder());
}

PMString* inZOLTLogicSetPlaceDataHolderCmd::CreateName() {
  return new PMString("0xa7a00kZOLTLogicPlaceDataHolderCmdKey");
}
