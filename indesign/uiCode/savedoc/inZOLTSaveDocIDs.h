/*
 * Gives the save-related dialogs and their list rows the numbers by which code finds their
 * resources and widgets. Each group starts with the int32 resource number of a dialog or row,
 * followed by the WidgetIDs used inside it. A number changed here has to change in the matching
 * resource too.
 */
#pragma once
// Resource and widget numbers of the save, layer-version, mounted-items and
// convert dialogs. Widget numbers are unique only within one dialog or row.

#include "ui/Widgets.h"

namespace inZOLTSaveDocIDs {
constexpr int32 kSaveDialog = 3240;
// 0xA7BE0 returns below as the mounted-items list, the layer dialog's current publication and a
// convert caption, so a lookup must start from the right dialog's panel.
constexpr WidgetID kSaveStructureTree{0xA7BE0};
constexpr WidgetID kSaveDataChoice{0xA7B2A};
constexpr WidgetID kSaveCloseAfterSave{0xA7B2B};
constexpr WidgetID kSaveMinWidth{0xA7B2C};
constexpr WidgetID kSaveMaxWidth{0xA7B2D};
constexpr WidgetID kSaveMinHeight{0xA7B2E};
constexpr WidgetID kSaveMaxHeight{0xA7B2F};
// The size range's captions; the lower and the upper one give the layout edges.
constexpr WidgetID kSaveSizeLowerCaption{0xA7B30};
constexpr WidgetID kSaveSizeCaption1{0xA7B31};
constexpr WidgetID kSaveSizeUpperCaption{0xA7B32};
constexpr WidgetID kSaveSizeCaption3{0xA7B33};
constexpr WidgetID kSavePlanList{0xA7B34};
constexpr WidgetID kSavePlanCaption1{0xA7B39};
constexpr WidgetID kSavePlanCaption2{0xA7B3A};
constexpr WidgetID kSavePlanCaption3{0xA7B3B};
constexpr int32 kSavePlanRow = 4803;
// The same number as kSavePlanList: the list is looked up in the dialog, this widget in one of its
// rows. The row's numbers 0xA7B35 to 0xA7B38 fill the gap the dialog leaves.
constexpr WidgetID kSavePlanRowType{0xA7B34};
constexpr WidgetID kSavePlanRowPage{0xA7B35};
constexpr WidgetID kSavePlanRowPath{0xA7B36};
constexpr WidgetID kSavePlanRowState{0xA7B37};
constexpr WidgetID kSavePlanRowChoose{0xA7B38};
constexpr int32 kSavePlanTreeType = 0xA7B9B;

// Shown by performDTPSave before a template is saved while invalid transformations are found.
constexpr int32 kInvalidTransformationsDialog = 4900;

constexpr int32 kMountedItemsDialog = 4725;
constexpr WidgetID kMountedItemsList{0xA7BE0};
constexpr int32 kMountedItemsRow = 4726;
constexpr WidgetID kMountedItemsRowText{0xA7B2A};
constexpr WidgetID kMountedItemsRowSource{0xA7B2B};
constexpr WidgetID kMountedItemsRowLocked{0xA7B2C};

constexpr int32 kLayerVersionDialog = 2200;
constexpr WidgetID kLayerList{0xA7B2C};
constexpr WidgetID kLayerCurrentPublication{0xA7BE0};
constexpr WidgetID kLayerTargetPublication{0xA7B2A};
constexpr WidgetID kLayerChoosePublication{0xA7B2B};
constexpr WidgetID kLayerOverrideWorkspace{0xA7B2E};
constexpr WidgetID kLayerWorkspace{0xA7B2F};
constexpr WidgetID kLayerUpdateMode{0xA7B3B};
constexpr WidgetID kLayerTryTable{0xA7B2D};
constexpr WidgetID kLayerRepeatArea{0xA7B3C};
constexpr int32 kLayerRow = 3120;
constexpr WidgetID kLayerRowName{0xA7B30};
constexpr WidgetID kLayerRowVersion{0xA7B31};
constexpr WidgetID kLayerRowContext{0xA7B32};
constexpr WidgetID kLayerRowWorkspace{0xA7B33};
constexpr WidgetID kLayerRowApplied{0xA7B34};
constexpr WidgetID kLayerRowAppliedContext{0xA7B35};
// Equals kLayerWorkspace in the dialog around it, so it must be looked up in the row, not in the
// dialog.
constexpr WidgetID kLayerRowAppliedWorkspace{0xA7B2F};
constexpr WidgetID kLayerRowApply{0xA7B36};
constexpr WidgetID kLayerRowClearOverride{0xA7B39};
constexpr WidgetID kLayerRowClearOverrideMark{0xA7B3A};

constexpr int32 kConvertDialog = 4730;
constexpr WidgetID kConvertColourCaption{0xA7C00};
constexpr WidgetID kConvertColour{0xA7C01};
// The convert dialog's text-option rows: value widget, then caption.
constexpr WidgetID kConvertDeleteBefore{0xA7B2A};
constexpr WidgetID kConvertDeleteBeforeCaption{0xA7BE0};
constexpr WidgetID kConvertDeleteAfter{0xA7B2C};
// From here on a caption's number is one below its value's, as 0xA7B2B to 0xA7B2C; the first pair
// breaks this with 0xA7BE0 to 0xA7B2A.
constexpr WidgetID kConvertDeleteAfterCaption{0xA7B2B};
constexpr WidgetID kConvertDefaultText{0xA7B2E};
constexpr WidgetID kConvertDefaultTextCaption{0xA7B2D};
constexpr WidgetID kConvertRepeatSeparator{0xA7B30};
constexpr WidgetID kConvertRepeatSeparatorCaption{0xA7B2F};
}  // namespace inZOLTSaveDocIDs
