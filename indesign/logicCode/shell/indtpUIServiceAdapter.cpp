#include "indtpUIServiceAdapter.h"

#include "dtpDiagnosticInfo.h"
#include "dtpLogFunctions.h"

// zoltlink-logic has no diagnostics panel of its own: stages and messages only
// go to the log, so no run waits at a break set in the UI plug-in's panel.
namespace indtpUIServiceAdapter {
int sendDiagnosticInfo(const dtpDiagnosticInfo& scope, int phase) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIServiceAdapter", "diagnostic info %ls - %s\n",
                        scope.getName().c_str(), phase == 0 ? "ENTER" : "EXIT");
  return 0;
}

void sendDiagnosticMessage(const std::wstring& text) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIServiceAdapter", "message %ls\n", text.c_str());
}
}  // namespace indtpUIServiceAdapter
