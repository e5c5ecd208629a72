#pragma once
// The connect dialog's observer: the proxy block follows its check box, and
// passwords that no longer belong to the name typed are emptied.

#include "ui/Dialogs.h"

class inZOLTUIConnectDBDialogObserver : public CDialogObserver {
 public:
  explicit inZOLTUIConnectDBDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
