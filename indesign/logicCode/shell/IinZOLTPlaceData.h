#pragma once
// One place request carried by a drag or a place command from the UI plug-in
// to the logic plug-in; it travels inside the process and is never saved.

#include "IPMUnknown.h"

class dtpPlaceData;

class IinZOLTPlaceData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A02;

  // The held record itself, filled and read in place.
  virtual dtpPlaceData& getPlaceData() = 0;
};
