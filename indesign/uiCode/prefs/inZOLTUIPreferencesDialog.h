#pragma once
// The preferences dialog: shows and edits the application preferences a user
// may change, picks folders, exports the shown settings to a text file, and on
// OK stores the whole record at once and refreshes what the changed values
// feed (template list and cached template, process-folder observers,
// structure view, the facade's data).

#include <string>

#include "FileUtils.h"
#include "dtpZOLTAppDataHolder.h"
#include "ui/Dialogs.h"

namespace inZOLTPrefsIDs {
constexpr int32 kPreferencesDialog = 2320;
}

class inZOLTUIPreferencesDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

  // Every shown preference except the display options "SA", "ST", "SI" and "SIDAN".
  void readDialogFields(dtpZOLTAppDataHolder& record) const;
  void exportPreferences(const IDFile& file) const;

 private:
  std::wstring shownTP;
  std::wstring shownAL;
  std::wstring shownProcessFolder;
  int32 shownSA = 1;
  bool shownST = true;
  bool shownSI = true;
  bool shownSIDAN = false;
};

class inZOLTUIPreferencesDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
