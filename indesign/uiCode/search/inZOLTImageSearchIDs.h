#pragma once
// Widget, message and preference IDs of the image search panel and its result
// widget.

#include "HostTypes.h"

namespace inZOLTImageSearchIDs {
constexpr uint32 kPanelWidgetID = 0xA7B55;
constexpr uint32 kSearchTextWidgetID = 0xA7BE0;
constexpr uint32 kSearchButtonWidgetID = 0xA7B2A;
constexpr uint32 kResetButtonWidgetID = 0xA7B2C;
constexpr uint32 kUpButtonWidgetID = 0xA7B2E;
constexpr uint32 kResultWidgetID = 0xA7B2F;
constexpr uint32 kScrollBarWidgetID = 0xA7B30;
constexpr uint32 kScaleWidgetID = 0xA7B34;
constexpr uint32 kFoundCountWidgetID = 0xA7B33;
constexpr uint32 kClassificationPathWidgetID = 0xA7B2B;
constexpr uint32 kSelectionPathWidgetID = 0xA7B2D;
constexpr uint32 kAttributeListWidgetID = 0xA7B31;
constexpr uint32 kSeparatorWidgetID = 0xA7B35;

// The result widget's data announces these on its subject (protocol 0x101).
constexpr uint32 kSelectionChangedMessage = 0xA7BB8;
constexpr uint32 kResultListChangedMessage = 0xA7BB9;
constexpr uint32 kDataProtocol = 0x101;

// The panel menu's actions.
constexpr uint32 kCaseSensitiveAction = 0xA7B13;
constexpr uint32 kFreeTextAction = 0xA7B14;
constexpr uint32 kShowAttributesAction = 0xA7B5B;
constexpr uint32 kSaveTemplateAsDocumentAction = 0xA7B6A;

constexpr int32 kMaxResults = 150;
}  // namespace inZOLTImageSearchIDs
