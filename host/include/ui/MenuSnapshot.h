#pragma once
// A picture of a menu as shown, with its items' states.

#include <string>
#include <vector>

#include "ui/Snapshot.h"

namespace zhost::ui {
// Shows the menu (as AppDriver::showMenu) and draws it to a PNG file: its name,
// then one row per item with a check mark for a checked item, the text and
// the shortcut; disabled items in grey. Answers "" or why not; texts (when
// given) receives every text drawn, in drawing order.
ZHOST_API std::string snapshotMenu(const std::string& menuPath, const std::string& path,
                                   std::vector<DrawnText>* texts = nullptr);
}  // namespace zhost::ui
