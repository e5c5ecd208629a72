#pragma once
// Palette panels: made from the plug-ins' panel layouts, shown and hidden
// (see "Panels" in host/README.md).

#include <string>

#include "ui/Widgets.h"

// On the application (the session). A panel is named by its widget ID.
class IPanelMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA07;
  virtual bool IsPanelWithWidgetIDShown(const WidgetID& panel) const = 0;
  // False when no layout makes that panel.
  virtual bool ShowPanelByWidgetID(const WidgetID& panel, bool bringToFront = true) = 0;
  virtual void HidePanelByWidgetID(const WidgetID& panel) = 0;
  // The panel's control view (made on first use), no reference added; nil when no layout makes it.
  virtual IControlView* GetPanelFromWidgetID(const WidgetID& panel) = 0;
  // The same by the panel's menu (action) ID.
  virtual bool IsPanelWithMenuIDShown(const ActionID& menu) const = 0;
  virtual bool ShowPanelByMenuID(const ActionID& menu, bool bringToFront = true) = 0;
  virtual void HidePanelByMenuID(const ActionID& menu) = 0;
  // The shown panel in front, or nil.
  virtual IControlView* GetFrontPanel() const = 0;
};

// On the host's utilities object.
class IPalettePanelUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x682;
  // The panel (one reference), or nil.
  virtual IControlView* QueryPanelByWidgetID(const WidgetID& panel) const = 0;
};

namespace zhost::ui {
// Resizes a shown panel as a user would: its view's ConstrainDimensions, then
// its Resize. Answers "" or why not. The driver's step "resize" does the same
// (Step::custom("resize", Target::panel(id), 0, "300x200")).
ZHOST_API std::string resizePanel(int32 panelID, const PMPoint& dimensions);
}  // namespace zhost::ui
