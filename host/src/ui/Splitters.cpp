#include "ui/Splitters.h"

#include <algorithm>
#include <cmath>

#include "HostRegistry.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
IControlView* splitterPane(const IPMUnknown* splitter, int32 index) {
  InterfacePtr<IPanelControlData> panes(splitter, PMIID(IPanelControlData::kDefaultIID));
  return panes ? panes->GetWidget(index) : nil;
}

class SplitterControlDataImpl final : public CPMUnknown<ISplitterControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetSplitterPosition() const override {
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
    fState = state == kSecondPaneFixed ? kSecondPaneFixed : kFirstPaneFixed;
    changed(invalidate, notify);
  }

 private:
  int32 clamped(int32 position) const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    const int32 height = view ? int32(std::lround(double(view->GetFrame().Height()))) : 0;
    return std::clamp(position, 0, std::max(0, height - kSplitterBarHeight));
  }
  void changed(bool invalidate, bool notify) {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (invalidate && view) view->Invalidate();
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
    if (IControlView* first = splitterPane(this, 0)) first->SetFrame(PMRect(0, 0, width, position));
    if (IControlView* second = splitterPane(this, 1))
      second->SetFrame(PMRect(0, std::min(height, position + kSplitterBarHeight), width, height));
  }
};
}  // namespace

void resizeSplitters(IControlView* view, const PMRect& before) {
  const PMRect after = view->GetFrame();
  const double grewWidth = double(after.Width()) - double(before.Width());
  const double grewHeight = double(after.Height()) - double(before.Height());
  InterfacePtr<ISplitterController> controller(view, PMIID(ISplitterController::kDefaultIID));
  InterfacePtr<ISplitterControlData> data(view, PMIID(ISplitterControlData::kDefaultIID));
  if (controller && data) {
    const int32 position = data->GetSplitterPosition();
    const int32 moved = data->GetSplitterState() == ISplitterControlData::kSecondPaneFixed
                            ? int32(std::lround(grewHeight))
                            : 0;
    data->SetSplitterPosition(position + moved, false, false);
    controller->LayoutPanes();
  }
  InterfacePtr<IPanelControlData> children(view, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; children && i < children->Length(); ++i) {
    IControlView* child = children->GetWidget(i);
    if (!child) continue;
    const PMRect f = child->GetFrame();
    if (InterfacePtr<ISplitterController>(child, PMIID(ISplitterController::kDefaultIID))) {
      const PMPoint size(std::max(0.0, double(f.Width()) + grewWidth), std::max(0.0, double(f.Height()) + grewHeight));
      child->Resize(size, true);
      continue;
    }
    const WidgetData* d = widgetData(child);
    const uint32 bind = d ? d->bind : 0;
    if (bind == 0) continue;
    child->MoveTo(PMPoint(double(f.Left()) + (bind & WidgetSpec::kBindRight ? grewWidth : 0.0),
                          double(f.Top()) + (bind & WidgetSpec::kBindBottom ? grewHeight : 0.0)),
                  true);
  }
}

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
