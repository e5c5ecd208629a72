#pragma once
// The button helper over one host button.

#include "UIDRef.h"
#include "dtpPageItemButtonHelper.h"
#include "dtpPageItemIDData.h"

class inZOLTPageItemButtonHelper : public dtpPageItemButtonHelper {
 public:
  explicit inZOLTPageItemButtonHelper(const UIDRef& item = UIDRef::gNull) : fItem(item) {}

  void setPageItemIDData(const dtpPageItemIDData& id) override;
  std::wstring getButtonURLText() const override;
  bool setButtonURLText(const std::wstring& url) override;
  void setShowState(int mode, dtpPageItem* multiState) override;
  void markPlaced(const dtpZOLTPlaceDataHolder& record) override;
  dtpPageItemIDData create(dtpPageItem* area) override;

  // The behaviours of the button and of its descendants, in hierarchy order.
  UIDList getBehaviorUIDs() const;

 private:
  // The first behaviour with behaviour data, 0 when none.
  UID firstURLBehavior() const;

  UIDRef fItem;
};
