#pragma once
// The options of a structure tree view, stored with its boss: whether nodes
// may be dragged out, whether the observer leaves the view alone when it
// attaches, and whether the view applies the show preferences "SA", "ST"
// and "SI" to the children it shows.

#include "IPMUnknown.h"

class IinZOLTUIStructureTreeOptions : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B06;
  virtual void setDragEnabled(bool enabled) = 0;
  virtual bool getDragEnabled() const = 0;
  virtual void setNoRefreshOnAttach(bool noRefresh) = 0;
  virtual bool getNoRefreshOnAttach() const = 0;
  virtual void setReservedFlag(bool flag) = 0;
  virtual bool getReservedFlag() const = 0;
  virtual void setApplyShowPreferences(bool apply) = 0;
  virtual bool getApplyShowPreferences() const = 0;
};
