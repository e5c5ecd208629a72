#pragma once
// The drawing over linked frames in layout windows: locked frames greyed out,
// and, when the user asked for it, the attribute ID of template frames in
// their top left corner.

#include "IAdornments.h"
#include "UIDRef.h"

constexpr uint32 kinZOLTLogicAdornmentBoss = 0xA7A0C;
constexpr uint32 kinZOLTLogicAdornmentImpl = 0xA7A14;

class inZOLTLogicAdornment : public CPMUnknown<IAdornmentShape> {
 public:
  using CPMUnknown::CPMUnknown;

  PMReal GetDrawPriority() const override { return 256; }
  void DrawAdornment(IPMUnknown* item, GraphicsData* graphics, int32 flags) override;
  PMRect GetPaintedAdornmentBounds(IPMUnknown* item, const PMRect& itemBounds, const PMMatrix& innerToView) override;
  PMRect GetPrintedAdornmentBounds(IPMUnknown* item, const PMRect& itemBounds, const PMMatrix& innerToView) override {
    return GetPaintedAdornmentBounds(item, itemBounds, innerToView);
  }
  void Inval(IPMUnknown*) override {}
  int32 GetDrawOrderBits() const override { return 0; }
  void ItemChanged(IPMUnknown*) override {}
  bool WillPrint() const override { return false; }
  bool HitTest(IPMUnknown*, const PMPoint&) const override { return false; }
};

// Whether the item's kind of frame may carry the adornment; the extended
// kinds (groups and interactive objects) only when asked for.
bool adornmentApplies(const UIDRef& item, bool extended);
