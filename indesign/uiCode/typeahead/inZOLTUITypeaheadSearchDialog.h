#pragma once
// The type-ahead search dialog (resource 251): the controller that prepares
// it and hands the chosen match and path back through the type-ahead state,
// its panel view, and the observer that searches while the user types.

#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"

class inZOLTUITypeaheadSearchDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;
};

class inZOLTUITypeaheadSearchDialogControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  void Resize(const PMPoint& dimensions, bool invalidate) override;
};

class inZOLTUITypeaheadSearchDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

 private:
  void runSearch();
  void updateConfirmButton();
  void showPaths(bool on);
  void adjustDialogToShowPaths(bool show);
};
