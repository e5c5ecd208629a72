/*
 * Reads and changes the URL of a button, lets it show a state of a multi-state object, records its
 * placement and turns a page area into a button. Reading and writing the URL share one search over
 * the behaviours of the button and its descendants, so both reach the same behaviour. The URL and
 * show-state changes run as host commands on the item in fItem, which comes from the constructor
 * or setPageItemIDData. create() neither uses nor sets fItem: it works on the given area and
 * returns the id of the new button.
 */
#include "inZOLTPageItemButtonHelper.h"

#include <memory>

#include "CmdUtils.h"
#include "ICommandCollection.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemMultiState.h"
#include "dtpPlaceData.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemMultiStateHelper.h"

void inZOLTPageItemButtonHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  fItem = inZOLTLogicUtils::getUIDRef(id);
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
  // First the items that carry a behaviour list are collected, then their lists are joined in that
  // order. A button with two behaviours and a child with one give three UIDs.
  hier->GetDescendents(&owners, PMIID(IBehaviorList::kDefaultIID));
  for (UID owner : owners) {
    InterfacePtr<IBehaviorList> behaviorList(fItem.GetDataBase(), owner);
    if (!behaviorList) {
      dtpSoftwareAssert(DTP_SRC, "behaviorList");
      return behaviors;
    }
    for (int32 i = 0; i < behaviorList->GetCount(); ++i) behaviors.Append(behaviorList->GetNthBehaviorUID(i));
  }
  return behaviors;
}

UID inZOLTPageItemButtonHelper::firstURLBehavior() const {
  for (UID behavior : getBehaviorUIDs()) {
    // The test is for the interface alone, so a behaviour whose URL is empty is found as well. The
    // order of getBehaviorUIDs decides which one wins.
    if (InterfacePtr<IBehaviorData>(fItem.GetDataBase(), behavior)) return behavior;
  }
  return kInvalidUID;
}

std::wstring inZOLTPageItemButtonHelper::getButtonURLText() const {
  UID behavior = firstURLBehavior();
  if (behavior == kInvalidUID) return std::wstring();
  // firstURLBehavior chose this UID because it answers to IBehaviorData, so the pointer can be
  // used without a test.
  return fromPMString(InterfacePtr<IBehaviorData>(fItem.GetDataBase(), behavior)->GetURL());
}

// True means that a command was run. False covers a button without a suitable behaviour, a command
// that could not be set up, and a URL that already has this value, for which no command is needed.
bool inZOLTPageItemButtonHelper::setButtonURLText(const std::wstring& url) {
  UID behavior = firstURLBehavior();
  if (behavior == kInvalidUID) return false;
  PMString newURL = toPMString(url);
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
  cmdBehaviorData->SetURL(newURL);
  // The item list names the behaviour and not the button, because the URL is stored on the
  // behaviour. The new text travels in the command's own behaviour data.
  cmd->SetItemList(UIDList(fItem.GetDataBase(), behavior));
  inZOLTLogicUtils::processCommand(cmd);
  return true;
}

// Builds two commands, one that makes the show-state behaviour and one that attaches it to the
// button, and runs them as one collection. Nothing is processed before the last line, so an early
// return leaves the button as it was.
void inZOLTPageItemButtonHelper::setShowState(int mode, dtpPageItem* multiState) {
  auto* mso = dynamic_cast<dtpPageItemMultiState*>(multiState);
  if (!mso) {
    dtpSoftwareAssert(DTP_SRC, "mso != 0");
    return;
  }
  if (!mso->getPageItemMultiStateHelper()) {
    dtpSoftwareAssert(DTP_SRC, "mso->getPageItemMultiStateHelper() != 0");
    return;
  }
  auto* msoHelper = dynamic_cast<inZOLTPageItemMultiStateHelper*>(mso->getPageItemMultiStateHelper());
  if (!msoHelper) {
    dtpSoftwareAssert(DTP_SRC, "msoHelper != 0");
    return;
  }
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kCommandCollectionBoss)));
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return;
  }
  InterfacePtr<ICommandCollection> cmdCollection(cmd);
  if (!cmdCollection) {
    dtpSoftwareAssert(DTP_SRC, "cmdCollection");
    return;
  }
  InterfacePtr<ICommand> behaviorCmd(CmdUtils::CreateCommand(ClassID(kShowStateBehaviorCmdBoss)));
  if (!behaviorCmd) {
    dtpSoftwareAssert(DTP_SRC, "behaviorCmd");
    return;
  }
  InterfacePtr<IBehaviorData> behaviorEditCmdData(behaviorCmd);
  if (!behaviorEditCmdData) {
    dtpSoftwareAssert(DTP_SRC, "behaviorEditCmdData");
    return;
  }
  // getState receives the button's own placement record besides the mode. A button without a
  // placement element supplies a default record.
  dtpZOLTPlaceDataHolder record = inZOLTPageItemHelper(fItem).getPlaceDataHolder();
  // The target is a bare UID without its database, so the multi-state object must lie in the same
  // document as the button.
  behaviorEditCmdData->SetTarget(msoHelper->getUIDRef().GetUID(), msoHelper->getState(mode, record));
  behaviorCmd->SetItemList(UIDList(fItem));
  InterfacePtr<ICommand> adoptCmd(CmdUtils::CreateCommand(ClassID(kAdoptBehaviorCmdBoss)));
  if (!adoptCmd) {
    dtpSoftwareAssert(DTP_SRC, "adoptCmd");
    return;
  }
  InterfacePtr<IBehaviorEventData> cmdEventData(adoptCmd);
  if (!cmdEventData) {
    dtpSoftwareAssert(DTP_SRC, "cmdEventData");
    return;
  }
  // The behaviour is tied to the release of the mouse button, not to the press.
  cmdEventData->SetEvent(kMouseUpEvent);
  InterfacePtr<IUIDData> cmdUIDData(adoptCmd);
  if (!cmdUIDData) {
    dtpSoftwareAssert(DTP_SRC, "cmdUIDData");
    return;
  }
  cmdUIDData->Set(fItem);
  // The adoption takes the new behaviour from the command before it.
  cmdCollection->Append(behaviorCmd);
  cmdCollection->Append(adoptCmd);
  inZOLTLogicUtils::processCommand(cmd);
}

void inZOLTPageItemButtonHelper::markPlaced(const dtpZOLTPlaceDataHolder& record) {
  // The list below takes a plain pointer, so this owner must live until markPlacedItems has
  // returned.
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(fItem));
  dtpPlaceData placeData;
  placeData.setMountPosition(record.X, record.Y);
  record.toPlaceData(placeData, {});
  inZOLTDocumentHelper(inZOLTLogicUtils::getDocumentUIDRef(fItem.GetDataBase()))
      .markPlacedItems(placeData, {item.get()}, dtpLayerVersionMap());
}

dtpPageItemIDData inZOLTPageItemButtonHelper::create(dtpPageItem* area) {
  if (!area) {
    dtpSoftwareAssert(DTP_SRC, "pArea");
    return dtpPageItemIDData();
  }
  // The host reference is needed for the facade call, so an area whose helper is of another kind
  // is turned away with an empty id.
  auto* areaHelper = dynamic_cast<inZOLTPageItemHelper*>(area->getPageItemHelper());
  if (!areaHelper) {
    dtpSoftwareAssert(DTP_SRC, "pArea->getPageItemHelper()");
    return dtpPageItemIDData();
  }
  InterfacePtr<IAppearanceItemFacade> appearanceItemFacade(
      static_cast<IAppearanceItemFacade*>(UtilsBoss::QueryUtils(PMIID(IAppearanceItemFacade::kDefaultIID))));
  if (!appearanceItemFacade) {
    dtpSoftwareAssert(DTP_SRC, "appearanceItemFacade");
    return dtpPageItemIDData();
  }
  UIDList created;
  ErrorCode code =
      appearanceItemFacade->CreateAppearanceItem(UIDList(areaHelper->getUIDRef()), ClassID(kButtonBoss), &created);
  if (code != kSuccess) {
    dtpLogMessage(DTP_SRC, kLogError, "ErrorCode from CreateAppearanceItem: %d", int(code));
    // Left set, the error would make the caller's next command fail.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  // Exactly one new item counts as success. After an error with nothing created the length is 0,
  // and the caller gets an empty id, just as when several items were made.
  return created.Length() == 1 ? dtpPageItemIDData(created.GetRef(0)) : dtpPageItemIDData();
}
