#pragma once
// The colour and font settings of static texts (see "Text colour and font settings" in host/README.md).

#include "IPMUnknown.h"
#include "ui/Colours.h"

class IUIColorSpec : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x66E;
  // Setting 0 is the normal state, 1 the highlighted one.
  virtual void SetUIColor(int32 setting, int32 colorIndex) = 0;
  virtual void SetRGBColor(int32 setting, const RealAGMColor& color) = 0;
  // -1 while the setting is an RGB colour.
  virtual int32 GetUIColor(int32 setting) const = 0;
  // The setting's colour, a UI colour resolved through the session's interface colours.
  virtual RealAGMColor GetRGBColor(int32 setting) const = 0;
};

class IUIFontSpec : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x656;
  virtual void SetFontID(int32 setting, int32 fontID) = 0;
  virtual int32 GetFontID(int32 setting) const = 0;
};
