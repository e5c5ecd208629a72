/*
 * Each operation converts its arguments to UTF-8 and runs one SOAP call through
 * runConnectedSoapCall: the first lambda sends the request, the second turns the reply into
 * dtpTaskInfo records with toTaskInfo. The reply pointer is declared outside both, because the
 * sending lambda sets it and the converting one reads it. Reply records end with the binding, so
 * whatever the caller needs is copied out inside the converting lambda. Without a usable
 * connection, or after a fault, that lambda does not run and the caller gets the empty list or
 * default record made at the start.
 */
#include "dtpTaskInterface.h"

#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "VariableSoapArrayHolder.h"
#include "WfmWSSoapBinding.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {

using Utils = dtpZOLTStringUtils;
using WfmUser = UserDetailHolder<wfm__UserDetail>;

// Marking 'D', given to a negative marking.
constexpr std::int32_t kDefaultMarking = 68;

// The default argument is evaluated where site is called, so a fault alert carries the line of the
// operation, not of this helper.
SoapCallSite site(const char* method, SoapCallLine where = SoapCallLine::current()) {
  return {__FILE__, method, method, L"", where};
}

// No time zone and no normalisation: the parts as sent.
std::tm toTime(const wfm__Date* date) {
  std::tm time{};
  // A missing date becomes an all-zero tm, recognisable by its day of month 0.
  if (!date) return time;
  time.tm_sec = date->s;
  time.tm_min = date->tm;
  time.tm_hour = date->h;
  time.tm_mday = date->d;
  // tm counts months from 0, so 3 becomes 2 for March. A month of 0 is kept, which makes it
  // January, like 1.
  time.tm_mon = date->m > 0 ? date->m - 1 : date->m;
  // tm counts years from 1900: 2024 becomes 124, and a year before 1900 is held at 0.
  time.tm_year = date->y - 1900 < 0 ? 0 : date->y - 1900;
  return time;
}

}  // namespace

dtpTaskInterface& dtpTaskInterface::getInstance() {
  static dtpTaskInterface instance;
  return instance;
}

dtpTaskInfo dtpTaskInterface::toTaskInfo(const wfm__TaskInfo* info, const std::string* status) {
  // The status goes in first, so a reply without a task still hands it on.
  dtpTaskInfo task(status ? Utils::fromUTF8(*status) : dtpDBInterface::getStatusOK());
  if (!info) return task;
  task.taskID = dtpTaskInfo::ID(Utils::fromUTF8(info->taskID));
  task.procDescription = Utils::fromUTF8(info->procDescription);
  task.description = Utils::fromUTF8(info->description);
  task.zoltDescription = Utils::fromUTF8(info->zoltDescription);
  task.startedBy = Utils::fromUTF8(info->startedBy);
  task.lockedBy = Utils::fromUTF8Ptr(info->lockedBy);
  task.startDate = toTime(info->startDate);
  task.deadline = toTime(info->deadline);
  task.zoltFlowSpecifics = info->zoltFlowSpecifics;
  task.canRelease = info->canRelease;
  task.nodeURL = Utils::fromUTF8Ptr(info->nodeURL);
  task.nodeName = Utils::fromUTF8Ptr(info->nodeName);
  task.nodeUserObjectType = Utils::fromUTF8Ptr(info->nodeUserObjectType);
  task.publicationName = Utils::fromUTF8Ptr(info->publicationName);
  // An absent page number leaves the record's own default in place.
  if (info->plannedPageNumber) task.plannedPageNumber = *info->plannedPageNumber;
  task.priority = info->priority;
  task.variables.reserve(info->variables.size());
  for (const wfm__Variable* variable : info->variables) {
    if (!variable) continue;
    task.variables.emplace_back(Utils::fromUTF8(variable->name), variable->type, Utils::fromUTF8(variable->value),
                                Utils::fromUTF8(variable->description),
                                variable->marking < 0 ? kDefaultMarking : variable->marking);
  }
  return task;
}

std::vector<dtpTaskInfo> dtpTaskInterface::getTaskList(const std::wstring& versionID) {
  std::vector<dtpTaskInfo> tasks;
  // Converted once out here, since a retry runs the sending lambda again.
  const std::string version = Utils::toUTF8(versionID);
  wfm__TaskInfoArray* reply = nullptr;
  // The entries are written while the reply is read, under this function's name.
  const char* function = __func__;
  runConnectedSoapCall<WfmWSSoapBinding, WfmUser>(
      site("getTaskList"),
      [&](WfmWSSoapBinding& binding, wfm__UserDetail* user) { return binding.getTaskList(user, version, reply); },
      [&] {
        if (!reply) return;
        tasks.reserve(reply->values.size());
        dtpLogCategoryMessage(__FILE__, __LINE__, function, kLogDebug, "TASK", "getTaskList");
        // Every task carries "OK", not the array's status.
        for (const wfm__TaskInfo* info : reply->values) {
          if (!info) continue;
          tasks.push_back(toTaskInfo(info, nullptr));
          dtpLogCategoryMessage(__FILE__, __LINE__, function, kLogDebug, "TASK", "%ls", tasks.back().toString().c_str());
        }
      });
  return tasks;
}

dtpTaskInfo dtpTaskInterface::lockTask(const dtpTaskInfo::ID& taskID) {
  dtpTaskInfo task;
  const std::string id = Utils::toUTF8(taskID.getID());
  wfm__TaskInfoStatus* reply = nullptr;
  runConnectedSoapCall<WfmWSSoapBinding, WfmUser>(
      site("lockTask"),
      [&](WfmWSSoapBinding& binding, wfm__UserDetail* user) { return binding.lockTask(user, id, reply); },
      [&] {
        // Without a reply the default record is returned and the locked mark is not set.
        if (!reply) return;
        // Marked locked whatever the status says; the caller reads the status.
        task = toTaskInfo(reply->taskInfo, &reply->status);
        task.locked = true;
      });
  return task;
}

dtpTaskInfo dtpTaskInterface::releaseTask(const dtpTaskInfo::ID& taskID, bool isCancel,
                                          const std::vector<dtpTaskInfo::Variable>& variables,
                                          const std::wstring& note) {
  dtpTaskInfo task;
  const std::string id = Utils::toUTF8(taskID.getID());
  VariableSoapArrayHolder holder(variables);
  std::string noteText = Utils::toUTF8(note);
  wfm__VariableArray variableArray;
  // Only the address is stored, so noteText must live, unchanged, until the last attempt is over.
  variableArray.note = &noteText;
  variableArray.array = holder.getSoapArray();
  wfm__TaskInfoStatus* reply = nullptr;
  runConnectedSoapCall<WfmWSSoapBinding, WfmUser>(
      site("releaseTask"),
      [&](WfmWSSoapBinding& binding, wfm__UserDetail* user) {
        return binding.releaseTask(user, id, isCancel, &variableArray, reply);
      },
      [&] {
        // The status travels in the record; unlike lockTask, this leaves the locked mark alone.
        if (reply) task = toTaskInfo(reply->taskInfo, &reply->status);
      });
  return task;
}
