/*
 * Reads and changes the URL behind a button. Behaviours are gathered from the item's hierarchy,
 * the first one carrying IBehaviorData is taken as the URL behaviour, and both the getter and the
 * setter work on that one. The change itself goes through a host command.
 */
#include "inZOLTPageItemButtonHelper.h"

#include "CmdUtils.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

void inZOLTPageItemButtonHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  // An id without a reference resets the helper to the null item, and later calls then find no
  // behaviours.
  fItem = id.getUIDRef() ? inZOLTLogicUtils::getUIDRef(id) : UIDRef::gNull;
}

UIDList inZOLTPageItemButtonHelper::getBehaviorUIDs() const {
  UIDList behaviors(fItem.GetDataBase());
  InterfacePtr<IHierarchy> hier;
  if (fItem.GetDataBase()) hier = InterfacePtr<IHierarchy>(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return behaviors;
  }
  UIDList owners(fItem.GetDataBase());
  // Collects the descendants that have a behaviour list, so a behaviour on a nested part of the
  // button is found too.
  hier->GetDescendents(&owners, PMIID(IBehaviorList::kDefaultIID));
  for (UID owner : owners) {
    InterfacePtr<IBehaviorList> behaviorList(fItem.GetDataBase(), owner);
    if (!behaviorList) {
      dtpSoftwareAssert(DTP_SRC, "behaviorList");
      // Gives back what was gathered so far instead of discarding it.
      return behaviors;
    }
    for (int32 i = 0; i < behaviorList->GetCount(); ++i) behaviors.Append(behaviorList->GetNthBehaviorUID(i));
  }
  return behaviors;
}

UID inZOLTPageItemButtonHelper::firstURLBehavior() const {
  for (UID behavior : getBehaviorUIDs()) {
    // The interface pointer is only a test here: a behaviour without IBehaviorData gives null and
    // is passed over.
    if (InterfacePtr<IBehaviorData>(fItem.GetDataBase(), behavior)) return behavior;
  }
  return kInvalidUID;
}

std::wstring inZOLTPageItemButtonHelper::getButtonURLText() const {
  UID behavior = firstURLBehavior();
  if (behavior == kInvalidUID) return std::wstring();
  // The pointer needs no test, because firstURLBehavior picked this behaviour for having the
  // interface.
  return fromPMString(InterfacePtr<IBehaviorData>(fItem.GetDataBase(), behavior)->GetURL());
}

// False means that no URL was changed: the button has no URL behaviour, it already has this URL,
// or the command could not be set up.
bool inZOLTPageItemButtonHelper::setButtonURLText(const std::wstring& url) {
  UID behavior = firstURLBehavior();
  if (behavior == kInvalidUID) return false;
  PMString newURL = toPMString(url);
  // Setting the same URL a second time stops here, so no command runs without need.
  if (InterfacePtr<IBehaviorData>(fItem.GetDataBase(), behavior)->GetURL() == newURL) return false;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetURLCmdBoss)));
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return false;
  }
  InterfacePtr<IBehaviorData> cmdBehaviorData(cmd);
  if (!cmdBehaviorData) {
    dtpSoftwareAssert(DTP_SRC, "cmdBehaviorData");
    return false;
  }
  // The command carries the new URL in its own IBehaviorData, while the item list names the
  // behaviour to change; both must be set before it is processed.
  cmdBehaviorData->SetURL(newURL);
  cmd->SetItemList(UIDList(fItem.GetDataBase(), behavior));
  inZOLTLogicUtils::processCommand(cmd);
  return true;
}

void inZOLTPageItemButtonHelper::setShowState(int, dtpPageItem*) {
  // Needs the generic multi-state page item and the host's show-state
  // behaviour, adopt and command-collection commands; none exist yet.
}

void inZOLTPageItemButtonHelper::markPlaced(const dtpZOLTPlaceDataHolder&) {
  // Needs the page-item factory and the document helper's marking of placed items.
}

dtpPageItemIDData inZOLTPageItemButtonHelper::create(dtpPageItem*) {
  // Needs the generic page item and the host's appearance facade.
  return dtpPageItemIDData();
}
