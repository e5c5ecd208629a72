#pragma once
// The tree mode of a publication tree view, stored with its boss: 0 browses
// (a publication's versions hidden), 1 offers publications without opening
// them, 2 shows a publication's versions only.

#include "IPMUnknown.h"

class IinZOLTUIPublicationTreeData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B0C;
  virtual void setTreeMode(int16 mode) = 0;
  virtual int16 getTreeMode() const = 0;
};
