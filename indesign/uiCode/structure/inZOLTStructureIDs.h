#pragma once
// Widget, resource and implementation IDs of the structure view, the
// structure tree, the attribute tree and the image attributes tree.

#include "HostTypes.h"

namespace inZOLTStructureIDs {
// The structure view panel and its widgets.
constexpr uint32 kPanelWidgetID = 0xA7B00;
constexpr uint32 kTreeWidgetID = 0xA7B01;
constexpr uint32 kValueTextWidgetID = 0xA7B05;
constexpr uint32 kLowerAreaWidgetID = 0xA7B08;
constexpr uint32 kHeaderTextWidgetID = 0xA7B09;
constexpr uint32 kPreviewWidgetID = 0xA7B0A;
constexpr uint32 kTreeAreaWidgetID = 0xA7B0B;
constexpr uint32 kTemplateDropDownWidgetID = 0xA7B0C;
constexpr uint32 kSearchButtonWidgetID = 0xA7B0D;
constexpr uint32 kDropDownAnchorWidgetID = 0xA7B0E;
constexpr uint32 kAssetOptionsWidgetID = 0xA7B0F;

// The type-ahead search dialog the search button opens.
constexpr int32 kTypeAheadSearchDialog = 251;

// Host interfaces and messages used by these views.
constexpr uint32 kTreeOptionsIID = 0xA7B06;
constexpr uint32 kAttribTreeDataIID = 0xA7B03;
constexpr uint32 kDropDownProtocol = 0x637;
constexpr uint32 kSearchButtonProtocol = 0x62B;
}  // namespace inZOLTStructureIDs
