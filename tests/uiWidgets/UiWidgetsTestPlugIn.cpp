// The fixture dialog's controller and observer: the controller binds and fills
// the wrappers without telling anyone, the observer listens to them from
// AutoAttach to AutoDetach through the wrappers' default protocols.

#include <cstdio>

#include "HostRegistry.h"
#include "UiWidgetsFixture.h"
#include "ui/Subject.h"

namespace uiwidgets {
namespace {
// Null until makeWrappers() and again after dropWrappers(), so the controller and observer test
// the pointer before using it.
std::unique_ptr<DialogWrappers> gWrappers;

// The icon and nested text are left out: the controller activates them by hand, but no observer is
// attached to or detached from them.
template <class F>
void eachListened(DialogWrappers& w, F f) {
  for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&w.text, &w.box, &w.list, &w.idList, &w.number,
                                                                   &w.scroll, &w.button, &w.contexts, &w.workspaces})
    f(*widget);
}

class WidgetsTestController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // Activation comes first because a setter on an unbound wrapper does nothing. Passing false to
  // the setters keeps the filling from reaching the observer.
  void InitializeDialogFields(IActiveContext*) override {
    DialogWrappers* w = wrappers();
    if (!w) return;
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&w->icon, &w->nested})
      widget->activate(adaptor);
    eachListened(*w, [&](inZOLTWidget& widget) { widget.activate(adaptor); });
    w->text.setText(L"first", false);
    for (const wchar_t* entry : {L"red", L"green", L"blue"}) w->list.addString(entry);
    w->list.select(L"green", false);
    w->idList.addString(L"Alpha", L"A");
    w->idList.addString(L"Beta", L"B");
    // Indexes 0 and 2 share the ID "A", which lets a test tell the first match from the entry
    // already selected.
    w->idList.addString(L"Again", L"A");
    w->number.setValue(2.5, false);
    w->nested.setText(L"inside", false);
  }
};
ZHOST_IMPLEMENTATION(WidgetsTestController, 0xA7BF1);

class WidgetsTestObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    if (DialogWrappers* w = wrappers()) {
      ObserverIPanelControlDataAdaptor adaptor(this);
      eachListened(*w, [&](inZOLTWidget& widget) { widget.attachObserver(adaptor); });
    }
  }
  // Undoes AutoAttach in reverse, wrappers first and base last. Detaching also unbinds each
  // listened wrapper from its view.
  void AutoDetach() override {
    if (DialogWrappers* w = wrappers()) {
      ObserverIPanelControlDataAdaptor adaptor(this);
      eachListened(*w, [&](inZOLTWidget& widget) { widget.detachObserver(adaptor); });
    }
    CDialogObserver::AutoDetach();
  }
  // A change whose subject has no control view is passed on to the base but not recorded. Three
  // 32-bit hex numbers with separators take at most 32 characters, so the buffer holds them.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (DialogWrappers* w = wrappers(); w && view) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%X 0x%X/0x%X", view->GetWidgetID().Get(), theChange.Get(), protocol.Get());
      w->heard.push_back(text);
    }
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }
};
ZHOST_IMPLEMENTATION(WidgetsTestObserver, 0xA7BF2);
}  // namespace

DialogWrappers* wrappers() { return gWrappers.get(); }
// Builds a fresh set with an empty heard list. It must run before the dialog opens, or the
// controller finds null and binds nothing.
void makeWrappers() { gWrappers = std::make_unique<DialogWrappers>(); }
void dropWrappers() { gWrappers.reset(); }
}  // namespace uiwidgets
