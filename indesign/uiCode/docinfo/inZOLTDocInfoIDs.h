#pragma once
// Resource and widget numbers of the document information dialog. Widget
// numbers are unique only within the dialog.

#include "ui/Widgets.h"

namespace inZOLTDocInfoIDs {
constexpr int32 kDocInfoDialog = 2320;
// Shown instead of the rows while no document is open.
constexpr WidgetID kNoDocumentText{0xA7BE0};
// Each row's label and value, in the order shown.
constexpr WidgetID kTemplateTypeLabel{0xA7BE1};
constexpr WidgetID kTemplateTypeValue{0xA7BE2};
constexpr WidgetID kPublicationLabel{0xA7BE3};
constexpr WidgetID kPublicationValue{0xA7BE4};
constexpr WidgetID kVersionLabel{0xA7BE5};
constexpr WidgetID kVersionValue{0xA7BE6};
constexpr WidgetID kServerDocumentLabel{0xA7BE7};
constexpr WidgetID kServerDocumentValue{0xA7BE8};
}  // namespace inZOLTDocInfoIDs
