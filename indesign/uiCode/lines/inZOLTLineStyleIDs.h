/*
 * Gives the line-style dialogs, their list rows and their widgets the numbers they are found by.
 * The kTable, kRow and kNew groups belong to the list dialog, one row and the new-style dialog. A
 * number is unique only within its panel: kTableLI and kNewLI are both 0xA7B32, so a lookup must
 * go through the panel of the right dialog.
 */
#pragma once
// Resources and widgets of the line-style dialogs.

#include "ui/Widgets.h"

namespace inZOLTLineStyleIDs {
constexpr int32 kLineStyleDialog = 4200;
constexpr int32 kLineStyleRow = 4201;
constexpr int32 kNewLineStyleDialog = 4300;

constexpr WidgetID kStyleList{0xA7B2B};
constexpr WidgetID kNewStyle{0xA7BE0};
constexpr WidgetID kDeleteStyles{0xA7B2A};
constexpr WidgetID kLoadStyles{0xA7B31};
constexpr WidgetID kTableLI{0xA7B32};
constexpr WidgetID kTableAI{0xA7B33};
constexpr WidgetID kTableRI{0xA7B34};
constexpr WidgetID kTableBI{0xA7B35};

constexpr WidgetID kRowName{0xA7B2D};
constexpr WidgetID kRowColour{0xA7B2E};
constexpr WidgetID kRowGapColour{0xA7B43};
constexpr WidgetID kRowWeight{0xA7B2F};
constexpr WidgetID kRowLI{0xA7B36};
// The numbers do not follow the order of the lines here: kRowAI is 0xA7B37 and kRowRI 0xA7B38.
constexpr WidgetID kRowRI{0xA7B38};
constexpr WidgetID kRowAI{0xA7B37};
constexpr WidgetID kRowBI{0xA7B39};
constexpr WidgetID kRowTint{0xA7B40};
constexpr WidgetID kRowGapTint{0xA7B44};
constexpr WidgetID kRowStrokeType{0xA7B42};

constexpr WidgetID kNewName{0xA7BD2};
constexpr WidgetID kNewColour{0xA7BD3};
constexpr WidgetID kNewGapColour{0xA7B3D};
constexpr WidgetID kNewWeight{0xA7BD4};
constexpr WidgetID kNewLI{0xA7B32};
constexpr WidgetID kNewRI{0xA7B34};
constexpr WidgetID kNewAI{0xA7B33};
constexpr WidgetID kNewBI{0xA7B35};
constexpr WidgetID kNewTint{0xA7B3A};
constexpr WidgetID kNewGapTint{0xA7B3E};
constexpr WidgetID kNewStrokeType{0xA7B3C};

// The host stroke type a new style starts with (solid).
constexpr ClassID kNewStyleStrokeType{0x5A29};
}  // namespace inZOLTLineStyleIDs
