/*
 * Builds tree rows from a layout and updates the widgets inside them by ID. A row manager creates
 * a row once, then looks up its parts with findInRow and passes them to the setters. setText and
 * setVisible accept a nil widget and leave one alone that already shows the wanted state.
 */
#include "indesign/uiCode/structure/inZOLTStructureRows.h"

#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"

namespace inZOLTStructureRows {
IControlView* createRow(int32 rsrc) {
  return static_cast<IControlView*>(
      CreateObject(nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xA7B00), kViewRsrcType, rsrc),
                   PMIID(IControlView::kDefaultIID)));
}

IControlView* findInRow(IControlView* row, uint32 id) {
  InterfacePtr<IPanelControlData> panel(row, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(WidgetID(id)) : nil;
}

void setText(IControlView* widget, const std::wstring& text) {
  InterfacePtr<ITextControlData> data(widget, PMIID(ITextControlData::kDefaultIID));
  const PMString value = toPMString(text);
  // Equal text is not written again; a new text redraws the widget without broadcasting a change.
  if (data && data->GetString() != value) data->SetString(value, true, false);
}

void setIconName(IControlView* row, uint32 iconID, const std::wstring& name) {
  IControlViewIPanelControlDataAdaptor adaptor(row);
  inZOLTObjectIconWidget icon{WidgetID(iconID)};
  icon.activate(adaptor);
  icon.setIconName(name);
}

void setVisible(IControlView* widget, bool visible) {
  if (!widget || widget->IsVisible(false) == visible) return;
  if (visible)
    widget->Show(true);
  else
    widget->Hide();
}
}  // namespace inZOLTStructureRows

PMReal inZOLTStructureRows::indentForNode(const NodeID& node, const char* file, int line, const char* function) {
  TreeNodePtr<inZOLTUIIntNodeID> id(node);
  if (!id) {
    dtpSoftwareAssert(file, line, function, "nodeID");
    return 10.0;
  }
  // A path of three entries gives 30.0, an empty path 0.
  return 10.0 * static_cast<double>(id->getPath().size());
}
