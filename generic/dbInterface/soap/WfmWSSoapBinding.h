#pragma once

#include "soapH.h"

// Client binding of WfmWS: one call context for one operation and its retries.
class WfmWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  WfmWSSoapBinding();
  virtual ~WfmWSSoapBinding();
  WfmWSSoapBinding(const WfmWSSoapBinding&) = delete;
  WfmWSSoapBinding& operator=(const WfmWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getTaskList(wfm__UserDetail* userDetail, std::string versionID, wfm__TaskInfoArray*& result);
  virtual int lockTask(wfm__UserDetail* userDetail, std::string taskID, wfm__TaskInfoStatus*& result);
  virtual int releaseTask(wfm__UserDetail* userDetail, std::string taskID, bool isCancel, wfm__VariableArray* variables, wfm__TaskInfoStatus*& result);
};
