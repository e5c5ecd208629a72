/*
 * Builds widget trees from layouts, either inside a dialog or on their own, and checks how the
 * widgets answer through the interfaces asked of them. A test typically looks a widget up by its
 * ID, asks it for an interface by interface ID, changes it there and reads the result back from
 * the widget or from told(), where the attached observer's notifications gather. That record keeps
 * growing within a test, so it is cleared before each step that is measured. Trees made without a
 * dialog are released by the test itself through ReleaseAll.
 */
#include "HostUiFixture.h"
#include "ISession.h"
#include "ui/EventHandler.h"

namespace hostui {
namespace {
using WidgetTest = HostUiTest;

TEST_F(WidgetTest, ALayoutBuildsItsWidgetsWithFramesLabelsAndParents) {
  IDialog* dialog = create(100);
  ASSERT_NE(dialog, nullptr);
  IControlView* host = widget(dialog, kProxyHost);  // inside the group panel
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetFrame(), PMRect(10, 10, 270, 30));
  EXPECT_EQ(host->GetWidgetType(), "text edit");
  EXPECT_EQ(text(dialog, kName), "Name:");
  // Hidden with its group; enabled as the layout says.
  EXPECT_TRUE(host->IsVisible(false));
  // Passing true also counts the parents, so the hidden group makes this false although the
  // widget's own flag is set.
  EXPECT_FALSE(host->IsVisible(true));
  EXPECT_FALSE(widget(dialog, kMore)->IsEnabled());
  InterfacePtr<IWidgetParent> parent(host, PMIID(IWidgetParent::kDefaultIID));
  InterfacePtr<IControlView> group(parent->GetParent(), PMIID(IControlView::kDefaultIID));
  EXPECT_EQ(group->GetWidgetID(), kProxyGroup);
  // Up the chain: the dialog's panel answers the controller.
  InterfacePtr<IDialogController> controller(
      static_cast<IDialogController*>(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID))));
  EXPECT_TRUE(controller);
  EXPECT_EQ(zhost::ui::dialogOf(host), dialog);
  // The first found depth first; nothing below the depth asked.
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
  // The host sits inside the group, two levels below the panel: depth 1 reaches the group but not
  // its children.
  EXPECT_EQ(panel->FindWidget(kProxyHost, 1), nullptr);
  EXPECT_EQ(panel->FindWidget(kProxyHost, 2), host);
  EXPECT_EQ(panel->FindWidget(WidgetID(0xE71FF)), nullptr);
}

TEST_F(WidgetTest, RowLayoutsMakeOneWidgetTreePerCall) {
  const zhost::ui::LayoutSpec* rows = zhost::ui::findLayout(PluginID(kPrefix), 300);
  ASSERT_NE(rows, nullptr);
  InterfacePtr<IControlView> first(zhost::ui::createLayout(*rows)), second(zhost::ui::createLayout(*rows));
  ASSERT_TRUE(first && second);
  InterfacePtr<IPanelControlData> panel(first, PMIID(IPanelControlData::kDefaultIID));
  ASSERT_EQ(panel->Length(), 2);
  InterfacePtr<ITextControlData> label(panel->GetWidget(1), PMIID(ITextControlData::kDefaultIID));
  EXPECT_EQ(label->GetString().GetUTF8String(), "Rows");
  // Both trees come from one description, so this change shows whether they share their text: the
  // second label must still read Rows.
  label->SetString(PMString("changed", PMString::kDontTranslateDuringCall));
  InterfacePtr<IPanelControlData> other(second, PMIID(IPanelControlData::kDefaultIID));
  EXPECT_EQ(InterfacePtr<ITextControlData>(other->GetWidget(1), PMIID(0x603))->GetString().GetUTF8String(), "Rows");
  panel->ReleaseAll();
  other->ReleaseAll();
}

TEST_F(WidgetTest, SettersNotifyTheirProtocolOnlyWhenAsked) {
  IDialog* dialog = create(100);
  auto observer = newObserver();
  struct Case {
    WidgetID widget;
    uint32 protocol;
    std::function<void(IControlView*, bool)> set;
    std::vector<ClassID> changes;
  };
  // An edit field sends two messages per change, first the edit message and then the text message,
  // while the plain label sends only the second. For the list, the selection is made through 0x636
  // but told on 0x637, so the observer has to be attached there.
  const Case cases[] = {
      {kNameEdit, 0x603,
       [](IControlView* v, bool n) {
         InterfacePtr<ITextControlData>(v, PMIID(0x603))->SetString(PMString("x", PMString::kDontTranslateDuringCall),
                                                                    true, n);
       },
       {kTextEditChangeMessage, kTextChangeStateMessage}},
      {kName, 0x603,
       [](IControlView* v, bool n) {
         InterfacePtr<ITextControlData>(v, PMIID(0x603))->SetString(PMString("y", PMString::kDontTranslateDuringCall),
                                                                    true, n);
       },
       {kTextChangeStateMessage}},
      {kProxyPort, 0x639,
       [](IControlView* v, bool n) { InterfacePtr<ITextValue>(v, PMIID(0x639))->SetTextFromValue(12.5, true, n); },
       {kTextEditChangeMessage, kTextChangeStateMessage}},
      {kProxyBox, 0x62B,
       [](IControlView* v, bool n) { InterfacePtr<ITriStateControlData>(v, PMIID(0x62B))->Select(true, n); },
       {kTrueStateMessage}},
      {kProxyBox, 0x62B,
       [](IControlView* v, bool n) { InterfacePtr<ITriStateControlData>(v, PMIID(0x62B))->Deselect(true, n); },
       {kFalseStateMessage}},
      {kList, 0x637,
       [](IControlView* v, bool n) { InterfacePtr<IDropDownListController>(v, PMIID(0x636))->Select(0, true, n); },
       {kPopupChangeStateMessage}},
      {kInner, 0x602,
       [](IControlView* v, bool n) { InterfacePtr<IBooleanControlData>(v, PMIID(0x602))->Select(true, n); },
       {kTrueStateMessage}},
  };
  // Select(0) needs an entry to land on, since an index past the end selects none.
  InterfacePtr<IStringListControlData>(widget(dialog, kList), PMIID(0x637))->AddString("kOK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    IControlView* view = widget(dialog, c.widget);
    InterfacePtr<ISubject> subject(view, PMIID(ISubject::kDefaultIID));
    subject->AttachObserver(observer, PMIID(c.protocol));
    // The silent round goes first and already sets the value, so the second round sets the same
    // value again and must still notify. The invalidate count has to rise in both, as notify does
    // not govern redrawing.
    for (bool notify : {false, true}) {
      told().clear();
      int32 before = view->GetInvalidateCount();
      c.set(view, notify);
      EXPECT_GT(view->GetInvalidateCount(), before);
      std::vector<ClassID> changes;
      for (const Told& t : told()) changes.push_back(t.change);
      EXPECT_EQ(changes, notify ? c.changes : std::vector<ClassID>{});
    }
    // The proxy box appears in two cases with the same protocol; without this the second would
    // attach the observer again while it is still attached.
    subject->DetachObserver(observer, PMIID(c.protocol));
  }
}

// An icon button is pressed like a button but carries a box's tri-state data:
// every press tells its observers, and it is back to unselected afterwards.
// It answers a button's boolean data too, which a press leaves alone.
TEST_F(WidgetTest, AnIconButtonTellsEveryPressAndSpringsBack) {
  zhost::ui::LayoutSpec layout;
  layout.plugIn = PluginID(kPrefix);
  layout.kind = "rows";
  layout.frame = PMRect(0, 0, 100, 30);
  zhost::ui::WidgetSpec spec;
  spec.id = 0xE711A;
  spec.type = "icon button";
  spec.frame = PMRect(0, 0, 60, 20);
  layout.widgets.push_back(spec);
  InterfacePtr<IControlView> root(zhost::ui::createLayout(layout));
  ASSERT_TRUE(root);
  InterfacePtr<IPanelControlData> panel(root, PMIID(IPanelControlData::kDefaultIID));
  IControlView* button = panel->FindWidget(WidgetID(spec.id));
  ASSERT_NE(button, nullptr);
  InterfacePtr<ITriStateControlData> state(button, PMIID(ITriStateControlData::kDefaultIID));
  ASSERT_TRUE(state);
  InterfacePtr<IBooleanControlData> pressed(button, PMIID(IBooleanControlData::kDefaultIID));
  ASSERT_TRUE(pressed);
  auto observer = newObserver();
  InterfacePtr<ISubject> subject(button, PMIID(ISubject::kDefaultIID));
  subject->AttachObserver(observer, PMIID(ITriStateControlData::kDefaultIID));
  // Attached for both protocols, so that a message on the boolean one would be recorded and fail
  // the comparison below.
  subject->AttachObserver(observer, PMIID(IBooleanControlData::kDefaultIID));
  // Pressed twice, so that state left behind by the first press would show in the second.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    told().clear();
    // The point is the middle of the 60 by 20 button. This one event is the whole press; no
    // button-up is sent.
    IEvent click(IEvent::kLButtonDn, PMPoint(30, 10));
    EXPECT_TRUE(zhost::ui::dispatchEvent(button, click));
    std::vector<std::pair<ClassID, PMIID>> changes;
    for (const Told& t : told()) changes.push_back({t.change, t.protocol});
    // Springing back is silent: one true message and no kFalseStateMessage.
    EXPECT_EQ(changes, (std::vector<std::pair<ClassID, PMIID>>{
                           {kTrueStateMessage, PMIID(ITriStateControlData::kDefaultIID)}}));
    EXPECT_TRUE(state->IsDeselected());
    EXPECT_FALSE(pressed->IsSelected());
  }
  subject->DetachObserver(observer, PMIID(IBooleanControlData::kDefaultIID));
  subject->DetachObserver(observer, PMIID(ITriStateControlData::kDefaultIID));
  panel->ReleaseAll();
}

TEST_F(WidgetTest, NumberEditsReadTheirTextAsANumber) {
  IDialog* dialog = create(100);
  InterfacePtr<ITextControlData> text(widget(dialog, kProxyPort), PMIID(0x603));
  InterfacePtr<ITextValue> value(widget(dialog, kProxyPort), PMIID(0x639));
  // Blanks around a number are accepted, but the text must be a number as a whole: 12abc gives 0,
  // not 12.
  const std::pair<const char*, double> cases[] = {{"8080.9", 8080.9}, {" 12 ", 12}, {"abc", 0}, {"12abc", 0}, {"", 0}};
  for (auto& [shown, number] : cases) {
    text->SetString(PMString(shown, PMString::kDontTranslateDuringCall));
    EXPECT_DOUBLE_EQ(double(value->GetTextAsValue()), number) << shown;
    // Zero stands for an unreadable text here, which works because no row spells out a zero.
    EXPECT_EQ(value->IsValid(), number != 0) << shown;
  }
  value->SetTextFromValue(0.25);
  EXPECT_EQ(text->GetString().GetUTF8String(), "0.25");
}

TEST_F(WidgetTest, ListsKeepTheirSelectionWithTheirEntries) {
  IDialog* dialog = create(100);
  InterfacePtr<IStringListControlData> list(widget(dialog, kList), PMIID(0x637));
  InterfacePtr<IDropDownListController> controller(widget(dialog, kList), PMIID(0x636));
  for (const char* entry : {"a", "b", "c"}) list->AddString(PMString(entry, PMString::kDontTranslateDuringCall));
  controller->Select(1);
  EXPECT_EQ(text(dialog, kList), "b");
  // Inserting before the selected entry moves the selection with it: b goes from index 1 to 2.
  list->AddString(PMString("first", PMString::kDontTranslateDuringCall), 0);
  EXPECT_EQ(controller->GetSelected(), 2);
  // This removes b itself, so nothing is selected any more, and c moves up from 3 to 2.
  list->RemoveString(2);
  EXPECT_EQ(controller->GetSelected(), -1);
  controller->Select(4);  // past the end: none
  EXPECT_EQ(controller->GetSelected(), -1);
  EXPECT_EQ(list->GetIndex(PMString("c", PMString::kDontTranslateDuringCall)), 2);
  EXPECT_EQ(list->GetIndex(PMString("z", PMString::kDontTranslateDuringCall)), -1);
}
}  // namespace
}  // namespace hostui
