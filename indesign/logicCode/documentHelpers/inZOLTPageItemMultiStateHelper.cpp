/*
 * Finds the state of a multi-state object whose frames meet a condition, and copies a detail state
 * from one such object into another. Both lookups run through findState, which walks states and
 * frames and leaves the decision to a lambda. The hierarchy shows just the active state, so a
 * lookup changes which state the object displays and does not put the earlier one back. States are
 * handed around as their UID in an int32, with -1 for both "none" and "failed", while the host
 * activates them by index. The copy builds on this: it reads the source's active state, creates a
 * state in the target, activates it and then writes the link data to it.
 */
#include "inZOLTPageItemMultiStateHelper.h"

#include "CmdUtils.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {
constexpr int32_t kDetailFrameType = 15;

// What a state's frame decides: its state, no answer, or an end with -1.
enum class Verdict { kThisState, kGoOn, kFail };

// Makes each state active in turn and asks about each frame it shows; the
// multi-state object's one child is its active state, whose children are its frames.
template <class Judge>
int32 findState(const UIDRef& item, const char* itemDataName, Judge judge) {
  InterfacePtr<IAppearanceList> appearanceList;
  if (item.GetDataBase()) appearanceList = InterfacePtr<IAppearanceList>(item);
  if (!appearanceList) {
    dtpSoftwareAssert(DTP_SRC, "appearanceList");
    return -1;
  }
  InterfacePtr<IHierarchy> hier(item);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return -1;
  }
  IDataBase* db = item.GetDataBase();
  for (int32 s = 0; s < appearanceList->GetStateCount(); ++s) {
    appearanceList->SetActiveState(s);
    for (int32 c = 0; c < hier->GetChildCount(); ++c) {
      // A child without a hierarchy is passed over by the state test in the inner loop's
      // condition.
      InterfacePtr<IHierarchy> state(db, hier->GetChildUID(c));
      for (int32 f = 0; state && f < state->GetChildCount(); ++f) {
        UIDRef frame(db, state->GetChildUID(f));
        InterfacePtr<IinZOLTPageItemData> itemData(frame);
        // One frame without item data ends the whole search, even if a later state would have
        // matched.
        if (!itemData) {
          dtpSoftwareAssert(DTP_SRC, itemDataName);
          return -1;
        }
        switch (judge(frame, itemData->getPageItemData())) {
          case Verdict::kThisState:
            // The result is the state's UID, not the index s. State s stays active, so a caller
            // can read its frames straight away.
            return int32(appearanceList->GetNthStateUID(s).Get());
          case Verdict::kFail:
            return -1;
          case Verdict::kGoOn:
            break;
        }
      }
    }
  }
  // Nothing matched; the last state is now the active one.
  return -1;
}
}  // namespace

void inZOLTPageItemMultiStateHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  fItem = inZOLTLogicUtils::getUIDRef(id);
}

// Runs the full search, so asking also changes the active state.
bool inZOLTPageItemMultiStateHelper::hasDetailState() { return getDetailState() != -1; }

int32 inZOLTPageItemMultiStateHelper::getDetailState() {
  return findState(fItem, "itemData", [](const UIDRef&, const dtpZOLTPageItemDataHolder& data) {
    return data.FT == kDetailFrameType ? Verdict::kThisState : Verdict::kGoOn;
  });
}

// In mode 0 a single frame that is no detail frame is enough: a state with frames of FT 15 and FT
// 3 matches. Any mode other than 0 and 1 gives -1 at the first frame. The record is read in mode 1
// only.
int32 inZOLTPageItemMultiStateHelper::getState(int mode, const dtpZOLTPlaceDataHolder& record) {
  return findState(fItem, "itemDataPtr", [&](const UIDRef& frame, const dtpZOLTPageItemDataHolder& data) {
    bool detail = data.FT == kDetailFrameType;
    switch (mode) {
      case 1:
        // The detail test comes first, so place data is fetched for detail frames only.
        return detail && inZOLTPageItemHelper(frame).getPlaceDataHolder().O == record.O ? Verdict::kThisState
                                                                                          : Verdict::kGoOn;
      case 0:
        return detail ? Verdict::kGoOn : Verdict::kThisState;
      default:
        return Verdict::kFail;
    }
  });
}

void inZOLTPageItemMultiStateHelper::addDetailViewFrom(dtpPageItemMultiStateHelper* source) {
  // The cast also yields null for a null source, so both cases end here.
  auto* inMSOHelper = dynamic_cast<inZOLTPageItemMultiStateHelper*>(source);
  if (!inMSOHelper) {
    dtpSoftwareAssert(DTP_SRC, "inMSOHelper");
    return;
  }
  int32 detail = inMSOHelper->getDetailState();
  // A source without a detail state is no error; the target stays untouched.
  if (detail == -1) return;

  // The source shows its detail state; its one child is that state.
  const UIDRef& from = inMSOHelper->fItem;
  InterfacePtr<IAppearanceList> sourceList(from);
  if (!sourceList) {
    dtpSoftwareAssert(DTP_SRC, "appearanceList");
    return;
  }
  // The detail value is a UID but SetActiveState wants an index, so the index is looked up. The
  // hierarchy read below depends on this state being active.
  for (int32 s = 0; s < sourceList->GetStateCount(); ++s)
    if (int32(sourceList->GetNthStateUID(s).Get()) == detail) sourceList->SetActiveState(s);
  InterfacePtr<IHierarchy> sourceHier(from);
  if (!sourceHier) {
    dtpSoftwareAssert(DTP_SRC, "sourceHier");
    return;
  }
  if (sourceHier->GetChildCount() != 1) {
    dtpSoftwareAssert(DTP_SRC, "sourceHier->GetChildCount() == 1");
    return;
  }
  UIDRef stateItem(from.GetDataBase(), sourceHier->GetChildUID(0));
  InterfacePtr<IHierarchy> stateHierarchy(stateItem);
  if (!stateHierarchy) {
    dtpSoftwareAssert(DTP_SRC, "stateHierarchy");
    return;
  }
  // Only the state's direct children are listed; they are the content for the new state.
  UIDList items(from.GetDataBase());
  for (int32 i = 0; i < stateHierarchy->GetChildCount(); ++i) items.Append(stateHierarchy->GetChildUID(i));

  InterfacePtr<IAppearanceList> thisAppearanceList;
  if (fItem.GetDataBase()) thisAppearanceList = InterfacePtr<IAppearanceList>(fItem);
  if (!thisAppearanceList) {
    dtpSoftwareAssert(DTP_SRC, "thisAppearanceList");
    return;
  }
  InterfacePtr<IAppearanceItemFacade> appearanceItemFacade(
      static_cast<IAppearanceItemFacade*>(UtilsBoss::QueryUtils(PMIID(IAppearanceItemFacade::kDefaultIID))));
  if (!appearanceItemFacade) {
    dtpSoftwareAssert(DTP_SRC, "appearanceItemFacade");
    return;
  }
  PMString name = sourceList->GetStateName(UID(uint32(detail)));
  // The target's state count before the insertion is appended: a source state "Detail" copied into
  // an object with two states becomes "Detail2".
  name.Append(std::to_string(thisAppearanceList->GetStateCount()).c_str());
  // The name is built at run time, so it must not be looked up as a translation key.
  name.SetTranslatable(false);
  UIDList created;
  ErrorCode code = appearanceItemFacade->CreateState(fItem, items, thisAppearanceList->GetActiveState(), name, &created);
  if (code != kSuccess) {
    // The text is read before the error code is reset. The reset matters because a global error
    // left standing would make later host commands fail.
    PMString text = ErrorUtils::PMGetGlobalErrorString();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    dtpLogMessage(DTP_SRC, kLogError, "CreateState failed (%d : %s)\n", int(code), text.GetUTF8String().c_str());
    // Without a new state, going on would give the old active state the
    // source's link data, overwriting its frame type and object.
    return;
  }
  // The new state is found by the UID that CreateState reported and made active, so that the child
  // read below is the new state and not the one shown before.
  for (int32 s = 0; s < thisAppearanceList->GetStateCount(); ++s)
    if (created.Length() == 1 && thisAppearanceList->GetNthStateUID(s) == created[0]) thisAppearanceList->SetActiveState(s);

  InterfacePtr<IHierarchy> myHier(fItem);
  if (!myHier) {
    dtpSoftwareAssert(DTP_SRC, "myHier");
    return;
  }
  if (myHier->GetChildCount() != 1) {
    dtpSoftwareAssert(DTP_SRC, "myHier->GetChildCount() == 1");
    return;
  }
  // This is the item of the target's active state.
  UIDRef child(fItem.GetDataBase(), myHier->GetChildUID(0));
  InterfacePtr<IArrangeUtils> arrange(static_cast<IArrangeUtils*>(UtilsBoss::QueryUtils(PMIID(IArrangeUtils::kDefaultIID))));
  // A failure here costs only the stacking order, so it is reported and cleared, and the link data
  // is still written.
  ErrorCode arranged = arrange->BringToFront(UIDList(child));
  if (arranged != kSuccess) {
    PMString text = ErrorUtils::PMGetGlobalErrorString();
    dtpLogErrorAlert(DTP_SRC, "Bring to front failed (%d : %s)\n", int(arranged), text.GetUTF8String().c_str());
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }

  // stateItem still refers to the source's detail state; its record goes to the target's active
  // state.
  InterfacePtr<IinZOLTPageItemData> itemDataPtr(stateItem);
  if (!itemDataPtr) {
    dtpSoftwareAssert(DTP_SRC, "itemDataPtr");
    return;
  }
  inZOLTPageItemHelper(child).setZOLTPageItemData(itemDataPtr->getPageItemData());
  PMString active = thisAppearanceList->GetStateName(thisAppearanceList->GetNthStateUID(thisAppearanceList->GetActiveState()));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "tablet", "Created state with name %s, active state name is %s (list has %d states)",
                        name.GetUTF8String().c_str(), active.GetUTF8String().c_str(),
                        int(thisAppearanceList->GetStateCount()));
}
