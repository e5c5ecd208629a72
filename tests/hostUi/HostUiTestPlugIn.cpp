// The test plug-in: dialog controller, dialog observer, recording observer, note command.
#include "HostUiFixture.h"

#include "CmdUtils.h"
#include "IPMStream.h"
#include "ISession.h"
#include "ui/EventHandler.h"
#include "ui/Selection.h"
#include "ui/Tips.h"

namespace hostui {
// The log lives in a function-local static, built on the first call, so code that runs during
// static set-up can use it too. Callers share one vector by reference, and entries pile up until
// SetUp or a test clears them.
std::vector<std::string>& uiLog() {
  static std::vector<std::string> log;
  return log;
}
WidgetID gRequiredField;
// The entries hold raw pointers and no references, so an entry may outlive its observer or the
// object it was changed by. Comparing such a pointer is fine; calling through it needs something
// else that keeps the object alive.
std::vector<Told>& told() {
  static std::vector<Told> list;
  return list;
}
std::function<void(IObserver*)> gOnUpdate;

namespace {
// Gives the dialog's resource number as text for the log, or "?" when the part belongs to no
// dialog.
std::string rsrcOf(const IPMUnknown* part) {
  IDialog* dialog = zhost::ui::dialogOf(part);
  return dialog ? std::to_string(dialog->GetRsrcID()) : "?";
}

class TestDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext*) override {
    uiLog().push_back("Initialize " + rsrcOf(this));
    // Without kDontTranslateDuringCall the text would be taken for a string key to look up. This
    // value comes back in the Apply entry if the user leaves the field alone.
    SetTextControlData(kNameEdit, PMString("initial", PMString::kDontTranslateDuringCall));
  }
  WidgetID ValidateDialogFields(IActiveContext*) override {
    uiLog().push_back("Validate " + rsrcOf(this));
    // The test on gRequiredField comes first, so no text is read when no field is required.
    // Returning kInvalidWidgetID accepts the dialog.
    if (gRequiredField != kInvalidWidgetID && GetTextControlData(gRequiredField).IsEmpty()) return gRequiredField;
    return kInvalidWidgetID;
  }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    // With the field untouched in dialog 100 this logs "Apply 100 initial".
    uiLog().push_back("Apply " + rsrcOf(this) + " " + GetTextControlData(kNameEdit).GetUTF8String());
  }
  void UserCancelled() override { uiLog().push_back("Cancelled " + rsrcOf(this)); }
  void ClosingDialog() override { uiLog().push_back("Closing " + rsrcOf(this)); }
};
ZHOST_IMPLEMENTATION(TestDialogController, 0xE7101);

class TestDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    uiLog().push_back("AutoAttach " + rsrcOf(this));
    CDialogObserver::AutoAttach();
    // The protocol is the IID of the widget's data interface: tri-state for the check box, boolean
    // for the button. AutoDetach must name the same pairs of widget and protocol, or an attachment
    // stays behind.
    AttachToWidget(kProxyBox, PMIID(ITriStateControlData::kDefaultIID));
    AttachToWidget(kInner, PMIID(IBooleanControlData::kDefaultIID));
  }
  void AutoDetach() override {
    uiLog().push_back("AutoDetach " + rsrcOf(this));
    CDialogObserver::AutoDetach();
    DetachFromWidget(kProxyBox, PMIID(ITriStateControlData::kDefaultIID));
    DetachFromWidget(kInner, PMIID(IBooleanControlData::kDefaultIID));
  }
  // Sorts changes by the widget they come from: the proxy box shows or hides its group, the inner
  // button runs a nested dialog, and whatever is left goes to the base class, which needs it for
  // the standard buttons.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    // A subject without a view gets the invalid ID, matches neither branch below and so reaches
    // the base class.
    WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
    if (id == kProxyBox) {
      InterfacePtr<IControlView> group(QueryPanelControlData()->FindWidget(kProxyGroup), PMIID(IControlView::kDefaultIID));
      // Selecting the box shows the group; any other change of the box hides it.
      if (group) group->Show(theChange == kTrueStateMessage);
      return;
    }
    if (id == kInner && theChange == kTrueStateMessage) {
      InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
      IDialog* inner = mgr->CreateNewDialog(RsrcSpec(LocaleSetting::GetLocale(), PluginID(kPrefix), kViewRsrcType, 101),
                                            IDialog::kMovableModal);
      inner->Open();
      // Blocks until the nested dialog is closed, so "Inner closed" comes after whatever that
      // dialog logged while it was open.
      inner->WaitForDialog();
      uiLog().push_back("Inner closed");
      return;
    }
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }
};
ZHOST_IMPLEMENTATION(TestDialogObserver, 0xE7102);

class RecordingObserver : public CObserver {
 public:
  using CObserver::CObserver;
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void* changedBy) override {
    // The record is written before the callback runs, because a callback may read told().back() to
    // see the change it is being called for.
    told().push_back({this, theChange, protocol, changedBy, false, 1});
    if (gOnUpdate) gOnUpdate(this);
  }
  void LazyUpdate(ISubject*, const PMIID& protocol, const LazyNotificationData* data) override {
    // Keeps the latest of the collected changes and how many there were. For 0xE7160, 0xE7161 and
    // 0xE7162 in one batch that is 0xE7162 and 3; with no data it is a default ClassID and 0.
    told().push_back({this, data && !data->changes.empty() ? data->changes.back().change : ClassID(), protocol,
                      nullptr, true, data ? data->changes.size() : 0});
  }
};
ZHOST_IMPLEMENTATION(RecordingObserver, 0xE7103);

class TestNoteCmd : public Command {
 public:
  explicit TestNoteCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* items = GetItemList();
    // A missing item list ends the loop before its first round, and items that carry no note are
    // passed over. Two runs on one document take its note from 0 to 2.
    for (int32 i = 0; items && i < items->Length(); ++i) {
      InterfacePtr<ITestNote> note(items->GetRef(i), IID_ITESTNOTE);
      if (note) note->set(note->get() + 1);
    }
  }
};
ZHOST_IMPLEMENTATION(TestNoteCmd, 0xE7104);

class TestNote : public CPMUnknown<ITestNote> {
 public:
  using CPMUnknown::CPMUnknown;
  void set(int32 value) override {
    // Must come before the assignment: the host has to learn of the change while the object still
    // holds its old value.
    PreDirty();
    fValue = value;
  }
  int32 get() const override { return fValue; }
  // One transfer call serves both directions, the stream deciding whether fValue is read or
  // written.
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferInt32(fValue); }

 private:
  int32 fValue = 0;
};
ZHOST_PERSIST_IMPLEMENTATION(TestNote, 0xE7106);

// Handles a click itself and hands double clicks and keys to the standard handler under 0xE7108.
class TestDelegatingHandler : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  // Returning true marks the click as handled. It is not forwarded, so the standard handler never
  // presses the button and the button's observers hear nothing.
  bool LButtonDn(IEvent*) override {
    uiLog().push_back("own LButtonDn");
    return true;
  }
  bool ButtonDblClk(IEvent* e) override { return forward(&IEventHandler::ButtonDblClk, e); }
  bool KeyDown(IEvent* e) override { return forward(&IEventHandler::KeyDown, e); }

 private:
  // Takes the event method as a member pointer, so one helper serves each forwarded kind of event.
  // The call through the interface is still virtual and reaches the delegate's own override;
  // without a delegate the event counts as not handled.
  bool forward(bool (IEventHandler::*op)(IEvent*), IEvent* e) {
    InterfacePtr<IEventHandler> delegate(this, PMIID(0xE7108));
    return delegate && (delegate.get()->*op)(e);
  }
};
ZHOST_IMPLEMENTATION(TestDelegatingHandler, 0xE7107);

class TestTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint& where) override {
    // The coordinate is cut to a whole number: x = 170 gives "tip at 170".
    return PMString(("tip at " + std::to_string(int(double(where.X())))).c_str(), PMString::kDontTranslateDuringCall);
  }
};
ZHOST_IMPLEMENTATION(TestTip, 0xE7109);

class TestPanelObserver : public CObserver {
 public:
  using CObserver::CObserver;
  // Only logs and attaches to nothing, so the entries show when the host calls the pair and
  // nothing more.
  void AutoAttach() override { uiLog().push_back("panel AutoAttach"); }
  void AutoDetach() override { uiLog().push_back("panel AutoDetach"); }
};
ZHOST_IMPLEMENTATION(TestPanelObserver, 0xE710A);

class TestWidgetObserver : public CObserver {
 public:
  using CObserver::CObserver;
  void AutoAttach() override { uiLog().push_back("widget " + id() + " AutoAttach"); }
  void AutoDetach() override { uiLog().push_back("widget " + id() + " AutoDetach"); }

 private:
  std::string id() const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    char text[16];
    // Hexadecimal without a prefix, as in "E71C1", and "0" without a view. Eight digits and the
    // terminator fit well within the buffer.
    std::snprintf(text, sizeof text, "%X", view ? view->GetWidgetID().Get() : 0u);
    return text;
  }
};
ZHOST_IMPLEMENTATION(TestWidgetObserver, 0xE710B);
}  // namespace

void HostUiTest::SetUp() {
  HostTest::SetUp();
  uiLog().clear();
  told().clear();
  gOnUpdate = nullptr;
  gRequiredField = kInvalidWidgetID;
  // An empty answer means loaded. Any other text is the reason for the refusal, which the
  // assertion then prints.
  std::string refused = zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/hostUi/resources", PluginID(kPrefix),
                                                       "hostUiTest", zhost::linkedResources());
  ASSERT_EQ(refused, "");
}

void HostUiTest::TearDown() {
  // The callback often captures a test's local variables by reference, and these are gone by now.
  // It is dropped before the host is torn down, so that no late notification can run it.
  gOnUpdate = nullptr;
  HostTest::TearDown();
}

IDialogMgr* HostUiTest::dialogMgr() {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  // The reference taken by the query ends with mgr, so the caller gets a borrowed pointer that
  // lasts as long as the session keeps its manager.
  return mgr.get();
}

IDialog* HostUiTest::create(int32 rsrc) {
  return dialogMgr()->CreateNewDialog(RsrcSpec(LocaleSetting::GetLocale(), PluginID(kPrefix), kViewRsrcType, rsrc),
                                      IDialog::kMovableModal);
}

IDialog* HostUiTest::open(int32 rsrc) {
  IDialog* dialog = create(rsrc);
  if (dialog) dialog->Open();
  return dialog;
}

IControlView* HostUiTest::widget(IDialog* dialog, WidgetID id) {
  // A missing dialog passes through as nil and ends in a nil widget, so callers may hand over the
  // result of a failed create.
  InterfacePtr<IPanelControlData> panel(dialog ? dialog->GetDialogPanel() : nil,
                                        PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(id) : nil;
}

std::string HostUiTest::text(IDialog* dialog, WidgetID id) {
  InterfacePtr<ITextControlData> data(widget(dialog, id), PMIID(ITextControlData::kDefaultIID));
  return data ? data->GetString().GetUTF8String() : "<none>";
}

InterfacePtr<IObserver> HostUiTest::newObserver() {
  // The pointer takes over the reference that came with creation and adds none, so resetting it
  // destroys the observer unless someone else holds it.
  return InterfacePtr<IObserver>(CreateObject2<IObserver>(kObserverBoss));
}
}  // namespace hostui
