/*
 * Carries widget state from one making of a layout to the next, in memory only. restoreWidgetData
 * walks a new view tree, writes a key to each widget that has data and hands over the tokens
 * stored under it; keepWidgetData later uses that key to save the state back.
 */
#include "ui/PersistentData.h"

#include <cstdio>
#include <map>

#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
// The persistent state of the widgets of layouts, by "plug-in/rsrc/widget".
std::map<std::string, std::map<ImplementationID, Tokens>>& store() {
  static std::map<std::string, std::map<ImplementationID, Tokens>> s;
  return s;
}

// rsrc 10 of plug-in 0x7FB00 with widget 0x7FB05 gives "0x7FB00/10/0x7FB05".
std::string keyOf(PluginID plugIn, int32 rsrc, WidgetID widget) {
  char key[64];
  std::snprintf(key, sizeof key, "0x%X/%d/0x%X", plugIn.Get(), rsrc, widget.Get());
  return key;
}

void restore(IControlView* view, PluginID plugIn, int32 rsrc) {
  WidgetData* data = widgetData(view);
  if (!data) return;
  data->persistKey = keyOf(plugIn, rsrc, view->GetWidgetID());
  auto found = store().find(data->persistKey);
  // Read when each implementation is first made.
  if (found != store().end()) toBoss(view)->setPending(found->second);
  InterfacePtr<IPanelControlData> children(view, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; children && i < children->Length(); ++i) restore(children->GetWidget(i), plugIn, rsrc);
}
}  // namespace

void restoreWidgetData(IControlView* root, const LayoutSpec& layout) {
  // Rows are made many times over: they keep nothing.
  if (layout.kind != "rows" && root) restore(root, layout.plugIn, layout.rsrc);
}

void keepWidgetData(IControlView* view) {
  WidgetData* data = view ? widgetData(view) : nil;
  // The key is empty for a widget restore never reached, such as one in a "rows" layout.
  if (!data || data->persistKey.empty()) return;
  std::map<ImplementationID, Tokens> state = toBoss(view)->persistentState();
  // An empty state leaves the earlier entry in place.
  if (!state.empty()) store()[data->persistKey] = std::move(state);
}

void forgetWidgetData() { store().clear(); }

bool hasStoredWidgetData(PluginID plugIn, int32 rsrc, WidgetID widget) {
  return store().count(keyOf(plugIn, rsrc, widget)) > 0;
}
}  // namespace zhost::ui
