#pragma once
// Resource and widget numbers of the dialogs built in this folder. Widget
// numbers are unique only within one dialog.

#include "ui/Widgets.h"

namespace inZOLTDialogIDs {
constexpr int32 kAlertDialog = 2350;
constexpr WidgetID kAlertMessageWidget{0xA7BE0};
constexpr WidgetID kAlertSecondButton{0xA7B2A};
constexpr WidgetID kAlertThirdButton{0xA7B2B};

constexpr int32 kWriteResultsDialog = 4310;
constexpr int32 kWriteResultsRow = 4311;
constexpr WidgetID kWriteResultsTree{0xA7BE1};
constexpr WidgetID kWriteResultsRowText{0xA7BE2};
constexpr int32 kWriteResultsTreeType = 0xA7B7F;

constexpr int32 kURLDialog = 4724;
constexpr WidgetID kURLTextWidget{0xA7BE0};
}  // namespace inZOLTDialogIDs
