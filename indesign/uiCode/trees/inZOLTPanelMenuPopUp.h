#pragma once
// The context menu of a widget's panel, opened by the right-click handlers of
// tree rows and of the planned-page view. A missing host piece is reported
// under the handler's own source, line and function.
#include "IDocumentList.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "ui/Actions.h"
#include "ui/EventHandler.h"
#include "ui/Menus.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"

// Opens the menu named by the nearest panel's menu data at the event's point.
// True when it opened or the panel names no menu; false after an assertion.
inline bool inZOLTPopUpPanelMenu(IPMUnknown* widget, IEvent* e, const char* file, int line, const char* function) {
  InterfacePtr<IWidgetParent> parent(widget, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(file, line, function, "widgetParent");
    return false;
  }
  InterfacePtr<IPanelMenuData> menuData(
      static_cast<IPanelMenuData*>(parent->QueryParentFor(PMIID(IPanelMenuData::kDefaultIID))));
  if (!menuData || menuData->GetMenuName().IsEmpty()) return true;
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(file, line, function, "theApp");
    return false;
  }
  InterfacePtr<IActionManager> actionMgr(application->QueryActionManager());
  if (!actionMgr) {
    dtpSoftwareAssert(file, line, function, "actionMgr");
    return false;
  }
  InterfacePtr<IMenuManager> menuMgr(actionMgr, PMIID(IMenuManager::kDefaultIID));
  if (!menuMgr) {
    dtpSoftwareAssert(file, line, function, "menuMgr");
    return false;
  }
  zhost::ui::popUpMenu(menuData->GetMenuName(), e->GlobalWhere());
  return true;
}
