#pragma once
// The link data of a page item, and the one carried by the
// set-page-item-data command.

#include "IPMUnknown.h"

class dtpZOLTPageItemDataHolder;

class IinZOLTPageItemData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A01;

  // The holder's FH: the frame's height follows its content.
  virtual bool getHeightToContentFlag() const = 0;
  virtual void setHeightToContentFlag(bool fit) = 0;
  // The held record itself, valid while the object lives.
  virtual const dtpZOLTPageItemDataHolder& getPageItemData() const = 0;
  virtual void setPageItemData(const dtpZOLTPageItemDataHolder& holder) = 0;
};
