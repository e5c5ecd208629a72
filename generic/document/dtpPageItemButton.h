#pragma once
// An interactive button: a group that may show one server attribute as its URL.

#include "dtpPageItemGroup.h"

class dtpPageItemButtonHelper;

class dtpPageItemButton : public dtpPageItemGroup {
 public:
  // Takes over the three helpers, any of which may be null.
  dtpPageItemButton(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                    dtpPageItemButtonHelper* buttonHelper);
  ~dtpPageItemButton() override;

  dtpPageItemButtonHelper* getPageItemButtonHelper() const { return buttonHelper; }

 protected:
  dtpPageItemButtonHelper* buttonHelper = nullptr;
};
