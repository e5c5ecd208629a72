/*
 * Finds the state of a multi-state object whose frames carry a wanted kind of data.
 * setPageItemIDData() stores the object, and getDetailState() and getState() each hand findState()
 * a judge that rules on one frame at a time. Results are state UIDs as integers, not state
 * positions, with -1 when nothing matches or an interface is missing. Searching switches the
 * object's active state and leaves it where the search stopped.
 */
#include "inZOLTPageItemMultiStateHelper.h"

#include "IGeometry.h"
#include "IPageItems.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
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
    // The child count is read again for each state, because the object's child changes with the
    // active state.
    for (int32 c = 0; c < hier->GetChildCount(); ++c) {
      InterfacePtr<IHierarchy> state(db, hier->GetChildUID(c));
      for (int32 f = 0; state && f < state->GetChildCount(); ++f) {
        UIDRef frame(db, state->GetChildUID(f));
        InterfacePtr<IinZOLTPageItemData> itemData(frame);
        // One frame without item data ends the whole search, even if a later state would match.
        if (!itemData) {
          dtpSoftwareAssert(DTP_SRC, itemDataName);
          return -1;
        }
        switch (judge(frame, itemData->getPageItemData())) {
          case Verdict::kThisState:
            return int32(appearanceList->GetNthStateUID(s).Get());
          case Verdict::kFail:
            return -1;
          case Verdict::kGoOn:
            break;
        }
      }
    }
  }
  return -1;
}
}  // namespace

// An id without a reference gives the null reference, which findState() answers with -1.
void inZOLTPageItemMultiStateHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  fItem = id.getUIDRef() ? inZOLTLogicUtils::getUIDRef(id) : UIDRef::gNull;
}

// Runs the full search, so it moves the active state too.
bool inZOLTPageItemMultiStateHelper::hasDetailState() { return getDetailState() != -1; }

int32 inZOLTPageItemMultiStateHelper::getDetailState() {
  return findState(fItem, "itemData", [](const UIDRef&, const dtpZOLTPageItemDataHolder& data) {
    return data.FT == kDetailFrameType ? Verdict::kThisState : Verdict::kGoOn;
  });
}

int32 inZOLTPageItemMultiStateHelper::getState(int mode, const dtpZOLTPlaceDataHolder& record) {
  return findState(fItem, "itemDataPtr", [&](const UIDRef& frame, const dtpZOLTPageItemDataHolder& data) {
    bool detail = data.FT == kDetailFrameType;
    switch (mode) {
      case 1:
        // An empty O matches no frame, so mode 1 then runs through the states and returns -1.
        return detail && !record.O.isEmpty() && inZOLTPageItemHelper(frame).getPlaceDataHolder().O == record.O ? Verdict::kThisState
                                                                                         : Verdict::kGoOn;
      case 0:
        // Mode 0 takes the first state holding a frame that is not a detail frame.
        return detail ? Verdict::kGoOn : Verdict::kThisState;
      default:
        return Verdict::kFail;
    }
  });
}

void inZOLTPageItemMultiStateHelper::addDetailViewFrom(dtpPageItemMultiStateHelper*) {
  // Needs the host's appearance facade, which makes states from items.
}
