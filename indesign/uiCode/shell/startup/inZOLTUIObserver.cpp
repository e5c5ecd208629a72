/*
 * Waits for document-changed messages from one class of command and passes the items listed by
 * that command to the logic plug-in, which adorns them according to the SAD preference.
 */
#include "inZOLTUIObserver.h"

#include "HostRegistry.h"
#include "ICommand.h"
#include "IinZOLTLogicCmd.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/CommandStateData.h"

ZHOST_IMPLEMENTATION(inZOLTUIObserver, 0xA7B5E);

namespace {
constexpr ClassID kHierarchyCmdClass{0x2C01};
}  // namespace

void inZOLTUIObserver::Update(const ClassID& theChange, ISubject*, const PMIID&, void* changedBy) {
  auto* cmd = static_cast<ICommand*>(changedBy);
  // The cast above is unchecked, so the pointer is not used until the message has matched and null
  // has been ruled out.
  if (theChange != kDocumentChangedMessage || !cmd || ::GetClass(cmd) != kHierarchyCmdClass) return;
  InterfacePtr<ICommandStateData> data(
      static_cast<ICommandStateData*>(cmd->QueryInterface(PMIID(ICommandStateData::kDefaultIID))));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "cmdData");
    return;
  }
  const int32 state = data->GetState();
  // Other states are ordinary here and end the update without an assertion.
  if (state != 2 && state != 3) return;
  // A command without an item list is passed on with an empty list.
  const UIDList items = cmd->GetItemList() ? *cmd->GetItemList() : UIDList();
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) {
    dtpSoftwareAssert(DTP_SRC, "logicCmd");
    return;
  }
  logic->adornPageItems(items, indtpZOLTUtils::getZOLTAppDataHolder().SAD);
}
