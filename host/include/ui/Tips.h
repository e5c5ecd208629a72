#pragma once
// Tips: the text shown when the mouse rests over a widget.

#include "PMPoint.h"
#include "PMString.h"
#include "IPMUnknown.h"

class ITip : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA03;
  // Empty: no tip at that point (in the widget's parent coordinates).
  virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
  // Whether the text follows the mouse: the tip is asked again as it moves.
  virtual bool UpdateToolTipOnMouseMove() const = 0;
  // Told when the tip is taken away.
  virtual void TipHidden() = 0;
};

// Base of tips; the host's own widgets answer no tip, one text for the whole
// widget, and do nothing when it goes.
class ZHOST_API AbstractTip : public CPMUnknown<ITip> {
 public:
  explicit AbstractTip(IPMUnknown* boss) : CPMUnknown<ITip>(boss) {}
  PMString GetTipText(const PMPoint&) override { return PMString(); }
  bool UpdateToolTipOnMouseMove() const override { return false; }
  void TipHidden() override {}
};
