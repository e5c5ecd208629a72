/*
 * Both server lists refill themselves from the database interface, on activation and whenever the
 * connection-change subject reports. Each remembers only names in the host list, so turning a
 * selection back into an ID means asking the server's details again and comparing names. After a
 * refill the entry of the current version is selected, or the first entry when the current one is
 * not listed.
 */
#include <algorithm>
#include <vector>

#include "dtpContextDetail.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpWorkspaceDetail.h"
#include "inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

inZOLTContextDropDownWidget::inZOLTContextDropDownWidget(const WidgetID& widgetID, const std::wstring& firstEntry)
    : inZOLTDropDownListWidget(widgetID), firstEntry(firstEntry) {
  // Attached from construction on, so a connection change can arrive before activation; buildList
  // then finds no control view.
  attach(&dtpUIDBFacade::connectionChange());
}

void inZOLTContextDropDownWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  // The text widget's activation must come first: it finds the control view and binds the text
  // interface that select and getText read.
  inZOLTTextWidget::activate(adaptor);
  buildList();
}

void inZOLTContextDropDownWidget::buildList() {
  if (!getControlView()) return;
  clear();
  if (!firstEntry.empty()) addString(firstEntry);
  std::wstring shown = firstEntry;
  const dtpContextID& current = dtpUIDBFacade::getInstance().getCurrentVersion().contextID;
  std::vector<dtpContextDetail> contexts = indtpUIDBInterface::getContextDetail();
  // Sorted by plain character values, so "Zeta" comes before "alpha". Contexts of equal name keep
  // the server's order.
  std::stable_sort(contexts.begin(), contexts.end(),
                   [](const dtpContextDetail& a, const dtpContextDetail& b) { return a.name < b.name; });
  for (const dtpContextDetail& context : contexts) {
    addString(context.name);
    if (context.contextID == current) shown = context.name;
  }
  // Filling the list is no choice of the user's: the dialog is not told.
  select(shown, false);
}

void inZOLTContextDropDownWidget::selectContext(const dtpContextID& contextID, bool notify) {
  for (const dtpContextDetail& context : indtpUIDBInterface::getContextDetail()) {
    if (context.contextID == contextID) {
      select(context.name, notify);
      return;
    }
  }
  // An ID the server does not list, including an empty one, takes away the selection rather than
  // keeping an old one.
  clearSelection(notify);
}

dtpContextID inZOLTContextDropDownWidget::getSelectedContextID() const {
  // The shown text is the only link to the context: if two share a name, the first in the server's
  // order is returned.
  const std::wstring shown = getText();
  for (const dtpContextDetail& context : indtpUIDBInterface::getContextDetail())
    if (context.name == shown) return context.contextID;
  return dtpContextID();
}

void inZOLTContextDropDownWidget::update(Subject* subject) {
  if (subject == &dtpUIDBFacade::connectionChange()) buildList();
}

inZOLTWorkspaceDropDownWidget::inZOLTWorkspaceDropDownWidget(const WidgetID& widgetID,
                                                             const std::wstring& firstEntry)
    : inZOLTDropDownListWidget(widgetID), firstEntry(firstEntry) {
  attach(&dtpUIDBFacade::connectionChange());
}

void inZOLTWorkspaceDropDownWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTTextWidget::activate(adaptor);
  buildList();
}

void inZOLTWorkspaceDropDownWidget::buildList() {
  clear();
  if (!firstEntry.empty()) addString(firstEntry);
  std::wstring shown = firstEntry;
  const dtpWorkspaceID& current = dtpUIDBFacade::getInstance().getCurrentVersion().workspaceID;
  // The server's order.
  for (const dtpWorkspaceDetail& workspace : indtpUIDBInterface::getWorkspaceDetail()) {
    // Skipped before the comparison with the current workspace: if that one is terminated and
    // hidden, shown stays at the first entry.
    if (hideTerminated && workspace.terminated) continue;
    addString(workspace.name);
    if (workspace.workspaceID == current) shown = workspace.name;
  }
  // As in the context list, filling does not notify the dialog.
  select(shown, false);
}

dtpWorkspaceID inZOLTWorkspaceDropDownWidget::getSelectedWorkspaceID() const {
  const std::wstring shown = getText();
  for (const dtpWorkspaceDetail& workspace : indtpUIDBInterface::getWorkspaceDetail())
    if (workspace.name == shown) return workspace.workspaceID;
  // The first entry matches no workspace name as a rule, so choosing it gives an empty ID.
  return dtpWorkspaceID();
}

void inZOLTWorkspaceDropDownWidget::update(Subject* subject) {
  if (subject == &dtpUIDBFacade::connectionChange()) buildList();
}
