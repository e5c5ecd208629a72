#pragma once
// Dialogs, their controllers and observers, choosers and the wait cursor
// (see "Dialogs" in host/README.md).

#include <string>
#include <vector>

#include "FileUtils.h"
#include "ui/Observer.h"
#include "ui/Resources.h"
#include "ui/Widgets.h"

class IActiveContext;

// The resource kind of dialog and panel layouts.
constexpr uint32 kViewRsrcType = 0x56494557;  // 'VIEW'

// Names a layout of a plug-in.
class RsrcSpec {
 public:
  RsrcSpec(const PMLocaleId& locale, PluginID plugIn, uint32 rsrcType, int32 rsrcID, bool initiallyVisible = true)
      : fLocale(locale), fPlugIn(plugIn), fType(rsrcType), fID(rsrcID), fVisible(initiallyVisible) {}
  PMLocaleId GetLocale() const { return fLocale; }
  PluginID GetPluginID() const { return fPlugIn; }
  uint32 GetRsrcType() const { return fType; }
  int32 GetRsrcID() const { return fID; }
  bool GetInitiallyVisible() const { return fVisible; }

 private:
  PMLocaleId fLocale;
  PluginID fPlugIn;
  uint32 fType;
  int32 fID;
  bool fVisible;
};

// An open (or closed) dialog.
class IDialog : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA04;
  enum DialogType { kModeless = 0, kMovableModal = 1 };
  // Initialises the fields, then the observer attaches.
  virtual void Open() = 0;
  // The modal loop: runs the UI driver's queued steps until the dialog closes.
  virtual void WaitForDialog() = 0;
  // Closes without OK or Cancel: ClosingDialog, AutoDetach, widgets destroyed.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual DialogType GetDialogType() const = 0;
  virtual int32 GetRsrcID() const = 0;
  // The dialog's panel (the boss of its layout's class); no reference added, nil when closed.
  virtual IControlView* GetDialogPanel() const = 0;
  // The widget that has the focus (kInvalidWidgetID when none).
  virtual WidgetID GetFocus() const = 0;
  virtual void SetFocus(const WidgetID& widget) = 0;
  // The creation flags the dialog was made with.
  virtual std::vector<bool> GetCreationFlags() const = 0;
  // The dialog's name: its layout's title as made, translated. An opener that
  // retitles the window (IWindow::SetTitle) leaves the name as it is.
  virtual PMString GetName() const = 0;
  // Whether closing it by OK fires the end-dialog command: a modal dialog does.
  virtual bool WantsEndDialogCmd() const = 0;
  // Whether its controller applied its fields (ApplyDialog): the flag its OK
  // handling passes to CDialogObserver::CloseDialog.
  virtual bool IsApplied() const = 0;
};

// The window of a dialog: its title.
class IWindow : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA05;
  virtual void SetTitle(const PMString& title) = 0;
  virtual PMString GetTitle() const = 0;
};

// On the application (the session).
class IDialogMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA06;
  // A dialog made from the layout, not yet open; nil when there is none or it cannot
  // be built. No reference added: the manager keeps it.
  virtual IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type, bool flag1 = true,
                                   bool flag2 = true, bool flag3 = false) = 0;
  // The last opened dialog still open, or nil; no reference added.
  virtual IDialog* GetFrontmostDialog() const = 0;
  virtual int32 GetOpenDialogCount() const = 0;
  // The n-th open dialog, in the order opened; no reference added.
  virtual IDialog* GetNthOpenDialog(int32 index) const = 0;
};

class IDialogController : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x62A;
  virtual void InitializeDialogFields(IActiveContext* context) = 0;
  // 0 lets the dialog close; another widget ID keeps it open with that widget focused.
  virtual WidgetID ValidateDialogFields(IActiveContext* context) = 0;
  virtual void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) = 0;
  virtual void UserCancelled() = 0;
  virtual void ClosingDialog() = 0;
  // ValidateDialogFields with the session's active context.
  virtual WidgetID ValidateDialog() = 0;
  // ApplyDialogFields with the session's active context; the dialog is then applied.
  virtual void ApplyDialog(const WidgetID& widgetID) = 0;
  // Focuses a widget of the controller's dialog.
  virtual void SelectDialogWidget(const WidgetID& widget) = 0;
};

// Base of dialog controllers; the field helpers name widgets of the dialog by ID.
class ZHOST_API CDialogController : public CPMUnknown<IDialogController> {
 public:
  explicit CDialogController(IPMUnknown* boss) : CPMUnknown<IDialogController>(boss) {}
  void InitializeDialogFields(IActiveContext*) override {}
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
  void UserCancelled() override {}
  void ClosingDialog() override {}
  WidgetID ValidateDialog() override;
  void ApplyDialog(const WidgetID& widgetID) override;
  void SelectDialogWidget(const WidgetID& widget) override;

 protected:
  // Nil (no reference) when the dialog has no such widget.
  IControlView* FindWidget(const WidgetID& widget) const;
  void SetTextControlData(const WidgetID& widget, const PMString& text, bool invalidate = true,
                          bool notify = false);
  PMString GetTextControlData(const WidgetID& widget) const;
  void SetTriStateControlData(const WidgetID& widget, bool selected, bool invalidate = true, bool notify = false);
  ITriStateControlData::TriState GetTriStateControlData(const WidgetID& widget) const;
  void SetTextValue(const WidgetID& widget, const PMReal& value, bool invalidate = true, bool notify = false);
  PMReal GetTextValue(const WidgetID& widget) const;
};

// Base of dialog observers: OK and Cancel.
class ZHOST_API CDialogObserver : public CObserver {
 public:
  explicit CDialogObserver(IPMUnknown* boss, const PMIID& observerIID = PMIID(IObserver::kDefaultIID))
      : CObserver(boss, observerIID) {}
  // Attaches to the OK and Cancel buttons.
  void AutoAttach() override;
  void AutoDetach() override;
  // OK validates, applies and closes; Cancel cancels and closes.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

 protected:
  // The dialog's panel control data (the nearest one of this observer's boss); no reference added.
  IPanelControlData* QueryPanelControlData() const;
  void AttachToWidget(const WidgetID& widget, const PMIID& protocol, IPanelControlData* panel = nil);
  void DetachFromWidget(const WidgetID& widget, const PMIID& protocol, IPanelControlData* panel = nil);
  // Closes the dialog as OK or Cancel would. OK validates and applies first,
  // unless the dialog's fields were applied already: then it only closes.
  virtual void CloseDialog(bool ok = false);
  // Processes the end-dialog command (kEndDialogCmdBoss) for the observer's
  // dialog, carrying whether it ended by OK.
  virtual void FireOffEndDialogCmd(bool ok);
};

namespace zhost::ui {
// A boolean (IBoolData, 0x1003) a dialog's class can carry, for the opener to set.
constexpr ImplementationID kDialogBoolDataImpl{0x7FA52};
// The end-dialog command: changes nothing and makes no undo entry of its own;
// its IBoolData (0x1003) says whether the dialog ended by OK.
constexpr ClassID kEndDialogCmdBoss{0x7FA22};
// The dialog that holds a widget (any boss of its layout), or nil; no reference added.
ZHOST_API IDialog* dialogOf(const IPMUnknown* widget);
// Presses OK: validation keeps the dialog open or lets it apply and close.
ZHOST_API void pressOK(IDialog* dialog);
ZHOST_API void pressCancel(IDialog* dialog);
}  // namespace zhost::ui

// Choosers answer the next answer queued for them (see zhost::testing::queueChooserAnswer).
class ZHOST_API SDKFileOpenChooser {
 public:
  void SetTitle(const PMString& title) { fTitle = title; }
  void AddFilter(const PMString& extension, const PMString& description);
  void ShowDialog();
  bool IsChosen() const { return fChosen; }
  IDFile GetIDFile() const;
  PMString GetPath() const;

 protected:
  std::string show(const char* kind);
  PMString fTitle;
  std::vector<std::pair<PMString, PMString>> fFilters;
  bool fChosen = false;
  std::string fPath;
};

class ZHOST_API SDKFileSaveChooser : public SDKFileOpenChooser {
 public:
  void SetFilename(const PMString& name) { fName = name; }
  void ShowDialog();

 private:
  PMString fName;
};

class ZHOST_API SDKFolderChooser : public SDKFileOpenChooser {
 public:
  void ShowDialog();
};

// The wait cursor for the lifetime of the object.
class ZHOST_API AcquireWaitCursor {
 public:
  AcquireWaitCursor();
  ~AcquireWaitCursor();
  AcquireWaitCursor(const AcquireWaitCursor&) = delete;
  AcquireWaitCursor& operator=(const AcquireWaitCursor&) = delete;
};

namespace zhost::testing {
// The next chooser answers the path; an empty path cancels it.
ZHOST_API void queueChooserAnswer(const std::string& path);
// Each chooser shown: "<kind> <title>" ("save Save as"), in order.
ZHOST_API std::vector<std::string> choosersShown();
// Whether a wait cursor is shown now, and how often one was acquired.
ZHOST_API bool waitCursorShown();
ZHOST_API int32 waitCursorCount();
}  // namespace zhost::testing
