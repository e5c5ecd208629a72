/*
 * Supplies the compile-time numbers by which the task code finds widgets, loads resources and
 * tells menu actions apart. Values repeat between groups, so a number has a meaning only together
 * with its kind and with the panel, row or dialog it is looked up in.
 */
#pragma once
// The widget, action, resource and tree numbers of the task panel, its trees
// and the task detail dialog.

#include "HostTypes.h"

namespace inZOLTTaskIDs {
constexpr uint32 kPlugInID = 0xA7B00;

// The task panel.
constexpr uint32 kPanelWidgetID = 0xA7B87;
// Same value as kFilterBoxWidgetID and kVariableDescriptionWidgetID; a lookup must start from the
// panel or row that holds the widget wanted.
constexpr uint32 kHeaderWidgetID = 0xA7B2B;
constexpr uint32 kTaskTreeWidgetID = 0xA7BE0;
// A double, like the minimum height, because std::max in ConstrainDimensions needs both arguments
// of one type.
constexpr double kPanelMinWidth = 207;
constexpr double kPanelMinHeight = 200;

// The task tree's rows.
constexpr int32 kTaskRowRsrc = 4700;
constexpr int32 kTaskTreeType = 4700;
constexpr uint32 kTaskRowType = 0xA7B2A;
constexpr uint32 kTaskNameWidgetID = 0xA7B20;
constexpr uint32 kTaskIconWidgetID = 0xA7B11;

// The task filter dialog's tree.
constexpr int32 kFilterDialogRsrc = 4710;
constexpr int32 kFilterRowRsrc = 4711;
constexpr int32 kFilterTreeType = 0xA7BB6;
// Equal to kTaskRowType and kVariableRowType, so the row type alone does not tell the trees apart.
constexpr uint32 kFilterRowType = 0xA7B2A;
constexpr uint32 kFilterBoxWidgetID = 0xA7B2B;

// The panel's actions.
constexpr uint32 kAcceptAction = 0xA7B2D;
constexpr uint32 kReturnAction = 0xA7B2E;
constexpr uint32 kCompleteAction = 0xA7B2F;
constexpr uint32 kDetailsAction = 0xA7B30;
constexpr uint32 kRefreshAction = 0xA7B31;
constexpr uint32 kShowInStructureAction = 0xA7B32;
constexpr uint32 kShowInPublicationAction = 0xA7B33;
constexpr uint32 kGotoPageAction = 0xA7B37;
constexpr uint32 kFilterAction = 0xA7B5A;
constexpr uint32 kCurrentVersionAction = 0xA7B6C;

// The task detail dialog.
constexpr int32 kDetailDialogRsrc = 4150;
constexpr int32 kDetailRowRsrc = 4151;
constexpr int32 kVariableTreeType = 0xA7B35;
constexpr uint32 kVariableRowType = 0xA7B2A;
constexpr uint32 kTaskLabelWidgetID = 0xA7B2D;
constexpr uint32 kProcessTextWidgetID = 0xA7B2E;
// These two button numbers lie outside the 0xA7Bxx range that the other widget numbers here use.
constexpr uint32 kOKButtonWidgetID = 0x602;
constexpr uint32 kCancelButtonWidgetID = 0x603;
constexpr uint32 kFirstBoxWidgetID = 0xA7B2F;
constexpr uint32 kSecondBoxWidgetID = 0xA7B32;
constexpr uint32 kSectionTreeWidgetID = 0xA7B30;
constexpr uint32 kSaveOptionWidgetID = 0xA7B31;
constexpr uint32 kVariableTreeWidgetID = 0xA7BE0;
constexpr uint32 kNoteLabelWidgetID = 0xA7B33;
constexpr uint32 kNoteWidgetID = 0xA7B34;
constexpr uint32 kVariableDescriptionWidgetID = 0xA7B2B;
constexpr uint32 kVariableValueWidgetID = 0xA7B2C;
}  // namespace inZOLTTaskIDs
