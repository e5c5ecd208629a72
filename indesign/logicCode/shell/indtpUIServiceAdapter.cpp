#include "indtpUIServiceAdapter.h"

#include "IinZOLTUIServices.h"
#include "InterfacePtr.h"
#include "dtpDiagnosticInfo.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"

// The UI plug-in's diagnostics panel, when it is loaded, shows the stages and
// holds a run at a break the user set there.
namespace indtpUIServiceAdapter {
int sendDiagnosticInfo(const dtpDiagnosticInfo& scope, int phase) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIServiceAdapter", "diagnostic info %ls - %s\n",
                        scope.getName().c_str(), phase == 0 ? "ENTER" : "EXIT");
  if (InterfacePtr<IinZOLTUIServices> ui{queryUIServices()}) ui->sendDiagnosticInfo(scope, phase != 0);
  return 0;
}

void sendDiagnosticMessage(const std::wstring& text) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIServiceAdapter", "message %ls\n", text.c_str());
  if (InterfacePtr<IinZOLTUIServices> ui{queryUIServices()}) ui->sendDiagnosticMessage(text);
}
}  // namespace indtpUIServiceAdapter
