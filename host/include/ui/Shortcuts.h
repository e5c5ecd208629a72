#pragma once
// Keyboard shortcuts of actions, per shortcut context.

#include <string>

#include "IPMUnknown.h"
#include "PMString.h"

// A key: an upper-case letter, a digit or another printable character by its
// code, or a named key (F1 to F15, Tab, Space, Return, Enter, Delete,
// Backspace, Escape, Home, End, PageUp, PageDown, Left, Right, Up, Down).
typedef uint32 VirtualKey;
constexpr VirtualKey kVirtualNullKey = 0;

// Modifier bits; texts name them in this order: "Shift+Ctrl+Alt+Cmd+N".
enum : int16 { kShiftModifier = 1, kControlModifier = 2, kAltModifier = 4, kCommandModifier = 8 };

class ZHOST_API ShortcutUtils {
 public:
  // False for an empty text, an unknown key or modifier, or a modifier given twice.
  static bool ParseShortcutString(const PMString& text, VirtualKey* key, int16* modifiers);
  // The canonical text; empty for the null key.
  static PMString CreateShortcutString(VirtualKey key, int16 modifiers);
};

// On the session, beside the action manager.
class IShortcutManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB03;
  // False, changing nothing, when another action holds the shortcut in the
  // context or the action is unknown.
  virtual bool AddShortcut(ActionID action, const PMString& context, VirtualKey key, int16 modifiers) = 0;
  virtual void RemoveShortcut(ActionID action, const PMString& context, VirtualKey key, int16 modifiers) = 0;
  // The action holding the shortcut in the context, kInvalidActionID when it is free.
  virtual ActionID IsShortcutInUse(VirtualKey key, int16 modifiers, const PMString& context) const = 0;
  virtual int32 GetNumShortcutsForAction(ActionID action) const = 0;
  // In the order added.
  virtual bool GetNthShortcutForAction(ActionID action, int32 n, VirtualKey* key, int16* modifiers,
                                       PMString* context) const = 0;
};

// The context of shortcuts that work everywhere.
constexpr const char* kDefaultShortcutContext = "DefaultContext";
