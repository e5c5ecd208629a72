// WorkspaceWS: the workspaces of the catalogue.

#include "Catalogue.h"
#include "SoapFront.h"

// Hands an authorised caller the catalogue's own workspace array, not a copy, so changes made
// through result would reach the catalogue.
int workspace__getWorkspaceList(struct soap* soap, workspace__UserDetail* in0,
                                workspace__WorkspaceDetailArray*& result) {
  zoltserver::SoapCall& call = zoltserver::soapCallOf(soap);
  if (!call.authorised(in0))
    return zoltServerNotAuthorised(soap);
  result = call.catalogue.workspaces;
  return SOAP_OK;
}
