#pragma once
// Drop-down lists that fill themselves: the server's contexts and workspaces
// (refilled on every connection change) and the front document's paragraph
// styles.

#include <string>

#include "Observer.h"
#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "inZOLTWidget.h"

class inZOLTContextDropDownWidget : public inZOLTDropDownListWidget, public Observer {
 public:
  inZOLTContextDropDownWidget(const WidgetID& widgetID, const std::wstring& firstEntry);

  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void buildList();
  void selectContext(const dtpContextID& contextID, bool notify);
  // Empty when the shown name is no server context's (the first entry).
  dtpContextID getSelectedContextID() const;
  void update(Subject* subject) override;

 private:
  std::wstring firstEntry;
};

class inZOLTWorkspaceDropDownWidget : public inZOLTDropDownListWidget, public Observer {
 public:
  inZOLTWorkspaceDropDownWidget(const WidgetID& widgetID, const std::wstring& firstEntry);

  // Takes effect at the next buildList.
  void setHideTerminated(bool hide) { hideTerminated = hide; }
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void buildList();
  dtpWorkspaceID getSelectedWorkspaceID() const;
  void update(Subject* subject) override;

 private:
  std::wstring firstEntry;
  bool hideTerminated = false;
};

class inZOLTParaStyleDropDownWidget : public inZOLTDropDownListWidget {
 public:
  using inZOLTDropDownListWidget::inZOLTDropDownListWidget;
  // Not filled by activation: its owner calls this afterwards.
  void buildList();
};
