#pragma once
// A named stage of a long operation: reported to the diagnostic service when
// it starts and ends, timed as a performance record, carrying its messages.

#include <memory>
#include <string>

#include "dtpPerformance.h"

class dtpDiagnosticInfo {
 public:
  // Unnamed: reports and times nothing; its messages still reach the service.
  dtpDiagnosticInfo();
  explicit dtpDiagnosticInfo(const std::wstring& name);
  virtual ~dtpDiagnosticInfo();
  dtpDiagnosticInfo(const dtpDiagnosticInfo&) = delete;
  dtpDiagnosticInfo& operator=(const dtpDiagnosticInfo&) = delete;

  // A wide printf format; the text is cut to 4095 characters.
  void addMessage(const wchar_t* format, ...);
  const std::wstring& getName() const { return name; }

 private:
  std::wstring name;
  std::unique_ptr<dtpPerformance::Item> item;
};
