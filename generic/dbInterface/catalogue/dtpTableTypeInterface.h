#pragma once
// Client of the server's TableTypeWS: the table types below a parent. Holds
// nothing and observes nothing; every call asks the server.

#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpTableTypeDetail.h"
#include "dtpWorkspaceID.h"

class dtpTableTypeInterface {
 public:
  static dtpTableTypeInterface& getInstance();

  // Each record carries the reply's status, whatever it is.
  std::vector<dtpTableTypeDetail> getTableTypeList(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                   const std::wstring& parentID);

 private:
  dtpTableTypeInterface() = default;
};
