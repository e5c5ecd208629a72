#pragma once
// Menus of actions, dynamic menus and the reader of a plug-in's menus.json.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "IPMUnknown.h"
#include "PMString.h"
#include "PMReal.h"

// The application's menus (on the session). A menu path names menus from the
// top, separated by ":" ("Main:ZOLT:Tools").
class IMenuManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xD204;
  // The item shows the action's text; items sort by position, then by order added.
  virtual void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position = 0) = 0;
  virtual void RemoveMenuItem(const PMString& menuPath, ActionID action) = 0;
  // The menu's actions in order, those of its sub-menus not included.
  virtual std::vector<ActionID> GetMenuActions(const PMString& menuPath) const = 0;
  // The menu paths directly below a path ("" for the top), in order of first item.
  virtual std::vector<PMString> GetSubMenus(const PMString& menuPath) const = 0;
};

// On an action component's boss whose action is a dynamic menu: called before
// the menu holding it is shown, so that it can add and remove actions.
class IDynamicMenu : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB04;
  virtual void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) = 0;
};

namespace zhost::ui {
// Bounds of a menus.json: actions, and bytes of a text key or menu path.
constexpr size_t kMaxMenuActions = 4096;
constexpr size_t kMaxMenuText = 512;

// Checks a plug-in's menus.json and answers what registers it (nil, with the
// reason, when it is refused); nothing is registered before that is called.
ZHOST_API std::function<void()> checkMenusResource(const nlohmann::json& menus, uint32 prefix, std::string* error);
// Reads a plug-in's menus.json: {"actions": [{"action", "component", "text",
// "menu", "position", "shortcut", "dynamic"}]}, numbers as hexadecimal texts of
// the plug-in's prefix. Answers false with the reason, registering nothing,
// for an unknown key, a missing or malformed value or a number outside the
// prefix.
ZHOST_API bool readMenusResource(const nlohmann::json& menus, uint32 prefix, std::string* error);
}  // namespace zhost::ui
