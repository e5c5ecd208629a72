/*
 * Turns the server's task list into a two-level tree. reload() fetches the tasks into a flat list
 * of entries, and rebuild() filters and groups that list without fetching again, so a changed
 * filter needs only rebuild(). getModel() and getCountText() reload first while the data is stale
 * and a connection exists. The actions lock a task on the server, ask the panel's dialog and then
 * release the task, reload or keep the result. A reload empties the node map, so no node reference
 * may be used after it.
 */
#include "dtpTaskTreeController.h"

#include <map>

#include "dtpTaskFilter.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

dtpTaskTreeController::PanelHandlers& handlersOfPanel() {
  static dtpTaskTreeController::PanelHandlers handlers;
  return handlers;
}

dtpTaskTreeModel& taskModel() { return dtpTaskTreeModel::getInstance(); }

bool showDialog(int32_t mode, const dtpTaskInfo& task) {
  const auto& show = handlersOfPanel().showDetailsDialog;
  return show ? show(mode, task) : false;
}

void refreshPanel() {
  if (handlersOfPanel().refreshPanel) handlersOfPanel().refreshPanel();
}

// A missing entry is made a default node, as the map's insert does.
dtpTaskTreeNode& storedNode(const dtpIntPath& path) { return taskModel().nodes[path]; }

}  // namespace

dtpTaskTreeController& dtpTaskTreeController::getInstance() {
  static dtpTaskTreeController controller;
  return controller;
}

void dtpTaskTreeController::setPanelHandlers(PanelHandlers handlers) { handlersOfPanel() = std::move(handlers); }

const dtpTaskTreeController::PanelHandlers& dtpTaskTreeController::panelHandlers() { return handlersOfPanel(); }

dtpTaskTreeController::dtpTaskTreeController() { attach(&dtpUIDBFacade::connectionChange()); }

dtpTaskTreeController::~dtpTaskTreeController() = default;

void dtpTaskTreeController::update(Subject* subject) {
  if (subject == &dtpUIDBFacade::connectionChange()) reload();
}

dtpTaskTreeModel& dtpTaskTreeController::getModel() {
  if (stale && indtpUIDBInterface::isConnected()) reload();
  return taskModel();
}

bool dtpTaskTreeController::isMountPlanProcess(const std::wstring& process) {
  return process == L"Mount plan" || process == L"Flat Planning";
}

void dtpTaskTreeController::reload() {
  entries.clear();
  // Set before the connection is checked: an offline reload leaves an empty tree that is still
  // stale, so the next getModel() with a connection fetches it.
  stale = true;
  if (indtpUIDBInterface::isConnected()) {
    const std::wstring versionID = indtpZOLTUtils::getZOLTAppDataHolder().STFCP
                                       ? dtpUIDBFacade::getInstance().getCurrentVersion().versionObjectID
                                       : std::wstring();
    const std::vector<dtpTaskInfo> tasks = indtpUIDBInterface::getTaskList(versionID);
    stale = false;
    entries.reserve(tasks.size());
    for (const dtpTaskInfo& task : tasks) {
      std::wstring publication = task.publicationName;
      std::wstring label = task.description;
      if (!task.zoltFlowSpecifics && isMountPlanProcess(task.procDescription)) {
        // "Page 12 in 'Spring catalogue'": the page and its publication.
        const std::size_t p = task.description.find(L" in '");
        // The marker is 5 characters long. In the example above p is 7, the name starts at 12 and
        // the closing quote is at 28, which gives the 16 characters of the name and the label
        // "Page 12". Without a closing quote the task keeps its own publication and description.
        if (p != std::wstring::npos && p + 5 <= task.description.size()) {
          const std::size_t q = task.description.find(L'\'', p + 5);
          if (q != std::wstring::npos) {
            publication = task.description.substr(p + 5, q - p - 5);
            label = task.description.substr(0, p);
          }
        }
      }
      dtpTaskTreeNode node;
      node.kind = 2;
      node.caption = publication;
      node.task = task;
      node.filterKey = task.zoltDescription;
      node.label = label;
      entries.push_back(std::move(node));
    }
  }
  rebuild();
}

dtpIntPath dtpTaskTreeController::getRootPath() {
  dtpTaskTreeModel& model = taskModel();
  // setRootNode() raises an alert when a root exists, hence the test. Offline, the try_emplace
  // below still supplies a root.
  if (!model.nodes.count(model.rootPath) && indtpUIDBInterface::isConnected()) model.setRootNode();
  // Only made when missing: storing a fresh root here would drop its children
  // whenever the panel asks for the root, leaving the panel an empty tree.
  model.nodes.try_emplace(model.rootPath);
  return model.rootPath;
}

void dtpTaskTreeController::rebuild() {
  dtpTaskTreeModel& model = taskModel();
  // The old root must go too: addChild() numbers children from the parent's count, so a kept root
  // would go on counting from the previous tree.
  model.clear();
  const dtpIntPath root = getRootPath();
  std::map<std::wstring, dtpIntPath> groups;
  // Points into entries, which must not change until the loop at the end has copied the nodes.
  std::vector<const dtpTaskTreeNode*> ungrouped;
  dtpTaskFilter& filter = dtpTaskFilter::getInstance();
  for (const dtpTaskTreeNode& entry : entries) {
    // Asked for each entry, since the call also makes the key known to the filter. Skipping before
    // the grouping keeps a publication with no shown task from getting an empty group.
    if (!filter.isEnabled(entry.filterKey)) continue;
    if (entry.caption.empty()) {
      ungrouped.push_back(&entry);
      continue;
    }
    // The map serves lookup only; groups appear in the order of their first shown task, and tasks
    // without a publication share one group at the end.
    auto group = groups.find(entry.caption);
    if (group == groups.end()) {
      dtpTaskTreeNode node;
      node.kind = 1;
      node.caption = entry.caption;
      group = groups.emplace(entry.caption, model.addChild(root, node)).first;
    }
    model.addChild(group->second, entry);
  }
  if (!ungrouped.empty()) {
    dtpTaskTreeNode node;
    node.kind = 1;
    const dtpIntPath group = model.addChild(root, node);
    for (const dtpTaskTreeNode* entry : ungrouped) model.addChild(group, *entry);
  }
  refreshPanel();
}

// The root adds up its groups, any other node counts its direct task children. Groups with (3, 1)
// and (2, 2) give the root (5, 3), shown as "3/5".
std::pair<int32_t, int32_t> dtpTaskTreeController::countTasks(const dtpIntPath& path) const {
  const dtpTaskTreeModel& model = taskModel();
  std::pair<int32_t, int32_t> counts{0, 0};
  const int32_t children = model.getNode(path).childCount;
  const bool root = model.isRoot(path);
  for (int32_t index = 0; index < children; ++index) {
    const dtpIntPath child = dtpIntPath::getChild(path, index);
    if (root) {
      const auto below = countTasks(child);
      counts.first += below.first;
      counts.second += below.second;
      continue;
    }
    const auto found = model.nodes.find(child);
    if (found == model.nodes.end() || found->second.kind != 2) continue;
    ++counts.first;
    if (dtpZOLTTaskPanelUtils::getTaskLockState(found->second.task) == 1) ++counts.second;
  }
  return counts;
}

std::wstring dtpTaskTreeController::getCountText(const dtpIntPath& path) {
  if (stale && indtpUIDBInterface::isConnected()) reload();
  dtpTaskTreeModel& model = taskModel();
  if (!model.nodes.count(path)) return L"";
  // The text is kept in the node until a rebuild replaces it, so a change of lock state shows up
  // after the next reload.
  if (model.nodes[path].countText.empty()) {
    const auto [total, unlocked] = countTasks(path);
    model.nodes[path].countText = std::to_wstring(unlocked) + L"/" + std::to_wstring(total);
  }
  return model.nodes[path].countText;
}

bool dtpTaskTreeController::hasChildren(const dtpIntPath& path) { return taskModel().getNode(path).childCount > 0; }

void dtpTaskTreeController::showTaskDetails(const dtpIntPath& path) {
  if (path.isRoot()) return;
  dtpTaskTreeNode& node = storedNode(path);
  node.task = indtpUIDBInterface::lockTask(node.task.taskID);
  if (indtpUIDBInterface::isOK(node.task)) {
    showDialog(0, node.task);
    return;
  }
  reload();
}

void dtpTaskTreeController::acceptTask(const dtpIntPath& path) {
  if (path.isRoot()) return;
  const dtpTaskInfo locked = indtpUIDBInterface::lockTask(storedNode(path).task.taskID);
  // A confirmed dialog keeps the lock, which is what accepting means here; a cancelled one gives
  // the task back with no variables and no note.
  if (indtpUIDBInterface::isOK(locked) && !showDialog(1, locked))
    indtpUIDBInterface::releaseTask(locked.taskID, true, {}, L"");
  reload();
}

void dtpTaskTreeController::endTask(const dtpIntPath& path, bool isCancel) {
  if (path.isRoot()) return;
  dtpTaskTreeNode& node = storedNode(path);
  // Copied before the lock, whose answer overwrites the node's task together with the values held
  // locally.
  const std::vector<dtpTaskInfo::Variable> saved = node.task.variables;
  node.task = indtpUIDBInterface::lockTask(node.task.taskID);
  if (!indtpUIDBInterface::isOK(node.task)) {
    reload();
    return;
  }
  if (showDialog(isCancel ? 2 : 3, node.task)) {
    // Values come from the dialog's task, not from the node, and go out only when filled in and
    // marked 'R' or 'O'.
    std::vector<dtpTaskInfo::Variable> sent;
    for (const dtpTaskInfo::Variable& variable : dtpZOLTTaskPanelUtils::getDialogTask().variables)
      if (!variable.value.empty() && (variable.marking == 'R' || variable.marking == 'O')) sent.push_back(variable);
    const std::wstring note = handlersOfPanel().getNote ? handlersOfPanel().getNote() : std::wstring();
    indtpUIDBInterface::releaseTask(node.task.taskID, isCancel, sent, note);
    reload();
    return;
  }
  // After a cancelled dialog the earlier values are put back by position. This needs equal counts:
  // with three saved and two returned, the values from the lock stay.
  if (!saved.empty() && saved.size() == node.task.variables.size())
    for (std::size_t index = 0; index < saved.size(); ++index) node.task.setVariableValue(index, saved[index].value);
}
