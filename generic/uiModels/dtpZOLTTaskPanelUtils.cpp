#include "dtpZOLTTaskPanelUtils.h"

#include <cwctype>
#include <ctime>

#include "dtpTaskTreeController.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

bool isLinkVariable(const dtpTaskInfo::Variable& variable) {
  return variable.name == L"GOTOURL" || variable.name == L"PAGEURL";
}

bool isDisplayVariable(const dtpTaskInfo::Variable& variable) {
  return variable.marking != 'H' && !variable.description.empty() && variable.name != L"GOTOURL";
}

std::wstring formatTaskTime(const std::tm& time) {
  wchar_t text[15] = {};
  if (std::wcsftime(text, 15, L"%d/%m/%y %H:%M", &time) == 0) return L"";
  return text;
}

// The position in the full variable list of display variable n, or -1.
std::ptrdiff_t displayVariableIndex(const dtpTaskInfo& task, int32_t n) {
  int32_t shown = 0;
  for (std::size_t index = 0; index < task.variables.size(); ++index) {
    if (!isDisplayVariable(task.variables[index])) continue;
    if (shown == n) return static_cast<std::ptrdiff_t>(index);
    ++shown;
  }
  return -1;
}

}  // namespace

namespace dtpZOLTTaskPanelUtils {

bool hasURL(const dtpTaskInfo& task) {
  if (!indtpUIDBInterface::isConnected()) return false;
  if (task.zoltFlowSpecifics && !task.nodeURL.empty()) return true;
  for (const dtpTaskInfo::Variable& variable : task.variables)
    if (isLinkVariable(variable)) return true;
  return false;
}

bool hasVariables(const dtpTaskInfo& task) { return indtpUIDBInterface::isConnected() && !task.variables.empty(); }

dtpTaskInfo getSelectedTask() {
  const auto& selected = dtpTaskTreeController::panelHandlers().getSelectedTaskPath;
  if (!selected) return dtpTaskInfo();
  const dtpIntPath path = selected();
  if (path.isRoot()) return dtpTaskInfo();
  return dtpTaskTreeController::getInstance().getModel().getNode(path).task;
}

int32_t getTaskLockState(const dtpTaskInfo& task) {
  if (task.lockedBy.empty()) return 1;
  const std::wstring user = indtpZOLTUtils::getZOLTAppDataHolder().UN;
  if (user.size() != task.lockedBy.size()) return 3;
  for (std::size_t at = 0; at < user.size(); ++at)
    if (std::towlower(user[at]) != std::towlower(task.lockedBy[at])) return 3;
  return 2;
}

std::wstring getComment(const dtpTaskInfo& task) {
  if (!indtpUIDBInterface::isConnected()) return L"";
  for (const dtpTaskInfo::Variable& variable : task.variables)
    if (variable.name == L"COMMENT") return variable.value;
  return L"";
}

std::wstring formatTaskLabel(const dtpTaskInfo& task) {
  std::wstring label = task.zoltDescription;
  std::tm deadline = task.deadline;
  if (std::mktime(&deadline) != static_cast<std::time_t>(-1))
    label += L" (" + formatTaskTime(task.deadline) + L")";
  return label + L" - " + std::to_wstring(task.priority);
}

std::wstring formatProcessText(const dtpTaskInfo& task) {
  return L"In " + task.procDescription + L" process '" + task.description + L"' started by " + task.startedBy +
         L" on " + formatTaskTime(task.startDate);
}

void setDialogTask(const dtpTaskInfo& task) { getDialogTask() = task; }

dtpTaskInfo& getDialogTask() {
  static dtpTaskInfo dialogTask;
  return dialogTask;
}

int32_t countDisplayVariables(const dtpTaskInfo& task) {
  int32_t count = 0;
  for (const dtpTaskInfo::Variable& variable : task.variables)
    if (isDisplayVariable(variable)) ++count;
  return count;
}

dtpTaskInfo::Variable* getDisplayVariable(dtpTaskInfo& task, int32_t n) {
  const std::ptrdiff_t index = displayVariableIndex(task, n);
  return index < 0 ? nullptr : &task.variables[static_cast<std::size_t>(index)];
}

void setDisplayVariableValue(dtpTaskInfo& task, int32_t n, const std::wstring& value) {
  const std::ptrdiff_t index = displayVariableIndex(task, n);
  if (index >= 0) task.setVariableValue(static_cast<std::size_t>(index), value);
}

}  // namespace dtpZOLTTaskPanelUtils
