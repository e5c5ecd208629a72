/*
 * Serves the task panel: it resolves a task's links to object paths, opens pages or views from
 * them, and formats task data as text. Navigation tries the task's node link first and falls back
 * on a path built from its link variables. The installed view callbacks and the dialog's task are
 * static state shared by all callers; the other functions work on the task passed in. Variables
 * shown in the dialog are addressed by their number among the visible ones, which is translated to
 * the full list on each access.
 */
#include "dtpZOLTTaskPanelUtils.h"

#include <cwctype>
#include <ctime>

#include "dtpLogFunctions.h"
#include "dtpPublicationTreeModel.h"
#include "dtpTaskTreeController.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

const std::wstring kTaskStructureView = L"DTPStructureView";
const std::wstring kTaskPublicationView = L"DTPPublicationView";

// Each callback may be unset, so the functions here test one before calling it.
dtpZOLTTaskPanelUtils::Views& taskViews() {
  static dtpZOLTTaskPanelUtils::Views installed;
  return installed;
}

// The request that a link's object is asked with, in the link's workspace and context.
dtpObjectDetailRequest taskLinkRequest(const inZOLTObjectLink& link, const dtpZOLTObjectRef& objectRef) {
  return dtpObjectDetailRequest(link.getWorkspaceID(), link.getContextID(), objectRef,
                                dtpUIDBFacade::getInstance().getContextID(), L"", L"");
}

// The first path to the object; empty when none comes back.
std::vector<dtpObjectDetail> firstTaskPath(const dtpObjectDetailRequest& request) {
  std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
  return paths.empty() ? std::vector<dtpObjectDetail>() : std::move(paths.front());
}

std::vector<dtpObjectDetail> taskPlannedPagePath(const inZOLTObjectLink& link) {
  // Only the ID is taken from the link's object; the reference is made anew as a planned page.
  return firstTaskPath(taskLinkRequest(link, dtpZOLTObjectRef::createPlannedPageObjectRef(link.getObjectRef().objectID)));
}

// The classification's path, ending with the page's document when the
// classification lists it among its children.
std::vector<dtpObjectDetail> taskClassificationPath(const inZOLTObjectLink& link, const std::wstring& page) {
  std::vector<dtpObjectDetail> path = firstTaskPath(taskLinkRequest(link, link.getObjectRef()));
  // Without a page value the classification's own path is the whole answer.
  if (path.empty() || page.empty()) return path;
  const dtpObjectDetail& last = path.back();
  // The children are asked for in the workspace and context of the path's last object, not those
  // of the link.
  dtpObjectDetailRequest request(last.workspaceID, last.contextID, last.objectRef,
                                 dtpUIDBFacade::getInstance().getContextID(), L"", L"");
  request.getChildSelector();
  const dtpObjectDetail detail = dtpUIDBFacade::getInstance().getObjectDetail(request);
  // A failed request still leaves the path to the classification, which is enough to show it.
  if (!indtpUIDBInterface::isOK(detail)) return path;
  const dtpZOLTObjectRef document = dtpZOLTObjectRef::createAssetObjectRef(page, 1);
  for (const dtpObjectDetail& child : getChildObjectIDs(detail)) {
    if (child.objectRef != document) continue;
    if (!child.objectRef.isEmpty()) path.push_back(child);
    break;
  }
  return path;
}

void showTaskPath(const std::wstring& view, const std::vector<dtpObjectDetail>& path) {
  if (taskViews().showPath) taskViews().showPath(view, path);
}

// Opens the task's node link against what the view shows; false when the task has none.
bool openTaskNodeLink(const dtpTaskInfo& task, const std::wstring& view) {
  if (!task.zoltFlowSpecifics || task.nodeURL.empty()) return false;
  const inZOLTObjectLink link(task.nodeURL);
  // Without the callback an empty link stands for what the view shows.
  const inZOLTObjectLink shown = taskViews().linkFromSelection ? taskViews().linkFromSelection(view) : inZOLTObjectLink();
  inZOLTObjectLink::open(link, shown, view);
  return true;
}

// The version of the last object of the task's path, when the path reaches a page.
std::wstring taskPageVersionID(const dtpTaskInfo& task) {
  // A path of fewer than two objects does not reach a page and gives an empty ID, which the
  // callers take as nothing to open.
  const std::vector<dtpObjectDetail> path = dtpZOLTTaskPanelUtils::getTaskObjectPath(task);
  return path.size() < 2 ? std::wstring() : path.back().versionObjectID;
}

bool isLinkVariable(const dtpTaskInfo::Variable& variable) {
  return variable.name == L"GOTOURL" || variable.name == L"PAGEURL";
}

// PAGEURL can appear among the shown variables, while GOTOURL is kept out even when it has a
// description.
bool isDisplayVariable(const dtpTaskInfo::Variable& variable) {
  return variable.marking != 'H' && !variable.description.empty() && variable.name != L"GOTOURL";
}

std::wstring formatTaskTime(const std::tm& time) {
  // The pattern yields 14 characters, as in dd/mm/yy hh:mm, plus the terminating null. If the text
  // did not fit, wcsftime would return 0 and the result would be empty.
  wchar_t text[15] = {};
  if (std::wcsftime(text, 15, L"%d/%m/%y %H:%M", &time) == 0) return L"";
  return text;
}

// Every field zero: the record of a date the server did not send.
bool isEmptyTime(const std::tm& time) {
  return time.tm_sec == 0 && time.tm_min == 0 && time.tm_hour == 0 && time.tm_mday == 0 && time.tm_mon == 0 &&
         time.tm_year == 0 && time.tm_wday == 0 && time.tm_yday == 0 && time.tm_isdst == 0;
}

// The position in the full variable list of display variable n, or -1.
std::ptrdiff_t displayVariableIndex(const dtpTaskInfo& task, int32_t n) {
  int32_t shown = 0;
  // With a hidden variable followed by two visible ones, n = 1 skips index 0, counts index 1 and
  // returns index 2. A negative n matches nothing.
  for (std::size_t index = 0; index < task.variables.size(); ++index) {
    if (!isDisplayVariable(task.variables[index])) continue;
    if (shown == n) return static_cast<std::ptrdiff_t>(index);
    ++shown;
  }
  return -1;
}

}  // namespace

namespace dtpZOLTTaskPanelUtils {

void setViews(Views installed) { taskViews() = std::move(installed); }

const Views& getViews() { return taskViews(); }

// The node link is tried first, but only for a planned page. After that the link variables are
// taken in list order and the first one that gives a path wins; a link of another kind leaves the
// path empty and the search goes on.
std::vector<dtpObjectDetail> getTaskObjectPath(const dtpTaskInfo& task) {
  if (task.zoltFlowSpecifics && !task.nodeURL.empty()) {
    const inZOLTObjectLink link(task.nodeURL);
    if (link.pathKind == L"PlannedPage") {
      std::vector<dtpObjectDetail> path = taskPlannedPagePath(link);
      if (!path.empty()) return path;
    }
  }
  for (const dtpTaskInfo::Variable& variable : task.variables) {
    if (!isLinkVariable(variable)) continue;
    const inZOLTObjectLink link(variable.value);
    const std::wstring page = link.getValue(L"page");
    std::vector<dtpObjectDetail> path;
    if (link.pathKind == L"PlannedPage")
      path = taskPlannedPagePath(link);
    else if (link.pathKind == L"version")
      path = firstTaskPath(taskLinkRequest(link, dtpZOLTObjectRef::createAssetObjectRef(page, 1)));
    else if (link.pathKind == L"classification")
      path = taskClassificationPath(link, page);
    if (!path.empty()) return path;
  }
  return {};
}

// The connection is tested first, so no path is looked up while disconnected.
bool canGotoPage(const dtpTaskInfo& task) { return indtpUIDBInterface::isConnected() && !taskPageVersionID(task).empty(); }

// Ends without a message when the task has no ID, no page version is found or the version's
// details cannot be fetched.
void gotoPage(const dtpTaskInfo& task) {
  if (task.taskID.getID().empty()) return;
  const std::wstring versionID = taskPageVersionID(task);
  if (versionID.empty()) return;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  const dtpObjectDetail version =
      facade.getObjectDetail(facade.makeObjectRequest(dtpZOLTObjectRef::createVersionObjectRef(versionID)));
  if (indtpUIDBInterface::isOK(version)) indtpUIDTPAdaptor::openDocument(version);
}

void gotoInStructureView(const dtpTaskInfo& task) {
  // The node link is tried before the ID is tested, so a task without an ID can still be shown
  // through its link.
  if (openTaskNodeLink(task, kTaskStructureView) || task.taskID.getID().empty()) return;
  const std::vector<dtpObjectDetail> path = getTaskObjectPath(task);
  if (path.empty())
    dtpErrorAlert(DTP_SRC, "0xa7b00kUnableToShowObjectKey");
  else
    showTaskPath(kTaskStructureView, path);
}

void gotoInPublicationView(const dtpTaskInfo& task) {
  if (openTaskNodeLink(task, kTaskPublicationView) || task.taskID.getID().empty()) return;
  const std::vector<dtpObjectDetail> path = getTaskObjectPath(task);
  // The first object of the path is left out for this view, so at least two are needed: a path of
  // three shows its last two.
  if (path.size() < 2)
    dtpErrorAlert(DTP_SRC, "0xa7b00kUnableToShowObjectKey");
  else
    showTaskPath(kTaskPublicationView, std::vector<dtpObjectDetail>(path.begin() + 1, path.end()));
}

// Tests only that a link is present, not that it leads to an object; the goto functions find that
// out.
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
  // The root path means that no task is selected.
  if (path.isRoot()) return dtpTaskInfo();
  return dtpTaskTreeController::getInstance().getModel().getNode(path).task;
}

// Returns 1 for an unlocked task, 2 when the lock's name equals the application's UN regardless of
// case, and 3 for any other name.
int32_t getTaskLockState(const dtpTaskInfo& task) {
  if (task.lockedBy.empty()) return 1;
  const std::wstring user = indtpZOLTUtils::getZOLTAppDataHolder().UN;
  // Equal lengths are required before the loop, which indexes both strings with one counter.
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

// Returns false for a missing date and for one that mktime cannot convert. The work is done on a
// copy, because mktime normalizes the fields it is given.
bool getDeadline(const dtpTaskInfo& task, std::time_t& due) {
  std::tm deadline = task.deadline;
  // The server sent no date: mktime would turn the empty record into the last
  // day of 1899, a deadline long past. A day 0 alone is a real date (the last
  // day of the month before).
  if (isEmptyTime(deadline)) return false;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  deadline.tm_isdst = -1;
  due = std::mktime(&deadline);
  return due != static_cast<std::time_t>(-1);
}

std::wstring formatTaskLabel(const dtpTaskInfo& task) {
  std::wstring label = task.zoltDescription;
  std::time_t due = 0;
  // The text is made from the fields as sent; the converted time serves only to decide whether a
  // deadline is shown. The label reads "description (dd/mm/yy hh:mm) - priority", without the
  // brackets when there is none.
  if (getDeadline(task, due)) label += L" (" + formatTaskTime(task.deadline) + L")";
  return label + L" - " + std::to_wstring(task.priority);
}

std::wstring formatProcessText(const dtpTaskInfo& task) {
  return L"In " + task.procDescription + L" process '" + task.description + L"' started by " + task.startedBy +
         L" on " + formatTaskTime(task.startDate);
}

void setDialogTask(const dtpTaskInfo& task) { getDialogTask() = task; }

// Hands out the shared copy itself, so edits made through the reference stay until setDialogTask
// replaces it. The task it was copied from is not affected.
dtpTaskInfo& getDialogTask() {
  static dtpTaskInfo dialogTask;
  return dialogTask;
}

// Counts by the same test that displayVariableIndex uses, so the numbers from 0 to one below this
// count each find a variable.
int32_t countDisplayVariables(const dtpTaskInfo& task) {
  int32_t count = 0;
  for (const dtpTaskInfo::Variable& variable : task.variables)
    if (isDisplayVariable(variable)) ++count;
  return count;
}

// The pointer leads into the task's own list and must not be kept once that list changes. It is
// null when n is out of range.
dtpTaskInfo::Variable* getDisplayVariable(dtpTaskInfo& task, int32_t n) {
  const std::ptrdiff_t index = displayVariableIndex(task, n);
  return index < 0 ? nullptr : &task.variables[static_cast<std::size_t>(index)];
}

void setDisplayVariableValue(dtpTaskInfo& task, int32_t n, const std::wstring& value) {
  const std::ptrdiff_t index = displayVariableIndex(task, n);
  // The task expects a position in the full list, hence the translated index instead of n.
  if (index >= 0) task.setVariableValue(static_cast<std::size_t>(index), value);
}

}  // namespace dtpZOLTTaskPanelUtils
