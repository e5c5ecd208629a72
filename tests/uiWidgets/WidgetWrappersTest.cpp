// The widget wrappers bound in a real dialog: what its controller fills is
// shown without telling its observer, what the user changes through the UI
// driver reaches the observer under the wrappers' default protocols, and
// wrappers without a widget stay silent.

#include "UiWidgetsFixture.h"
#include "ISession.h"
#include "ui/Observer.h"

using namespace uiwidgets;
using zhost::ui::Step;
using zhost::ui::Target;

namespace {
// Must print exactly as the observer's Update does, since the tests compare whole strings.
std::string heardOf(uint32 widget, ClassID change, uint32 protocol) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%X 0x%X/0x%X", widget, change.Get(), protocol);
  return text;
}
}  // namespace

TEST_F(UiWidgetsTest, ADialogFillsItsWrappersSilentlyAndItsObserverHearsTheUser) {
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(w.heard.empty()) << "filling the dialog told its observer: " << w.heard.front();
  EXPECT_EQ(w.text.getText(), L"first");
  EXPECT_EQ(w.list.getLength(), 3);
  EXPECT_EQ(w.list.getSelection(), 1);
  EXPECT_EQ(w.list.getText(), L"green");
  EXPECT_DOUBLE_EQ(w.number.getValue(), 2.5);
  EXPECT_EQ(w.nested.getText(), L"inside") << "found inside the group panel";
  // The protocols are those the wrappers took on when bound. The same values return in the
  // recorded changes below.
  EXPECT_EQ(w.box.getObserverProtocol(), PMIID(0x62B));
  EXPECT_EQ(w.list.getObserverProtocol(), PMIID(0x637));
  EXPECT_EQ(w.button.getObserverProtocol(), PMIID(0x602));

  EXPECT_EQ(run(Step::setText(Target::front(), kText, "typed")), "");
  EXPECT_EQ(run(Step::pickEntry(Target::front(), kList, "blue")), "");
  EXPECT_EQ(run(Step::setChecked(Target::front(), kBox, true)), "");
  EXPECT_EQ(run(Step::press(Target::front(), kButton)), "");
  // One typed text gives two changes, the edit and then the state, while the other three steps
  // give one each. The vector comparison also fixes their order across widgets.
  EXPECT_EQ(w.heard, (std::vector<std::string>{heardOf(kText, kTextEditChangeMessage, 0x603),
                                               heardOf(kText, kTextChangeStateMessage, 0x603),
                                               heardOf(kList, kPopupChangeStateMessage, 0x637),
                                               heardOf(kBox, kTrueStateMessage, 0x62B),
                                               heardOf(kButton, kTrueStateMessage, 0x602)}));
  EXPECT_EQ(w.text.getText(), L"typed");
  EXPECT_TRUE(w.box.isSelected());
  EXPECT_EQ(w.list.getSelection(), 2);

  // Setters tell only a real change, and only when asked to.
  w.heard.clear();
  // The first three calls repeat what the widgets already hold ("typed", checked, "blue"), so
  // asking to notify has no effect. The fourth is a real change but passes false.
  w.text.setText(L"typed", true);
  w.box.setSelected(true, true);
  w.list.select(L"blue", true);
  w.text.setText(L"quiet", false);
  EXPECT_TRUE(w.heard.empty());
  w.box.setSelected(false, true);
  EXPECT_EQ(w.heard, std::vector<std::string>{heardOf(kBox, kFalseStateMessage, 0x62B)});

  // Closing runs the observer's AutoDetach, which unbinds the wrappers. The wrapper objects
  // themselves live until TearDown, so w may still be read afterwards.
  EXPECT_EQ(run(Step::closeDialog(Target::front(), true)), "");
  EXPECT_EQ(w.text.getControlView(), nullptr) << "detaching unbinds";
  EXPECT_EQ(w.text.getObserverProtocol(), PMIID(0));
  EXPECT_EQ(w.text.getText(), L"");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiWidgetsTest, AWrapperWithoutItsWidgetReportsOnceAndThenDoesNothing) {
  ASSERT_NE(openDialog(), nullptr);
  // The manager pointer is released at the end of this statement. The panel is used afterwards
  // while the dialog stays open.
  IControlView* panel = InterfacePtr<IDialogMgr>(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID))
                            ->GetFrontmostDialog()
                            ->GetDialogPanel();
  IControlViewIPanelControlDataAdaptor adaptor(panel);
  inZOLTTextWidget missing{WidgetID(0xA7BEE)};
  // This one is not even activated, so its answers below come from a wrapper that has had no
  // chance to bind or report.
  inZOLTDropDownListWithIDWidget missingList{WidgetID(0xA7BEF)};
  missing.activate(adaptor);
  // takeAssertions() returns what was logged since its last call, so a single entry here means one
  // report, and the empty result further down covers only the calls in between.
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"fControlView"});

  missing.setText(L"x", true);
  missing.show();
  missing.setLeft(5);
  missing.moveTopTo(40);
  // Unbound getters answer neutral values: empty text, false, 0 for a coordinate, and -1 for a
  // selection, which is the same value as nothing selected.
  EXPECT_EQ(missing.getText(), L"");
  EXPECT_FALSE(missing.isVisible());
  EXPECT_FALSE(missing.isEnabled());
  EXPECT_EQ(missing.getRight(), 0);
  EXPECT_EQ(missingList.getSelection(), -1);
  EXPECT_EQ(missingList.getSelectedID(), L"");
  EXPECT_TRUE(takeAssertions().empty()) << "an unbound wrapper is silent";

  // A wrapper of the wrong kind reports its missing interface and keeps none.
  inZOLTCheckBoxWidget notABox{WidgetID(kText)};
  notABox.activate(adaptor);
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"tscd"});
  // The setter has no interface to write to, so the state still reads false and the text widget is
  // not treated as a check box.
  notABox.setSelected(true, true);
  EXPECT_FALSE(notABox.isSelected());
}

TEST_F(UiWidgetsTest, DropDownSelectionFollowsTheListAndItsEnabledEntries) {
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  struct Case {
    const char* what;
    std::function<void()> act;
    int32 selection;
  };
  // The cases share one list and run in order, each starting from what the last one left;
  // reordering them changes the expected values. The list begins at "green", index 1, with valid
  // indexes 0 to 2, so 3 is the first index out of range.
  const Case cases[] = {
      {"a text that is not listed deselects", [&] { w.list.select(L"purple", false); }, -1},
      {"a listed text selects it", [&] { w.list.select(L"red", false); }, 0},
      {"an index equal to the count selects none", [&] { w.list.select(3, false); }, -1},
      {"an index selects it", [&] { w.list.select(2, false); }, 2},
      {"a disabled entry is not selected", [&] {
         // Index 2 is still selected from the previous case. Refusing the disabled entry keeps
         // that selection instead of clearing it, unlike an unlisted text or an index out of
         // range.
         w.list.enableItem(0, false, false);
         w.list.select(0, false);
       }, 2},
      {"clearing selects none", [&] { w.list.clearSelection(false); }, -1},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(w.list.getSelection(), c.selection) << c.what;
  }

  // The controller adds entries to this list but selects none, so there is no ID to return yet.
  EXPECT_EQ(w.idList.getSelectedID(), L"") << "nothing selected";
  w.idList.selectID(L"A", false);
  EXPECT_EQ(w.idList.getSelection(), 0) << "the first entry with the ID";
  // Index 2 also carries "A". Asking for "A" again must leave the selection there rather than jump
  // back to the first match at 0.
  w.idList.select(2, false);
  w.idList.selectID(L"A", false);
  EXPECT_EQ(w.idList.getSelection(), 2) << "already showing that ID";
  // An unknown ID leaves the selection alone, whereas an unlisted text in the plain list
  // deselects.
  w.idList.selectID(L"Z", false);
  EXPECT_EQ(w.idList.getSelection(), 2) << "no entry has the ID";
  w.idList.clear();
  EXPECT_EQ(w.idList.getSelectedID(), L"");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiWidgetsTest, GeometryNumbersAndIconsReachTheirWidgets) {
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  IControlView* text = w.text.getControlView();
  ASSERT_NE(text, nullptr);

  // The invalidate count shows whether the view was touched at all, which comparing frames could
  // not tell for so small a move.
  const int32 before = text->GetInvalidateCount();
  w.text.moveTopTo(10 + 1e-9);
  EXPECT_EQ(text->GetInvalidateCount(), before) << "a move under 1e-8 does nothing";
  // Moving keeps the size: the frame is 140 wide and 20 high before and after, so a top of 50
  // gives a bottom of 70. Moving left to 20 later takes the right edge from 150 to 160.
  w.text.moveTopTo(50);
  EXPECT_EQ(text->GetFrame(), PMRect(10, 50, 150, 70));
  EXPECT_TRUE(w.text.isVisible());
  w.text.hide();
  w.text.moveLeftTo(20);
  EXPECT_EQ(text->GetFrame(), PMRect(20, 50, 160, 70));
  EXPECT_FALSE(w.text.isVisible()) << "a hidden widget moves without being shown";
  // Unlike the moves, these setters shift one edge and so resize. The top stays at 50, and a
  // bottom of 90 gives the height of 40.
  w.text.setRight(200);
  w.text.setBottom(90);
  EXPECT_EQ(w.text.getHeight(), 40);
  EXPECT_EQ(w.text.getRight(), 200);

  w.number.setValue(7, false);
  EXPECT_DOUBLE_EQ(w.number.getValue(), 7);
  w.number.setOutOfRangeValue(900);
  EXPECT_DOUBLE_EQ(w.number.getValue(), 900);

  // The bounds are set before the value, so 20 is held to the maximum of 10.
  w.scroll.setMinimum(1);
  w.scroll.setMaximum(10);
  w.scroll.setValue(20);
  EXPECT_EQ(w.scroll.getValue(), 10) << "kept within the bounds";

  w.icon.setIconName(L"Product");
  // The name is read from the widget's own string data, so the check does not depend on the
  // wrapper's view of it.
  InterfacePtr<IStringData> name(w.icon.getControlView(), PMIID(IStringData::kDefaultIID));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Get().GetUTF8String(), "Product");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiWidgetsTest, ANumberEditShowsTheValueSetUnlessItAlreadyShowsIt) {
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  IControlView* view = w.number.getControlView();
  InterfacePtr<ITextControlData> shown(view, PMIID(ITextControlData::kDefaultIID));
  ASSERT_TRUE(shown);
  struct Case {
    const char* before;
    double value;
    const char* after;
    bool redrawn;
  };
  // Text that is empty, blank or not a number must still be replaced when the value is 0; treating
  // it as an existing 0 would leave the field without a number. Only the last two rows already
  // show the value and must not be redrawn.
  const Case cases[] = {
      {"", 0, "0", true},
      {"  ", 0, "0", true},
      {"n/a", 0, "0", true},
      {"7", 0, "0", true},
      {"", 3, "3", true},
      {"0", 0, "0", false},
      {"3", 3, "3", false},
  };
  for (const Case& c : cases) {
    // The text is put in directly, past the wrapper, and the count is taken afterwards so that
    // this write is not mistaken for a redraw by setValue.
    shown->SetString(PMString(c.before), true, false);
    const int32 before = view->GetInvalidateCount();
    w.number.setValue(c.value, false);
    EXPECT_EQ(shown->GetString().GetUTF8String(), c.after) << "'" << c.before << "' set to " << c.value;
    // Only whether the count moved matters, not by how much.
    EXPECT_EQ(view->GetInvalidateCount() != before, c.redrawn) << "'" << c.before << "' set to " << c.value;
    EXPECT_DOUBLE_EQ(w.number.getValue(), c.value);
  }
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UiWidgetsTest, DetachingAfterThePanelWentStillUnbindsTheWrapper) {
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  // An adaptor built on a null observer stands for a panel that is gone. It reports that once,
  // here, and the log is emptied before the detach.
  ObserverIPanelControlDataAdaptor invalid(nullptr);
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"parent"});
  ASSERT_NE(w.list.getControlView(), nullptr);
  // The wrapper lets go of its view and protocol even though the adaptor cannot reach the subject
  // to remove the observer.
  w.list.detachObserver(invalid);
  EXPECT_EQ(w.list.getControlView(), nullptr);
  EXPECT_EQ(w.list.getObserverProtocol(), PMIID(0));
  // The widget and observer are still connected, so a pick by the user is heard although the
  // wrapper is unbound.
  EXPECT_EQ(run(Step::pickEntry(Target::front(), kList, 0)), "");
  EXPECT_EQ(w.heard, std::vector<std::string>{heardOf(kList, kPopupChangeStateMessage, 0x637)})
      << "the observer itself was never detached";
}
