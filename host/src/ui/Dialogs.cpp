/*
 * Runs dialogs without a user: they are built from layouts, opened, and answered by the queued
 * driver steps. WaitForDialog takes steps until the dialog closes. A button change reaches
 * CDialogObserver::Update, which leads to pressOK or pressCancel; these call the controller and
 * close the dialog. One shared state keeps every created dialog until the reset, and the panels of
 * closed ones until the depth count returns to zero, because closing often happens inside the
 * panel's own code. Each rise of that count needs its matching fall. File choosers take their
 * answers from a queue in the same way.
 */
#include <algorithm>
#include <map>

#include "CmdUtils.h"
#include "ICommand.h"
#include "ILayout.h"
#include "ISession.h"
#include "ui/Dialogs.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
// What a dialog's controller is handed: the session's active context, nil without a session.
IActiveContext* dialogContext() {
  ISession* session = GetExecutionContextSession();
  return session ? session->GetActiveContext() : nil;
}
constexpr ClassID kDialogWindowBoss{0x7FA1F};
constexpr uint32 kEndDialogCmdImpl = 0x7FA53;

// How far below its visible widgets a dialog panel ends.
double marginBelowWidgets(IControlView* panel) {
  // A panel 200 high whose lowest visible widget ends at 170 has a margin of 30. Hidden widgets do
  // not count, a panel without visible widgets gives its whole height, and a widget reaching past
  // the panel gives 0.
  double bottom = 0;
  InterfacePtr<IPanelControlData> widgets(panel, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; widgets && i < widgets->Length(); ++i)
    if (IControlView* widget = widgets->GetWidget(i); widget && widget->IsVisible(false))
      bottom = std::max(bottom, double(widget->GetFrame().Bottom()));
  return std::max(0.0, double(panel->GetFrame().Height()) - bottom);
}

// Shared by all dialogs and by the functions that press buttons. The plain pointers in the open
// list stay valid because the created list holds a reference to each dialog.
struct DialogState {
  std::vector<InterfacePtr<IDialog>> created;  // every dialog made since the reset
  // The margin below each open dialog's widgets as laid out, before its
  // controller moved or hid any.
  std::map<const IControlView*, double> laidOutMargins;
  // The last one is the frontmost.
  std::vector<IDialog*> open;                  // in the order opened
  // Panels of closed dialogs: their observer or controller may still be running.
  std::vector<InterfacePtr<IControlView>> retired;
  // Retired panels may be released only when this is 0, as no step or loop can then be inside
  // their code.
  int32 depth = 0;  // steps and modal loops running
};
DialogState& dialogs() {
  static DialogState s;
  return s;
}

class DialogImpl final : public CPMUnknown<IDialog> {
 public:
  using CPMUnknown::CPMUnknown;
  // Must run before the dialog is handed out, since the getters only return what is stored here.
  void setUp(int32 rsrc, DialogType type, std::vector<bool> flags, const PMString& name) {
    fRsrc = rsrc;
    fType = type;
    fFlags = std::move(flags);
    fName = name;
  }
  void setApplied() { fApplied = true; }
  void Open() override {
    // A dialog opens once: a second call, a call after Close, or one without a panel does nothing.
    if (fOpen || fClosed || !GetDialogPanel()) return;
    fOpen = true;
    dialogs().open.push_back(this);
    // Taken before InitializeDialogFields, which may hide or move widgets and so change the
    // result.
    dialogs().laidOutMargins[GetDialogPanel()] = marginBelowWidgets(GetDialogPanel());
    InterfacePtr<IDialogController> controller(GetDialogPanel(), PMIID(IDialogController::kDefaultIID));
    if (controller) controller->InitializeDialogFields(dialogContext());
    InterfacePtr<IObserver> observer(GetDialogPanel(), PMIID(IObserver::kDefaultIID));
    // Attached after the fields are filled, so that setting their first values does not reach the
    // observer as if a user had changed them.
    if (observer) observer->AutoAttach();
    // The controller or the observer may have closed the dialog during the calls above; its window
    // must then stay hidden.
    if (fOpen) setWindowShown(GetDialogPanel(), true);
  }
  void WaitForDialog() override {
    // A step may close the dialog, so a reference is held until the loop has finished with it.
    InterfacePtr<IDialog> keep(this, PMIID(IDialog::kDefaultIID));
    ++dialogs().depth;
    while (IsOpen()) {
      auto& steps = uiState().steps;
      // With no step left nothing could ever close the dialog. It is recorded as a failure and
      // cancelled, so the loop cannot run forever.
      if (steps.empty()) {
        uiState().failures.push_back("dialog " + std::to_string(fRsrc) + " left open with no answer");
        pressCancel(this);
        break;
      }
      // Copied and removed before it runs: the step may open another dialog whose own loop takes
      // from the same queue, and it must not find this step again.
      Step step = steps.front();
      steps.pop_front();
      std::string failure = Driver::run(step);
      // A failed step is recorded and the loop goes on with the next one.
      if (!failure.empty()) uiState().failures.push_back(failure);
    }
    // Only the outermost loop or step releases the retired panels; an inner one leaves them to the
    // callers still running.
    if (--dialogs().depth == 0) dialogs().retired.clear();
  }
  void Close() override {
    if (!fOpen) return;
    // Fetched first, because the panel can no longer be reached through the window after
    // ReleaseAll below.
    IControlView* panel = GetDialogPanel();
    InterfacePtr<IDialogController> controller(panel, PMIID(IDialogController::kDefaultIID));
    // The controller is told while the dialog still counts as open, its window is shown and its
    // observer is attached, so it can still read the fields.
    if (controller) controller->ClosingDialog();
    if (panel) setWindowShown(panel, false);
    InterfacePtr<IObserver> observer(panel, PMIID(IObserver::kDefaultIID));
    if (observer) observer->AutoDetach();
    fOpen = false;
    fClosed = true;
    std::erase(dialogs().open, static_cast<IDialog*>(this));
    dialogs().laidOutMargins.erase(panel);
    if (panel) {
      // The list entry takes over a reference without adding one, hence the AddRef. It keeps the
      // panel alive when ReleaseAll drops the window's reference.
      dialogs().retired.emplace_back(panel);
      panel->AddRef();
    }
    InterfacePtr<IPanelControlData> window(this, PMIID(IPanelControlData::kDefaultIID));
    if (window) window->ReleaseAll();
    // A close outside any step or loop has no panel code to wait for, so the panel goes at once.
    if (dialogs().depth == 0) dialogs().retired.clear();
  }
  bool IsOpen() const override { return fOpen; }
  DialogType GetDialogType() const override { return fType; }
  int32 GetRsrcID() const override { return fRsrc; }
  // The panel is the window's first widget. The result is nil before CreateNewDialog has added it
  // and again after Close.
  IControlView* GetDialogPanel() const override {
    InterfacePtr<IPanelControlData> window(this, PMIID(IPanelControlData::kDefaultIID));
    return window && window->Length() > 0 ? window->GetWidget(0) : nil;
  }
  WidgetID GetFocus() const override { return fFocus; }
  void SetFocus(const WidgetID& widget) override { fFocus = widget; }
  std::vector<bool> GetCreationFlags() const override { return fFlags; }
  PMString GetName() const override { return fName; }
  // Only movable modal dialogs send the end command when pressOK closes them.
  bool WantsEndDialogCmd() const override { return fType == kMovableModal; }
  bool IsApplied() const override { return fApplied; }

 private:
  int32 fRsrc = 0;
  DialogType fType = kMovableModal;
  std::vector<bool> fFlags;
  PMString fName;
  bool fApplied = false;
  bool fOpen = false;
  bool fClosed = false;
  WidgetID fFocus;
};

class WindowImpl final : public CPMUnknown<IWindow> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetTitle(const PMString& title) override {
    fTitle = title;
    // Translated when it is set, so GetTitle returns the text as shown. A title marked as not
    // translatable is kept as it is.
    if (fTitle.GetTranslatable()) fTitle.Translate();
  }
  PMString GetTitle() const override { return fTitle; }

 private:
  PMString fTitle;
};

class DialogBoolDataImpl final : public CPMUnknown<IBoolData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(bool value) override { fValue = value; }
  bool Get() const override { return fValue; }

 private:
  bool fValue = false;
};

// Ends a dialog's session; the document is not touched.
class EndDialogCmd final : public Command {
 public:
  explicit EndDialogCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

 protected:
  void Do() override {}
  PMString* CreateName() override { return new PMString("End Dialog", PMString::kDontTranslateDuringCall); }
};

// The flag travels in the command's IBoolData and must be set before processing. If the command or
// its data cannot be created, nothing is sent.
void fireEndDialogCmd(bool ok) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kEndDialogCmdBoss));
  InterfacePtr<IBoolData> data(cmd, PMIID(IBoolData::kDefaultIID));
  if (!cmd || !data) return;
  data->Set(ok);
  CmdUtils::ProcessCommand(cmd);
}

class DialogMgrImpl final : public CPMUnknown<IDialogMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type, bool flag1, bool flag2,
                           bool flag3) override {
    const LayoutSpec* layout = findLayout(spec.GetPluginID(), spec.GetRsrcID());
    // A layout of another kind under the same ID, such as a panel, is refused like a missing one.
    if (!layout || layout->kind != "dialog") {
      std::fprintf(stderr, "%s: no dialog layout %d\n", programName(), spec.GetRsrcID());
      return nil;
    }
    std::string error;
    InterfacePtr<IControlView> panel(createLayout(*layout, &error));
    if (!panel) {
      std::fprintf(stderr, "%s: dialog %d cannot be built: %s\n", programName(), spec.GetRsrcID(), error.c_str());
      return nil;
    }
    InterfacePtr<IDialog> dialog(CreateObject2<IDialog>(kDialogWindowBoss));
    InterfacePtr<IPanelControlData> window(dialog, PMIID(IPanelControlData::kDefaultIID));
    InterfacePtr<IWindow> title(dialog, PMIID(IWindow::kDefaultIID));
    if (!dialog || !window || !title) return nil;
    // Makes the panel widget 0 of the window, where GetDialogPanel looks for it.
    window->AddWidget(panel);
    if (!layout->title.empty()) title->SetTitle(PMString(layout->title.c_str()));
    // The cast holds because the window boss is registered with DialogImpl for this interface. The
    // name is read back from the window and is therefore the translated title.
    static_cast<DialogImpl*>(dialog.get())->setUp(spec.GetRsrcID(), type, {flag1, flag2, flag3}, title->GetTitle());
    // Must come before the return: the local pointer gives up its reference there, and the list's
    // reference keeps the dialog alive for the caller, who gets none of its own.
    dialogs().created.push_back(dialog);
    return dialog.get();
  }
  IDialog* GetFrontmostDialog() const override { return dialogs().open.empty() ? nil : dialogs().open.back(); }
  int32 GetOpenDialogCount() const override { return int32(dialogs().open.size()); }
  IDialog* GetNthOpenDialog(int32 index) const override {
    return index >= 0 && index < GetOpenDialogCount() ? dialogs().open[size_t(index)] : nil;
  }
};
}  // namespace

// Climbs from a widget through its parents until a boss with a dialog interface turns up. Gives
// nil for a null widget and for one that is in no dialog, such as a docked panel's.
IDialog* dialogOf(const IPMUnknown* widget) {
  for (const IPMUnknown* p = widget; p;) {
    InterfacePtr<IDialog> dialog(p, PMIID(IDialog::kDefaultIID));
    if (dialog) return dialog.get();  // the manager keeps it
    InterfacePtr<IWidgetParent> up(p, PMIID(IWidgetParent::kDefaultIID));
    p = up ? up->GetParent() : nil;
  }
  return nil;
}

// Validates, applies, sends the end command and closes, in that order. A field that fails
// validation gets the focus and the dialog stays open with nothing applied.
void pressOK(IDialog* dialog) {
  if (!dialog || !dialog->IsOpen()) return;
  InterfacePtr<IDialog> keep(dialog, PMIID(IDialog::kDefaultIID));
  // Raised so that Close below only retires the panel; the controller and observer on it may still
  // be running further up the stack.
  ++dialogs().depth;
  InterfacePtr<IControlView> panel(dialog->GetDialogPanel(), PMIID(IControlView::kDefaultIID));
  InterfacePtr<IDialogController> controller(panel, PMIID(IDialogController::kDefaultIID));
  // A dialog without a controller counts as valid.
  WidgetID focus = controller ? controller->ValidateDialog() : kInvalidWidgetID;
  if (focus != kInvalidWidgetID) {
    // The controller is not nil here, because only its own validation can give a widget other than
    // the invalid one.
    controller->SelectDialogWidget(focus);
  } else {
    // CDialogController::ApplyDialog marks the dialog as applied itself; without a controller it
    // has to be done here.
    if (controller)
      controller->ApplyDialog(kOKButtonWidgetID);
    else
      static_cast<DialogImpl*>(dialog)->setApplied();
    // Sent while the dialog is still open, so observers of the command can still find it.
    if (dialog->WantsEndDialogCmd()) fireEndDialogCmd(true);
    dialog->Close();
  }
  if (--dialogs().depth == 0) dialogs().retired.clear();
}

// Neither validates nor applies, and sends no end command: the controller hears of the cancelling
// and the dialog closes.
void pressCancel(IDialog* dialog) {
  if (!dialog || !dialog->IsOpen()) return;
  InterfacePtr<IDialog> keep(dialog, PMIID(IDialog::kDefaultIID));
  ++dialogs().depth;
  InterfacePtr<IControlView> panel(dialog->GetDialogPanel(), PMIID(IControlView::kDefaultIID));
  InterfacePtr<IDialogController> controller(panel, PMIID(IDialogController::kDefaultIID));
  if (controller) controller->UserCancelled();
  dialog->Close();
  if (--dialogs().depth == 0) dialogs().retired.clear();
}

// Calls must come in pairs with leaveStep; panels closed in between are released by the outermost
// leaveStep.
void enterStep() { ++dialogs().depth; }
void leaveStep() {
  if (--dialogs().depth == 0) dialogs().retired.clear();
}

// The margin below an open dialog's widgets as laid out (0 for another panel).
double laidOutMargin(const IControlView* dialogPanel) {
  auto found = dialogs().laidOutMargins.find(dialogPanel);
  return found == dialogs().laidOutMargins.end() ? 0 : found->second;
}

// Searches from the front, so when two open dialogs share a resource ID the one opened last is
// found.
IDialog* findOpenDialog(int32 rsrc) {
  auto& open = dialogs().open;
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->GetRsrcID() == rsrc) return *it;
  return nil;
}

void resetDialogs() {
  DialogState& s = dialogs();
  // Closed without telling controllers: the plug-ins are about to go.
  for (IDialog* d : s.open) {
    InterfacePtr<IPanelControlData> window(d, PMIID(IPanelControlData::kDefaultIID));
    if (window) window->ReleaseAll();
  }
  // Emptied before the created list, whose references keep these plain pointers valid.
  s.open.clear();
  s.retired.clear();
  // Covers the dialogs that were created but never opened, which still hold their panels.
  for (auto& d : s.created) {
    InterfacePtr<IPanelControlData> window(d, PMIID(IPanelControlData::kDefaultIID));
    if (window) window->ReleaseAll();
  }
  s.created.clear();
  s.depth = 0;
}

void registerDialogClasses() {
  registerHostImplementations({
      {kDialogImpl, "Dialog", &makeImpl<DialogImpl>},
      {kWindowImpl, "Window", &makeImpl<WindowImpl>},
      {kDialogMgrImpl, "DialogMgr", &makeImpl<DialogMgrImpl>},
      {kDialogBoolDataImpl.Get(), "DialogBoolData", &makeImpl<DialogBoolDataImpl>},
      {kEndDialogCmdImpl, "EndDialogCmd", &makeImpl<EndDialogCmd>},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass({kDialogWindowBoss,
                   "kDialogWindowBoss",
                   {{PMIID(IDialog::kDefaultIID), ImplementationID(kDialogImpl)},
                    {PMIID(IWindow::kDefaultIID), ImplementationID(kWindowImpl)},
                    {PMIID(IWidgetState::kDefaultIID), ImplementationID(kWidgetStateImpl)},
                    {PMIID(IPanelControlData::kDefaultIID), ImplementationID(kPanelControlDataImpl)}}},
                  "host");
  // Added to the session boss, where plug-ins ask for the dialog manager.
  r.registerClass({ClassID(kSessionBoss), "", {{PMIID(IDialogMgr::kDefaultIID), ImplementationID(kDialogMgrImpl)}}, true},
                  "host");
  r.registerClass({kEndDialogCmdBoss,
                   "kEndDialogCmdBoss",
                   {{PMIID(ICommand::kDefaultIID), ImplementationID(kEndDialogCmdImpl)},
                    {PMIID(IBoolData::kDefaultIID), kDialogBoolDataImpl}}},
                  "host");
  r.registerName(IDKind::kInterface, IDialogController::kDefaultIID, "IID_IDIALOGCONTROLLER", "host");
  r.registerName(IDKind::kInterface, IDialog::kDefaultIID, "IID_IDIALOG", "host");
  r.registerName(IDKind::kInterface, IDialogMgr::kDefaultIID, "IID_IDIALOGMGR", "host");
}
}  // namespace zhost::ui

using namespace zhost::ui;

// ---- CDialogController
IControlView* CDialogController::FindWidget(const WidgetID& widget) const {
  // Works both on the panel's own boss and on a widget inside it: without a panel interface here,
  // the nearest parent that has one is searched. The reset takes over the reference that
  // QueryParentFor returns.
  InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
  if (!panel) {
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    panel.reset(parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID)))
                       : nil);
  }
  return panel ? panel->FindWidget(widget) : nil;
}

void CDialogController::SetTextControlData(const WidgetID& widget, const PMString& text, bool invalidate,
                                           bool notify) {
  InterfacePtr<ITextControlData> data(FindWidget(widget), PMIID(ITextControlData::kDefaultIID));
  // A widget that is missing or holds no text is passed over silently; the other setters below do
  // the same.
  if (data) data->SetString(text, invalidate, notify);
}

PMString CDialogController::GetTextControlData(const WidgetID& widget) const {
  InterfacePtr<ITextControlData> data(FindWidget(widget), PMIID(ITextControlData::kDefaultIID));
  // An empty string can mean an empty field or a missing widget.
  return data ? data->GetString() : PMString();
}

void CDialogController::SetTriStateControlData(const WidgetID& widget, bool selected, bool invalidate, bool notify) {
  InterfacePtr<ITriStateControlData> data(FindWidget(widget), PMIID(ITriStateControlData::kDefaultIID));
  // Sets only selected or unselected; a mixed state cannot be set from here.
  if (data) data->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, invalidate,
                           notify);
}

ITriStateControlData::TriState CDialogController::GetTriStateControlData(const WidgetID& widget) const {
  InterfacePtr<ITriStateControlData> data(FindWidget(widget), PMIID(ITriStateControlData::kDefaultIID));
  return data ? data->GetState() : ITriStateControlData::kUnselected;
}

void CDialogController::SetTextValue(const WidgetID& widget, const PMReal& value, bool invalidate, bool notify) {
  InterfacePtr<ITextValue> data(FindWidget(widget), PMIID(ITextValue::kDefaultIID));
  if (data) data->SetTextFromValue(value, invalidate, notify);
}

PMReal CDialogController::GetTextValue(const WidgetID& widget) const {
  InterfacePtr<ITextValue> data(FindWidget(widget), PMIID(ITextValue::kDefaultIID));
  // Zero is also the answer for a missing widget.
  return data ? data->GetTextAsValue() : PMReal(0.0);
}

// The invalid widget ID as a result means that all fields are fine; pressOK takes any other as the
// field to focus.
WidgetID CDialogController::ValidateDialog() { return ValidateDialogFields(dialogContext()); }

// Marked only after the fields are applied. A later CloseDialog(true) sees the mark and closes
// without validating and applying a second time.
void CDialogController::ApplyDialog(const WidgetID& widgetID) {
  ApplyDialogFields(dialogContext(), widgetID);
  if (IDialog* dialog = dialogOf(this)) static_cast<DialogImpl*>(dialog)->setApplied();
}

void CDialogController::SelectDialogWidget(const WidgetID& widget) {
  // Only records the focus in the dialog; nothing is redrawn.
  if (IDialog* dialog = dialogOf(this)) dialog->SetFocus(widget);
}

// ---- CDialogObserver
IPanelControlData* CDialogObserver::QueryPanelControlData() const {
  // Looks on its own boss first and then among the parents, as the controller's FindWidget does.
  // Callers get no reference and must not release the result.
  InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
  if (!panel) {
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    panel.reset(parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID)))
                       : nil);
  }
  // The panel belongs to the dialog, which outlives its observer's calls.
  return panel.get();
}

void CDialogObserver::AttachToWidget(const WidgetID& widget, const PMIID& protocol, IPanelControlData* panel) {
  // A caller attaching to many widgets can pass the panel and spare the search for each one.
  if (!panel) panel = QueryPanelControlData();
  InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widget) : nil, PMIID(ISubject::kDefaultIID));
  if (subject) subject->AttachObserver(this, protocol, GetAttachIID());
}

void CDialogObserver::DetachFromWidget(const WidgetID& widget, const PMIID& protocol, IPanelControlData* panel) {
  if (!panel) panel = QueryPanelControlData();
  InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widget) : nil, PMIID(ISubject::kDefaultIID));
  // Protocol and attach ID must match those used in AttachToWidget, or the observer stays
  // attached.
  if (subject) subject->DetachObserver(this, protocol, GetAttachIID());
}

// Listens to the OK and Cancel buttons only. An override that leaves this out gets no Update from
// them, so they no longer close the dialog.
void CDialogObserver::AutoAttach() {
  AttachToWidget(kOKButtonWidgetID, PMIID(IBooleanControlData::kDefaultIID));
  AttachToWidget(kCancelButton_WidgetID, PMIID(IBooleanControlData::kDefaultIID));
}

void CDialogObserver::AutoDetach() {
  DetachFromWidget(kOKButtonWidgetID, PMIID(IBooleanControlData::kDefaultIID));
  DetachFromWidget(kCancelButton_WidgetID, PMIID(IBooleanControlData::kDefaultIID));
}

void CDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void*) {
  // Only a button turning true counts, not its return to false, so one click closes the dialog
  // once.
  if (theChange != kTrueStateMessage || protocol != PMIID(IBooleanControlData::kDefaultIID)) return;
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) return;
  if (view->GetWidgetID() == kOKButtonWidgetID)
    CloseDialog(true);
  else if (view->GetWidgetID() == kCancelButton_WidgetID)
    CloseDialog(false);
}

// Cancelling goes through pressCancel. For OK, a dialog that is already applied is just closed,
// and any other takes the full path of pressOK. Both press functions accept nil, so an observer
// outside a dialog does no harm.
void CDialogObserver::CloseDialog(bool ok) {
  IDialog* dialog = dialogOf(this);
  if (!ok) {
    pressCancel(dialog);
  } else if (dialog && dialog->IsApplied()) {
    InterfacePtr<IDialog> keep(dialog, PMIID(IDialog::kDefaultIID));
    // The running observer sits on the panel being closed, and the raised depth keeps that panel
    // alive until Close has returned.
    enterStep();
    dialog->Close();
    leaveStep();
  } else {
    pressOK(dialog);
  }
}

void CDialogObserver::FireOffEndDialogCmd(bool ok) {
  // Outside a dialog nothing is sent.
  if (dialogOf(this)) fireEndDialogCmd(ok);
}

// ---- Choosers and the wait cursor
void SDKFileOpenChooser::AddFilter(const PMString& extension, const PMString& description) {
  fFilters.push_back({extension, description});
}

// Takes the place of a file dialog: records the kind and translated title, then uses the next
// queued answer. An empty answer, or none in the queue, counts as cancelled. The filters are not
// consulted.
std::string SDKFileOpenChooser::show(const char* kind) {
  // Translates a copy and leaves the stored title as the plug-in set it.
  PMString title = fTitle;
  title.Translate();
  uiState().choosersShown.push_back(std::string(kind) + " " + title.GetUTF8String());
  auto& answers = uiState().chooserAnswers;
  std::string answer;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  fChosen = !answer.empty();
  // Overwritten on cancelling too, so no path from an earlier call remains.
  fPath = answer;
  return answer;
}

void SDKFileOpenChooser::ShowDialog() { show("open"); }
void SDKFileSaveChooser::ShowDialog() { show("save"); }
void SDKFolderChooser::ShowDialog() { show("folder"); }
IDFile SDKFileOpenChooser::GetIDFile() const { return IDFile(fPath); }
PMString SDKFileOpenChooser::GetPath() const { return PMString(fPath); }

// The first count falls again in the destructor, so the cursor shows while at least one object
// lives, nested ones included. The second only rises and tells how often one was made.
AcquireWaitCursor::AcquireWaitCursor() {
  ++uiState().waitCursors;
  ++uiState().waitCursorAcquisitions;
}
AcquireWaitCursor::~AcquireWaitCursor() { --uiState().waitCursors; }

namespace zhost::testing {
// Answers are used in the order queued, one for each chooser shown; an empty path queues a cancel.
void queueChooserAnswer(const std::string& path) { uiState().chooserAnswers.push_back(path); }
std::vector<std::string> choosersShown() { return uiState().choosersShown; }
bool waitCursorShown() { return uiState().waitCursors > 0; }
int32 waitCursorCount() { return uiState().waitCursorAcquisitions; }
}  // namespace zhost::testing
