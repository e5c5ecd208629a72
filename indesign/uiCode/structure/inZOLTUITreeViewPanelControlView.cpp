// The structure view panel's view: its smallest size, and the layout of the
// tree area, the template drop-down and the header on resize.
#include "HostRegistry.h"
#include "indesign/uiCode/structure/inZOLTStructureIDs.h"
#include "ui/Widgets.h"

namespace {
// The widget's frame in the coordinates of the panel it lies in.
PMRect frameInPanel(IControlView* widget, const IControlView* panel) {
  PMRect frame = widget->GetFrame();
  IPMUnknown* at = widget;
  // Climbs parent by parent and adds each one's origin, ending at the panel or at the first parent
  // that has no view.
  for (;;) {
    InterfacePtr<IWidgetParent> parent(at, PMIID(IWidgetParent::kDefaultIID));
    IPMUnknown* above = parent ? parent->GetParent() : nil;
    InterfacePtr<IControlView> aboveView(above, PMIID(IControlView::kDefaultIID));
    if (!aboveView || aboveView.get() == panel) return frame;
    const PMRect outer = aboveView->GetFrame();
    // Both edges of an axis move by the same offset, so the size stays: (10, 20, 50, 40) in a
    // parent at left 5, top 100 becomes (15, 120, 55, 140).
    frame = PMRect(double(frame.Left()) + double(outer.Left()), double(frame.Top()) + double(outer.Top()),
                   double(frame.Right()) + double(outer.Left()), double(frame.Bottom()) + double(outer.Top()));
    at = above;
  }
}
}  // namespace

class inZOLTUITreeViewPanelControlView : public PalettePanelView {
 public:
  using PalettePanelView::PalettePanelView;

  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    // Widths below 207 are raised to it; the small tolerance lets a value that misses 207 only by
    // rounding pass unchanged.
    const double width = double(dimensions.X()) < 206.99999999 ? 207.0 : double(dimensions.X());
    IControlView* dropDown = find(inZOLTStructureIDs::kTemplateDropDownWidgetID);
    IControlView* assetOptions = find(inZOLTStructureIDs::kAssetOptionsWidgetID);
    IControlView* lowerArea = find(inZOLTStructureIDs::kLowerAreaWidgetID);
    double minimum = 0;
    // The bottom edge is needed in this panel's coordinates, however deep the drop-down is nested;
    // the other two add only heights, which no parent offset changes. A widget that is not found
    // adds nothing.
    if (dropDown) minimum += double(frameInPanel(dropDown, this).Bottom());
    if (assetOptions) minimum += double(assetOptions->GetFrame().Height());
    if (lowerArea) minimum += double(lowerArea->GetFrame().Height());
    // Drops the fraction: 120.6 + 30 + 50 gives 200, so a requested height of 150 becomes 200
    // while 200.3 is kept.
    minimum = static_cast<double>(static_cast<int64>(minimum));
    const double height = double(dimensions.Y()) < minimum - 0.00000001 ? minimum : double(dimensions.Y());
    return PMPoint(width, height);
  }

  void Resize(const PMPoint& dimensions, bool invalidate) override {
    PalettePanelView::Resize(dimensions, invalidate);
    IControlView* lowerArea = find(inZOLTStructureIDs::kLowerAreaWidgetID);
    if (IControlView* treeArea = find(inZOLTStructureIDs::kTreeAreaWidgetID)) {
      const double lower = lowerArea ? double(lowerArea->GetFrame().Height()) : 0;
      treeArea->Resize(PMPoint(dimensions.X(), double(dimensions.Y()) - lower), invalidate);
    }
    IControlView* dropDown = find(inZOLTStructureIDs::kTemplateDropDownWidgetID);
    IControlView* anchor = find(inZOLTStructureIDs::kDropDownAnchorWidgetID);
    if (dropDown && anchor) {
      PMRect frame = dropDown->GetFrame();
      // Moves just the left edge, so the drop-down's width takes up the change. Both frames are
      // used without conversion, which fits only widgets in the same parent.
      frame.Left(anchor->GetFrame().Right());
      dropDown->SetFrame(frame, invalidate);
    }
    IControlView* header = find(inZOLTStructureIDs::kHeaderTextWidgetID);
    IControlView* search = find(inZOLTStructureIDs::kSearchButtonWidgetID);
    if (header && search) {
      const PMRect frame = header->GetFrame();
      const double left = double(search->GetFrame().Right()) + 5;
      // The header keeps its width and starts 5 units after the button: a right edge of 40 and a
      // width of 100 place it from 45 to 145.
      header->SetFrame(PMRect(left, frame.Top(), left + double(frame.Width()), frame.Bottom()), invalidate);
    }
  }

 private:
  IControlView* find(uint32 id) const {
    InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
    return panel ? panel->FindWidget(WidgetID(id)) : nil;
  }
};

ZHOST_IMPLEMENTATION(inZOLTUITreeViewPanelControlView, 0xA7B0A);
