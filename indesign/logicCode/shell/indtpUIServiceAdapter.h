#pragma once
// The diagnostics channel of the generic layer: it logs the stages and
// messages and hands them to the UI plug-in's diagnostics panel when loaded.

#include <string>

class dtpDiagnosticInfo;

namespace indtpUIServiceAdapter {
// phase 0 start, otherwise end; answers 0.
int sendDiagnosticInfo(const dtpDiagnosticInfo& scope, int phase);
void sendDiagnosticMessage(const std::wstring& text);
}  // namespace indtpUIServiceAdapter
