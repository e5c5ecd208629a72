#pragma once
// Splitters: two panes, one above the other (see "Stroke types and splitters"
// in host/README.md).

#include "ui/Widgets.h"

class ISplitterControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x69F;
  // Which pane keeps its height when the splitter's height changes.
  enum SplitterState { kFirstPaneFixed = 0, kSecondPaneFixed = 1 };
  // The first pane's height.
  virtual int32 GetSplitterPosition() const = 0;
  virtual void SetSplitterPosition(int32 position, bool invalidate = true, bool notify = true) = 0;
  virtual SplitterState GetSplitterState() const = 0;
  virtual void SetSplitterState(SplitterState state, bool invalidate = true, bool notify = true) = 0;
};

class ISplitterController : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x6A0;
  // Puts both panes where the position says.
  virtual void LayoutPanes() = 0;
};

namespace zhost::ui {
constexpr ClassID kSplitterWidgetBoss{0x7FEA1};
constexpr int32 kSplitterBarHeight = 4;
}  // namespace zhost::ui
