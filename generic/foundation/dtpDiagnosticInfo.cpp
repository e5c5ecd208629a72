/*
 * Reports the start and end of a named stage to the diagnostic service and holds a performance
 * item between the two. A message goes to that item, if there is one, and to the service either
 * way.
 */
#include "dtpDiagnosticInfo.h"

#include <cstdarg>
#include <cwchar>

#include "dtpLogFormatting.h"
#include "indtpUIServiceAdapter.h"

dtpDiagnosticInfo::dtpDiagnosticInfo() = default;

dtpDiagnosticInfo::dtpDiagnosticInfo(const std::wstring& name) : name(name) {
  if (name.empty()) return;
  // Reported first, so that the stage's own time starts after the report.
  indtpUIServiceAdapter::sendDiagnosticInfo(*this, 0);
  item = std::make_unique<dtpPerformance::Item>(dtpPerformance::kFunctionState, name, std::wstring());
}

dtpDiagnosticInfo::~dtpDiagnosticInfo() {
  // The end report goes out while the item still exists, mirroring the constructor, which reports
  // before creating it.
  if (!name.empty()) indtpUIServiceAdapter::sendDiagnosticInfo(*this, 1);
  item.reset();
}

void dtpDiagnosticInfo::addMessage(const wchar_t* format, ...) {
  wchar_t buffer[4096];
  buffer[0] = L'\0';
  va_list args;
  va_start(args, format);
  {
    dtpUTF8Formatting utf8;
    std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format ? format : L"", args);
  }
  va_end(args);
  buffer[4095] = L'\0';
  std::wstring text(buffer);
  if (item) item->addInfo(text);
  indtpUIServiceAdapter::sendDiagnosticMessage(text);
}
