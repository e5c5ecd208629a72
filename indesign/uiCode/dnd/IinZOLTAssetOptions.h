#pragma once
// The asset options of a panel (its widget 0xA7B0F): how placed assets are
// sized. The drag source reads them into the place request.

#include "IPMUnknown.h"

class IinZOLTAssetOptions : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B04;
  virtual void setOption(int32 option) = 0;
  virtual int32 getOption() const = 0;
  virtual void setValue(double value) = 0;
  virtual double getValue() const = 0;
};
