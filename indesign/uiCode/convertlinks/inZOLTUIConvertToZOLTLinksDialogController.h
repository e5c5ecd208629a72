#pragma once
// The convert-to-links dialog's controller: the conversion readied before
// the dialog opens, the text options and frame settings of a conversion with
// a selection, the background colour without one, and Cancel.

#include <vector>

#include "generic/uiModels/dtpTreeNode.h"
#include "indesign/uiCode/templates/inZOLTUITemplateFramePaletteObserver.h"
#include "indesign/uiCode/templates/inZOLTUITemplatePanelObserver.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocIDs.h"
#include "ui/Dialogs.h"

class IinZOLTUISuite;

class inZOLTUIConvertToZOLTLinksDialogController : public CDialogController {
 public:
  // Offered only for a text entry of the conversion.
  class ConvertTransformationRow : public ZOLTCTemplate::TransformationRow {
   public:
    bool isActive(int32 tagKind) const override;
    // Whether the change was the row's own name text, matched against the transformations.
    bool handleNameChange(dtpPlaceData& data, IControlView* changed);
  };
  class ConvertRepeatSepRow : public ZOLTCTemplate::TextEntryRow {
   public:
    ConvertRepeatSepRow();
    bool isActive(int32 tagKind) const override;
  };

  explicit inZOLTUIConvertToZOLTLinksDialogController(IPMUnknown* boss);
  ~inZOLTUIConvertToZOLTLinksDialogController() override;

  // Readies the action's convert state for a conversion of the suite's
  // selection (or, without one, of the node's object).
  static void prepareConversion(IinZOLTUISuite* suite, const dtpTreeNode& node);
  // The suite the last conversion was readied for; not owned, may be null.
  static IinZOLTUISuite* sConvertSuite;

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;
  void UserCancelled() override;

  void attachRows(const ObserverIPanelControlDataAdaptor& adaptor);
  void detachRows(const ObserverIPanelControlDataAdaptor& adaptor);
  void handleWidgetChange(const ClassID& change, IControlView* view);

 private:
  // Moves a shown row's widgets to the running y; returns the next row's y.
  double layoutRow(const std::vector<inZOLTWidget*>& widgets, double y);
  // The dialog ends one button row below the last shown row.
  void fitDialogTo(double y);

  inZOLTUITemplateFrameData frameData{nullptr, nullptr};
  inZOLTWidget caption{inZOLTSaveDocIDs::kConvertColourCaption};
  inZOLTDropDownListWidget colour{inZOLTSaveDocIDs::kConvertColour};

  ZOLTCTemplate::PlaceDataNumberEntryRow deleteBefore;
  ZOLTCTemplate::PlaceDataNumberEntryRow deleteAfter;
  ZOLTCTemplate::FailTextRow defaultText{inZOLTSaveDocIDs::kConvertDefaultText,
                                         inZOLTSaveDocIDs::kConvertDefaultTextCaption};
  ConvertTransformationRow transformation;
  ConvertRepeatSepRow repeatSeparator;

  ZOLTFTemplate::DeleteNoContentRow deleteNoContent;
  ZOLTFTemplate::KeepWithNextRow keepWithNext;
  ZOLTFTemplate::FitHeightToContentRow fitHeight;
  ZOLTFTemplate::AlignMountBottomRow alignMountBottom;
  ZOLTFTemplate::RightToLeftRow rightToLeft;
  ZOLTFTemplate::SplitFrameRow splitFrame;
  ZOLTFTemplate::AssetOptionRow assetOption;
  ZOLTFTemplate::AssetScaleRow assetScale;
  ZOLTFTemplate::FitFrameToAssetRow fitFrame;
  ZOLTFTemplate::AssetAlignmentRow assetAlignment;
  ZOLTFTemplate::TileAcrossRow tileAcross;
  ZOLTFTemplate::MaxDistanceRow maxDistance;

  std::vector<ZOLTCTemplate::WidgetRow*> placeDataRows;
  std::vector<ZOLTFTemplate::WidgetRow*> frameSettingRows;
  int32 laidOutRows = 0;
  // Rows filled again during a change notify their widgets too; those are not the
  // user's, and handling them filled the rows again without end until the stack overflowed.
  bool updatingRows = false;
};
