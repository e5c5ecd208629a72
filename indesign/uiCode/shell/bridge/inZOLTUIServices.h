#pragma once
// The UI plug-in's services on the host's utilities object, through which the
// logic plug-in selects the page item an alert is about, shows the four-text
// alert and lets the diagnostics panel pause a run.

#include <string>

#include "IinZOLTUIServices.h"

class inZOLTUIServices : public CPMUnknown<IinZOLTUIServices> {
 public:
  explicit inZOLTUIServices(IPMUnknown* boss) : CPMUnknown<IinZOLTUIServices>(boss) {}

  int showItemAlert(const char* text0, const char* text1, const char* text2, const char* text3,
                    const UIDRef& item) override;
  // What stands for a range of a story is selected as that text, an item
  // anchored in text as the text it owns, anything else as a page item.
  void selectPageItem(const UIDRef& item) override;
  const char* getAlertText(int index) override;
  void setAlertResult(int value) override;
  void sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool flag) override;
  void sendDiagnosticMessage(const std::wstring& message) override;

 private:
  int result = 0;
  const char* alertTexts[4] = {nullptr, nullptr, nullptr, nullptr};
};
