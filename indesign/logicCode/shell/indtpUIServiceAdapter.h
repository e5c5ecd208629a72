#pragma once
// The diagnostics channel of the generic layer. The logic plug-in has no
// diagnostics panel: it logs the stages and messages.

#include <string>

class dtpDiagnosticInfo;

namespace indtpUIServiceAdapter {
// phase 0 start, otherwise end; answers 0.
int sendDiagnosticInfo(const dtpDiagnosticInfo& scope, int phase);
void sendDiagnosticMessage(const std::wstring& text);
}  // namespace indtpUIServiceAdapter
