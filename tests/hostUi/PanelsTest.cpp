/*
 * Works panels and dialogs with clicks and typed text, then checks what the widgets hold, what the
 * observers logged and what a snapshot draws. Driver::run and snapshot both answer with an empty
 * string on success and with a reason otherwise. The order of the entries in uiLog() shows when
 * observers are attached and detached, so it is cleared before a part that is judged by itself.
 */
#include <filesystem>

#include <fstream>
#include <set>
#include <sstream>

#include "ILinks.h"
#include "HostUiFixture.h"
#include "ISession.h"
#include "ui/EventHandler.h"
#include "ui/Panels.h"
#include "ui/Snapshot.h"
#include "ui/Tips.h"

namespace hostui {
namespace {
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;
using Log = std::vector<std::string>;
constexpr WidgetID kPanel{0xE7170};
constexpr WidgetID kRowsList{0xE7171};
constexpr WidgetID kDelegate{0xE7119};

class PanelTest : public HostUiTest {
 protected:
  // Returns a borrowed pointer, as dialogMgr does: the session keeps the manager, the caller
  // releases nothing.
  static IPanelMgr* panelMgr() {
    InterfacePtr<IPanelMgr> mgr(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    return mgr.get();
  }
};

TEST_F(PanelTest, PanelsShowAndHideWithTheirObserverAttachedWhileShown) {
  IPanelMgr* mgr = panelMgr();
  EXPECT_FALSE(mgr->IsPanelWithWidgetIDShown(kPanel));
  // A panel that is not shown cannot be clicked, and the step says so in its answer instead of
  // failing silently.
  EXPECT_NE(Driver::run(Step::click(Target::panel(int32(kPanel.Get())), kRowsList.Get())).find("is not shown"),
            std::string::npos);
  ASSERT_TRUE(mgr->ShowPanelByWidgetID(kPanel));
  EXPECT_TRUE(mgr->ShowPanelByWidgetID(kPanel));  // shown once
  EXPECT_TRUE(mgr->IsPanelWithWidgetIDShown(kPanel));
  // No panel has this ID, so showing it reports false and logs nothing.
  EXPECT_FALSE(mgr->ShowPanelByWidgetID(WidgetID(0xE71EE)));
  InterfacePtr<IPalettePanelUtils> utils(static_cast<IPalettePanelUtils*>(
      UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  // This reference is kept to the end of the test, so the panel can still be asked about its
  // visibility after it is hidden.
  InterfacePtr<IControlView> panel(utils->QueryPanelByWidgetID(kPanel));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel.get(), mgr->GetFrontPanel());
  // The unnamed panel pointer lives until the end of the whole statement, long enough for rows to
  // take its own reference to the widget.
  InterfacePtr<IStringListControlData> rows(
      InterfacePtr<IPanelControlData>(panel, PMIID(IPanelControlData::kDefaultIID))->FindWidget(kRowsList),
      PMIID(IStringListControlData::kDefaultIID));
  for (const char* row : {"first", "second", "third"}) rows->AddString(PMString(row, PMString::kDontTranslateDuringCall));
  // A click at the list's centre (y 45, rows of 16 from 5) selects the third row.
  EXPECT_EQ(Driver::run(Step::click(Target::panel(int32(kPanel.Get())), kRowsList.Get())), "");
  // (45 - 5) / 16 = 2.5, so the click lands in the row with index 2, counted from 0.
  EXPECT_EQ(InterfacePtr<IDropDownListController>(rows, PMIID(IDropDownListController::kDefaultIID))->GetSelected(), 2);
  // Radio buttons of one parent: selecting one unselects the other.
  const Target shown = Target::panel(int32(kPanel.Get()));
  // The order matters: 0xE7174 is clicked last and must be the one that stays selected.
  for (uint32 radio : {0xE7173u, 0xE7174u}) EXPECT_EQ(Driver::run(Step::click(shown, radio)), "");
  auto radio = [&](uint32 id) {
    return InterfacePtr<ITriStateControlData>(
        InterfacePtr<IPanelControlData>(panel, PMIID(IPanelControlData::kDefaultIID))->FindWidget(WidgetID(id)),
        PMIID(ITriStateControlData::kDefaultIID));
  };
  EXPECT_FALSE(radio(0xE7173)->IsSelected());
  EXPECT_TRUE(radio(0xE7174)->IsSelected());
  // The menu ID stands for the same panel as kPanel, so hiding it by one ID must show under the
  // other as well.
  EXPECT_TRUE(mgr->IsPanelWithMenuIDShown(ActionID(0x195)));
  mgr->HidePanelByMenuID(ActionID(0x195));
  EXPECT_FALSE(mgr->IsPanelWithWidgetIDShown(kPanel));
  EXPECT_FALSE(mgr->IsPanelWithMenuIDShown(ActionID(0x195)));
  // The panel is hidden already. The log below has a single AutoDetach, so hiding twice does
  // nothing more, just as showing twice attached only once.
  mgr->HidePanelByWidgetID(kPanel);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_EQ(uiLog(), (Log{"panel AutoAttach", "panel AutoDetach"}));
}

// A widget's observer listens while its widget is shown: it and its parents
// visible in a shown panel or an open dialog; the window's own observer first.
TEST_F(PanelTest, WidgetObserversListenWhileTheirWidgetIsShownInAShownWindow) {
  constexpr WidgetID kObservedPanel{0xE71C0};
  IPanelMgr* mgr = panelMgr();
  ASSERT_TRUE(mgr->ShowPanelByWidgetID(kObservedPanel));
  EXPECT_EQ(uiLog(), (Log{"panel AutoAttach", "widget E71C1 AutoAttach", "widget E71C2 AutoAttach"}))
      << "a hidden widget's observer waits";
  uiLog().clear();
  InterfacePtr<IPanelControlData> panel(mgr->GetPanelFromWidgetID(kObservedPanel), PMIID(IPanelControlData::kDefaultIID));
  IControlView* group = panel->FindWidget(WidgetID(0xE71C1));
  IControlView* hidden = panel->FindWidget(WidgetID(0xE71C3));
  group->Hide();
  // This widget lies outside the group: it attaches at once although the group is hidden at this
  // moment.
  hidden->Show(true);
  group->Show(true);
  group->Show(true);  // shown already: nothing
  mgr->HidePanelByWidgetID(kObservedPanel);
  // Observers attach parent first, E71C1 before E71C2, and detach in the opposite order. When the
  // panel goes, the order follows the widgets' places and not the time they attached: E71C3
  // attached before the other two and still detaches first.
  EXPECT_EQ(uiLog(), (Log{"widget E71C2 AutoDetach", "widget E71C1 AutoDetach", "widget E71C3 AutoAttach",
                          "widget E71C1 AutoAttach", "widget E71C2 AutoAttach", "widget E71C3 AutoDetach",
                          "widget E71C2 AutoDetach", "widget E71C1 AutoDetach", "panel AutoDetach"}));
  uiLog().clear();
  // Visibility changes inside a hidden panel leave the widget unshown either way, so neither call
  // may reach the observer.
  hidden->Hide();
  hidden->Show(true);
  EXPECT_TRUE(uiLog().empty()) << "the panel is hidden";

  IDialog* dialog = open(102);
  ASSERT_NE(dialog, nullptr);
  dialog->Close();
  // Fields are filled before any observer attaches, so initial values do not reach observers as
  // changes. On closing, the controller speaks first, then the widget's observer lets go, and the
  // dialog's own observer last.
  EXPECT_EQ(uiLog(), (Log{"Initialize 102", "AutoAttach 102", "widget E71C2 AutoAttach", "Closing 102",
                          "widget E71C2 AutoDetach", "AutoDetach 102"}));
}

TEST_F(PanelTest, ClicksReachTheStandardHandlerOrAPlugInDelegate) {
  IDialog* dialog = open(100);
  // The standard handler: a click toggles a check box, telling its observers.
  EXPECT_EQ(Driver::run(Step::click(Target::front(), kProxyBox.Get())), "");
  EXPECT_TRUE(widgetData<ITriStateControlData>(dialog, kProxyBox)->IsSelected());
  // The group follows the box only because the dialog's observer was told of the click and showed
  // it.
  EXPECT_TRUE(widget(dialog, kProxyGroup)->IsVisible());
  EXPECT_EQ(Driver::run(Step::click(Target::front(), kProxyBox.Get())), "");
  EXPECT_FALSE(widgetData<ITriStateControlData>(dialog, kProxyBox)->IsSelected());
  // The plug-in's class replaces the button's handler: its own click, the standard double click.
  auto observer = newObserver();
  InterfacePtr<ISubject> subject(widget(dialog, kDelegate), PMIID(ISubject::kDefaultIID));
  // Listens for the button's state, so a press that reached the standard handler would leave a
  // record in told().
  subject->AttachObserver(observer, PMIID(IBooleanControlData::kDefaultIID));
  uiLog().clear();
  EXPECT_EQ(Driver::run(Step::click(Target::front(), kDelegate.Get())), "");
  EXPECT_EQ(uiLog(), (Log{"own LButtonDn"}));
  EXPECT_TRUE(told().empty());
  IEvent doubleClick(IEvent::kDoubleClick, PMPoint(200, 50));
  // Goes through the plug-in's forward method, so the false here is the answer passed back and not
  // one the plug-in's class gives itself.
  EXPECT_FALSE(zhost::ui::dispatchEvent(widget(dialog, kDelegate), doubleClick));  // buttons take no double clicks
  IEvent key(IEvent::kKeyDown, PMPoint(), 'a');
  EXPECT_FALSE(zhost::ui::dispatchEvent(widget(dialog, kDelegate), key));
  subject->DetachObserver(observer, PMIID(IBooleanControlData::kDefaultIID));
  // Tips: the plug-in's, and none from the host's own widgets.
  InterfacePtr<ITip> tip(widget(dialog, kDelegate), PMIID(ITip::kDefaultIID));
  EXPECT_EQ(tip->GetTipText(PMPoint(170, 50)).GetUTF8String(), "tip at 170");
  InterfacePtr<ITip> plain(widget(dialog, kNameEdit), PMIID(ITip::kDefaultIID));
  EXPECT_TRUE(plain->GetTipText(PMPoint()).IsEmpty());
}

TEST_F(PanelTest, SnapshotsDrawTheDialogOrPanelAndRecordItsTexts) {
  IDialog* dialog = open(100);
  InterfacePtr<IStringListControlData> list(widget(dialog, kList), PMIID(0x637));
  list->AddString(PMString("Choice", PMString::kDontTranslateDuringCall));
  // A drop-down draws its selected row, so "Choice" appears among the texts only after this
  // selection.
  InterfacePtr<IDropDownListController>(list, PMIID(0x636))->Select(0);
  widgetData<ITriStateControlData>(dialog, kProxyBox)->Select();
  const std::string file = (std::filesystem::temp_directory_path() / "hostUi-dialog.png").string();
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(Target::dialog(100), file, &texts), "");
  std::vector<std::string> shown;
  for (auto& t : texts) shown.push_back(t.text);
  // The texts come in drawing order, starting with the title, so this comparison also fixes the
  // order in which the widgets are drawn.
  EXPECT_EQ(shown, (std::vector<std::string>{"Test dialog", "Name:", "initial", "Use proxy", "Choice", "More…",
                                             "Inner dialog", "Delegate", "OK", "Cancel"}));
  zhost::DecodedImage png;
  ASSERT_EQ(zhost::Images::decode(file, &png, nullptr), kSuccess);
  // That makes 600 / 2 = 300 points across and 440 / 2 = 220 points down.
  EXPECT_EQ(png.width, 600);  // two pixels a point, with the title bar
  EXPECT_EQ(png.height, 440);
  std::set<uint32> colours(png.pixels.begin(), png.pixels.end());
  // More than four colours rules out an image that has the right size but is blank.
  EXPECT_GT(colours.size(), 4u);
  // Drawn again, the same bytes.
  const std::string again = file + ".2.png";
  // The front window is still dialog 100, so both targets must lead to the same picture.
  ASSERT_EQ(zhost::ui::snapshot(Target::front(), again), "");
  auto bytesOf = [](const std::string& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
  };
  EXPECT_EQ(bytesOf(file), bytesOf(again));
  // The panel was never shown in this test, so there is nothing to draw and the answer must be a
  // reason.
  EXPECT_NE(zhost::ui::snapshot(Target::panel(int32(kPanel.Get())), file), "");
  // A password is drawn as bullets only.
  open(101);
  ASSERT_EQ(Driver::run(Step::setText(Target::dialog(101), 0xE711A, "s3cret")), "");
  // The list still holds the first dialog's texts when it is passed in. The comparison below
  // expects only those of dialog 101, so the snapshot must start the list anew.
  ASSERT_EQ(zhost::ui::snapshot(Target::dialog(101), file, &texts), "");
  shown.clear();
  for (auto& t : texts) shown.push_back(t.text);
  // Six characters, six bullets. The field itself keeps the real text, as the next check shows.
  EXPECT_EQ(shown, (std::vector<std::string>{"Inner dialog", "initial", "\u2022\u2022\u2022\u2022\u2022\u2022", "OK", "Cancel"}));
  EXPECT_EQ(text(dialogMgr()->GetFrontmostDialog(), WidgetID(0xE711A)), "s3cret");
  std::filesystem::remove(file);
  std::filesystem::remove(again);
}
}  // namespace
}  // namespace hostui
