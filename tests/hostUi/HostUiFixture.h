#pragma once
// A small plug-in of dialogs and observers, loaded with its resource files.

#include <functional>
#include <string>
#include <vector>

#include "HostTestFixture.h"
#include "InterfacePtr.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"

namespace hostui {
constexpr uint32 kPrefix = 0xE7100;
constexpr ClassID kObserverBoss{0xE7120};
constexpr ClassID kNoteCmdBoss{0xE7121};
constexpr PMIID IID_ITESTNOTE{0xE7105};

constexpr WidgetID kName{0xE7110};
constexpr WidgetID kNameEdit{0xE7111};
constexpr WidgetID kProxyBox{0xE7112};
constexpr WidgetID kProxyGroup{0xE7113};
constexpr WidgetID kProxyHost{0xE7114};
constexpr WidgetID kProxyPort{0xE7115};
constexpr WidgetID kList{0xE7116};
constexpr WidgetID kMore{0xE7117};
constexpr WidgetID kInner{0xE7118};

// A persistent number on documents, changed by the note command.
class ITestNote : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE7105;
  virtual void set(int32 value) = 0;
  virtual int32 get() const = 0;
};

// What the test plug-in's controllers and observers did, in order ("Initialize 100").
std::vector<std::string>& uiLog();
// When set, validation keeps the dialog open on this field while it is empty.
extern WidgetID gRequiredField;

// What the recording observers were told.
struct Told {
  IObserver* observer;
  ClassID change;
  PMIID protocol;
  void* changedBy;
  bool lazy;
  size_t changes;  // lazy: how many were collected
};
std::vector<Told>& told();
// Called inside each recording observer's Update (to attach or detach meanwhile).
extern std::function<void(IObserver*)> gOnUpdate;

class HostUiTest : public zhost::testing::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a dialog of the test plug-in (not waiting).
  IDialog* open(int32 rsrc);
  IDialog* create(int32 rsrc);
  static IDialogMgr* dialogMgr();
  // A widget of a dialog (no reference added).
  static IControlView* widget(IDialog* dialog, WidgetID id);
  template <class I>
  static InterfacePtr<I> widgetData(IDialog* dialog, WidgetID id) {
    return InterfacePtr<I>(widget(dialog, id), PMIID(I::kDefaultIID));
  }
  static std::string text(IDialog* dialog, WidgetID id);
  // A recording observer (one reference).
  static InterfacePtr<IObserver> newObserver();
};
}  // namespace hostui
