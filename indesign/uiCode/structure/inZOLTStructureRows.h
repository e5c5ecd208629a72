#pragma once
// What the tree row managers of this folder share: building a row from its
// layout, finding a row's widgets and naming the icon a row shows.

#include <string>

#include "ui/Dialogs.h"
#include "ui/Resources.h"
#include "ui/TreeView.h"

namespace inZOLTStructureRows {
// A new row widget of the plug-in's layout (one reference), nil when none.
IControlView* createRow(int32 rsrc);
// The widget of the row with the ID, no reference added; nil when none.
IControlView* findInRow(IControlView* row, uint32 id);
void setText(IControlView* widget, const std::wstring& text);
// The row's object icon widget shows the icon of that name.
void setIconName(IControlView* row, uint32 iconID, const std::wstring& name);
void setVisible(IControlView* widget, bool visible);
// 10 points a level of the node's path; a node not of ours is reported under
// the caller's source, line and function, and indented 10.
PMReal indentForNode(const NodeID& node, const char* file, int line, const char* function);
}  // namespace inZOLTStructureRows
