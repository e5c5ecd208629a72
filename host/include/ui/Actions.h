#pragma once
// Actions, their states and the components that serve them (see "Menus, actions and shortcuts" in host/README.md).

#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMString.h"

class IActiveContext;

typedef PMPoint GSysPoint;
// The mouse point of an action chosen without the mouse.
constexpr GSysPoint kInvalidMousePoint{-32767, -32767};
constexpr ActionID kInvalidActionID{0};

// Action states: disabled, enabled, and enabled and checked (both bits).
enum : int16 { kDisabled_Unselected = 0, kEnabledAction = 1, kSelectedAction = 2 };

// The actions whose states a component updates, with their states and menu texts.
class IActionStateList {
 public:
  virtual ~IActionStateList() = default;
  virtual int32 Length() const = 0;
  virtual ActionID GetNthAction(int32 n) const = 0;
  virtual int16 GetNthActionState(int32 n) const = 0;
  virtual void SetNthActionState(int32 n, int16 state) = 0;
  // An empty name means the action's own text.
  virtual PMString GetNthActionName(int32 n) const = 0;
  virtual void SetNthActionName(int32 n, const PMString& name) = 0;
};

namespace zhost::ui {
class ZHOST_API ActionStateList final : public IActionStateList {
 public:
  struct Entry {
    ActionID action;
    int16 state = kDisabled_Unselected;
    PMString name;
  };
  ActionStateList() = default;
  explicit ActionStateList(const std::vector<ActionID>& actions);
  void Add(ActionID action, int16 state = kDisabled_Unselected);
  int32 Length() const override { return int32(fEntries.size()); }
  ActionID GetNthAction(int32 n) const override;
  int16 GetNthActionState(int32 n) const override;
  void SetNthActionState(int32 n, int16 state) override;
  PMString GetNthActionName(int32 n) const override;
  void SetNthActionName(int32 n, const PMString& name) override;
  const std::vector<Entry>& entries() const { return fEntries; }

 private:
  std::vector<Entry> fEntries;
};
}  // namespace zhost::ui

// On the boss of a class that serves actions (the "component" of menus.json).
class IActionComponent : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB01;
  // Sets the state (and maybe the text) of the listed actions; those it leaves
  // keep the host's default state (enabled).
  virtual void UpdateActionStates(IActiveContext* ac, IActionStateList* listToUpdate, GSysPoint mousePoint,
                                  IPMUnknown* widget) = 0;
  virtual void DoAction(IActiveContext* ac, ActionID actionID, GSysPoint mousePoint, IPMUnknown* widget) = 0;
};

class CActionComponent : public CPMUnknown<IActionComponent> {
 public:
  using CPMUnknown::CPMUnknown;
  void UpdateActionStates(IActiveContext*, IActionStateList*, GSysPoint, IPMUnknown*) override {}
  void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
};

// Refused: the action is disabled, or unknown.
constexpr ErrorCode kActionDisabledError = 0x7FB90;
constexpr ErrorCode kUnknownActionError = 0x7FB91;

// The application's actions (on the session; IApplication::QueryActionManager).
class IActionManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB02;
  // Served by the component class; false when the ID is taken or the class has no component.
  virtual bool AddAction(ClassID component, ActionID action, const PMString& name, bool dynamicMenu = false) = 0;
  // The same, served by the given component's class (its boss serves it when
  // the class has none yet), listed in a keyboard-shortcut area ("KBSCE
  // Other"); the four further values are kept as given.
  virtual bool AddAction(IActionComponent* component, ActionID action, const PMString& name, const PMString& area,
                         int32 further1, int32 further2, int32 further3, int32 further4) = 0;
  // The keyboard-shortcut area of an action, empty when it was added without one;
  // and the four further values it was added with (zeros without).
  virtual PMString GetActionArea(ActionID action) const = 0;
  virtual std::vector<int32> GetActionFurtherValues(ActionID action) const = 0;
  virtual void RemoveAction(ActionID action) = 0;
  virtual bool IsValidAction(ActionID action) const = 0;
  // The action's text (a string key until translated); empty for an unknown action.
  virtual PMString GetActionName(ActionID action) const = 0;
  virtual ClassID GetActionComponentClass(ActionID action) const = 0;
  virtual bool IsDynamicMenuAction(ActionID action) const = 0;
  // Asks each serving component for its actions of the list, in list order of
  // first appearance; every action starts enabled.
  virtual void UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint mousePoint = kInvalidMousePoint,
                                  IPMUnknown* widget = nil) = 0;
  // The state after an update of this action alone.
  virtual int16 GetActionState(IActiveContext* ac, ActionID action, PMString* name = nil) = 0;
  // Updates the action's state, then performs it when enabled.
  virtual ErrorCode PerformAction(IActiveContext* ac, ActionID action, GSysPoint mousePoint = kInvalidMousePoint,
                                  IPMUnknown* widget = nil) = 0;
  // Every action, in ID order.
  virtual std::vector<ActionID> GetActions() const = 0;
};
