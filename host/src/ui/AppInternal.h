#pragma once
// State of the application services of the UI layer (actions, menus,
// shortcuts, active context, selection, tools, interceptors), private to the
// host library. It lives until the host is reset, which releases every
// plug-in object it holds before the plug-ins unload.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../HostInternal.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "ui/ActiveContext.h"
#include "ui/Actions.h"
#include "ui/Interceptors.h"
#include "ui/Selection.h"
#include "ui/Shortcuts.h"
#include "ui/ToolBox.h"

namespace zhost::ui {
// Private IDs of the UI layer's application services: 0x7FB00 to 0x7FBFF.
enum : uint32 {
  kActionManagerImpl = 0x7FB50,
  kMenuManagerImpl,
  kShortcutManagerImpl,
  kActiveContextImpl,
  kCommandProcessorImpl,
  kLayoutUIUtilsImpl,
  kFrontViewUtilsImpl,
  kSelectionUtilsImpl,
  kToolBoxUtilsImpl,
  kHostActionsImpl,
  kLayoutControlDataImpl,
  kStructurePaneImpl,
  kLayoutCmdDataImpl,
  kScrollToPageCmdImpl,
  kSelectionManagerImpl,
  kIntegratorTargetImpl,
  kTextSelectionSuiteImpl,
  kLayoutSelectionSuiteImpl,
  kLayoutTargetImpl,
  kTextTargetImpl,
  kTableTargetImpl,
  kEditCheckImpl,
  kToolImpl,
  kScriptManagerImpl,
  kScriptEngineImpl,
  kEngineRunnerImpl,
  kWindowContextImpl,
  kLayoutWindowImpl,
  kOpenLayoutWinCmdImpl,
  kOpenLayoutWinCmdDataImpl,
};
// Classes.
constexpr uint32 kLayoutViewBoss = 0x7FB20;
constexpr uint32 kActiveContextBoss = 0x7FB24;
constexpr uint32 kLayoutWindowBoss = 0x7FB25;
constexpr uint32 kHostActionsBoss = 0x7FB21;

struct ActionEntry {
  ClassID component;
  PMString name;
  bool dynamic = false;
  PMString area;  // keyboard-shortcut area
  std::vector<int32> further = std::vector<int32>(4, 0);
};

struct MenuItem {
  ActionID action;
  std::string path;
  double position = 0;
  uint64 order = 0;
};

struct ShortcutEntry {
  ActionID action;
  std::string context;
  VirtualKey key = kVirtualNullKey;
  int16 modifiers = 0;
};

// What the selection manager of one document holds.
struct SelectionState {
  ISelectionManager* manager = nullptr;  // the manager holding this state
  IDataBase* db = nullptr;
  ISelectionManager::Kind kind = ISelectionManager::kNoSelection;
  UIDList items;
  UIDRef story;
  int32 start = 0, end = 0;
  UIDRef table;
  GridArea cells;
  // The suite bosses of each kind, made on first use: layout, text, table.
  InterfacePtr<IPMUnknown> suites[3];
};

struct AppState {
  std::map<ActionID, ActionEntry> actions;
  std::map<ClassID, InterfacePtr<IPMUnknown>> components;
  std::vector<MenuItem> menus;
  uint64 nextMenuOrder = 0;
  std::vector<ShortcutEntry> shortcuts;
  bool hostActionsAdded = false;

  InterfacePtr<IActiveContext> context;
  IDataBase* chosenFront = nullptr;
  IDataBase* closing = nullptr;  // the document being closed
  std::map<IDataBase*, InterfacePtr<ISelectionManager>> selections;
  InterfacePtr<ISelectionManager> appSelection;
  std::map<IDataBase*, InterfacePtr<IPMUnknown>> views;
  // What the context listeners were last told.
  IDataBase* knownFront = nullptr;
  IPMUnknown* knownView = nullptr;
  std::vector<std::function<void(ContextChange)>> listeners;

  std::vector<InterfacePtr<ICommandInterceptor>> interceptors;
  std::map<ClassID, InterfacePtr<IPMUnknown>> tools;
  std::map<uint32, ClassID> activeTools;
};

AppState& app();
// Host actions (the structure pane toggle and the like) are there from the start.
void addHostActions();
// The component boss of a class, made once.
IPMUnknown* componentBoss(ClassID component);
SelectionState* selectionState(ISelectionManager* manager);
// Tells the selection bosses' extensions, the manager's observers and, for the
// front document, the active context's.
void selectionChanged(SelectionState& selection);
void notifyContext(ContextChange change);
// The active context, made on first use.
IActiveContext* activeContext();
// The boss of an interface, for comparing objects.
inline const IPMUnknown* bossOf(const IPMUnknown* anyInterface) {
  return anyInterface ? static_cast<const IPMUnknown*>(toBoss(anyInterface)) : nullptr;
}

void toggleStructurePane(IPMUnknown* view);

void registerActionClasses();
void registerContextClasses();
void registerSelectionClasses();
void registerInterceptorClasses();
void registerScriptManagerClasses();
void resetIdleTasks();
// One turn of the event loop for a plug-in waiting on the host's thread: the
// next queued driver step; a negative status when none is left.
int32 eventLoopTurn(const char* waiting);
}  // namespace zhost::ui
