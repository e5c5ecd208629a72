// Static texts whose background is painted in an interface colour before the
// host draws the text: colour 14 for highlighted texts, 3 (the view
// background) for the task panel's.

#include "HostRegistry.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "ui/Colours.h"
#include "ui/Widgets.h"

namespace {
void fillBackground(IControlView* view, IViewPort* viewPort, SysRgn updateRgn, int32 colourIndex) {
  AGMGraphicsContext gc(viewPort, view, updateRgn);
  InterfacePtr<IGraphicsPort> gPort(gc.GetViewPort(), PMIID(IGraphicsPort::kDefaultIID));
  if (!gPort) {
    dtpSoftwareAssert(DTP_SRC, "gPort");
    return;
  }
  gPort->gsave();
  InterfacePtr<IInterfaceColors> iInterfaceColors(GetExecutionContextSession(),
                                                  PMIID(IInterfaceColors::kDefaultIID));
  if (!iInterfaceColors) {
    dtpSoftwareAssert(DTP_SRC, "iInterfaceColors");
  } else {
    RealAGMColor colour;
    iInterfaceColors->GetRealRGBForUIColor(colourIndex, colour);
    gPort->setrgbcolor(colour.red, colour.green, colour.blue);
    // The view's own bounds: from its corner, wherever it sits in its parent.
    PMRect frame = view->GetFrame();
    const double width = double(frame.Width()), height = double(frame.Height());
    gPort->newpath();
    gPort->moveto(0, 0);
    gPort->lineto(width, 0);
    gPort->lineto(width, height);
    gPort->lineto(0, height);
    gPort->closepath();
    gPort->fill();
  }
  gPort->grestore();
}
}  // namespace

class inZOLTColouredStaticTextView : public AGMOwnerDrawnStaticTextView {
 public:
  using AGMOwnerDrawnStaticTextView::AGMOwnerDrawnStaticTextView;
  void DrawBackgroundFill(IViewPort* viewPort, SysRgn updateRgn) override {
    fillBackground(this, viewPort, updateRgn, 14);
  }
};
ZHOST_IMPLEMENTATION(inZOLTColouredStaticTextView, 0xA7B9A);

class inZOLTTaskColouredStaticTextView : public AGMOwnerDrawnStaticTextView {
 public:
  using AGMOwnerDrawnStaticTextView::AGMOwnerDrawnStaticTextView;
  void DrawBackgroundFill(IViewPort* viewPort, SysRgn updateRgn) override {
    fillBackground(this, viewPort, updateRgn, 3);
  }
  // The host draws the text; nothing goes over it.
  bool DrawOwnText(IViewPort*, SysRgn) override { return false; }
  void DrawForeground(IViewPort*, SysRgn) override {}
};
ZHOST_IMPLEMENTATION(inZOLTTaskColouredStaticTextView, 0xA7B9B);
