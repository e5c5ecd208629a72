#pragma once
// Keeps the asset options widget (a drop-down of options at panel index 0 and
// one number field per option after it) and its stored options in agreement.
//
// For the next helpers: every group panel carries the stored options (an
// add-in), so a panel's plain group 0xA7B0F answers drags. To let the user
// edit them, lay 0xA7B0F out with class 0xA7BDA and, as its children, a
// drop-down list (entries filled from the plug-in's strings when laid out
// empty) and five real edits, one per entry.

#include "ui/Observer.h"

class inZOLTAssetOptionsObserver : public CObserver {
 public:
  explicit inZOLTAssetOptionsObserver(IPMUnknown* boss) : CObserver(boss) {}
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

  // Shows the number field at that panel index and hides the others.
  void showWidget(int32 index);
  void setWidgetValue(int32 index, double value);

  // The option stored for a drop-down entry, -1 for an entry that stores none.
  static int32 optionOfEntry(int32 entry);
  // The entry that shows a stored option.
  static int32 entryOfOption(int32 option);

 private:
  void attach(bool on);
};
