#include "indtpUIServiceAdapter.h"

#include "ISession.h"
#include "IinZOLTUIServices.h"
#include "InterfacePtr.h"
#include "dtpDiagnosticInfo.h"
#include "dtpLogFunctions.h"

namespace {
// The UI plug-in's services, when it is loaded: its diagnostics panel shows the
// stages and holds a run at a break the user set there.
InterfacePtr<IinZOLTUIServices> queryDiagnosticServices() {
  return InterfacePtr<IinZOLTUIServices>(
      static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID))));
}
}  // namespace

namespace indtpUIServiceAdapter {
int sendDiagnosticInfo(const dtpDiagnosticInfo& scope, int phase) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIServiceAdapter", "diagnostic info %ls - %s\n",
                        scope.getName().c_str(), phase == 0 ? "ENTER" : "EXIT");
  if (InterfacePtr<IinZOLTUIServices> ui = queryDiagnosticServices()) ui->sendDiagnosticInfo(scope, phase != 0);
  return 0;
}

void sendDiagnosticMessage(const std::wstring& text) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIServiceAdapter", "message %ls\n", text.c_str());
  if (InterfacePtr<IinZOLTUIServices> ui = queryDiagnosticServices()) ui->sendDiagnosticMessage(text);
}
}  // namespace indtpUIServiceAdapter
