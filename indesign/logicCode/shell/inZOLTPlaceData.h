#pragma once
// The place request held by a drag's data or a place command.

#include "IinZOLTPlaceData.h"
#include "dtpPlaceData.h"

extern const ImplementationID kinZOLTPlaceDataImpl;  // 0xA7A05

class inZOLTPlaceData : public CPMUnknown<IinZOLTPlaceData> {
 public:
  explicit inZOLTPlaceData(IPMUnknown* boss);

  dtpPlaceData& getPlaceData() override { return placeData; }

 private:
  dtpPlaceData placeData;
};
