#pragma once
// Persistent data on widget bosses (see "Persistent widget data" in host/README.md).

#include "HostTypes.h"

namespace zhost::ui {
// Whether the host keeps state of a widget of a dialog or panel layout
// (its widget ID, or the layout's own ID for its root).
ZHOST_API bool hasStoredWidgetData(PluginID plugIn, int32 rsrc, WidgetID widget);
}  // namespace zhost::ui
