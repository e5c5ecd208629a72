#pragma once

#include "soapH.h"

// Client binding of TableTypeWS: one call context for one operation and its retries.
class TableTypeWSSoapBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  TableTypeWSSoapBinding();
  virtual ~TableTypeWSSoapBinding();
  TableTypeWSSoapBinding(const TableTypeWSSoapBinding&) = delete;
  TableTypeWSSoapBinding& operator=(const TableTypeWSSoapBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. The result lives in the
  // context and is meaningful only on SOAP_OK.
  virtual int getList(tableType__UserDetail* userDetail, std::string parentID, std::string contextID, std::string workspaceID, tableType__TableTypeDetailArray*& result);
};
