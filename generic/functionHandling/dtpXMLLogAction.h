#pragma once
// The "log" XML action: a script writes its own entry into the plug-in's log.

#include <string>

class dtpXMLLogAction {
 public:
  static std::wstring getActionName();
  // Acts only on a "log" request; entries are written with the monitor flag.
  static void perform(const std::wstring& request);
};
