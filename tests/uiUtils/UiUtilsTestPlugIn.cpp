// Stand-ins for the dialogs and actions of later parts of the UI plug-in: the
// alert dialog reads its texts from the UI services and answers with the
// number of the button pressed (1 to 3); the actions exist so that shortcuts
// can be given to them.

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTUIServices.h"
#include "InterfacePtr.h"
#include "UiUtilsFixture.h"
#include "ui/Actions.h"
#include "ui/Dialogs.h"

// The list is a static local, built at the first call, so it exists however early another source
// file asks for it. Callers get a reference to the one shared list and can empty it as well as
// read it.
std::vector<std::string>& shownAlertTexts() {
  static std::vector<std::string> texts;
  return texts;
}

namespace {

constexpr WidgetID kAlertButtons[] = {WidgetID(0xA7BC1), WidgetID(0xA7BC2), WidgetID(0xA7BC3)};

// The result can be null, so both users of this helper test it before calling the services.
InterfacePtr<IinZOLTUIServices> alertServices() {
  return InterfacePtr<IinZOLTUIServices>(
      static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID))));
}

class UtilsTestAlertController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // The list is emptied first, so a second opening leaves four entries again and not eight.
  void InitializeDialogFields(IActiveContext*) override {
    shownAlertTexts().clear();
    InterfacePtr<IinZOLTUIServices> services = alertServices();
    for (int i = 0; i < 4; ++i) {
      // A null text is recorded as "(null)", which keeps it apart from an empty one; a std::string
      // must not be built from a null pointer.
      const char* text = services ? services->getAlertText(i) : nullptr;
      shownAlertTexts().push_back(text ? text : "(null)");
    }
  }
};
ZHOST_IMPLEMENTATION(UtilsTestAlertController, 0xA7BF2);

class UtilsTestAlertObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    for (WidgetID button : kAlertButtons) AttachToWidget(button, PMIID(IBooleanControlData::kDefaultIID));
  }
  void AutoDetach() override {
    for (WidgetID button : kAlertButtons) DetachFromWidget(button, PMIID(IBooleanControlData::kDefaultIID));
    CDialogObserver::AutoDetach();
  }
  // A button's place in kAlertButtons gives the answer: 0xA7BC2 stands at index 1 and reports 2.
  // The result is stored before the dialog closes, and the early return keeps these buttons from
  // the base class, which gets every other change.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    for (int i = 0; i < 3; ++i) {
      if (view && view->GetWidgetID() == kAlertButtons[i]) {
        if (InterfacePtr<IinZOLTUIServices> services = alertServices()) services->setAlertResult(i + 1);
        CloseDialog(false);
        return;
      }
    }
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }
};
ZHOST_IMPLEMENTATION(UtilsTestAlertObserver, 0xA7BF3);

class UtilsTestActions : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
};
ZHOST_IMPLEMENTATION(UtilsTestActions, 0xA7BF5);

}  // namespace
