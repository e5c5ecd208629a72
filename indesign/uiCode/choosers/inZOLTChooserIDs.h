#pragma once
// Resource, widget and tree numbers of the choosing dialogs built in this
// folder. Widget numbers are unique only within one dialog or row.

#include "ui/Widgets.h"

namespace inZOLTChooserIDs {
// Variant dialogs.
constexpr int32 kVariantDialog = 4800;
constexpr int32 kVariantRow = 4801;
constexpr int32 kVariantSourceTargetDialog = 4802;
constexpr WidgetID kVariantInstructionText{0xA7B2C};
constexpr WidgetID kVariantTree{0xA7B2F};  // the tree of dialog 4800
constexpr WidgetID kVariantSourceList{0xA7B2E};
constexpr WidgetID kVariantTargetTree{0xA7B2D};
constexpr WidgetID kVariantRowName{0xA7B2A};
constexpr WidgetID kVariantRowBox{0xA7B2B};
constexpr WidgetID kVariantRowExpander{0x61E};
constexpr WidgetID kVariantRowType{0xA7BE0};
constexpr int32 kVariantTreeType = 0xA7B17;

// Choose version, publication and plan.
constexpr int32 kChooseDialog = 4320;
constexpr int32 kChooseVersionsDialog = 4321;
constexpr WidgetID kChooseTree{0xA7BD1};
constexpr WidgetID kChooseContextList{0xA7BE0};
}  // namespace inZOLTChooserIDs
