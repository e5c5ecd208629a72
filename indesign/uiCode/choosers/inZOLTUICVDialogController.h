#pragma once
// The choose dialog over the publication tree: change the current version,
// choose versions for a placement, choose a publication, choose the planned
// page of a document page. The opener publishes the question through a
// publication-tree dialog scope; the tree controller writes the answer when
// the dialog is applied.

#include <vector>

#include "generic/uiModels/dtpIntPath.h"
#include "dtpObjectDetail.h"
#include "dtpPagePlanState.h"
#include "dtpPlaceData.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/trees/inZOLTUICloseableDialogObserver.h"
#include "ui/Dialogs.h"

class inZOLTUICVDialogController : public CDialogController {
 public:
  explicit inZOLTUICVDialogController(IPMUnknown* boss);

  static void showChangeVersionDialog();
  // True when applied.
  static bool showChooseVersionDialog(dtpPlaceData& placeData, std::vector<dtpIntPath>& paths);
  // The record receives the chosen publication; without one, nothing is shown selected.
  static void showChoosePublicationDialog(dtpObjectDetail* publication);
  // True when a planned page other than the one the record named was chosen.
  static bool showChoosePlanDialog(const std::wstring& publicationID, dtpPagePlanState& plan);
  static bool wasApplied();
  // Plugs the dialogs in as the drop's version chooser, the UI adaptor's
  // choose dialogs and the log-on's version question.
  static void install();

  void InitializeDialogFields(IActiveContext* context) override;
  WidgetID ValidateDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;
  void UserCancelled() override;
  void ClosingDialog() override;

  // The path of the first selected node; empty without one.
  dtpIntPath getSelectionPath();

 private:
  inZOLTTreeViewWidget tree;
  inZOLTContextDropDownWidget contexts;
};

class inZOLTUICVDialogObserver : public inZOLTUICloseableDialogObserver {
 public:
  using inZOLTUICloseableDialogObserver::inZOLTUICloseableDialogObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
