/*
 * Splits a view into an upper and a lower pane with a horizontal bar between them, and passes size
 * changes on to the widgets inside a view. SplitterControlDataImpl stores where the bar is and
 * which pane keeps its height; SplitterControllerImpl turns that into pane frames. Setting a
 * position moves no pane by itself, so LayoutPanes has to follow, as it does in resizeSplitters.
 */
#include "ui/Splitters.h"

#include <algorithm>
#include <cmath>

#include "HostRegistry.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
// A view whose size changes is resized, so that what follows it follows.
void placeView(IControlView* view, const PMRect& frame) {
  // Only sizes are compared: a view that merely shifts gets its new frame directly, without a
  // Resize.
  const PMRect before = view->GetFrame();
  if (double(before.Width()) == double(frame.Width()) && double(before.Height()) == double(frame.Height())) {
    view->SetFrame(frame);
    return;
  }
  view->MoveTo(PMPoint(frame.Left(), frame.Top()), true);
  view->Resize(PMPoint(frame.Width(), frame.Height()), true);
}

// The panes are the splitter's first two children, 0 above the bar and 1 below it.
IControlView* splitterPane(const IPMUnknown* splitter, int32 index) {
  InterfacePtr<IPanelControlData> panes(splitter, PMIID(IPanelControlData::kDefaultIID));
  return panes ? panes->GetWidget(index) : nil;
}

class SplitterControlDataImpl final : public CPMUnknown<ISplitterControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetSplitterPosition() const override {
    // A position that has been set is never negative, because clamped() sees to that, so -1 can
    // stand for "not set".
    if (fPosition >= 0) return fPosition;
    // Until set, where the layout put the first pane.
    IControlView* first = splitterPane(this, 0);
    return first ? std::max(0, int32(std::lround(double(first->GetFrame().Bottom())))) : 0;
  }
  void SetSplitterPosition(int32 position, bool invalidate, bool notify) override {
    fPosition = clamped(position);
    changed(invalidate, notify);
  }
  SplitterState GetSplitterState() const override { return fState; }
  void SetSplitterState(SplitterState state, bool invalidate, bool notify) override {
    // A value other than kSecondPaneFixed counts as kFirstPaneFixed.
    fState = state == kSecondPaneFixed ? kSecondPaneFixed : kFirstPaneFixed;
    changed(invalidate, notify);
  }

 private:
  int32 clamped(int32 position) const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    const int32 height = view ? int32(std::lround(double(view->GetFrame().Height()))) : 0;
    // Keeps the whole bar inside the view. The inner max matters when the view is lower than the
    // bar: std::clamp is undefined if its upper bound is below its lower one.
    return std::clamp(position, 0, std::max(0, height - kSplitterBarHeight));
  }
  void changed(bool invalidate, bool notify) {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (invalidate && view) view->Invalidate();
    // Position and state changes send the same message, and they send it even when the new value
    // equals the old.
    if (notify)
      notifyWidget(this, kSplitterChangeStateMessage, PMIID(kDefaultIID), static_cast<ISplitterControlData*>(this));
  }

  int32 fPosition = -1;  // not set yet
  SplitterState fState = kFirstPaneFixed;
};

class SplitterControllerImpl final : public CPMUnknown<ISplitterController> {
 public:
  using CPMUnknown::CPMUnknown;
  void LayoutPanes() override {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    InterfacePtr<ISplitterControlData> data(this, PMIID(ISplitterControlData::kDefaultIID));
    if (!view || !data) return;
    const double width = view->GetFrame().Width(), height = view->GetFrame().Height();
    const double position = data->GetSplitterPosition();
    if (IControlView* first = splitterPane(this, 0)) placeView(first, PMRect(0, 0, width, position));
    // The min keeps the lower pane's top from passing its bottom; with no room left the pane is
    // empty.
    if (IControlView* second = splitterPane(this, 1))
      placeView(second, PMRect(0, std::min(height, position + kSplitterBarHeight), width, height));
  }
};
}  // namespace

// Call this after the view has its new frame, with the frame it had before; the difference is the
// growth, negative when it shrank.
void resizeSplitters(IControlView* view, const PMRect& before) {
  const PMRect after = view->GetFrame();
  const double grewWidth = double(after.Width()) - double(before.Width());
  const double grewHeight = double(after.Height()) - double(before.Height());
  InterfacePtr<ISplitterController> controller(view, PMIID(ISplitterController::kDefaultIID));
  InterfacePtr<ISplitterControlData> data(view, PMIID(ISplitterControlData::kDefaultIID));
  if (controller && data) {
    const int32 position = data->GetSplitterPosition();
    // With the second pane fixed the bar takes all the growth: from height 200 to 260, a bar at
    // 120 moves to 180 and the lower pane keeps its height.
    const int32 moved = data->GetSplitterState() == ISplitterControlData::kSecondPaneFixed
                            ? int32(std::lround(grewHeight))
                            : 0;
    // Needed even when the bar does not move, since a smaller view may clamp the old position. It
    // neither redraws nor notifies.
    data->SetSplitterPosition(position + moved, false, false);
    controller->LayoutPanes();
  }
  InterfacePtr<IPanelControlData> children(view, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; children && i < children->Length(); ++i) {
    IControlView* child = children->GetWidget(i);
    if (!child) continue;
    const PMRect f = child->GetFrame();
    // A nested splitter takes the full growth in both directions whatever its bindings say, but
    // never goes below zero.
    if (InterfacePtr<ISplitterController>(child, PMIID(ISplitterController::kDefaultIID))) {
      const PMPoint size(std::max(0.0, double(f.Width()) + grewWidth), std::max(0.0, double(f.Height()) + grewHeight));
      child->Resize(size, true);
      continue;
    }
    const WidgetData* d = widgetData(child);
    const uint32 bind = d ? d->bind : 0;
    if (bind == 0) continue;
    const bool right = bind & WidgetSpec::kBindRight, bottom = bind & WidgetSpec::kBindBottom;
    // Bound to both opposite edges a child stretches; bound to the right or bottom alone it moves.
    // With 30 points of growth, a child from 10 to 50 becomes 10 to 80 in the first case and 40 to
    // 80 in the second.
    const bool wide = right && (bind & WidgetSpec::kBindLeft), tall = bottom && (bind & WidgetSpec::kBindTop);
    const double left = double(f.Left()) + (right && !wide ? grewWidth : 0.0);
    const double top = double(f.Top()) + (bottom && !tall ? grewHeight : 0.0);
    placeView(child, PMRect(left, top, double(f.Right()) + (right ? grewWidth : 0.0),
                            double(f.Bottom()) + (bottom ? grewHeight : 0.0)));
  }
}

// Registers factories for both implementations, and the names of their interfaces.
void registerSplitterClasses() {
  registerHostImplementations({
      {kSplitterControlDataImpl, "SplitterControlData", &makeImpl<SplitterControlDataImpl>},
      {kSplitterControllerImpl, "SplitterController", &makeImpl<SplitterControllerImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerName(IDKind::kInterface, ISplitterControlData::kDefaultIID, "IID_ISPLITTERCONTROLDATA", "host");
  r.registerName(IDKind::kInterface, ISplitterController::kDefaultIID, "IID_ISPLITTERCONTROLLER", "host");
}
}  // namespace zhost::ui
