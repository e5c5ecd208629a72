/*
 * Gives the template panel and the frame template palette the numbers by which their widgets, menu
 * actions and dialogs are addressed, together with the message and protocol numbers their
 * observers use. The values are plain integers; the code that uses them wraps them in WidgetID or
 * PMIID. A number is unique only within its own group: the two panels reuse the same widget
 * values, and the menu actions reuse some of them again. A value therefore means nothing without
 * the panel or the kind of ID it belongs to, and a new one has to be checked against its own
 * group.
 */
#pragma once
// Widget, action, resource and implementation IDs of the template panel and
// the frame template palette.

#include "HostTypes.h"

namespace inZOLTTemplateIDs {
// The template panel (layout and panel widget ID) and its widgets.
constexpr uint32 kTemplatePanelWidgetID = 0x7FDF0;
constexpr uint32 kAttribTreeWidgetID = 0xA7B33;
constexpr uint32 kSeparatorWidgetID = 0xA7B34;
constexpr uint32 kContextDropDownWidgetID = 0xA7B38;
constexpr uint32 kContextLabelWidgetID = 0xA7B37;
constexpr uint32 kSourceKindWidgetID = 0xA7B35;
constexpr uint32 kReferenceTypeWidgetID = 0xA7B49;
constexpr uint32 kDeleteBeforeWidgetID = 0xA7B2A;
// Most labels in this group sit one below their widget, as 0xA7B2B does for 0xA7B2C. This one does
// not, so a label's ID must be named and never computed from the widget's.
constexpr uint32 kDeleteBeforeLabelWidgetID = 0xA7BE0;
constexpr uint32 kDeleteAfterWidgetID = 0xA7B2C;
constexpr uint32 kDeleteAfterLabelWidgetID = 0xA7B2B;
constexpr uint32 kFailTextWidgetID = 0xA7B2E;
constexpr uint32 kFailTextLabelWidgetID = 0xA7B2D;
constexpr uint32 kPriceNumberWidgetID = 0xA7B48;
constexpr uint32 kPriceNumberLabelWidgetID = 0xA7B47;
constexpr uint32 kTransformationWidgetID = 0xA7B32;
constexpr uint32 kTransformationLabelWidgetID = 0xA7B31;
// Third widget of the transformation row, beside the text and its label. It is observed through
// kButtonProtocol.
constexpr uint32 kTransformationButtonWidgetID = 0xA7C02;
constexpr uint32 kRepeatSeparatorWidgetID = 0xA7B30;
constexpr uint32 kRepeatSeparatorLabelWidgetID = 0xA7B2F;
constexpr uint32 kConditionWidgetID = 0xA7B36;
constexpr uint32 kFirstLineStyleWidgetID = 0xA7B3E;
constexpr uint32 kFirstLineStyleLabelWidgetID = 0xA7B3D;
constexpr uint32 kOddLineStyleWidgetID = 0xA7B40;
constexpr uint32 kOddLineStyleLabelWidgetID = 0xA7B3F;
// The line style numbers do not rise in the order first, odd, even: they end in 3E, 40 and 3A.
// Code cannot step through them by adding an offset.
constexpr uint32 kEvenLineStyleWidgetID = 0xA7B3A;
constexpr uint32 kEvenLineStyleLabelWidgetID = 0xA7B39;
constexpr uint32 kLastOddLineStyleWidgetID = 0xA7B44;
constexpr uint32 kLastOddLineStyleLabelWidgetID = 0xA7B43;
constexpr uint32 kLastEvenLineStyleWidgetID = 0xA7B46;
constexpr uint32 kLastEvenLineStyleLabelWidgetID = 0xA7B45;
constexpr uint32 kDataFilterWidgetID = 0xA7BE7;
constexpr uint32 kDataFilterLabelWidgetID = 0xA7BE6;
constexpr uint32 kSearchButtonWidgetID = 0xA7BE5;
constexpr uint32 kCaptionWidgetID = 0xA7BE8;

// The template panel's menu.
constexpr uint32 kInsertConditionAction = 0xA7B2A;
// The same value as kDeleteAfterLabelWidgetID and kFrameTypeWidgetID. That does no harm as long as
// action IDs and widget IDs are never compared with each other.
constexpr uint32 kInsertRepeatAction = 0xA7B2B;
constexpr uint32 kToggleAdornmentsAction = 0xA7B49;
constexpr uint32 kPublicationTemplateAction = 0xA7B6E;
constexpr uint32 kPageTemplateAction = 0xA7B6F;
constexpr uint32 kProductTemplateAction = 0xA7B70;
constexpr uint32 kPriceTemplateAction = 0xA7B71;

// Dialogs the panel opens.
constexpr int32 kTypeAheadSearchDialog = 251;
// Shown by the transformation row when a search finds more than one candidate, or when its button
// is pressed.
constexpr int32 kTransformationSelectDialog = 2400;
constexpr int32 kTextTagOptionsDialog = 3180;

// The frame template palette (layout and panel widget ID) and its widgets.
constexpr uint32 kFramePaletteWidgetID = 0x7FDF1;
// Equal to kDeleteBeforeLabelWidgetID of the template panel, so a lookup has to start from the
// right panel's own widgets.
constexpr uint32 kFrameTitleWidgetID = 0xA7BE0;
constexpr uint32 kFrameTypeWidgetID = 0xA7B2B;
constexpr uint32 kFrameTypeLabelWidgetID = 0xA7B2A;
constexpr uint32 kFrameOrderWidgetID = 0xA7B2C;
constexpr uint32 kFrameIDWidgetID = 0xA7B2E;
constexpr uint32 kFrameIDLabelWidgetID = 0xA7B2D;
constexpr uint32 kDeleteNoContentWidgetID = 0xA7B33;
constexpr uint32 kKeepWithNextWidgetID = 0xA7B34;
constexpr uint32 kFitHeightWidgetID = 0xA7B36;
constexpr uint32 kAlignMountBottomWidgetID = 0xA7B47;
constexpr uint32 kRightToLeftWidgetID = 0xA7B48;
constexpr uint32 kSplitFrameWidgetID = 0xA7B35;
// Not one below its widget, because 0xA7B34 already belongs to kKeepWithNextWidgetID in this
// palette.
constexpr uint32 kSplitFrameLabelWidgetID = 0xA7B3F;
constexpr uint32 kSplitBetweenWidgetID = 0xA7BE3;
constexpr uint32 kSplitBetweenLabelWidgetID = 0xA7BE8;
constexpr uint32 kFrameContextWidgetID = 0xA7BE7;
constexpr uint32 kFrameContextLabelWidgetID = 0xA7BE6;
constexpr uint32 kAssetReferenceWidgetID = 0xA7BE5;
constexpr uint32 kAssetReferenceLabelWidgetID = 0xA7B49;
constexpr uint32 kAssetOptionWidgetID = 0xA7B38;
constexpr uint32 kAssetOptionLabelWidgetID = 0xA7B37;
constexpr uint32 kAssetScaleWidgetID = 0xA7B3A;
constexpr uint32 kAssetScaleLabelWidgetID = 0xA7B39;
constexpr uint32 kAssetScaleUnitWidgetID = 0xA7B3B;
constexpr uint32 kFitFrameWidgetID = 0xA7B3C;
constexpr uint32 kAssetAlignmentWidgetID = 0xA7B3E;
constexpr uint32 kAssetAlignmentLabelWidgetID = 0xA7B3D;
constexpr uint32 kDataSourceWidgetID = 0xA7B30;
constexpr uint32 kDataSourceLabelWidgetID = 0xA7B2F;
constexpr uint32 kFrameDataFilterWidgetID = 0xA7B41;
constexpr uint32 kFrameDataFilterLabelWidgetID = 0xA7B40;
constexpr uint32 kTileAcrossWidgetID = 0xA7B42;
constexpr uint32 kMaxDistanceWidgetID = 0xA7B44;
constexpr uint32 kMaxDistanceLabelWidgetID = 0xA7B43;
constexpr uint32 kGapWidgetID = 0xA7B46;
constexpr uint32 kGapLabelWidgetID = 0xA7B45;
constexpr uint32 kGroupAlignWidgetID = 0xA7B32;
constexpr uint32 kGroupAlignLabelWidgetID = 0xA7B31;

// Host messages and protocols the panels react to.
constexpr uint32 kButtonPressedMessage = 0x768;
constexpr uint32 kTextEditMessage = 0x774;
// A list's entries were replaced: no choice of the user.
constexpr uint32 kListEntriesChangedMessage = 0x776;
// The protocol numbers are passed as PMIID when an observer is attached to a widget, and they have
// to fit the kind of widget: the button one for a button, the drop-down one for a list.
constexpr uint32 kButtonProtocol = 0x602;
constexpr uint32 kTriStateProtocol = 0x62B;
constexpr uint32 kDropDownProtocol = 0x637;
constexpr uint32 kTextProtocol = 0x603;
constexpr uint32 kTreeProtocol = 0x66A;
}  // namespace inZOLTTemplateIDs
