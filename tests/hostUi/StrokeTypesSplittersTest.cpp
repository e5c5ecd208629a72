// Stroke-type lists set up, read and released through the stroke-type
// utility, and splitters laying out their panes when a dialog is resized.

#include <filesystem>

#include "HostUiFixture.h"
#include "ISession.h"
#include "ui/Snapshot.h"
#include "ui/Splitters.h"
#include "ui/StrokeTypes.h"

namespace hostui {
namespace {
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;
constexpr int32 kStrokesDialog = 230;
constexpr WidgetID kStrokeList{0xE71A0};
// The layout puts the splitter at 10, 36 to 190, 156, so it is 180 wide and 120 high; pane frames
// count from the splitter's own corner. The panes sit 4 apart: with the position at 60 the upper
// ends at 60 and the lower starts at 64.
constexpr WidgetID kSplitter{0xE71A1};
constexpr WidgetID kUpperPane{0xE71A2};
constexpr WidgetID kLowerPane{0xE71A3};
constexpr WidgetID kCornerText{0xE71A4};

class StrokeSplitterTest : public HostUiTest {
 protected:
  static InterfacePtr<IStrokeTypeUIUtils> strokeUtils() {
    return InterfacePtr<IStrokeTypeUIUtils>(
        static_cast<IStrokeTypeUIUtils*>(UtilsBoss::QueryUtils(PMIID(IStrokeTypeUIUtils::kDefaultIID))));
  }
  static InterfacePtr<IPanelControlData> panelOf(IDialog* dialog) {
    return InterfacePtr<IPanelControlData>(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
  }
  // A widget that has no string list gives the same empty result as a list without entries,
  // because the loop tests the pointer before each step.
  static std::vector<std::string> entries(IDialog* dialog, WidgetID id) {
    std::vector<std::string> all;
    InterfacePtr<IStringListControlData> list = widgetData<IStringListControlData>(dialog, id);
    for (int32 i = 0; list && i < list->Length(); ++i) all.push_back(list->GetString(i).GetUTF8String());
    return all;
  }
  // Frames are relative to the parent. The widget must exist, since the pointer is used without a
  // test.
  static std::vector<double> frameOf(IDialog* dialog, WidgetID id) {
    const PMRect f = widget(dialog, id)->GetFrame();
    return {f.Left(), f.Top(), f.Right(), f.Bottom()};
  }
};

TEST_F(StrokeSplitterTest, StrokeTypeListsAreSetUpReadAndReleasedThroughTheUtility) {
  IDialog* dialog = open(kStrokesDialog);
  ASSERT_TRUE(dialog);
  InterfacePtr<IStrokeTypeUIUtils> utils = strokeUtils();
  ASSERT_TRUE(utils);
  InterfacePtr<IPanelControlData> panel = panelOf(dialog);
  InterfacePtr<IStrokeTypeListController> list = widgetData<IStrokeTypeListController>(dialog, kStrokeList);
  ASSERT_TRUE(list);
  EXPECT_TRUE(entries(dialog, kStrokeList).empty()) << "empty until set up";
  EXPECT_EQ(list->GetSelectedStrokeType(), kInvalidClass);

  // Attached before the first set-up, so that a notification from one of the rounds below would be
  // recorded in told().
  InterfacePtr<IObserver> observer = newObserver();
  InterfacePtr<ISubject> subject(widget(dialog, kStrokeList), PMIID(ISubject::kDefaultIID));
  subject->AttachObserver(observer.get(), PMIID(IStringListControlData::kDefaultIID));
  // given goes into the set-up, shown is the text the list then displays, and read is the class
  // the utility reports. An unknown class such as 0 or 0x1234 still succeeds and fills the list,
  // but selects nothing and reads back as kInvalidClass.
  const struct {
    ClassID given;
    const char* shown;
    ClassID read;
  } cases[] = {{zhost::ui::kSolidStrokeType, "Solid", ClassID(0x5A29)},
               {zhost::ui::kDoubleStrokeType, "Double", zhost::ui::kDoubleStrokeType},
               {ClassID(0), "", kInvalidClass},
               {ClassID(0x1234), "", kInvalidClass}};
  for (const auto& c : cases) {
    ASSERT_EQ(utils->InitStrokeTypeList(panel.get(), kStrokeList, c.given), kSuccess);
    // There is no release between rounds, so a set-up that appended to the old entries would show
    // ten names in the second round.
    EXPECT_EQ(entries(dialog, kStrokeList),
              (std::vector<std::string>{"Solid", "Dashed", "Dotted", "Double", "Wavy"}))
        << "set up again, the list holds each type once";
    // The row order matters: class 0 follows Double, so an empty text here shows that setting up
    // drops the earlier selection.
    EXPECT_EQ(text(dialog, kStrokeList), c.shown) << c.given.Get();
    EXPECT_EQ(utils->GetStrokeTypeFromList(panel.get(), kStrokeList), c.read) << c.given.Get();
  }
  EXPECT_TRUE(told().empty()) << "setting up notifies nothing";

  // The user picks a type: told on the list's protocol, read through both interfaces.
  ASSERT_EQ(Driver::run(Step::pickEntry(Target::dialog(kStrokesDialog), kStrokeList.Get(), std::string("Dotted"))), "");
  ASSERT_EQ(told().size(), 1u);
  EXPECT_EQ(told()[0].change, ClassID(0x775));
  EXPECT_EQ(told()[0].protocol, PMIID(0x637));
  EXPECT_EQ(list->GetSelectedStrokeType(), zhost::ui::kDottedStrokeType);
  EXPECT_EQ(utils->GetStrokeTypeFromList(panel.get(), kStrokeList), zhost::ui::kDottedStrokeType);

  const std::string path = ::testing::TempDir() + "host-stroke-types.png";
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(Target::dialog(kStrokesDialog), path, &texts), "");
  EXPECT_GT(std::filesystem::file_size(path), 500u);
  bool drewName = false;
  for (const auto& t : texts) drewName = drewName || t.text == "Dotted";
  EXPECT_TRUE(drewName) << "the chosen type's name is drawn";

  // Widgets that are no stroke-type list, or are missing, are left alone.
  EXPECT_EQ(utils->InitStrokeTypeList(panel.get(), kUpperPane, zhost::ui::kSolidStrokeType), kFailure);
  EXPECT_EQ(utils->InitStrokeTypeList(panel.get(), WidgetID(0xE71FF), zhost::ui::kSolidStrokeType), kFailure);
  EXPECT_EQ(utils->InitStrokeTypeList(nil, kStrokeList, zhost::ui::kSolidStrokeType), kFailure);
  EXPECT_TRUE(entries(dialog, kUpperPane).empty());
  EXPECT_EQ(utils->GetStrokeTypeFromList(panel.get(), kUpperPane), kInvalidClass);

  // Releasing clears entries and selection alike: Dotted was selected before, and afterwards the
  // read gives kInvalidClass. told() still holds the one message from the pick, so it must not be
  // cleared on the way here.
  utils->ReleaseStrokeTypeList(panel.get(), kStrokeList);
  EXPECT_TRUE(entries(dialog, kStrokeList).empty());
  EXPECT_EQ(utils->GetStrokeTypeFromList(panel.get(), kStrokeList), kInvalidClass);
  EXPECT_EQ(told().size(), 1u) << "releasing notifies nothing";
  subject->DetachObserver(observer.get(), PMIID(IStringListControlData::kDefaultIID));
}

// The dialog grows or shrinks by 40 x dh; the splitter by as much, the
// fixed pane keeping its height; the widgets bound to its edges move along.
TEST_F(StrokeSplitterTest, ASplitterGrowsWithItsDialogAndKeepsItsFixedPane) {
  // Growing by 60 makes the splitter 180 high. With the first pane fixed, the upper stays 60 high
  // and the lower fills 64 to 180. With the second fixed, the lower keeps its 56 (120 - 64), so it
  // starts at 180 - 56 = 124 and the upper ends at 120. Shrinking by 80 leaves 40, so the position
  // is held at 40 - 4 = 36 and the lower pane has no height. Shrinking by 100 leaves 20, where 20
  // - 56 - 4 would be negative, so the position is 0.
  const struct {
    ISplitterControlData::SplitterState state;
    double grow;
    std::vector<double> upper, lower;
  } cases[] = {
      {ISplitterControlData::kFirstPaneFixed, 60, {0, 0, 220, 60}, {0, 64, 220, 180}},
      {ISplitterControlData::kSecondPaneFixed, 60, {0, 0, 220, 120}, {0, 124, 220, 180}},
      {ISplitterControlData::kSecondPaneFixed, -40, {0, 0, 220, 20}, {0, 24, 220, 80}},
      // Too little room for the fixed pane: the position stays within the splitter.
      {ISplitterControlData::kFirstPaneFixed, -80, {0, 0, 220, 36}, {0, 40, 220, 40}},
      {ISplitterControlData::kSecondPaneFixed, -100, {0, 0, 220, 0}, {0, 4, 220, 20}},
  };
  for (const auto& c : cases) {
    IDialog* dialog = open(kStrokesDialog);
    ASSERT_TRUE(dialog);
    InterfacePtr<ISplitterControlData> data = widgetData<ISplitterControlData>(dialog, kSplitter);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetSplitterPosition(), 60) << "at first where the layout put the first pane";
    EXPECT_EQ(data->GetSplitterState(), ISplitterControlData::kFirstPaneFixed);
    data->SetSplitterState(c.state, true, false);
    // Width by height: a growth of 60 gives 240x260. The width goes from 200 to 240 in each round,
    // which is why right edges move by 40.
    const std::string size = "240x" + std::to_string(int(200 + c.grow));
    ASSERT_EQ(Driver::run(Step::custom("resize", Target::dialog(kStrokesDialog), 0, size)), "");
    EXPECT_EQ(frameOf(dialog, kSplitter), (std::vector<double>{10, 36, 230, 156 + c.grow})) << size;
    EXPECT_EQ(frameOf(dialog, kUpperPane), c.upper) << c.state << " " << size;
    EXPECT_EQ(frameOf(dialog, kLowerPane), c.lower) << c.state << " " << size;
    EXPECT_EQ(frameOf(dialog, kOKButtonWidgetID), (std::vector<double>{10, 166 + c.grow, 90, 186 + c.grow}));
    EXPECT_EQ(frameOf(dialog, kCornerText), (std::vector<double>{140, 166 + c.grow, 230, 186 + c.grow}));
    EXPECT_EQ(frameOf(dialog, kStrokeList), (std::vector<double>{10, 10, 110, 28})) << "unbound";
    // The next round expects position 60 and the first pane fixed again, so the changed dialog has
    // to go first.
    ASSERT_EQ(Driver::run(Step::closeDialog(Target::dialog(kStrokesDialog), true)), "");
  }
  EXPECT_NE(Driver::run(Step::custom("resize", Target::dialog(kStrokesDialog), 0, "240x240")), "")
      << "a dialog that is not open";

  // A frame set to a new size is a resize; one only moved leaves the children be.
  IDialog* dialog = open(kStrokesDialog);
  ASSERT_TRUE(dialog);
  InterfacePtr<IControlView> panel(dialog->GetDialogPanel(), PMIID(IControlView::kDefaultIID));
  ASSERT_TRUE(panel);
  const PMRect frame = panel->GetFrame();
  panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), double(frame.Bottom()) + 30), true);
  EXPECT_EQ(frameOf(dialog, kOKButtonWidgetID), (std::vector<double>{10, 196, 90, 216}));
  EXPECT_EQ(frameOf(dialog, kSplitter), (std::vector<double>{10, 36, 190, 186}));
  // The figures count from the original frame. Top moves by 5 and bottom by 35, which keeps the
  // height reached by the call before, so this is a pure move and the button stays at 196.
  panel->SetFrame(PMRect(double(frame.Left()) + 5, double(frame.Top()) + 5, double(frame.Right()) + 5,
                         double(frame.Bottom()) + 35),
                  true);
  EXPECT_EQ(frameOf(dialog, kOKButtonWidgetID), (std::vector<double>{10, 196, 90, 216}));
  ASSERT_EQ(Driver::run(Step::closeDialog(Target::dialog(kStrokesDialog), true)), "");
}

TEST_F(StrokeSplitterTest, SplitterDataStaysWithinTheSplitterAndMovesThePanesOnlyThroughItsController) {
  IDialog* dialog = open(kStrokesDialog);
  ASSERT_TRUE(dialog);
  InterfacePtr<ISplitterControlData> data = widgetData<ISplitterControlData>(dialog, kSplitter);
  InterfacePtr<ISplitterController> controller = widgetData<ISplitterController>(dialog, kSplitter);
  ASSERT_TRUE(data && controller);
  InterfacePtr<IObserver> observer = newObserver();
  InterfacePtr<ISubject> subject(widget(dialog, kSplitter), PMIID(ISubject::kDefaultIID));
  subject->AttachObserver(observer.get(), PMIID(ISplitterControlData::kDefaultIID));
  // The position may run from 0 to the splitter's height less the 4 between the panes: 120 - 4 =
  // 116. So 500 becomes 116, -5 becomes 0 and 30 is kept.
  for (const auto& [asked, kept] : {std::pair{500, 116}, std::pair{-5, 0}, std::pair{30, 30}}) {
    data->SetSplitterPosition(asked);
    EXPECT_EQ(data->GetSplitterPosition(), kept) << asked;
  }
  data->SetSplitterState(ISplitterControlData::kSecondPaneFixed);
  data->SetSplitterState(ISplitterControlData::kSecondPaneFixed, true, false);
  // Three positions and the first state call make four; the last call passed false for its notify
  // argument and adds nothing.
  ASSERT_EQ(told().size(), 4u);
  for (const Told& t : told()) {
    EXPECT_EQ(t.change, kSplitterChangeStateMessage);
    EXPECT_EQ(t.protocol, PMIID(ISplitterControlData::kDefaultIID));
  }
  EXPECT_EQ(frameOf(dialog, kUpperPane), (std::vector<double>{0, 0, 180, 60})) << "the data alone moves nothing";
  // LayoutPanes brings the stored position to the frames: the upper pane ends at 30, the lower
  // runs from 34 to 120. The second pane being fixed does not matter here, as the splitter's size
  // is unchanged.
  controller->LayoutPanes();
  EXPECT_EQ(frameOf(dialog, kUpperPane), (std::vector<double>{0, 0, 180, 30}));
  EXPECT_EQ(frameOf(dialog, kLowerPane), (std::vector<double>{0, 34, 180, 120}));
  subject->DetachObserver(observer.get(), PMIID(ISplitterControlData::kDefaultIID));
}
}  // namespace
}  // namespace hostui
