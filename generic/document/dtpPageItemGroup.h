#pragma once
// A group of frames as a page item; its members do most of its work.

#include "dtpPageItem.h"

class dtpPageItemGroupHelper;

class dtpPageItemGroup : public dtpPageItem {
 public:
  // Takes over both helpers, either of which may be null.
  dtpPageItemGroup(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper);
  ~dtpPageItemGroup() override;

  dtpPageItemGroupHelper* getPageItemGroupHelper() const { return groupHelper; }

  std::string getTypeName() const override;

 protected:
  dtpPageItemGroupHelper* groupHelper = nullptr;
};
