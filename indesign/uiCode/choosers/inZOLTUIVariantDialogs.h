#pragma once
// The variant dialog (4800) and the variant source/target dialog (4802): a
// check-box tree over the process-wide variant hierarchy model, which the
// caller sets up before opening and reads after. Neither dialog applies
// anything; cancelling empties the model.

#include "ui/Dialogs.h"

class inZOLTUIVariantDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext* context) override;
  void UserCancelled() override;
};

class inZOLTUIVariantSourceTargetDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext* context) override;
  void UserCancelled() override;
};

class inZOLTUIVariantSourceTargetDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
