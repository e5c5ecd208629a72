// Panel views that constrain and lay out their own size, owner-drawn views
// painting through the graphics port in interface colours and fonts, the
// ellipsis, and scroll bars' bounds.

#include <filesystem>

#include "HostRegistry.h"
#include "HostUiFixture.h"
#include "ISession.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ITaggedText.h"
#include "IPMStream.h"
#include "ui/ImagePreviews.h"
#include "ui/Panels.h"
#include "ui/PersistentData.h"
#include "ui/Snapshot.h"

namespace hostui {
namespace {
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;
constexpr WidgetID kSizedPanel{0xE7190};
constexpr WidgetID kSizedList{0xE7191};
constexpr WidgetID kDrawnText{0xE7192};
constexpr WidgetID kScrollBar{0xE7193};

// At least 150 by 100; the list follows the panel's size.
class TestSizedPanelView : public PalettePanelView {
 public:
  using PalettePanelView::PalettePanelView;
  // Each dimension is raised on its own and the view itself is not changed: 100 by 50 becomes 150
  // by 100, while 300 by 200 stays as it is.
  PMPoint ConstrainDimensions(const PMPoint& d) const override {
    return PMPoint(std::max(150.0, double(d.X())), std::max(100.0, double(d.Y())));
  }
  // Receives the size already constrained. The list's corner stays put and only its size follows:
  // a 300 by 200 panel gives it 290 by 165, which from its corner at (5, 5) ends at (295, 170).
  void Resize(const PMPoint& d, bool invalidate) override {
    PalettePanelView::Resize(d, invalidate);
    InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
    IControlView* list = panel->FindWidget(kSizedList);
    list->Resize(PMPoint(double(d.X()) - 10, double(d.Y()) - 35), invalidate);
  }
};
ZHOST_IMPLEMENTATION(TestSizedPanelView, 0xE7141);

// A selection-coloured background with an outline under the host's text.
class TestDrawnTextView : public AGMOwnerDrawnStaticTextView {
 public:
  using AGMOwnerDrawnStaticTextView::AGMOwnerDrawnStaticTextView;
  // Paints in the view's own coordinates, so the path starts at (0, 0) whatever the frame's
  // position; the view port moves it into place. The region argument is not used, and the whole
  // frame is filled each time.
  void DrawBackgroundFill(IViewPort* viewPort, SysRgn) override {
    InterfacePtr<IGraphicsPort> port(viewPort, PMIID(IGraphicsPort::kDefaultIID));
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
    RealAGMColor fill;
    colours->GetRealRGBForUIColor(16, fill);
    // Saving the state keeps the fill colour from carrying over to the text, which is painted
    // afterwards through the same port.
    port->gsave();
    port->setrgbcolor(fill.red, fill.green, fill.blue);
    const double width = double(GetFrame().Width()), height = double(GetFrame().Height());
    port->moveto(0, 0);
    port->lineto(width, 0);
    port->lineto(width, height);
    port->lineto(0, height);
    port->closepath();
    port->fill();
    port->grestore();
  }
};
ZHOST_IMPLEMENTATION(TestDrawnTextView, 0xE7143);

class DrawingTest : public HostUiTest {
 protected:
  // The pointer returned holds no reference of its own; it relies on the session keeping its panel
  // manager.
  static IPanelMgr* panelMgr() {
    return InterfacePtr<IPanelMgr>(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID)).get();
  }
  // Looks the widget up inside the sized panel, so a test shows that panel before calling this.
  static IControlView* widget(WidgetID id) {
    InterfacePtr<IPanelControlData> panel(panelMgr()->GetPanelFromWidgetID(kSizedPanel),
                                          PMIID(IPanelControlData::kDefaultIID));
    return panel->FindWidget(id);
  }
};

TEST_F(DrawingTest, AResizedPanelIsConstrainedAndLaysItsWidgetsOut) {
  const std::string resize = "resize";
  const Target panel = Target::panel(int32(kSizedPanel.Get()));
  // A resize addresses a panel on screen; before ShowPanelByWidgetID it fails with a message and
  // changes nothing.
  EXPECT_NE(Driver::run(Step::custom(resize, panel, 0, "300x200")).find("is not shown"), std::string::npos);
  ASSERT_TRUE(panelMgr()->ShowPanelByWidgetID(kSizedPanel));
  struct Case {
    const char* size;
    PMRect frame;
    PMRect list;
  };
  // Both sizes are applied to the same panel in turn, so the second case also shows that it
  // shrinks again from 300 by 200.
  const Case cases[] = {
      {"300x200", PMRect(0, 0, 300, 200), PMRect(5, 5, 295, 170)},
      {"100x50", PMRect(0, 0, 150, 100), PMRect(5, 5, 145, 70)},  // the panel's minimum
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Driver::run(Step::custom(resize, panel, 0, c.size)), "") << c.size;
    EXPECT_EQ(panelMgr()->GetPanelFromWidgetID(kSizedPanel)->GetFrame(), c.frame) << c.size;
    EXPECT_EQ(widget(kSizedList)->GetFrame(), c.list) << c.size;
  }
  // A size that cannot be read as two numbers is refused with a message that tells the expected
  // form.
  EXPECT_NE(Driver::run(Step::custom(resize, panel, 0, "wide")).find("width x height"), std::string::npos);
  // A plain widget keeps its corner.
  widget(kScrollBar)->Resize(PMPoint(10, 5));
  // Only the right and bottom edges move: 10 by 5 from the corner (130, 90) ends at (140, 95).
  EXPECT_EQ(widget(kScrollBar)->GetFrame(), PMRect(130, 90, 140, 95));
}

TEST_F(DrawingTest, AnOwnerDrawnViewPaintsItselfWhereItSitsInThePicture) {
  ASSERT_TRUE(panelMgr()->ShowPanelByWidgetID(kSizedPanel));
  // The panel is drawn at the picture's origin, so the positions recorded below equal the widgets'
  // frames within the panel.
  zhost::ui::SnapshotPort port(200, 120);
  zhost::ui::drawView(port, panelMgr()->GetPanelFromWidgetID(kSizedPanel), PMPoint(0, 0));
  RealAGMColor selection;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(16, selection);
  // The background of the owner-drawn view is the only fill recorded; the assertion also guards
  // the indexing that follows.
  ASSERT_EQ(port.fills().size(), 1u);
  EXPECT_EQ(port.fills()[0].rect, PMRect(20, 90, 120, 110)) << "the view's bounds moved to its place";
  EXPECT_EQ((RealAGMColor{port.fills()[0].red, port.fills()[0].green, port.fills()[0].blue}), selection);
  // Stays false if the text is not drawn at all, and also if it is drawn somewhere else. The
  // expected x is the view's left edge, and the y lies between its top at 90 and its bottom at
  // 110.
  bool drewText = false;
  for (const auto& text : port.texts())
    if (text.text == "Rows") drewText = text.x == 20 && text.y == 103.5;
  EXPECT_TRUE(drewText) << "the host draws the text over the background";

  std::string path = ::testing::TempDir() + "drawn-panel.png";
  std::vector<zhost::ui::DrawnText> texts;
  // The same panel goes through the route that writes an image file; an empty result means
  // success.
  EXPECT_EQ(zhost::ui::snapshot(Target::panel(int32(kSizedPanel.Get())), path, &texts), "");
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(DrawingTest, ColoursFontsAndTheEllipsisFollowTheHostsTables) {
  InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), PMIID(IInterfaceFonts::kDefaultIID));
  ASSERT_TRUE(colours && fonts);
  // The unknown colour starts as white so that black afterwards proves the lookup wrote a value
  // for an ID it does not have, rather than leaving the argument alone.
  RealAGMColor page, text, unknown{1, 1, 1};
  colours->GetRealRGBForUIColor(0, page);
  colours->GetRealRGBForUIColor(55, text);
  colours->GetRealRGBForUIColor(999, unknown);
  EXPECT_EQ(page, (RealAGMColor{1, 1, 1}));
  EXPECT_EQ(text, (RealAGMColor{0, 0, 0}));
  EXPECT_EQ(unknown, (RealAGMColor{0, 0, 0}));

  const InterfaceFont* normal = fonts->GetFont(263);
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(fonts->GetFont(264), nullptr);
  EXPECT_TRUE(fonts->GetFont(264)->IsBold());
  EXPECT_EQ(fonts->GetFont(1), nullptr);
  // Four characters measure 24, so each takes 6; the truncation cases below are built on that
  // width.
  EXPECT_DOUBLE_EQ(normal->GetStringWidth(PMString("abcd")), 24);

  struct Case {
    const char* text;
    double width;
    const char* shown;
  };
  // The ellipsis takes 6 like any other character here. A width of 6 therefore has room for it
  // alone, and a width of 5 for nothing, which gives an empty text rather than a cut ellipsis.
  const Case cases[] = {
      {"Product", 42, "Product"},       // fits exactly
      {"Product", 41.9, "Produ\u2026"},  // six places: five characters and the ellipsis
      {"Product", 6, "\u2026"},
      {"Product", 5, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringUtils::TruncateWithEllipsis(PMString(c.text, PMString::kDontTranslateDuringCall), c.width, *normal)
                  .GetUTF8String(),
              c.shown)
        << c.text << " in " << c.width;
}

// A clip cuts fills, pictures and texts within the clips around it, in the
// view's coordinates, until the grestore of its gsave.
TEST_F(DrawingTest, AClipCutsWhatIsPaintedUntilItsStateIsRestored) {
  zhost::ui::SnapshotPort picture(200, 120);
  // The view sits 50 to the right in the picture. Drawing calls use the view's coordinates, while
  // recorded fills and texts use the picture's, so every expected x is 50 higher.
  InterfacePtr<IViewPort> viewPort(zhost::ui::newViewPort(picture, PMPoint(50, 0)));
  InterfacePtr<IGraphicsPort> port(viewPort, PMIID(IGraphicsPort::kDefaultIID));
  ASSERT_TRUE(port);
  // No closepath is needed, because fill closes an open path by itself.
  const auto square = [&](double left, double top, double right, double bottom) {
    port->moveto(left, top);
    port->lineto(right, top);
    port->lineto(right, bottom);
    port->lineto(left, bottom);
    port->fill();
  };
  port->gsave();
  // The arguments are left, top, width and height: this clip runs from (10, 10) to (30, 30), which
  // the picture records as 60,10,80,30.
  port->rectclip(10, 10, 20, 20);
  square(0, 0, 100, 100);
  port->gsave();
  port->rectclip(20, 0, 100, 15);  // within the first: (20, 10) to (30, 15)
  square(0, 0, 100, 100);
  // Only the inner clip is dropped; the text that follows is still cut by the outer one.
  port->grestore();
  // At 6 a character, B covers 6 to 12 and E covers 24 to 30. The clip from 10 to 30 keeps both, B
  // although it is only partly in view, so the recorded text starts at 6 plus the view's 50.
  port->show(0, 20, WideString("ABCDEFGH"));
  square(40, 40, 60, 60);  // wholly outside: nothing
  port->grestore();
  // With both states restored no clip is left, and the square is recorded whole.
  square(0, 0, 5, 5);

  std::vector<std::string> fills;
  for (const auto& fill : picture.fills())
    fills.push_back(std::to_string(int(double(fill.rect.Left()))) + "," + std::to_string(int(double(fill.rect.Top()))) +
                    "," + std::to_string(int(double(fill.rect.Right()))) + "," +
                    std::to_string(int(double(fill.rect.Bottom()))));
  EXPECT_EQ(fills, (std::vector<std::string>{"60,10,80,30", "70,10,80,15", "50,0,55,5"}));
  ASSERT_EQ(picture.texts().size(), 1u);
  EXPECT_EQ(picture.texts()[0].text, "BCDE") << "the characters the clip leaves in view";
  EXPECT_EQ(picture.texts()[0].x, 56);
}

// A stroke is a line of the state's width centred on the path, ends cut at
// the points; a closed path's first corner is joined like the others; width
// and miter limit are saved and restored with the state.
TEST_F(DrawingTest, AStrokeDrawsTheLineWidthOfTheStateCentredOnThePath) {
  zhost::ui::SnapshotPort picture(120, 60);
  InterfacePtr<IViewPort> viewPort(zhost::ui::newViewPort(picture, PMPoint(0, 0)));
  InterfacePtr<IGraphicsPort> port(viewPort, PMIID(IGraphicsPort::kDefaultIID));
  ASSERT_TRUE(port);
  // Draws a square 30 by 15, either closed by closepath or brought back to its first point by a
  // line. The two look alike as paths but differ at that corner: one has a join, the other two cut
  // ends.
  const auto square = [&](double top, bool closed) {
    port->newpath();
    port->moveto(60, top);
    port->lineto(90, top);
    port->lineto(90, top + 15);
    port->lineto(60, top + 15);
    closed ? port->closepath() : port->lineto(60, top);
    port->stroke();
  };
  port->gsave();
  port->setlinewidth(4);
  // A right angle's miter is about 1.41 times the line width, within this limit, so the squares
  // keep sharp corners. A 45-degree corner's is about 2.61 times, which exceeds it and is
  // bevelled.
  port->setmiterlimit(2);
  port->setrgbcolor(1, 0, 0);
  port->moveto(10, 10);
  port->lineto(50, 10);
  port->stroke();
  port->setrgbcolor(0, 0.5, 0);
  square(10, true);
  square(35, false);
  port->moveto(5, 50);  // no length: nothing
  port->lineto(5, 50);
  port->stroke();
  // Its 45-degree corners bevelled (limit 2); a line after closepath starts at
  // the closed subpath's start.
  port->moveto(100, 10);
  port->lineto(110, 10);
  port->lineto(110, 20);
  port->closepath();
  // Starts a new subpath at (100, 10), the triangle's first corner, so one stroke call is recorded
  // as two strokes: three closed points, then two open ones.
  port->lineto(100, 30);
  port->stroke();
  // Width and miter limit fall back to 1 and 10, as the later "w1 m10" record shows. The colour is
  // part of the state as well and is set afresh afterwards.
  port->grestore();
  port->setrgbcolor(0, 0, 1);
  port->moveto(10, 30);
  port->lineto(50, 30);
  port->stroke();
  port->gsave();
  // Cuts the line from 10 to 50 at x 30. The record keeps both points of the path, and only its
  // painted area shrinks.
  port->rectclip(0, 0, 30, 60);
  port->setlinewidth(2);
  port->moveto(10, 50);
  port->lineto(50, 50);
  port->stroke();
  port->grestore();

  const std::string path = ::testing::TempDir() + "strokes.png";
  // The picture is written to a file and decoded again, so the checks below look at the pixels
  // painted and not just at the recorded calls.
  ASSERT_EQ(picture.writePNG(path), "");
  auto stream = StreamUtil::CreateFileStreamRead(IDFile(path), 1, 0, 0);
  zhost::ui::PreviewPixels pixels;
  std::string message;
  ASSERT_EQ(zhost::ui::decodeImageStream(stream.get(), &pixels, &message), kSuccess) << message;
  // Points of the picture, two pixels a point.
  const auto at = [&](double x, double y) {
    // Both coordinates are doubled and truncated to a pixel: (30, 8.25) reads row 16, column 60.
    // The mask drops the alpha byte.
    return pixels.argb[size_t(y * 2) * size_t(pixels.width) + size_t(x * 2)] & 0xFFFFFFu;
  };
  // A green component of 0.5 comes to 127.5 of 255 and is expected rounded up, as 0x80.
  constexpr uint32 white = 0xFFFFFF, red = 0xFF0000, green = 0x008000, blue = 0x0000FF;
  struct Point {
    double x, y;
    uint32 colour;
    const char* what;
  };
  // Coordinates ending in .25 or .75 are the middles of half-point pixels, which keeps the samples
  // off the edges. A line of width 4 at y 10 covers 8 to 12, so 8.25 is the first painted row and
  // 7.75 the last one outside it.
  const Point points[] = {
      {30, 8.25, red, "2 above the path"},      {30, 11.75, red, "2 below the path"},
      {30, 7.75, white, "beyond the width"},    {30, 12.25, white, "beyond the width"},
      {9.75, 10, white, "cut at its start"},    {10.25, 10, red, "from its start"},
      {50.25, 10, white, "cut at its end"},     {58.25, 8.25, green, "the closed path's first corner"},
      {91.75, 26.75, green, "a corner"},        {58.25, 33.25, white, "an open path's ends"},
      {5, 50, white, "no length"},              {30, 30.25, blue, "width 1 again"},
      {30, 30.75, white, "width 1 again"},      {20, 50.75, blue, "clipped line"},
      {40, 50.25, white, "beyond the clip"},
  };
  for (const Point& p : points) EXPECT_EQ(at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;

  // Strokes are recorded with their path, width, colour and painted area.
  std::vector<std::string> strokes;
  for (const auto& stroke : picture.strokes()) {
    char line[160];
    // The order is point count with "c" for closed, width, miter limit, colour, then the area's
    // left, top, right and bottom.
    std::snprintf(line, sizeof line, "%zu%s w%g m%g %g,%g,%g %g,%g,%g,%g", stroke.points.size(),
                  stroke.closed ? "c" : "", stroke.width, stroke.miterLimit, stroke.red, stroke.green, stroke.blue, double(stroke.area.Left()),
                  double(stroke.area.Top()), double(stroke.area.Right()), double(stroke.area.Bottom()));
    strokes.push_back(line);
  }
  // Seven strokes are expected, as the one without length leaves no record. Areas include half the
  // line width: the first path, 10 to 50 at y 10, covers 8 to 12. The triangle's left edge at
  // 98.5859 lies about 1.414 before its corner at 100, which is as far as a bevel of width 4
  // reaches there; a miter would stick out further.
  EXPECT_EQ(strokes, (std::vector<std::string>{"2 w4 m2 1,0,0 10,8,50,12", "4c w4 m2 0,0.5,0 58,8,92,27",
                                               "5 w4 m2 0,0.5,0 58,33,92,52", "3c w4 m2 0,0.5,0 98.5859,8,112,21.4141",
                                               "2 w4 m2 0,0.5,0 98,10,102,30", "2 w1 m10 0,0,1 10,29.5,50,30.5",
                                               "2 w2 m10 0,0,1 10,49,30,51"}));
  // Strokes are kept apart from fills, even though both paint areas.
  EXPECT_TRUE(picture.fills().empty());
}

TEST_F(DrawingTest, AScrollBarKeepsItsValueWithinItsBoundsAndTellsItsChanges) {
  ASSERT_TRUE(panelMgr()->ShowPanelByWidgetID(kSizedPanel));
  InterfacePtr<ICounterControlData> counter(widget(kScrollBar), PMIID(ICounterControlData::kDefaultIID));
  ASSERT_TRUE(counter);
  InterfacePtr<IObserver> observer = newObserver();
  InterfacePtr<ISubject>(widget(kScrollBar), PMIID(ISubject::kDefaultIID))
      ->AttachObserver(observer.get(), PMIID(ICounterControlData::kDefaultIID));
  counter->SetMaximum(10);
  // Beyond the maximum of 10, so the value is held at 10.
  counter->SetValue(12);
  EXPECT_EQ(counter->GetValue(), 10);
  // A minimum above the maximum takes the maximum up with it, and the value follows into the new
  // range. The last argument turns the notification off, so the two changes told date from the
  // calls before.
  counter->SetMinimum(20, true, false);
  EXPECT_EQ(counter->GetMaximum(), 20);
  EXPECT_EQ(counter->GetValue(), 20);
  EXPECT_EQ(told().size(), 2u) << "the change without notify is not told";
  // Detaching names the same interface as attaching did, and comes before the observer's pointer
  // goes out of scope.
  InterfacePtr<ISubject>(widget(kScrollBar), PMIID(ISubject::kDefaultIID))
      ->DetachObserver(observer.get(), PMIID(ICounterControlData::kDefaultIID));
}
}  // namespace
}  // namespace hostui

namespace hostui {
namespace {
constexpr WidgetID kRememberingBox{0xE7194};

// A number a widget keeps across its dialog's openings.
class ITestRemembered : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE714A;
  virtual void set(int32 value) = 0;
  virtual int32 get() const = 0;
};

class TestRemembered : public CPMUnknown<ITestRemembered> {
 public:
  using CPMUnknown::CPMUnknown;
  // Setting the present value returns early and leaves the data unmarked. Otherwise PreDirty has
  // to come before the assignment, since it announces a change that is about to happen.
  void set(int32 value) override {
    if (value == fValue) return;
    PreDirty();
    fValue = value;
  }
  int32 get() const override { return fValue; }
  // The stream's direction decides whether this reads or writes, so one method serves both storing
  // and restoring and the two cannot fall out of step.
  void ReadWrite(IPMStream* stream, ImplementationID) override { stream->XferInt32(fValue); }

 private:
  int32 fValue = 0;
};
ZHOST_PERSIST_IMPLEMENTATION(TestRemembered, 0xE7146);

TEST_F(HostUiTest, AWidgetsPersistentDataComesBackWhenItsDialogOpensAgain) {
  // Queries the dialog afresh on each call, because the reopened dialog has widgets of its own and
  // an earlier pointer would not refer to them.
  auto remembered = [this](IDialog* dialog) { return widgetData<ITestRemembered>(dialog, kRememberingBox); };
  IDialog* dialog = open(220);
  ASSERT_TRUE(remembered(dialog));
  EXPECT_EQ(remembered(dialog)->get(), 0);
  remembered(dialog)->set(7);
  // Setting the value changes only the live widget; nothing is stored until the dialog closes and
  // releases it.
  EXPECT_FALSE(zhost::ui::hasStoredWidgetData(PluginID(kPrefix), 220, kRememberingBox)) << "kept when released";
  ASSERT_EQ(Driver::run(Step::closeDialog(Target::dialog(220), true)), "");
  EXPECT_TRUE(zhost::ui::hasStoredWidgetData(PluginID(kPrefix), 220, kRememberingBox));

  dialog = open(220);
  EXPECT_EQ(remembered(dialog)->get(), 7);
  ASSERT_EQ(Driver::run(Step::closeDialog(Target::dialog(220), false)), "");

  zhost::testing::resetHost();
  // The resources are loaded again after the reset so that dialog 220 can be opened once more for
  // the last check.
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/hostUi/resources", PluginID(kPrefix), "hostUiTest",
                                           zhost::linkedResources()),
            "");
  EXPECT_FALSE(zhost::ui::hasStoredWidgetData(PluginID(kPrefix), 220, kRememberingBox)) << "gone with the session";
  EXPECT_EQ(remembered(open(220))->get(), 0);
}
}  // namespace
}  // namespace hostui
