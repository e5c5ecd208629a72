#pragma once
// Added to page items by a further plug-in of the prefix 0xA7900 outside this
// system; only its presence and the calls below are relied on.

#include "IPMUnknown.h"
#include "PMReal.h"

class IZOLTFrameAdjuster : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7901;
  // The next part of a split frame is about to be made from this top (points).
  virtual void beforeSplit(PMReal newTop) = 0;
  virtual void adjustFrame(bool splitContent, bool heightToContent) = 0;
  virtual void beforeDelete() = 0;
};
