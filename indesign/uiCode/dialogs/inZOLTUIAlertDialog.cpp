// The alert dialog: a message with up to three buttons, asked by the logic
// plug-in through the UI services, which hold the texts and the answer.

#include "HostRegistry.h"
#include "IinZOLTUIServices.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTDialogIDs.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"

namespace {
// Can come back null, so callers test the pointer before they touch the texts or the answer.
InterfacePtr<IinZOLTUIServices> queryAlertServices() {
  return InterfacePtr<IinZOLTUIServices>(
      static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID))));
}
}  // namespace

// Texts and buttons share one numbering: text 0 is the message, and text i labels buttons[i - 1].
// The controller stores no answer itself.
class inZOLTUIAlertDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    InterfacePtr<IinZOLTUIServices> services = queryAlertServices();
    if (!services) {
      dtpSoftwareAssert(DTP_SRC, "uiService");
      return;
    }
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTTextWidget message{inZOLTDialogIDs::kAlertMessageWidget};
    // The order here has to match the numbers the observer reports. Text 2, for example, labels
    // kAlertSecondButton, and a click on that button is reported as 2.
    inZOLTTextWidget buttons[3] = {inZOLTTextWidget{kOKButtonWidgetID},
                                   inZOLTTextWidget{inZOLTDialogIDs::kAlertSecondButton},
                                   inZOLTTextWidget{inZOLTDialogIDs::kAlertThirdButton}};
    message.activate(adaptor);
    for (inZOLTTextWidget& button : buttons) button.activate(adaptor);

    const char* text = services->getAlertText(0);
    // A missing message is shown as an empty string, so PMString is not built from a null pointer.
    message.setString(PMString(text ? text : ""), false);
    for (int i = 1; i <= 3; ++i) {
      const char* label = services->getAlertText(i);
      // A null or empty label hides its button without moving the others up. With texts 1 and 3
      // only, the second button disappears and the third still answers 3.
      if (label && *label)
        buttons[i - 1].setString(PMString(label), false);
      else
        buttons[i - 1].hide();
    }
  }

  // The answer is the button, reported by the observer.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
};

// Turns a click into the answer number and stores it in the UI services. The second and third
// buttons also close the dialog here, while OK leaves that to the base class.
class inZOLTUIAlertDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    for (inZOLTButtonWidget* button : {&ok, &second, &third}) button->attachObserver(adaptor, PMIID(0x602));
    CDialogObserver::AutoAttach();
  }

  // Mirrors AutoAttach: the same three widgets under the same protocol, so that no attachment is
  // left behind.
  void AutoDetach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    for (inZOLTButtonWidget* button : {&ok, &second, &third}) button->detachObserver(adaptor, PMIID(0x602));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> controlView(theSubject, PMIID(IControlView::kDefaultIID));
    if (!controlView) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    const WidgetID widget = controlView->GetWidgetID();
    if (widget == inZOLTDialogIDs::kAlertThirdButton) {
      reportButton(theChange, 3);
    } else if (widget == inZOLTDialogIDs::kAlertSecondButton) {
      reportButton(theChange, 2);
    } else if (widget == kOKButtonWidgetID && theChange == kTrueStateMessage) {
      // The answer 1 is stored before the base class sees the change at the end of the method, so
      // it is in place before the base class acts on OK.
      InterfacePtr<IinZOLTUIServices> services = queryAlertServices();
      if (services)
        services->setAlertResult(1);
      else
        dtpSoftwareAssert(DTP_SRC, "uiService");
    }
    // Reached for every change that has a control view, including those already reported above.
    // Only a subject without a view stops short of it.
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  // Changes other than kTrueStateMessage are ignored. Without the services the method returns
  // early, so the dialog stays open rather than closing with no answer stored.
  void reportButton(const ClassID& theChange, int button) {
    if (theChange != kTrueStateMessage) return;
    InterfacePtr<IinZOLTUIServices> services = queryAlertServices();
    if (!services) {
      dtpSoftwareAssert(DTP_SRC, "uiService");
      return;
    }
    // The answer is stored first, so whoever waits for the dialog finds it once the dialog has
    // closed.
    services->setAlertResult(button);
    CloseDialog(false);
  }

  inZOLTButtonWidget ok{kOKButtonWidgetID};
  inZOLTButtonWidget second{inZOLTDialogIDs::kAlertSecondButton};
  inZOLTButtonWidget third{inZOLTDialogIDs::kAlertThirdButton};
};

ZHOST_IMPLEMENTATION(inZOLTUIAlertDialogController, 0xA7B70);
ZHOST_IMPLEMENTATION(inZOLTUIAlertDialogObserver, 0xA7B71);
