#pragma once
// Resource numbers, widget numbers and tree types of the dialogs that bring the
// document and the server into line. Widget numbers are unique only within one
// dialog or row.

#include "ui/Widgets.h"

namespace inZOLTUpdateIDs {
// Update from the server and write back.
constexpr int32 kDBUpdateDialog = 3200;
constexpr int32 kDBUpdateRow = 3220;
constexpr WidgetID kItemTree{0xA7BE0};
constexpr WidgetID kObjectListTree{0xA7B31};
constexpr WidgetID kLayoutList{0xA7B2D};
constexpr WidgetID kWorkspaceLabel{0xA7B2E};
constexpr WidgetID kTargetWorkspace{0xA7B2F};
constexpr WidgetID kShowObjectList{0xA7B32};
constexpr WidgetID kTableContentsOnly{0xA7B33};
constexpr WidgetID kDBUSelectAll{0xA7B34};
constexpr WidgetID kDBUCount{0xA7B35};
constexpr WidgetID kInheritedAttributes{0xA7B36};
constexpr WidgetID kRowText{0xA7B2A};
constexpr WidgetID kRowCheckBox{0xA7B2C};
constexpr WidgetID kRowIcon{0xA7B30};
constexpr int32 kItemTreeType = 0xA7B26;
constexpr int32 kObjectListTreeType = 0xA7B29;

// Update the whole document, choosing attributes and kinds.
constexpr int32 kUpdateDialog = 2140;
constexpr WidgetID kAttribTree{0xA7B2A};
constexpr WidgetID kForced{0xA7BE0};
constexpr WidgetID kTemplateSections{0xA7B2B};
constexpr WidgetID kRepeatAreas{0xA7B2C};
constexpr WidgetID kTableContents{0xA7B2D};
constexpr WidgetID kUpdateSelectAll{0xA7B2E};
constexpr WidgetID kUpdateCount{0xA7B2F};
constexpr WidgetID kAttributeGroups{0xA7B30};
// The table-attribute category among the root's children.
constexpr int32 kTableAttributeCategory = 5;

// Transformation select.
constexpr int32 kTransSelectDialog = 2400;
constexpr int32 kTransSelectRow = 2401;
constexpr WidgetID kTransSelectTree{0xA7BD8};
constexpr WidgetID kTransSelectRowText{0xA7BDC};
constexpr int32 kTransSelectTreeType = 3160;

// Invalid transformations.
constexpr int32 kInvalidTransDialog = 4900;
constexpr WidgetID kInvalidTransTree{0xA7BE0};
constexpr WidgetID kInvalidTransSelectAll{0xA7B2E};
}  // namespace inZOLTUpdateIDs
