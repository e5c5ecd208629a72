#pragma once
// One entry of the server's workspace list.

#include <string>

#include "dtpServiceResult.h"
#include "dtpWorkspaceID.h"

class dtpWorkspaceDetail : public dtpServiceResult {
 public:
  dtpWorkspaceDetail() = default;
  dtpWorkspaceDetail(const std::wstring& status, const dtpWorkspaceID& workspaceID, const std::wstring& name,
                     bool terminated)
      : dtpServiceResult(status), workspaceID(workspaceID), name(name), terminated(terminated) {}

  // Neither form shows the terminated flag.
  void print(FILE* stream) const override;
  std::wstring toString() const override;

  dtpWorkspaceID workspaceID;
  std::wstring name;
  bool terminated = false;
};
