/*
 * Supplies the page-item flavour of the record command: the base class checks the targets, loops
 * over them and notifies, while this class names the data interface and copies the value for one
 * target. The command's boss carries that interface too, which is where the record comes from.
 */
#include "inZOLTSetPageItemDataCmd.h"

#include "HostRegistry.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemData.h"

const ClassID kinZOLTSetPageItemDataCmdBoss{0xA7A01};

ZHOST_IMPLEMENTATION(inZOLTSetPageItemDataCmd, 0xA7A03);
ZHOST_CLASS(0xA7A01, "kinZOLTSetPageItemDataCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7A03)},
             {PMIID(IinZOLTPageItemData::kDefaultIID), kinZOLTPageItemDataImpl}});

inZOLTSetPageItemDataCmd::inZOLTSetPageItemDataCmd(IPMUnknown* boss)
    : inZOLTSetPageItemRecordCmd(boss, "cmdinZOLTPageItemData", "inZOLTPageItemData", kinZOLTSetPageItemDataCmdBoss) {}

void inZOLTSetPageItemDataCmd::store(IinZOLTPageItemData* target, const IinZOLTPageItemData* record) {
  target->setPageItemData(record->getPageItemData());
}

PMString* inZOLTSetPageItemDataCmd::CreateName() {
  return new PMString("0xa7a00kinZOLTLogicStringKeyPageItemPersistCmd");
}
