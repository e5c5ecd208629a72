#pragma once
// The flags of an attribute tree view, stored with its boss: rows may be
// dragged out (place mode), rows show check boxes, and the table-attribute
// group is shown with no group hidden by the front document's kind.

#include "IPMUnknown.h"

class IinZOLTUIAttribTreeData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B03;
  virtual void setPlaceMode(bool on) = 0;
  virtual bool isPlaceMode() const = 0;
  virtual void setShowCheckBoxes(bool on) = 0;
  virtual bool isShowCheckBoxes() const = 0;
  virtual void setShowTableAttributes(bool on) = 0;
  virtual bool isShowTableAttributes() const = 0;
};
