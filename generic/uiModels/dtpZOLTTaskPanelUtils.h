#pragma once
// What the task panel and the task detail dialog need to know about a task:
// its lock, its link, its texts and the variables the dialog shows; and the
// process-wide task record the detail dialog shows and edits.

#include <cstdint>
#include <string>

#include "dtpTaskInfo.h"

namespace dtpZOLTTaskPanelUtils {
bool hasURL(const dtpTaskInfo& task);
bool hasVariables(const dtpTaskInfo& task);
// The task at the panel's selected node; an empty record when none.
dtpTaskInfo getSelectedTask();
// 1 nobody holds the lock, 2 the current user, 3 another user.
int32_t getTaskLockState(const dtpTaskInfo& task);
std::wstring getComment(const dtpTaskInfo& task);
std::wstring formatTaskLabel(const dtpTaskInfo& task);
std::wstring formatProcessText(const dtpTaskInfo& task);

void setDialogTask(const dtpTaskInfo& task);
dtpTaskInfo& getDialogTask();

// The shown variables: not hidden ('H'), described, and not named "GOTOURL".
int32_t countDisplayVariables(const dtpTaskInfo& task);
dtpTaskInfo::Variable* getDisplayVariable(dtpTaskInfo& task, int32_t n);
void setDisplayVariableValue(dtpTaskInfo& task, int32_t n, const std::wstring& value);
}  // namespace dtpZOLTTaskPanelUtils
