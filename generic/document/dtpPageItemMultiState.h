#pragma once
// A multi-state object: a group with a multi-state helper, behaving as a group.

#include "dtpPageItemGroup.h"

class dtpPageItemMultiStateHelper;

class dtpPageItemMultiState : public dtpPageItemGroup {
 public:
  // Takes over the three helpers, any of which may be null.
  dtpPageItemMultiState(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                        dtpPageItemMultiStateHelper* multiStateHelper);
  ~dtpPageItemMultiState() override;

  dtpPageItemMultiStateHelper* getPageItemMultiStateHelper() const { return multiStateHelper; }

  void setPageItemIDData(const dtpPageItemIDData& id) override;

 protected:
  dtpPageItemMultiStateHelper* multiStateHelper = nullptr;
};
