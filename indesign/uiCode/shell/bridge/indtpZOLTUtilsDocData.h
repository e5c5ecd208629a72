#pragma once
// The front document's link data, read and stored by the UI plug-in through
// the logic plug-in's document-data interface and set command.

class dtpZOLTDocDataHolder;

namespace indtpZOLTUtils {
// Copies the front document's data into the holder; false, the holder
// unchanged, without a front document or its data.
bool getFrontZOLTDocDataHolder(dtpZOLTDocDataHolder& holder);
// Stores the holder on the front document in one undoable command.
bool setZOLTDocDataHolder(const dtpZOLTDocDataHolder& holder);
}  // namespace indtpZOLTUtils
