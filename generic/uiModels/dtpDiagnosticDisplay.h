#pragma once
// What the diagnostics panel shows of a run of the placement code: the tree of
// stage names seen so far (one node per name under each parent), the stage now
// running, where the user asked to stop, and the last 100 log lines. The panel
// observes the model; it is told when a stop is pending and when a run is back
// at the root.

#include <deque>
#include <map>
#include <string>

#include "Subject.h"
#include "dtpIntPath.h"

class dtpDiagnosticInfo;

class dtpDiagnosticDisplay {
 public:
  enum Column { kBreakOnEnter = 0, kBreakOnMessage = 1, kBreakOnExit = 2 };
  enum Step { kEnter = 0, kExit = 1 };
  static constexpr std::size_t kMaxLogLines = 100;

  class NodeValue {
   public:
    NodeValue() = default;
    NodeValue(const std::wstring& text, bool breakOnEnter, bool breakOnMessage, bool breakOnExit)
        : text(text), breakOnEnter(breakOnEnter), breakOnMessage(breakOnMessage), breakOnExit(breakOnExit) {}
    std::wstring text;
    bool breakOnEnter = false;
    bool breakOnMessage = false;
    bool breakOnExit = false;
  };

  class Model : public Subject {
   public:
    // Made on first use; the root is stored whenever the tree is empty.
    static Model& getInstance();
    // Back to a tree of the root alone, nothing pending, no lines
    // (defined with the tests).
    static void resetForTesting();

    // Makes an empty node where there is none; callers check the path first.
    NodeValue& getNode(const dtpIntPath& path);
    // Children are the entries at index 0, 1, ... up to the first gap.
    int32_t getNumChildren(const dtpIntPath& path) const;
    bool hasNode(const dtpIntPath& path) const { return nodes.find(path) != nodes.end(); }

    std::map<dtpIntPath, NodeValue> nodes;
    const dtpIntPath rootPath{};
    dtpIntPath currentPath;
    bool breakPending = false;
    std::deque<std::wstring> logLines;  // oldest first

   private:
    Model() = default;
  };

  // The stage of the scope record is entered (kEnter) or left (kExit).
  static void diagnosticInfo(const dtpDiagnosticInfo& scope, int step);
  // The same by the stage's name.
  static void diagnosticInfo(const std::wstring& scopeName, int step);
  static void diagnosticMessage(const std::wstring& text);
  // Lets a stopped run go on.
  static void resume();
  static void setBreak(int column, const dtpIntPath& path, bool value);
  // Flips the column for every node, after the first stage's value.
  static void titleClick(int column);

 private:
  static void addLogLine(Model& model, const std::wstring& text, const std::wstring& suffix);
};
