#pragma once
// Widget, resource, action and class IDs of the publication view panel, its
// publication tree and its actions.

#include "HostTypes.h"

namespace inZOLTPublicationViewIDs {
// The panel and its widgets.
constexpr uint32 kPanelWidgetID = 0xA7BDF;
constexpr uint32 kTreeWidgetID = 0xA7B2A;
constexpr uint32 kMessageWidgetID = 0xA7B2F;
constexpr uint32 kBandWidgetID = 0xA7B2E;
constexpr uint32 kAreaWidgetID = 0xA7B30;
constexpr uint32 kPagesPanelWidgetID = 0xA7BEE;
constexpr uint32 kPlannedPageWidgetID = 0xA7BEC;
constexpr uint32 kPreviewWidgetID = 0xA7BED;
constexpr uint32 kVariantLabelWidgetID = 0xA7BF9;
constexpr uint32 kVariantDropDownWidgetID = 0xA7BFA;

// A publication tree row and its widgets.
constexpr int32 kTreeRowRsrc = 4401;
constexpr uint32 kTreeRowType = 0xA7BE9;
constexpr uint32 kRowIconWidgetID = 0xA7BEA;
constexpr uint32 kRowNameWidgetID = 0xA7BEB;

// The popup menu of the panel and of the planned-page view.
constexpr const char* kPopupMenuName = "0xa7b00kinZOLTUIPublicationViewPopupMenuNameKey";

// Interfaces of other parts of the UI plug-in, by number.
constexpr uint32 kPlannedPageDataIID = 0xA7B07;
constexpr uint32 kPagePreviewDataIID = 0xA7B09;
constexpr uint32 kPublicationTreeDataIID = 0xA7B0C;
// The logic plug-in's page-item data: the protocol of its changes on a document's workspace.
constexpr uint32 kPageItemDataProtocol = 0xA7A01;

// Dialogs the variant actions open.
constexpr int32 kVariantDialog = 4800;
constexpr int32 kSiblingVariantDialog = 4802;

// The panel's actions.
enum Action : uint32 {
  kMountPlannedPage = 0xA7B26,
  kMountOnCurrentPage = 0xA7B3C,
  kUnmountPlannedPage = 0xA7B27,
  kRemountPlannedPage = 0xA7B28,
  kUnmountSelectedCells = 0xA7B3D,
  kMountSelectedCells = 0xA7B44,
  kRemountSelectedCells = 0xA7B29,
  kOpenPlannedPageDocument = 0xA7B35,
  kCreateDocFromPlan = 0xA7B4C,
  kFirstLayout = 0xA7B3E,  // to 0xA7B43: "PV" 0 to 5
  kLastLayout = 0xA7B43,
  kScrollToMountedPage = 0xA7B45,
  kReloadTree = 0xA7B4A,
  kImportPlanNotes = 0xA7B68,
  kSaveTemplateAsDocument = 0xA7B6B,
  kMountAnotherVariant = 0xA7B62,
  kRemoveCopiedVariantContent = 0xA7B63,
  kRemoveCommonSiblingVariantContent = 0xA7B64,
  kCopyVariantContent = 0xA7B65,
  kCopySiblingVariantContent = 0xA7B66,
  kPagePickup = 0xA7B4B,
  // The popup menu's dynamic entry, which adds the variant actions.
  kVariantsDynamicMenu = 0xA7BA9,
};

// The boss that serves the panel's actions and its dynamic menu.
constexpr uint32 kActionsBoss = 0xA7BAC;
}  // namespace inZOLTPublicationViewIDs
