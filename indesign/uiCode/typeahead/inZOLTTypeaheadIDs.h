#pragma once
// Resource, widget and tree numbers of the type-ahead search dialog and the
// search result dialog. Widget numbers are unique only within one dialog or row.

#include "ui/Widgets.h"

namespace inZOLTTypeaheadIDs {
constexpr int32 kTypeaheadDialog = 251;
constexpr WidgetID kSearchText{0xA7BE0};
constexpr WidgetID kMatchTree{0xA7B2A};
constexpr WidgetID kClassProduct{0xA7B34};
constexpr WidgetID kClassAsset{0xA7B35};
constexpr WidgetID kClassClassification{0xA7B36};
constexpr WidgetID kClassEntity{0xA7B37};
constexpr WidgetID kClassPublishing{0xA7B38};
constexpr WidgetID kClassAttributeGroup{0xA7B2F};
constexpr WidgetID kClassAttribute{0xA7B30};
constexpr WidgetID kClassReference{0xA7B32};
constexpr WidgetID kClassTableType{0xA7B33};
constexpr WidgetID kClassCommercial{0xA7B31};
constexpr WidgetID kShowPaths{0xA7B3D};
constexpr WidgetID kPathTree{0xA7B3C};
constexpr WidgetID kSplitter{0xA7B40};
constexpr WidgetID kPathsPane{0xA7B3E};
constexpr WidgetID kOuterPanel{0xA7B3F};

constexpr int32 kMatchRow = 4820;
constexpr WidgetID kMatchRowIcon{0xA7B2C};
constexpr WidgetID kMatchRowText{0xA7B2D};
constexpr int32 kMatchTreeType = 4820;

constexpr int32 kPathRow = 4821;
constexpr WidgetID kPathRowText{0xA7B2D};
constexpr int32 kPathTreeType = 4821;

// The search result dialog; its resource number is ours to choose.
constexpr int32 kSearchResultDialog = 3161;
constexpr WidgetID kResultTree{0xA7B97};
constexpr WidgetID kResultStatus{0xA7B98};
constexpr int32 kResultRow = 3160;
constexpr WidgetID kResultRowText{0xA7B99};
constexpr int32 kResultTreeType = 3160;
}  // namespace inZOLTTypeaheadIDs
