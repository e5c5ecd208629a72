#pragma once
// The multi-state helper over one host multi-state object. Looking at a
// state's content makes it the active state.

#include "UIDRef.h"
#include "dtpPageItemMultiStateHelper.h"

class dtpZOLTPlaceDataHolder;

class inZOLTPageItemMultiStateHelper : public dtpPageItemMultiStateHelper {
 public:
  explicit inZOLTPageItemMultiStateHelper(const UIDRef& item = UIDRef::gNull) : fItem(item) {}

  void setPageItemIDData(const dtpPageItemIDData& id) override;
  bool hasDetailState() override;
  void addDetailViewFrom(dtpPageItemMultiStateHelper* source) override;

  // The first state holding a detail frame (FT 15); -1 when none.
  int32 getDetailState();
  // Mode 1: the state whose detail frame refers to the record's object;
  // mode 0: the first state holding a frame that is no detail frame; -1 when none.
  int32 getState(int mode, const dtpZOLTPlaceDataHolder& record);
  const UIDRef& getUIDRef() const { return fItem; }

 private:
  UIDRef fItem;
};
