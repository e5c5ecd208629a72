#pragma once
// Interface colours and the graphics port through which views paint
// (see "Colours, fonts and drawing" in host/README.md).

#include "IAdornments.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMString.h"

class InterfaceFont;

struct RealAGMColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool operator==(const RealAGMColor&) const = default;
};

// On the session (the host's execution context): the UI's colours by index.
class IInterfaceColors : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2203;
  // An index the host does not know gives black.
  virtual void GetRealRGBForUIColor(int32 colorIndex, RealAGMColor& color) const = 0;
};

// Where a view draws: its boss answers the graphics port (IAdornments.h),
// under its own interface ID and under 0x1605.
constexpr uint32 kViewGraphicsPortIID = 0x1605;
class IViewPort : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FC45;
};

namespace zhost::ui {
class SnapshotPort;
// A view port that paints into the picture with the view's top-left corner at
// origin (picture points); one reference.
ZHOST_API IViewPort* newViewPort(SnapshotPort& port, const PMPoint& origin);
}  // namespace zhost::ui

// The graphics context of one view for one draw.
class ZHOST_API AGMGraphicsContext {
 public:
  AGMGraphicsContext(IViewPort* viewPort, IPMUnknown* view, const void* updateRgn = nullptr)
      : fViewPort(viewPort), fView(view) {
    (void)updateRgn;
  }
  IViewPort* GetViewPort() const { return fViewPort; }
  IPMUnknown* GetView() const { return fView; }

 private:
  IViewPort* fViewPort;
  IPMUnknown* fView;
};
