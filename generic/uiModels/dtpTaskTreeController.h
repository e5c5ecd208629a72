#pragma once
// Fetches the user's workflow tasks, groups them by publication into the task
// tree (through the task filter), counts the free tasks of each group and
// carries out the task panel's actions: details, accept, return, complete.
// Reloaded when the connection changes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpTaskTreeModel.h"

class dtpTaskTreeController : public Observer {
 public:
  // What the task panel lends the controller. Without a panel the dialog
  // counts as cancelled and the note is empty.
  struct PanelHandlers {
    // mode 0 details, 1 accept, 2 return, 3 complete; true when confirmed.
    std::function<bool(int32_t mode, const dtpTaskInfo& task)> showDetailsDialog;
    std::function<std::wstring()> getNote;
    std::function<void()> refreshPanel;
    // Empty when nothing is selected.
    std::function<dtpIntPath()> getSelectedTaskPath;
  };

  static dtpTaskTreeController& getInstance();
  static void setPanelHandlers(PanelHandlers handlers);
  static const PanelHandlers& panelHandlers();
  ~dtpTaskTreeController() override;

  void update(Subject* subject) override;
  dtpTaskTreeModel& getModel();
  void reload();
  void rebuild();
  dtpIntPath getRootPath();
  std::wstring getCountText(const dtpIntPath& path);
  bool hasChildren(const dtpIntPath& path);
  void showTaskDetails(const dtpIntPath& path);
  void acceptTask(const dtpIntPath& path);
  void returnTask(const dtpIntPath& path) { endTask(path, true); }
  void completeTask(const dtpIntPath& path) { endTask(path, false); }
  void endTask(const dtpIntPath& path, bool isCancel);
  static bool isMountPlanProcess(const std::wstring& process);

 private:
  dtpTaskTreeController();
  // (total, unlocked)
  std::pair<int32_t, int32_t> countTasks(const dtpIntPath& path) const;

  std::vector<dtpTaskTreeNode> entries;
  bool stale = true;
};
