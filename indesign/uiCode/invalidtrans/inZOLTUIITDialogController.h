#pragma once
// The entry model of the invalid-transformation dialog: a process-wide list of
// entries (attribute ID, transformation ID) and the set of entries chosen for
// repair, and the dialog's controller.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/Dialogs.h"

class inZOLTUIITDialogController : public CDialogController {
 public:
  using Entry = std::pair<std::wstring, std::wstring>;

  using CDialogController::CDialogController;

  // Nothing chosen, the tree rebuilt.
  void InitializeDialogFields(IActiveContext* context) override;
  // Asks the document to repair the chosen entries; nothing when none is chosen.
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widget) override;

  // Replaces the list by the set's entries, in the set's order.
  static void setEntries(const std::set<Entry>& entries);
  static std::size_t getEntryCount();
  // The empty entry outside the list.
  static Entry getEntry(int32 index);
  // Indices outside the list are ignored.
  static void chooseEntry(int32 index);
  static void unchooseEntry(int32 index);
  static bool isEntryChosen(int32 index);
  static void chooseAll();
  static void unchooseAll();
  static const std::set<Entry>& getChosen();
};
