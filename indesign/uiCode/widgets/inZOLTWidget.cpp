/*
 * Wraps host widgets so that dialogs and panels can use them by widget number. Activation finds
 * the control view in the adaptor's panel, and derived wrappers then bind the one data interface
 * they work on; deactivation drops both. In between, setters mostly compare with the present state
 * first, so that setting the same value again neither redraws nor notifies. Calls on a wrapper
 * that found no widget are mostly ignored, and getters give a neutral value such as 0, false, -1
 * or an empty text.
 */
#include "inZOLTWidget.h"

#include <cmath>

#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"
#include "ui/Observer.h"
#include "ui/Subject.h"

PMString inZOLTWidgetString(const std::wstring& text) {
  // The host string is built from UTF-8. It is marked as not translatable because the text is
  // data, or already in the user's language, and must not be taken for a translation key.
  PMString shown(dtpZOLTStringUtils::toUTF8(text));
  shown.SetTranslatable(false);
  return shown;
}

std::wstring inZOLTWidgetWide(const PMString& text) { return dtpZOLTStringUtils::fromUTF8(text.GetUTF8String()); }

template <class I>
void inZOLTWidget::bindInterface(InterfacePtr<I>& held, const char* assertion) {
  InterfacePtr<I> found(controlView, PMIID(I::kDefaultIID));
  if (!found) {
    dtpSoftwareAssert(DTP_SRC, assertion);
    return;
  }
  held = std::move(found);
}

void inZOLTWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  IPanelControlData* panel = adaptor.getPanelControlData();
  // An invalid adaptor has already reported its failure in most cases, so no second assertion is
  // raised here.
  if (!panel) return;
  // The wrapper keeps a plain pointer without a reference, so it must be deactivated before the
  // panel's widgets go away.
  controlView = panel->FindWidget(widgetID, 9999);
  if (!controlView) dtpSoftwareAssert(DTP_SRC, "fControlView");
}

void inZOLTWidget::deactivate() { controlView = nullptr; }

void inZOLTWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  // Each wrapper class names the protocol its widget reports changes under; the tree view wrapper,
  // for one, supplies its own.
  attachObserver(adaptor, defaultProtocol());
}

// Activates the wrapper as well, so a caller that attaches an observer need not call activate
// itself.
void inZOLTWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, const PMIID& protocol) {
  activate(adaptor);
  if (!adaptor.isValid()) return;
  InterfacePtr<ISubject> subject(controlView, PMIID(ISubject::kDefaultIID));
  if (!subject) {
    dtpSoftwareAssert(DTP_SRC, "subject");
    return;
  }
  subject->AttachObserver(adaptor.getObserver(), protocol, PMIID(IObserver::kDefaultIID));
  // Kept only once the attachment has succeeded, so that detaching without a protocol uses the
  // very one that was attached.
  observerProtocol = protocol;
}

void inZOLTWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, const PMIID& protocol) {
  if (adaptor.isValid() && controlView) {
    InterfacePtr<ISubject> subject(controlView, PMIID(ISubject::kDefaultIID));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subject");
      return;
    }
    // Observer, protocol and interface must be the same three as at attachment, or the host finds
    // nothing to detach.
    subject->DetachObserver(adaptor.getObserver(), protocol, PMIID(IObserver::kDefaultIID));
  }
  // Reached with an invalid adaptor too: the wrapper lets go of its view even when there is
  // nothing to detach from.
  deactivate();
  observerProtocol = PMIID(0);
}

void inZOLTWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  // For observers attached through either attachObserver, since both record the protocol in
  // observerProtocol.
  detachObserver(adaptor, observerProtocol);
}

void inZOLTWidget::show() {
  if (controlView) controlView->Show(true);
}

void inZOLTWidget::hide() {
  if (controlView) controlView->Hide();
}

void inZOLTWidget::enable() {
  if (controlView) controlView->Enable(true, true);
}

void inZOLTWidget::disable() {
  if (controlView) controlView->Disable(true);
}

void inZOLTWidget::setEnabled(bool enabled) { enabled ? enable() : disable(); }

void inZOLTWidget::setVisible(bool visible) { visible ? show() : hide(); }

// A wrapper without a view counts as disabled, and in isVisible as hidden.
bool inZOLTWidget::isEnabled() const { return controlView && controlView->IsEnabled(); }

bool inZOLTWidget::isVisible() const { return controlView && controlView->IsVisible(false); }

void inZOLTWidget::invalidate() {
  if (controlView) controlView->Invalidate();
}

// The edges come from the view's frame. Without a view all four are 0, and so is the height.
double inZOLTWidget::getLeft() const { return controlView ? double(controlView->GetFrame().Left()) : 0; }
double inZOLTWidget::getTop() const { return controlView ? double(controlView->GetFrame().Top()) : 0; }
double inZOLTWidget::getRight() const { return controlView ? double(controlView->GetFrame().Right()) : 0; }
double inZOLTWidget::getBottom() const { return controlView ? double(controlView->GetFrame().Bottom()) : 0; }
double inZOLTWidget::getHeight() const { return getBottom() - getTop(); }

// Moves one edge and keeps the others, so the width changes. A frame from 10 to 50 becomes 20 to
// 50 with setLeft(20), while moveLeftTo(20) keeps the width of 40 and gives 20 to 60.
void inZOLTWidget::setLeft(double left) {
  if (!controlView) return;
  PMRect frame = controlView->GetFrame();
  controlView->SetFrame(PMRect(left, frame.Top(), frame.Right(), frame.Bottom()), true);
}

void inZOLTWidget::setRight(double right) {
  if (!controlView) return;
  PMRect frame = controlView->GetFrame();
  controlView->SetFrame(PMRect(frame.Left(), frame.Top(), right, frame.Bottom()), true);
}

void inZOLTWidget::setBottom(double bottom) {
  if (!controlView) return;
  PMRect frame = controlView->GetFrame();
  controlView->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), bottom), true);
}

void inZOLTWidget::moveTo(double left, double top) {
  // A shown widget is hidden while it moves, so that it is not drawn at both places.
  if (controlView->IsVisible(false)) {
    controlView->Hide();
    controlView->MoveTo(PMPoint(left, top), true);
    // Shown again only because it was visible before; a hidden widget takes the other branch and
    // stays hidden.
    controlView->Show(true);
  } else {
    controlView->MoveTo(PMPoint(left, top), true);
  }
}

void inZOLTWidget::moveTopTo(double top) {
  if (!controlView) return;
  PMRect frame = controlView->GetFrame();
  // Within this tolerance the widget counts as being in place, which avoids a needless hide and
  // show. A top of 12.000000001 against 12 differs by 1e-9 and is left alone.
  if (std::fabs(double(frame.Top()) - top) < 1e-8) return;
  moveTo(double(frame.Left()), top);
}

void inZOLTWidget::moveLeftTo(double left) {
  if (!controlView) return;
  PMRect frame = controlView->GetFrame();
  if (std::fabs(double(frame.Left()) - left) < 1e-8) return;
  moveTo(left, double(frame.Top()));
}

// For wrappers that hold no text interface of their own: it is queried on each call. Text widgets
// have a version that uses the one bound at activation.
void inZOLTWidget::setString(const PMString& text, bool notify) {
  if (!controlView) return;
  InterfacePtr<ITextControlData> data(controlView, PMIID(ITextControlData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "tcd");
    return;
  }
  // An equal text is not set, so even with notify the observer hears nothing.
  if (data->GetString() != text) data->SetString(text, true, notify);
}

// Buttons.

void inZOLTButtonWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTWidget::activate(adaptor);
  // Bound only when the view was found; a missing view has already been asserted, and binding
  // would assert again.
  if (controlView) bindInterface(bcd, "bcd");
}

void inZOLTButtonWidget::deactivate() {
  inZOLTWidget::deactivate();
  // The interface is dropped together with the view, so that no reference to the host widget
  // outlives the deactivation.
  bcd.reset();
}

// Check boxes.

void inZOLTCheckBoxWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTWidget::activate(adaptor);
  if (controlView) bindInterface(tscd, "tscd");
}

void inZOLTCheckBoxWidget::deactivate() {
  inZOLTWidget::deactivate();
  tscd.reset();
}

void inZOLTCheckBoxWidget::setSelected(bool selected, bool notify) {
  // Compares selected or not, so a box in a third, mixed state counts as unselected:
  // setSelected(true) ticks it, setSelected(false) leaves it mixed.
  if (!controlView || !tscd || isSelected() == selected) return;
  tscd->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, notify);
}

bool inZOLTCheckBoxWidget::isSelected() const {
  return controlView && tscd && tscd->GetState() == ITriStateControlData::kSelected;
}

void inZOLTCheckBoxWidget::setState(int32 state, bool notify) {
  // Compares the exact state, so unlike setSelected(false) this can take a box from mixed to
  // unselected.
  if (!controlView || !tscd || tscd->GetState() == state) return;
  tscd->SetState(ITriStateControlData::TriState(state), true, notify);
}


// Texts.

void inZOLTTextWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTWidget::activate(adaptor);
  if (controlView) bindInterface(tcd, "tcd");
}

void inZOLTTextWidget::deactivate() {
  inZOLTWidget::deactivate();
  tcd.reset();
}

// Passes through setString, so the comparison with the present text applies here as well.
void inZOLTTextWidget::setText(const std::wstring& text, bool notify) { setString(inZOLTWidgetString(text), notify); }

void inZOLTTextWidget::setString(const PMString& text, bool notify) {
  if (!controlView || !tcd) return;
  if (tcd->GetString() != text) tcd->SetString(text, true, notify);
}

std::wstring inZOLTTextWidget::getText() const {
  // An unbound widget and an empty field both give an empty text; callers cannot tell them apart.
  return controlView && tcd ? inZOLTWidgetWide(tcd->GetString()) : std::wstring();
}

// Drop-down lists.

namespace {
InterfacePtr<IStringListControlData> queryList(IControlView* view) {
  InterfacePtr<IStringListControlData> list(view, PMIID(IStringListControlData::kDefaultIID));
  if (!list) dtpSoftwareAssert(DTP_SRC, "stringListControl");
  return list;
}

InterfacePtr<IDropDownListController> queryController(IControlView* view) {
  InterfacePtr<IDropDownListController> controller(view, PMIID(IDropDownListController::kDefaultIID));
  if (!controller) dtpSoftwareAssert(DTP_SRC, "control");
  return controller;
}

// Entries are appended at the end, so an entry's index equals the number of entries added before
// it since the last clear.
void addEntry(IControlView* view, const std::wstring& text) {
  if (InterfacePtr<IStringListControlData> list = queryList(view))
    list->AddString(inZOLTWidgetString(text), IStringListControlData::kEnd, true, true);
}

void clearEntries(IControlView* view) {
  if (InterfacePtr<IStringListControlData> list = queryList(view)) list->Clear(true, true);
}

void enableEntry(IControlView* view, int32 index, bool enable) {
  InterfacePtr<IDropDownListController> controller = queryController(view);
  // The host is called only when the state really changes.
  if (controller && controller->IsItemEnabled(index) != enable) controller->EnableItem(index, enable, true);
}

int32 selectedEntry(IControlView* view) {
  InterfacePtr<IDropDownListController> controller = queryController(view);
  // -1 stands for no selection, and also for a missing controller.
  return controller ? controller->GetSelected() : -1;
}

// Chooses an entry by index, where -1 removes the selection. Both kinds of drop-down wrapper go
// through here, so the rules on range, repeated selection and disabled entries hold for both.
void selectEntry(IControlView* view, int32 index, bool notify) {
  InterfacePtr<IDropDownListController> controller = queryController(view);
  InterfacePtr<IStringListControlData> list = queryList(view);
  if (!controller) return;
  const int32 count = list ? list->Length() : 0;
  // An index past the end becomes -1: in a list of three, index 3 clears the selection. If the
  // list interface is missing, count is 0 and every index from 0 up clears it too.
  if (index >= count) index = -1;
  // Selecting what is already selected returns here, without a notification.
  if (controller->IsSelected(index)) return;
  // A disabled entry cannot be chosen.
  if (index == -1 || controller->IsItemEnabled(index)) controller->Select(index, true, notify);
}
}  // namespace

void inZOLTDropDownListWidget::addString(const std::wstring& text) {
  if (controlView) addEntry(controlView, text);
}

void inZOLTDropDownListWidget::clear() {
  if (controlView) clearEntries(controlView);
}

void inZOLTDropDownListWidget::enableItem(int32 index, bool enable, bool) {
  if (controlView) enableEntry(controlView, index, enable);
}

int32 inZOLTDropDownListWidget::getLength() const {
  if (!controlView) return 0;
  InterfacePtr<IStringListControlData> list = queryList(controlView);
  return list ? list->Length() : 0;
}

int32 inZOLTDropDownListWidget::getSelection() const { return controlView ? selectedEntry(controlView) : -1; }

void inZOLTDropDownListWidget::select(const std::wstring& text, bool notify) {
  if (!controlView) return;
  // Compares with the shown text, so the list is searched only when the text differs.
  if (getText() == text) return;
  InterfacePtr<IStringListControlData> list = queryList(controlView);
  // The text is converted just as addString does it, so that it can match the stored entries.
  select(list ? list->GetIndex(inZOLTWidgetString(text)) : -1, notify);
}

void inZOLTDropDownListWidget::select(int32 index, bool notify) {
  if (controlView) selectEntry(controlView, index, notify);
}

void inZOLTDropDownListWidget::clearSelection(bool notify) { select(-1, notify); }

// Drop-down lists with IDs.

void inZOLTDropDownListWithIDWidget::addString(const std::wstring& text, const std::wstring& id) {
  if (!controlView) return;
  addEntry(controlView, text);
  // The ID goes to the same position as the text in the host list: index i there must be index i
  // in entries. Adding to only one of them would shift the IDs that follow.
  entries.emplace_back(text, id);
}

void inZOLTDropDownListWithIDWidget::clear() {
  if (!controlView) return;
  clearEntries(controlView);
  // Emptied together with the host list to keep the indices of both in step.
  entries.clear();
}

void inZOLTDropDownListWithIDWidget::enableItem(int32 index, bool enable, bool) {
  if (controlView) enableEntry(controlView, index, enable);
}

int32 inZOLTDropDownListWithIDWidget::getSelection() const { return controlView ? selectedEntry(controlView) : -1; }

void inZOLTDropDownListWithIDWidget::select(int32 index, bool notify) {
  if (controlView) selectEntry(controlView, index, notify);
}

void inZOLTDropDownListWithIDWidget::clearSelection(bool notify) { select(-1, notify); }

std::wstring inZOLTDropDownListWithIDWidget::getSelectedID() const {
  int32 index = getSelection();
  // With the entries ("Red", "r1") and ("Blue", "b2"), selection 1 gives "b2". Selection -1, or an
  // index beyond entries, gives an empty ID.
  return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)].second : std::wstring();
}

// Selects the first entry with the ID. An ID that is not in the list leaves the selection as it
// is, unlike an index out of range, which clears it.
void inZOLTDropDownListWithIDWidget::selectID(const std::wstring& id, bool notify) {
  // With nothing selected the ID reads as empty, so asking for an empty ID returns here.
  if (!controlView || getSelectedID() == id) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].second == id) {
      select(int32(i), notify);
      return;
    }
  }
}

// Number edits.

void inZOLTNumberEditWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTWidget::activate(adaptor);
  if (controlView) bindInterface(tv, "tv");
}

void inZOLTNumberEditWidget::deactivate() {
  inZOLTWidget::deactivate();
  tv.reset();
}

void inZOLTNumberEditWidget::setValue(double value, bool notify) {
  if (!controlView || !tv) return;
  // An empty or unreadable text reads as 0 but is not a number: it is set too.
  double current = double(tv->GetTextAsValue());
  // Skips the write only for a valid field with the same number. On an empty field setValue(0)
  // reads 0 as current, but IsValid fails, so the 0 is written. NaN is always written.
  if (tv->IsValid() && current == value && !std::isnan(current) && !std::isnan(value)) return;
  tv->SetTextFromValue(value, true, notify);
}

// Gives 0 for an unbound widget, the same as for an empty text.
double inZOLTNumberEditWidget::getValue() const { return controlView && tv ? double(tv->GetTextAsValue()) : 0; }

void inZOLTNumberEditWidget::setOutOfRangeValue(double value) {
  // Written without comparing and always with notification, whereas setValue leaves both to its
  // check and its caller.
  if (controlView && tv) tv->SetTextFromValue(value, true, true, false);
}

// Scroll bars.

void inZOLTScrollBarWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  inZOLTWidget::activate(adaptor);
  // The getter and all setters below depend on this interface; without it they do nothing or
  // return 0.
  if (controlView) bindInterface(ccd, "ccd");
}

void inZOLTScrollBarWidget::deactivate() {
  inZOLTWidget::deactivate();
  ccd.reset();
}

void inZOLTScrollBarWidget::setMinimum(int32 minimum) {
  // The scroll bar setters have no notify parameter and do not compare first: the host is called
  // each time, even for an unchanged number.
  if (controlView && ccd) ccd->SetMinimum(minimum, true, true);
}

void inZOLTScrollBarWidget::setMaximum(int32 maximum) {
  if (controlView && ccd) ccd->SetMaximum(maximum, true, true);
}

int32 inZOLTScrollBarWidget::getValue() const { return controlView && ccd ? ccd->GetValue() : 0; }

void inZOLTScrollBarWidget::setValue(int32 value) {
  if (controlView && ccd) ccd->SetValue(value, true, true);
}
