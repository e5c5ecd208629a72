#pragma once
// The task panel's side of the task actions: the task selected in the panel,
// the modal task detail dialog with its mode, result and note, and the
// refresh of the panel's header and tree. Installed into the task tree
// controller at the plug-in's start-up.
//
// For the next helpers: the panel is widget 0xA7B87 (layout 4701); its
// actions (0xA7B2D accept ... 0xA7B6C current version only) are in the menu
// "ZOLTTaskPanel"; the detail dialog is resource 4150, its confirm button
// 0x602 and cancel button 0x603 (pressing either closes it), the note field
// 0xA7B34 and the variables' value edits 0xA7B2C. After a confirmed dialog
// with save settings the front document goes to the server through the menu
// actions' performDTPSave view.

#include <string>

#include "HostTypes.h"
#include "dtpTaskInfo.h"
#include "generic/uiModels/dtpIntPath.h"

namespace inZOLTTaskPanelUtils {
void installPanelHandlers();
// mode 0 details, 1 accept, 2 return, 3 complete; true when the user confirmed.
bool showDetailsDialog(int32 mode, const dtpTaskInfo& task);
// The model path of the task tree node selected in the panel; empty when none.
dtpIntPath getSelectedTaskPath();
// The header's count text and the tree, from the task tree model.
void updatePanel();
void refreshPanel();

int32 getDialogMode();
void setDialogConfirmed(bool confirmed);
void setDialogResult(bool result);
void setNote(const std::wstring& note);
std::wstring getNote();
}  // namespace inZOLTTaskPanelUtils
