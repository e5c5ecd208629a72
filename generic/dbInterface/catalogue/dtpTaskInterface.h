#pragma once
// Client of the server's WfmWS: the workflow tasks of a version, and locking
// and releasing one task. Holds nothing and observes nothing.

#include <string>
#include <vector>

#include "dtpTaskInfo.h"

struct wfm__TaskInfo;

class dtpTaskInterface {
 public:
  static dtpTaskInterface& getInstance();

  std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID);
  // The task after the lock, marked locked; the default record when nothing came back.
  dtpTaskInfo lockTask(const dtpTaskInfo::ID& taskID);
  dtpTaskInfo releaseTask(const dtpTaskInfo::ID& taskID, bool isCancel,
                          const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note);

  // A reply's task; a null status stands for "OK".
  static dtpTaskInfo toTaskInfo(const wfm__TaskInfo* info, const std::string* status);

 private:
  dtpTaskInterface() = default;
};
