#pragma once
// The convert-to-links dialog's controller: the conversion readied before
// the dialog opens, the background colour without a selection, and Cancel.

#include "generic/uiModels/dtpTreeNode.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "inZOLTSaveDocIDs.h"
#include "ui/Dialogs.h"

class IinZOLTUISuite;

class inZOLTUIConvertToZOLTLinksDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  // Readies the action's convert state for a conversion of the suite's
  // selection (or, without one, of the node's object).
  static void prepareConversion(IinZOLTUISuite* suite, const dtpTreeNode& node);
  // The suite the last conversion was readied for; not owned, may be null.
  static IinZOLTUISuite* conversionSuite();
  // Makes the menu's convert action ready its conversion here.
  static void installActionViews();

  void InitializeDialogFields(IActiveContext* context) override;
  void UserCancelled() override;
  void handleWidgetChange(const ClassID& change, IControlView* view);

 private:
  // The dialog ends one button row below the last shown row.
  void fitDialogTo(double y);

  inZOLTWidget caption{inZOLTSaveDocIDs::kConvertColourCaption};
  inZOLTDropDownListWidget colour{inZOLTSaveDocIDs::kConvertColour};
};
