#pragma once
// The UI plug-in's services on the host's utilities object, as the logic side calls them.

#include <string>

#include "IPMUnknown.h"
#include "UIDRef.h"

class dtpDiagnosticInfo;

class IinZOLTUIServices : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B0B;
  // Selects the item, then shows the alert dialog with the four texts (which
  // must live until it returns); answers the choice, or the result set before
  // when the dialog is closed without one.
  virtual int showItemAlert(const char* text0, const char* text1, const char* text2, const char* text3,
                            const UIDRef& item) = 0;
  // Selects the page item in the layout.
  virtual void selectPageItem(const UIDRef& item) = 0;
  // The pending alert's text 0 to 3; null for any other index.
  virtual const char* getAlertText(int index) = 0;
  virtual void setAlertResult(int result) = 0;
  // Both show in the diagnostics panel and wait while it asks to break.
  virtual void sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool flag) = 0;
  virtual void sendDiagnosticMessage(const std::wstring& message) = 0;
};
