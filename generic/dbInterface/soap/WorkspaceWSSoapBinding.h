#pragma once

#include "soapH.h"

// Client binding of WorkspaceWS: one call context for one operation and its retries.
class WorkspaceWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  WorkspaceWSSoapBinding();
  virtual ~WorkspaceWSSoapBinding();
  WorkspaceWSSoapBinding(const WorkspaceWSSoapBinding&) = delete;
  WorkspaceWSSoapBinding& operator=(const WorkspaceWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getWorkspaceList(workspace__UserDetail* in0, workspace__WorkspaceDetailArray*& result);
};
