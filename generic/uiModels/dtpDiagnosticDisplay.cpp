/*
 * Records a run as a tree of named stages. Entering a stage finds or creates a child of the
 * current node and moves there, a message is checked against the current node, and leaving moves
 * back to the parent. The calls share one Model, and a node's break flags can set breakPending,
 * which stays set until resume clears it. Enter and exit calls must be paired for the current path
 * to match the running stage.
 */
#include "dtpDiagnosticDisplay.h"

#include "dtpDiagnosticInfo.h"
#include "dtpLogFunctions.h"

namespace {
// Points into the node itself, so a caller can write through the result. Null for any other
// column, in which case callers change no flag.
bool* diagnosticFlag(dtpDiagnosticDisplay::NodeValue& node, int column) {
  switch (column) {
    case dtpDiagnosticDisplay::kBreakOnEnter: return &node.breakOnEnter;
    case dtpDiagnosticDisplay::kBreakOnMessage: return &node.breakOnMessage;
    case dtpDiagnosticDisplay::kBreakOnExit: return &node.breakOnExit;
    default: return nullptr;
  }
}

bool diagnosticCurrentIsValid(const dtpDiagnosticDisplay::Model& model) {
  return !model.nodes.empty() && model.hasNode(model.currentPath);
}
}  // namespace

dtpDiagnosticDisplay::Model& dtpDiagnosticDisplay::Model::getInstance() {
  static Model model;
  if (model.nodes.empty()) model.nodes[model.rootPath] = NodeValue();
  return model;
}

dtpDiagnosticDisplay::NodeValue& dtpDiagnosticDisplay::Model::getNode(const dtpIntPath& path) { return nodes[path]; }

int32_t dtpDiagnosticDisplay::Model::getNumChildren(const dtpIntPath& path) const {
  // With entries at indices 0, 1 and 3 the count is 2. diagnosticInfo fills the first free index,
  // so the children it adds leave no gap.
  int32_t count = 0;
  while (hasNode(dtpIntPath::getChild(path, count))) ++count;
  return count;
}

void dtpDiagnosticDisplay::addLogLine(Model& model, const std::wstring& text, const std::wstring& suffix) {
  // The number is the depth of the current path: a stage directly below the root logs (1), its own
  // child (2).
  std::wstring line = L"(" + std::to_wstring(model.currentPath.size()) + L") " + text;
  if (!suffix.empty()) line += L" " + suffix;
  model.logLines.push_back(std::move(line));
  while (model.logLines.size() > kMaxLogLines) model.logLines.pop_front();
}

// The record belongs to the logic plug-in, which alone holds its type
// information: its name is read without the sanitizer's type check.
__attribute__((no_sanitize("vptr"))) void dtpDiagnosticDisplay::diagnosticInfo(const dtpDiagnosticInfo& scope,
                                                                               int step) {
  diagnosticInfo(scope.getName(), step);
}

void dtpDiagnosticDisplay::diagnosticInfo(const std::wstring& scopeName, int step) {
  Model& model = Model::getInstance();
  const bool valid = diagnosticCurrentIsValid(model);
  if (step == kEnter) {
    if (!valid) {
      dtpLogMessage(DTP_SRC, kLogError, "Current node is invalid - enter");
    } else {
      dtpIntPath child;
      // Searches the children by name and ends at a match or at the first free index. With A at 0
      // and B at 1, entering B again reuses 1, while C is stored at 2 with its enter and message
      // breaks on, so a stage seen for the first time sets breakPending.
      for (int32_t index = 0;; ++index) {
        child = dtpIntPath::getChild(model.currentPath, index);
        const auto found = model.nodes.find(child);
        if (found == model.nodes.end()) {
          model.nodes[child] = NodeValue(scopeName, true, true, false);
          break;
        }
        if (found->second.text == scopeName) break;
      }
      model.currentPath = child;
      addLogLine(model, scopeName, L"enter");
      if (model.nodes[child].breakOnEnter) model.breakPending = true;
    }
  } else if (step == kExit) {
    if (!valid)
      dtpLogMessage(DTP_SRC, kLogError, "Current node is invalid - exit");
    else if (model.nodes[model.currentPath].breakOnExit)
      model.breakPending = true;
    // Logged before the path moves up, as the enter line is logged after it moves down, so both
    // lines of a stage show the same depth.
    addLogLine(model, scopeName, L"exit");
    // More exits than entries stay at the root.
    model.currentPath = dtpIntPath::getParent(model.currentPath);
  }
  if (model.breakPending || (step == kExit && model.currentPath.isRoot())) model.notifyObservers();
}

void dtpDiagnosticDisplay::diagnosticMessage(const std::wstring& text) {
  Model& model = Model::getInstance();
  if (!diagnosticCurrentIsValid(model))
    dtpLogMessage(DTP_SRC, kLogError, "Current node is invalid - message");
  else if (model.nodes[model.currentPath].breakOnMessage)
    model.breakPending = true;
  addLogLine(model, text, std::wstring());
  if (model.breakPending) model.notifyObservers();
}

void dtpDiagnosticDisplay::resume() {
  Model& model = Model::getInstance();
  model.breakPending = false;
  model.notifyObservers();
}

void dtpDiagnosticDisplay::setBreak(int column, const dtpIntPath& path, bool value) {
  Model& model = Model::getInstance();
  // Looked up with find because getNode would create a node for an unknown path.
  const auto found = model.nodes.find(path);
  if (found == model.nodes.end()) {
    dtpLogMessage(DTP_SRC, kLogError, "setBreak node is invalid - %s", dtpIntPath::toString(path).c_str());
    return;
  }
  if (bool* flag = diagnosticFlag(found->second, column)) *flag = value;
}

void dtpDiagnosticDisplay::titleClick(int column) {
  Model& model = Model::getInstance();
  if (model.nodes.empty()) return;
  const dtpIntPath first{0};
  const auto found = model.nodes.find(first);
  if (found == model.nodes.end()) {
    dtpLogMessage(DTP_SRC, kLogError, "titleClick node is invalid - %s", dtpIntPath::toString(first).c_str());
    return;
  }
  // The node at {0} sets the direction: if its flag is on, the column goes off everywhere, the
  // root included.
  const bool* current = diagnosticFlag(found->second, column);
  const bool value = current ? !*current : false;
  for (auto& [path, node] : model.nodes)
    if (bool* flag = diagnosticFlag(node, column)) *flag = value;
  model.notifyObservers();
}
