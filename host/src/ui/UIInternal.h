#pragma once
// State and objects of the UI layer private to the host library.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HostInternal.h"
#include "ui/Driver.h"
#include "ui/Observer.h"
#include "ui/Widgets.h"

class ICommand;

namespace zhost {
class ScriptObjectModel;
}

namespace zhost::ui {
// Implementation and interface IDs of the UI layer (private range 0x7FA00-0x7FAFF).
constexpr uint32 kWidgetStateImpl = 0x7FA40;
constexpr uint32 kControlViewImpl = 0x7FA41;
constexpr uint32 kPanelControlDataImpl = 0x7FA42;
constexpr uint32 kWidgetParentImpl = 0x7FA43;
constexpr uint32 kBooleanControlDataImpl = 0x7FA44;
constexpr uint32 kTextControlDataImpl = 0x7FA45;
constexpr uint32 kTriStateControlDataImpl = 0x7FA46;
constexpr uint32 kStringListControlDataImpl = 0x7FA47;
constexpr uint32 kDropDownListControllerImpl = 0x7FA48;
constexpr uint32 kTextValueImpl = 0x7FA49;
constexpr uint32 kStringListDataImpl = 0x7FA4A;
constexpr uint32 kDialogImpl = 0x7FA4B;
constexpr uint32 kWindowImpl = 0x7FA4C;
constexpr uint32 kDialogMgrImpl = 0x7FA4D;
constexpr uint32 kPanelMgrImpl = 0x7FA4E;
constexpr uint32 kTipImpl = 0x7FA50;
constexpr uint32 kPalettePanelUtilsImpl = 0x7FA51;
constexpr uint32 kCounterControlDataImpl = 0x7FC42;
constexpr uint32 kStrokeTypeListControllerImpl = 0x7FEA2;
constexpr uint32 kStrokeTypeUIUtilsImpl = 0x7FEA3;
constexpr uint32 kSplitterControlDataImpl = 0x7FEA4;
constexpr uint32 kSplitterControllerImpl = 0x7FEA5;

// Everything a widget knows; one per widget boss.
struct WidgetData {
  std::string type;
  WidgetID id;
  PMRect frame;
  bool visible = true;
  bool enabled = true;
  uint32 bind = 0;  // WidgetSpec::kBindRight, kBindBottom
  int32 invalidates = 0;
  IPMUnknown* parent = nil;  // not held
  std::vector<InterfacePtr<IControlView>> children;
  PMString text;
  int32 triState = 0;
  bool pressed = false;
  std::vector<PMString> entries;
  std::vector<bool> entryEnabled;
  int32 selected = -1;
  std::vector<PMString> stringList;
  int32 counterMinimum = 0;
  int32 counterMaximum = 100;
  int32 counterValue = 0;
  std::string persistKey;  // where its persistent state is kept; empty: not kept
  bool windowRoot = false;        // a panel's or dialog's own view: its observer is the window's
  bool windowShown = false;       // a window root whose panel is shown or dialog open
  bool observerAttached = false;  // its observer was told AutoAttach and not yet AutoDetach
};

class IWidgetState : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA01;
  virtual WidgetData& data() = 0;
};

// The widget data of any widget interface, or nil.
WidgetData* widgetData(const IPMUnknown* widget);
// Tells the widget's subject.
void notifyWidget(const IPMUnknown* widget, ClassID change, PMIID protocol, void* changedBy);
// Presses an icon button: selected with notification, then back to unselected
// without; false when the widget has no tri-state data.
bool pressIconButton(IControlView* view);

HostImplementation* makeSubject(IPMUnknown* boss);
HostImplementation* makeStandardEventHandler(IPMUnknown* boss);
HostImplementation* makeHostTip(IPMUnknown* boss);
void registerUIClasses();
// The outermost command or command sequence ended (or a change came outside one).
void batchEnded();
// A command ran; journal entries from start on are its changes.
void commandDone(ICommand* command, size_t journalStart);
void resetUI();
// app.uiDriver of the script runner.
void installDriverScriptObject(ScriptObjectModel& model);
void resetSubjects();
// The layouts read from the plug-ins' resources.
std::vector<LayoutSpec>& layouts();
void forgetResources();
void resetDialogs();
void resetPanels();
// The panel with the ID when it is shown (no reference added), else nil.
IControlView* shownPanel(int32 panelID);
void resetDriver();
// Persistent state of widget bosses: given back to the widgets of a layout
// built anew, kept when a widget is released, dropped at reset.
void restoreWidgetData(IControlView* root, const LayoutSpec& layout);
void keepWidgetData(IControlView* view);
void forgetWidgetData();
// The window (a panel's view or a dialog's panel) is shown or goes: the
// observers of the widgets in it are attached or detached as they are shown.
void setWindowShown(IControlView* window, bool shown);
// Attaches or detaches the observers of the widget and of those below it by
// whether each is shown now (a tree view's rows are the tree's own).
void syncWidgetObservers(IControlView* view);
// Stroke-type lists and splitters.
void registerStrokeTypeClasses();
void registerSplitterClasses();
// After a view was resized from its frame before: a splitter lays out its
// panes, the splitters among its children grow as it did and the children
// bound to its right or bottom edge move with it.
void resizeSplitters(IControlView* view, const PMRect& before);

// UI state of the host (dialogs, queued driver steps, choosers, cursor).
struct UIState {
  std::deque<Step> steps;
  std::vector<std::string> failures;
  std::deque<std::string> chooserAnswers;  // "" is cancel
  std::vector<std::string> choosersShown;
  int32 waitCursors = 0;
  int32 waitCursorAcquisitions = 0;
  std::vector<std::string> menusPoppedUp;
};
UIState& uiState();
}  // namespace zhost::ui
