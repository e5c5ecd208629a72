/*
 * Requests the workspace list through a context held by the binding.
 */
#include "WorkspaceWSSoapBinding.h"

#include "SoapNamespaces.h"

// The endpoint is a literal and is not freed; a replacement has to outlive the calls.
WorkspaceWSSoapBinding::WorkspaceWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/WorkspaceWS") {}

WorkspaceWSSoapBinding::~WorkspaceWSSoapBinding() { zoltSoapFreeContext(soap); }

int WorkspaceWSSoapBinding::getWorkspaceList(workspace__UserDetail* in0, workspace__WorkspaceDetailArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_workspace__getWorkspaceList(soap, endpoint, nullptr, in0, result);
}
