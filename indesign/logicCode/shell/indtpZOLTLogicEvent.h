#pragma once
// The host side of the logic events: runs the event-handler scripts of an
// event through the host's script runner and answers the values that belong
// to the script layer.

#include <string>

class dtpZOLTLogicEvent;

class indtpZOLTLogicEvent {
 public:
  // Runs the handler scripts for the event being raised, synchronously.
  static void raisePlatformEvent(dtpZOLTLogicEvent& event);
  // Runs the current handler's script for the event unless its filter holds the event.
  static void handleScriptFile(const std::wstring& eventName);

  static bool getPlatformValue(dtpZOLTLogicEvent& event, const std::wstring& name, std::wstring& text);
  static bool setPlatformValue(dtpZOLTLogicEvent& event, const std::wstring& name, const std::wstring& value);

  // Restores the flags and forgets the handler table (defined by the tests).
  static void resetForTesting();

  // The flags handed to the script runner, and the handler runs in progress.
  struct PlatformState {
    bool showError = true;
    bool invokeDebug = false;
    int depth = 0;  // above 1 inside a nested raise
  };
  static PlatformState& platformState();
};
