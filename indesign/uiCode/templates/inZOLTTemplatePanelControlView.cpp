// The template panel's view: a smallest size, and a new layout of the rows
// after every resize.

#include "HostRegistry.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "ui/Observer.h"
#include "ui/Widgets.h"

// Keeps the panel at 207 by 244 or larger and has its observer lay out the rows again after a
// resize.
class inZOLTTemplatePanelControlView : public PalettePanelView {
 public:
  using PalettePanelView::PalettePanelView;

  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    // The small tolerance leaves a width just under 207 alone, while 206.5 becomes 207.
    const double width = double(dimensions.X()) < 206.99999999 ? 207.0 : double(dimensions.X());
    const double height = double(dimensions.Y()) < 243.99999999 ? 244.0 : double(dimensions.Y());
    return PMPoint(width, height);
  }

  void Resize(const PMPoint& dimensions, bool invalidate) override {
    // The base class goes first, so the observer already finds the new size.
    PalettePanelView::Resize(dimensions, invalidate);
    InterfacePtr<IObserver> observer(this, PMIID(IObserver::kDefaultIID));
    if (!observer) {
      dtpSoftwareAssert(DTP_SRC, "observer");
      return;
    }
    // Empty arguments: no widget or message caused this call.
    observer->Update(ClassID(0), nil, PMIID(0), nil);
  }
};
ZHOST_IMPLEMENTATION(inZOLTTemplatePanelControlView, 0xA7B20);
