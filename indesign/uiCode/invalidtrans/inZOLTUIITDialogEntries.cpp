/*
 * Keeps the invalid-transformation entries and the chosen ones in one process-wide model behind
 * the controller's static methods. The rows read and tick entries by index, but the choice is
 * stored by value, so it can go straight to the repair command.
 */
#include "inZOLTUIITDialogController.h"

namespace {
struct ITEntryModel {
  std::vector<inZOLTUIITDialogController::Entry> entries;
  std::set<inZOLTUIITDialogController::Entry> chosen;
};
ITEntryModel& itEntryModel() {
  // Built on first use, so it is ready whatever order the program's static objects are built in.
  static ITEntryModel m;
  return m;
}
bool itInList(int32 index) { return index >= 0 && std::size_t(index) < itEntryModel().entries.size(); }
}  // namespace

void inZOLTUIITDialogController::setEntries(const std::set<Entry>& entries) {
  // Replaces only the list; the chosen set is emptied separately by unchooseAll when the dialog
  // fills its fields.
  itEntryModel().entries.assign(entries.begin(), entries.end());
}

std::size_t inZOLTUIITDialogController::getEntryCount() { return itEntryModel().entries.size(); }

inZOLTUIITDialogController::Entry inZOLTUIITDialogController::getEntry(int32 index) {
  return itInList(index) ? itEntryModel().entries[std::size_t(index)] : Entry();
}

void inZOLTUIITDialogController::chooseEntry(int32 index) {
  if (itInList(index)) itEntryModel().chosen.insert(itEntryModel().entries[std::size_t(index)]);
}

void inZOLTUIITDialogController::unchooseEntry(int32 index) {
  if (itInList(index)) itEntryModel().chosen.erase(itEntryModel().entries[std::size_t(index)]);
}

bool inZOLTUIITDialogController::isEntryChosen(int32 index) {
  return itInList(index) && itEntryModel().chosen.count(itEntryModel().entries[std::size_t(index)]);
}

void inZOLTUIITDialogController::chooseAll() { itEntryModel().chosen.insert(itEntryModel().entries.begin(), itEntryModel().entries.end()); }

void inZOLTUIITDialogController::unchooseAll() { itEntryModel().chosen.clear(); }

// This is the live set, not a copy: later choose and unchoose calls show through the reference.
const std::set<inZOLTUIITDialogController::Entry>& inZOLTUIITDialogController::getChosen() { return itEntryModel().chosen; }
