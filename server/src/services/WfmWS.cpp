// WfmWS: workflow tasks. Locks are answered, not kept: the catalogue stays as read.

#include "Catalogue.h"
#include "SoapFront.h"

namespace {

// Serves the task list, lock and release calls from the catalogue's tasks. Each call is authorised
// first. Lock and release then build their reply in answer, which finds the task by ID and changes
// a copy in the call's soap memory.
wfm__TaskInfo* findTask(struct soap* soap, const std::string& taskID) {
  for (wfm__TaskInfo* task : zoltserver::soapCallOf(soap).catalogue.tasks->values)
    if (task && task->taskID == taskID)
      return task;
  return nullptr;
}

// The task as it stands after the change, with `lockedBy` set or cleared.
wfm__TaskInfoStatus* answer(struct soap* soap, const std::string& taskID, const std::string* lockedBy) {
  auto* r = soap_new_wfm__TaskInfoStatus(soap);
  const wfm__TaskInfo* task = findTask(soap, taskID);
  if (!task) {
    r->status = "Task not found";
    return r;
  }
  r->status = "OK";
  r->taskInfo = soap_new_wfm__TaskInfo(soap);
  *r->taskInfo = *task;
  r->taskInfo->soap = soap;
  // The copied task still shares its pointer members with the catalogue's, so the holder goes into
  // a new string; writing through the old pointer would change the catalogue.
  r->taskInfo->lockedBy = lockedBy ? soap_new_std__string(soap) : nullptr;
  if (lockedBy)
    *r->taskInfo->lockedBy = *lockedBy;
  return r;
}

} // namespace

int wfm__getTaskList(struct soap* soap, wfm__UserDetail* user, std::string versionID, wfm__TaskInfoArray*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  const auto& catalogue = zoltserver::soapCallOf(soap).catalogue;
  const auto ofVersion = catalogue.versionTasks.find(versionID);
  // A version without an entry of its own gets the general task list, not an error.
  result = ofVersion != catalogue.versionTasks.end() ? ofVersion->second : catalogue.tasks;
  return SOAP_OK;
}

int wfm__lockTask(struct soap* soap, wfm__UserDetail* user, std::string taskID, wfm__TaskInfoStatus*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  const wfm__TaskInfo* task = findTask(soap, taskID);
  const std::string who = user && user->userName ? *user->userName : std::string("token user");
  // A task held by "anna" refuses "ben" but answers "anna" with OK again. An unknown task skips
  // this test and gets its status from answer.
  if (task && task->lockedBy && !task->lockedBy->empty() && *task->lockedBy != who) {
    result = soap_new_wfm__TaskInfoStatus(soap);
    result->status = "Task is locked by " + *task->lockedBy;
    return SOAP_OK;
  }
  result = answer(soap, taskID, &who);
  return SOAP_OK;
}

int wfm__releaseTask(struct soap* soap, wfm__UserDetail* user, std::string taskID, bool, wfm__VariableArray*,
                     wfm__TaskInfoStatus*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  // An unknown ID still returns SOAP_OK; only the status text tells of it.
  result = answer(soap, taskID, nullptr);
  return SOAP_OK;
}
