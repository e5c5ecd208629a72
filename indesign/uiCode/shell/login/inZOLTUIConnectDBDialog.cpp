// The connect dialog: its fields, validation, the password login and the
// reconnection after a failed attempt; and its observer.

#include <cmath>
#include <limits>

#include "HostRegistry.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTUIConnectDBDialogController.h"
#include "inZOLTUIConnectDBDialogObserver.h"
#include "indtpZOLTUtilsAppData.h"

ZHOST_IMPLEMENTATION(inZOLTUIConnectDBDialogController, 0xA7B01);
ZHOST_IMPLEMENTATION(inZOLTUIConnectDBDialogObserver, 0xA7B02);

namespace {
using Controller = inZOLTUIConnectDBDialogController;

PMString untranslatableEmpty() {
  PMString empty;
  empty.SetTranslatable(false);
  return empty;
}

// Truncated toward zero; values beyond an int (or no number) give 0.
int32 portOf(double value) {
  // Both limits are compared as doubles, which hold them and their neighbours exactly:
  // 2147483647.9 passes and becomes 2147483647, while 2147483648 gives 0. Casting a value outside
  // the range would be undefined behaviour.
  if (!std::isfinite(value) || value >= double(std::numeric_limits<int32>::max()) + 1.0 ||
      value <= double(std::numeric_limits<int32>::min()) - 1.0)
    return 0;
  return int32(value);
}

// Both passwords are passed in the base64 form that typedLogin gives them, not as typed.
bool authenticate(const Controller::LastLogin& login) {
  return dtpUIDBFacade::getInstance().authenticate(login.server, login.user, login.password, login.proxyHost,
                                                   login.proxyPort, login.proxyUser, login.proxyPassword);
}
}  // namespace

// The function-local static outlives each dialog, so a later dialog and the observer see the same
// record. Its fields stay as constructed until a login is stored; loginWithPassword does that
// after a success.
Controller::LastLogin& Controller::storedLogin() {
  static LastLogin login;
  return login;
}

const Controller::LastLogin& Controller::lastLogin() { return storedLogin(); }

void Controller::InitializeDialogFields(IActiveContext*) {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  SetTextControlData(kUserNameWidget, toPMString(preferences.UN));
  SetTextControlData(kServerWidget, toPMString(preferences.S));
  SetTextControlData(kPasswordWidget, untranslatableEmpty());
  // The flag describes attempts made since the fields were filled. UserCancelled logs in again
  // only when it is set, so a value left from an earlier showing would cause a needless login.
  loginFailed = false;
  showProxyFields(GetTriStateControlData(kUseProxyWidget) == ITriStateControlData::kSelected);
}

// Relies on the proxy widgets having consecutive IDs: a control given an ID inside this range is
// shown and hidden with them.
void Controller::showProxyFields(bool show) {
  for (int32 id = kProxyFirstWidget; id <= kProxyLastWidget; ++id) {
    if (IControlView* view = FindWidget(WidgetID(id))) view->Show(show);
  }
  IControlView* last = FindWidget(WidgetID(kProxyLastWidget));
  IControlView* buttons = FindWidget(WidgetID(kButtonsWidget));
  IControlView* mainPanel = FindWidget(WidgetID(kMainPanelWidget));
  // The block's frame is in the main panel's coordinates, the panel's in
  // those of the dialog: the new bottom is worked out in the dialog's.
  const PMRect block = last->GetFrame();
  PMRect frame = mainPanel->GetFrame();
  // With the panel's top at 10, the block from 100 to 180 and buttons 30 high, showing gives an
  // edge of 10 + 180 + 5 = 195 and a bottom of 230; hiding gives 110 and 145. The panel's old
  // bottom is not used, so repeated calls do not add up.
  const double edge = double(frame.Top()) + (show ? double(block.Bottom()) + 5 : double(block.Top()));
  frame.Bottom(edge + double(buttons->GetFrame().Height()) + 5);
  mainPanel->SetFrame(frame);
}

// Checks the fields and then logs in within the same call. A refused password login is reported
// like a field error, by the ID of a widget, while zero from loginWithPassword means success.
WidgetID Controller::ValidateDialogFields(IActiveContext*) {
  // Spaces count as filled: nothing is trimmed.
  const PMString server = GetTextControlData(kServerWidget);
  const PMString user = GetTextControlData(kUserNameWidget);
  const PMString password = GetTextControlData(kPasswordWidget);
  if (server.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBInvalidServer");
    return WidgetID(kServerWidget);
  }
  if (!user.empty() && password.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBInvalidPassword");
    return WidgetID(kPasswordWidget);
  }
  if (user.empty() && !password.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBInvalidUser");
    return WidgetID(kUserNameWidget);
  }
  // The two checks above leave user and password either both filled or both empty, so an empty
  // user name alone is enough to choose the OpenID login.
  if (user.empty()) return WidgetID(loginWithOpenID(fromPMString(server)));
  return WidgetID(loginWithPassword(fromPMString(server), fromPMString(user), password));
}

Controller::LastLogin Controller::typedLogin(const std::wstring& server, const std::wstring& user,
                                             const PMString& password) const {
  LastLogin login;
  login.server = server;
  login.user = user;
  login.password = toBase64UTF8(password);
  // Without the box ticked the proxy members keep their defaults, even if the hidden fields still
  // hold text from before.
  if (GetTriStateControlData(kUseProxyWidget) == ITriStateControlData::kSelected) {
    login.proxyHost = fromPMString(GetTextControlData(kProxyHostWidget));
    login.proxyPort = portOf(double(GetTextValue(kProxyPortWidget)));
    login.proxyUser = fromPMString(GetTextControlData(kProxyUserWidget));
    login.proxyPassword = toBase64UTF8(GetTextControlData(kProxyPasswordWidget));
  }
  return login;
}

// The stored login and the preferences change only after authenticate succeeds, so a failed
// attempt leaves the previous working login in place for UserCancelled to return to.
int32 Controller::loginWithPassword(const std::wstring& server, const std::wstring& user, const PMString& password) {
  const LastLogin login = typedLogin(server, user, password);
  if (!authenticate(login)) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBConnectionFailed");
    loginFailed = true;
    return kUserNameWidget;
  }
  storedLogin() = login;
  // A copy of the current settings is changed and handed back whole, so settings other than the
  // user name and server are carried over. The password is not put among them here.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.UN = user;
  preferences.S = server;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  return 0;
}

void Controller::UserCancelled() {
  const LastLogin& last = storedLogin();
  // Reconnecting needs both a failed attempt in this dialog and a complete earlier login. If no
  // password login has been stored, the record's fields are empty and cancelling does nothing.
  if (!loginFailed || last.server.empty() || last.user.empty() || last.password.empty()) return;
  authenticate(last);
}

// ---- observer ----

void inZOLTUIConnectDBDialogObserver::AutoAttach() {
  // AutoDetach has to release these same widget and interface pairs. A widget added here needs a
  // matching line there and a branch in Update, or its changes go to the base class.
  AttachToWidget(WidgetID(Controller::kUseProxyWidget), PMIID(ITriStateControlData::kDefaultIID));
  AttachToWidget(WidgetID(Controller::kUserNameWidget), PMIID(ITextControlData::kDefaultIID));
  AttachToWidget(WidgetID(Controller::kProxyUserWidget), PMIID(ITextControlData::kDefaultIID));
  CDialogObserver::AutoAttach();
}

void inZOLTUIConnectDBDialogObserver::AutoDetach() {
  DetachFromWidget(WidgetID(Controller::kUseProxyWidget), PMIID(ITriStateControlData::kDefaultIID));
  DetachFromWidget(WidgetID(Controller::kUserNameWidget), PMIID(ITextControlData::kDefaultIID));
  DetachFromWidget(WidgetID(Controller::kProxyUserWidget), PMIID(ITextControlData::kDefaultIID));
  CDialogObserver::AutoDetach();
}

// Keeps a typed password from being used with a different user name, and keeps the proxy fields in
// step with their check box. The comparison is with the last stored login, so after a login as
// "u1", typing "u12" empties the passwords. Before the first stored login the record is empty, and
// a non-empty name has the same effect.
void inZOLTUIConnectDBDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                                             void* changedBy) {
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "controlView");
    return;
  }
  InterfacePtr<IDialogController> dialogController(this, PMIID(IDialogController::kDefaultIID));
  if (!dialogController) {
    dtpSoftwareAssert(DTP_SRC, "dialogController");
    return;
  }
  // The cast is unchecked, so this observer may only sit on a dialog whose controller is the
  // connect dialog's own.
  auto* controller = static_cast<Controller*>(dialogController.get());
  IPanelControlData* panel = QueryPanelControlData();
  // A missing panel or field reads as empty text here, and the lambda below then does nothing, so
  // neither needs a check at its call.
  auto textOf = [panel](int32 id) {
    InterfacePtr<ITextControlData> data(panel ? panel->FindWidget(WidgetID(id)) : nil,
                                        PMIID(ITextControlData::kDefaultIID));
    return data ? fromPMString(data->GetString()) : std::wstring();
  };
  auto empty = [panel](int32 id) {
    InterfacePtr<ITextControlData> data(panel ? panel->FindWidget(WidgetID(id)) : nil,
                                        PMIID(ITextControlData::kDefaultIID));
    if (data) data->SetString(untranslatableEmpty());
  };
  const int32 id = int32(view->GetWidgetID().Get());
  if (id == Controller::kUserNameWidget) {
    // A new user name empties both passwords, whereas a new proxy user, handled below, empties the
    // proxy password alone.
    if (textOf(Controller::kUserNameWidget) != Controller::lastLogin().user) {
      empty(Controller::kPasswordWidget);
      empty(Controller::kProxyPasswordWidget);
    }
  } else if (id == Controller::kProxyUserWidget) {
    if (textOf(Controller::kProxyUserWidget) != Controller::lastLogin().proxyUser)
      empty(Controller::kProxyPasswordWidget);
  } else if (id == Controller::kUseProxyWidget) {
    // Only the message for the ticked state shows the fields; another change message from this box
    // hides them.
    controller->showProxyFields(theChange == kTrueStateMessage);
  } else {
    // The three widgets handled above do not reach the base class; changes from other widgets do.
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }
}
