#pragma once
// What the task panel and the task detail dialog need to know about a task:
// its lock, its link, its texts and the variables the dialog shows; where its
// server object lies, shown in the structure or publication view or opened as
// a page; and the process-wide task record the detail dialog shows and edits.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "dtpObjectDetail.h"
#include "dtpTaskInfo.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"

namespace dtpZOLTTaskPanelUtils {
// The structure and publication views' side, installed at the plug-in's
// start-up; unset ones do nothing. View names are "DTPStructureView" and
// "DTPPublicationView".
struct Views {
  // The link to the object selected in the view.
  std::function<inZOLTObjectLink(const std::wstring& view)> linkFromSelection;
  // The view shows and selects the node of the path (root first).
  std::function<void(const std::wstring& view, const std::vector<dtpObjectDetail>& path)> showPath;
};
void setViews(Views views);
const Views& getViews();

// The server objects from the root to the task's object; empty when none is found.
std::vector<dtpObjectDetail> getTaskObjectPath(const dtpTaskInfo& task);
bool canGotoPage(const dtpTaskInfo& task);
// Opens the document of the page the task is about; silent when it cannot.
void gotoPage(const dtpTaskInfo& task);
void gotoInStructureView(const dtpTaskInfo& task);
void gotoInPublicationView(const dtpTaskInfo& task);

bool hasURL(const dtpTaskInfo& task);
bool hasVariables(const dtpTaskInfo& task);
// The task at the panel's selected node; an empty record when none.
dtpTaskInfo getSelectedTask();
// 1 nobody holds the lock, 2 the current user, 3 another user.
int32_t getTaskLockState(const dtpTaskInfo& task);
std::wstring getComment(const dtpTaskInfo& task);
// The deadline as a calendar time; false when the task has none (the server
// sent no date: every field zero) or it does not convert.
bool getDeadline(const dtpTaskInfo& task, std::time_t& due);
std::wstring formatTaskLabel(const dtpTaskInfo& task);
std::wstring formatProcessText(const dtpTaskInfo& task);

void setDialogTask(const dtpTaskInfo& task);
dtpTaskInfo& getDialogTask();

// The shown variables: not hidden ('H'), described, and not named "GOTOURL".
int32_t countDisplayVariables(const dtpTaskInfo& task);
dtpTaskInfo::Variable* getDisplayVariable(dtpTaskInfo& task, int32_t n);
void setDisplayVariableValue(dtpTaskInfo& task, int32_t n, const std::wstring& value);
}  // namespace dtpZOLTTaskPanelUtils
