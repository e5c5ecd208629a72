// The planned-page view on a shown panel: the page fitted into the view,
// clicks selecting cells (the later of overlapping cells, Shift toggling),
// the context menu, the drawing of sheet, cells, labels and marks, and the
// tips the drawing leaves behind.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "HostTesting.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "KeyboardUtils.h"
#include "UiBridgeFixture.h"
#include "indesign/uiCode/publication/inZOLTPlannedPageData.h"
#include "ui/Colours.h"
#include "ui/Driver.h"
#include "ui/Actions.h"
#include "ui/EventHandler.h"
#include "ui/Menus.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/Tips.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"

namespace {
// One number serves as the test plug-in's ID, as the widget ID of its panel and as the driver's
// panel target, so it has to agree with the fixture resources that SetUp loads under it.
constexpr int32 kPagesPanel = 0xE7D60;
constexpr uint32 kPageView = 0xE7D61;

// Builds one plan cell in page units. The tests use mode 1 for text cells, 2 for notes and 0 for
// cells that show mounted objects. Mounts keep the order given, which is also the order of the
// names in the cell's tip.
dtpPageCell pagesPlannedCell(const wchar_t* id, PMRect r, int mode, std::vector<std::pair<std::wstring, std::wstring>> mounts,
                        const wchar_t* text = L"") {
  dtpPageCell cell;
  cell.cellID = id;
  cell.left = double(r.Left());
  cell.top = double(r.Top());
  cell.right = double(r.Right());
  cell.bottom = double(r.Bottom());
  cell.mode = mode;
  cell.text = text;
  for (const auto& [object, type] : mounts) {
    dtpCellMount mount;
    mount.objectID.objectID = object;
    mount.objectID.objectTypeID = type;
    cell.mounts.push_back(mount);
  }
  return cell;
}

// Five cells in cell-ID order on a plain 210 by 297 page: a text, an asset,
// three products in a cell too short for three lines, a note, and E over the
// lower halves of C and D.
dtpObjectDetail plannedPageDetail(double width = 210, double height = 297) {
  // A cell's position in this list is its entry index in the selection and in getCellRect: A is 0,
  // B is 1, up to E at 4. Inserting or reordering cells therefore shifts the numbers the click and
  // drawing tests expect. Zero may be passed as a size to get a plan without one.
  dtpObjectDetail detail;
  detail.objectRef.objectID = L"PP-1";
  detail.objectRef.objectTypeID = L"Planned Page";
  detail.pagePlan.width = width;
  detail.pagePlan.height = height;
  detail.pagePlan.cells = {
      pagesPlannedCell(L"A", PMRect(0, 0, 105, 60), 1, {}, L"Headline"),
      pagesPlannedCell(L"B", PMRect(105, 0, 210, 60), 0, {{L"IMG-1", L"Asset"}}),
      pagesPlannedCell(L"C", PMRect(0, 60, 105, 90), 0, {{L"P-1", L"Product"}, {L"P-2", L"Product"}, {L"P-3", L"Product"}}),
      pagesPlannedCell(L"D", PMRect(105, 60, 210, 120), 2, {}, L"Note"),
      pagesPlannedCell(L"E", PMRect(50, 80, 150, 200), 0, {{L"P-9", L"Product"}}),
  };
  return detail;
}

// Asks the host for the colour, so expectations follow whatever values it holds: index 3 is the
// view's background, 0 the sheet and 12 the outlines and marks. The session must still have its
// IInterfaceColors, so a test that removes that interface cannot call this afterwards.
RealAGMColor pagesUIColour(int32 index) {
  RealAGMColor colour;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(index, colour);
  return colour;
}

// Compares each channel with a small tolerance, because decimal values such as 0.745 need not come
// back bit for bit after the drawing.
bool pagesSameColour(const zhost::ui::DrawnFill& fill, const RealAGMColor& colour) {
  return std::abs(fill.red - colour.red) < 1e-6 && std::abs(fill.green - colour.green) < 1e-6 &&
         std::abs(fill.blue - colour.blue) < 1e-6;
}

// The stroke's path, width and colour: "x,y x,y ... [closed] w<width> r,g,b".
std::string pagesStrokeText(const zhost::ui::DrawnStroke& stroke) {
  // Strokes are compared as text so that a failing test prints readable paths. Three decimals
  // absorb rounding: 297 * 100 / 210 prints as 141.429. The clipped area is not part of the text,
  // so two strokes cut differently by a clip still compare equal here.
  std::string text;
  char part[128];
  for (const PMPoint& point : stroke.points) {
    std::snprintf(part, sizeof part, "%.3f,%.3f ", double(point.X()), double(point.Y()));
    text += part;
  }
  std::snprintf(part, sizeof part, "%sw%g %.3f,%.3f,%.3f", stroke.closed ? "closed " : "", stroke.width, stroke.red,
                stroke.green, stroke.blue);
  return text + part;
}

// Builds the expected stroke and formats it with the overload above, so both sides of a comparison
// share one format. The 10 and the empty rectangle only fill members which that overload does not
// print, so they cannot affect a comparison.
std::string pagesStrokeText(std::vector<PMPoint> points, bool closed, double width, const RealAGMColor& colour) {
  return pagesStrokeText({std::move(points), closed, width, 10, colour.red, colour.green, colour.blue, PMRect()});
}

// A closed path through the rectangle's corners, from its top left, clockwise.
std::string pagesOutlineText(const PMRect& r, const RealAGMColor& colour) {
  return pagesStrokeText({PMPoint(r.Left(), r.Top()), PMPoint(r.Right(), r.Top()), PMPoint(r.Right(), r.Bottom()),
                          PMPoint(r.Left(), r.Bottom())},
                         true, 1, colour);
}

// Left, top, right, bottom with three decimals. Comparing this text rather than the rectangles
// lets scaled edges such as 9.285714 match when they were computed along a different path.
std::string pagesRectText(const PMRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", double(r.Left()), double(r.Top()), double(r.Right()),
                double(r.Bottom()));
  return text;
}
}  // namespace

// Shows the fixture panel for each test and gives it the view under test, with the page data
// behind it. Tests fill the data, then either send events to the view or draw it into a port and
// inspect the recorded fills, strokes, texts and images. The view is 220 by 310 at (10, 10) of the
// panel, so the default page appears at scale 1.
class PlannedPageTest : public UiBridgeFixture<::testing::Test> {
 protected:
  void SetUp() override {
    UiBridgeFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before anything builds on it.
    if (HasFatalFailure()) return;
    zhost::testing::resetHost();
    // The plug-in's own resources go in first, then those of the test panel that hosts its view.
    // Both loads answer with an empty text on success, so a failure prints its reason.
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_SOURCE_DIR "/indesign/uiCode/publication/resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources()),
              "");
    static const zhost::PlugInResources none;
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiPanelsPages/resources", PluginID(kPagesPanel),
                                             "uiPanelsPagesTest", none),
              "");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTPlannedPageData.cpp",
                               "indesign/uiCode/inZOLTPlannedPageView.cpp"})
      rules.emplace_back(source, "error");
    // Logging is limited to errors from the two planned-page sources, and the log is then emptied
    // so that messages from the set-up are not counted by a test's first takeAssertions().
    writeUiLogOptions(processFolder(), logPath, rules);
    takeLog();
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    // The panel has to be shown before it is looked up: the view is found through the panel and
    // the data through the view.
    ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(uint32(kPagesPanel))));
    panel = panels->GetPanelFromWidgetID(WidgetID(uint32(kPagesPanel)));
    view = InterfacePtr<IPanelControlData>(panel, PMIID(IPanelControlData::kDefaultIID))->FindWidget(WidgetID(kPageView));
    ASSERT_NE(view, nullptr);
    data = InterfacePtr<IinZOLTPlannedPageData>(view, PMIID(IinZOLTPlannedPageData::kDefaultIID)).get();
    ASSERT_NE(data, nullptr);
  }
  void TearDown() override {
    zhost::testing::resetHost();
    UiBridgeFixture::TearDown();
  }

  // Reading the log also empties it, so each call reports only what was asserted since the one
  // before. A test that needs both the assertions and the raw text must take the log once and keep
  // it.
  std::vector<std::string> takeAssertions() { return softwareAssertions(takeLog()); }
  // A mouse event at a point of the view's own coordinates.
  bool send(IEvent::EventType type, double x, double y) {
    // Events carry panel coordinates, so the view's frame offset is added: the point (20, 30) of
    // the view is sent as (30, 40).
    const PMRect frame = view->GetFrame();
    IEvent event(type, PMPoint(double(frame.Left()) + x, double(frame.Top()) + y));
    return zhost::ui::dispatchEvent(view, event);
  }
  std::set<int32_t> selected() const { return data->getPageData().getSelectedEntries(); }
  zhost::ui::SnapshotPort& draw() {
    // The port is 10 larger than the view on every side, so the recorded rectangles are in panel
    // coordinates. Each call replaces the port, which ends the life of references taken from an
    // earlier picture.
    port = std::make_unique<zhost::ui::SnapshotPort>(240, 330);
    zhost::ui::drawView(*port, view, PMPoint(0, 0));
    return *port;
  }

  // Borrowed pointers, which nothing here releases. SetUp fills them again for each test.
  IControlView* panel = nullptr;
  IControlView* view = nullptr;
  IinZOLTPlannedPageData* data = nullptr;
  // Held by the fixture so that the references draw() hands out stay valid after it returns.
  std::unique_ptr<zhost::ui::SnapshotPort> port;
};

TEST_F(PlannedPageTest, ThePageIsFittedWithAMarginAndCentred) {
  struct Case {
    double pageWidth, pageHeight, viewWidth, viewHeight;
    std::string page;
  };
  // The scales left after a margin of 5 on both sides: 110 - 10 over the page width, 160 - 10 over
  // the page height. The smaller of the two ratios is used, so the first case takes 0.476 rather
  // than 0.505 and gives a page from 9.286 to 150.714 down the view.
  const double narrow = 100.0 / 210, flat = 150.0 / 297;
  const Case cases[] = {
      // A plan without size is a page of 210 by 297; the width limits here.
      {0, 0, 110, 160, pagesRectText(PMRect(5, (160 - 297 * narrow) / 2, 105, (160 + 297 * narrow) / 2))},
      // The height limits: centred horizontally, 5 from the top.
      {210, 297, 400, 160, pagesRectText(PMRect((400 - 210 * flat) / 2, 5, (400 + 210 * flat) / 2, 155))},
      {100, 50, 110, 160, pagesRectText(PMRect(5, 80 - 25, 105, 80 + 25))},
  };
  for (const Case& c : cases) {
    data->setObjectDetail(plannedPageDetail(c.pageWidth, c.pageHeight));
    EXPECT_EQ(pagesRectText(data->getPageRect(c.viewWidth, c.viewHeight)), c.page) << c.pageWidth << "x" << c.pageHeight;
  }
  data->setObjectDetail(plannedPageDetail());
  // Cell 1 is B, scaled and moved with the page: 105 to 210 becomes 55 to 105 across, and 0 to 60
  // becomes 9.286 to 37.857 down.
  EXPECT_EQ(pagesRectText(data->getCellRect(1, 110, 160)), pagesRectText(PMRect(105 * narrow + 5, (160 - 297 * narrow) / 2,
                                                                      210 * narrow + 5, (160 - 297 * narrow) / 2 + 60 * narrow)));
  // Valid indices run from 0 to 4. The first one past them gives an empty rectangle rather than an
  // assertion.
  EXPECT_EQ(pagesRectText(data->getCellRect(5, 110, 160)), pagesRectText(PMRect(0, 0, 0, 0))) << "past the cells";
}

TEST_F(PlannedPageTest, ClicksSelectTheLaterCellAndShiftToggles) {
  data->setObjectDetail(plannedPageDetail());
  // The view is 220 by 310: scale 1, the page at (5, 6.5).
  struct Click {
    double x, y;
    bool shift;
    std::set<int32_t> after;
    const char* what;
  };
  // The rows build on each other, since the selection is carried from one click to the next.
  // Subtract (5, 6.5) for the page position: (80, 90) becomes (75, 83.5), which lies in C, 60 to
  // 90 down, and in E, 80 to 200 down.
  const Click clicks[] = {
      {30, 30, false, {0}, "the text cell"},
      {80, 90, false, {4}, "C and E overlap: E, the later, wins"},
      {150, 30, true, {1, 4}, "Shift adds B"},
      {80, 90, true, {1}, "Shift on a selected cell deselects only it"},
      {1, 1, false, {1}, "outside every cell nothing changes"},
      {1, 1, true, {1}, "nor with Shift"},
      {150, 30, false, {1}, "a plain click on a selected cell keeps only it"},
      {200, 100, false, {3}, "the note"},
  };
  for (const Click& click : clicks) {
    zhost::testing::setShiftKeyHeld(click.shift);
    // The counter keeps running over the whole test, so only the difference belongs to this click.
    // Shift adding B to E gives 1 + 2 = 3 repaints, and a click outside the cells with one
    // selected still gives 1 + 1 = 2.
    const int32 before = view->GetInvalidateCount();
    const size_t selectedBefore = selected().size();
    EXPECT_TRUE(send(IEvent::kLButtonUp, click.x, click.y)) << click.what;
    EXPECT_EQ(selected(), click.after) << click.what;
    // The selected cells are repainted before and after the change.
    EXPECT_EQ(view->GetInvalidateCount() - before, int32(selectedBefore + click.after.size())) << click.what;
  }
  // Shift has to be released first, or the driver's click would add E to the note selected by the
  // last row instead of replacing it.
  zhost::testing::setShiftKeyHeld(false);
  // Through the driver: a click at the view's centre (110, 155) lands in E.
  EXPECT_EQ(zhost::ui::Driver::run(zhost::ui::Step::click(zhost::ui::Target::panel(kPagesPanel), kPageView)), "");
  EXPECT_EQ(selected(), std::set<int32_t>{4});
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(PlannedPageTest, ARightClickOpensThePanelsPopupMenuWhenItHasOne) {
  EXPECT_TRUE(send(IEvent::kRButtonDn, 20, 30)) << "no menu named: handled, nothing shown";
  EXPECT_TRUE(zhost::testing::menusPoppedUp().empty());
  // The menu's name is read from the panel, not from the view. The position recorded below is the
  // event's panel point, (20, 30) plus the view's offset of 10.
  InterfacePtr<IPanelMenuData>(panel, PMIID(IPanelMenuData::kDefaultIID))->SetMenuName("PlannedPagePopup");
  EXPECT_TRUE(send(IEvent::kRButtonDn, 20, 30));
  EXPECT_EQ(zhost::testing::menusPoppedUp(), std::vector<std::string>{"PlannedPagePopup at 30,40"});
  EXPECT_TRUE(takeAssertions().empty());

  // Without a menu manager nothing opens; the view's own source reports it.
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IActionManager> actions(application->QueryActionManager());
  // The menu name stays set, so the missing manager is the only difference from the click before.
  // The event now counts as not handled, and the list of menus still holds just the earlier one.
  zhost::testing::removeInterface(actions.get(), PMIID(IMenuManager::kDefaultIID));
  EXPECT_FALSE(send(IEvent::kRButtonDn, 20, 30));
  EXPECT_EQ(zhost::testing::menusPoppedUp().size(), 1u);
  // Taken once, because the assertion name, the source file and the message's details are all
  // checked against the same text.
  const std::string log = takeLog();
  EXPECT_EQ(softwareAssertions(log), std::vector<std::string>{"menuMgr"});
  EXPECT_NE(log.find("software assert: indesign/uiCode/inZOLTPlannedPageData.cpp, "), std::string::npos);
  EXPECT_NE(log.find(", RButtonDn, menuMgr"), std::string::npos);
}

TEST_F(PlannedPageTest, CellsAreDrawnInTheirKindsColoursWithLabelsAndTips) {
  data->setObjectDetail(plannedPageDetail());
  // Selection changes the fill's inset as well as adding an outline: A is filled 1 inside its
  // edges, the other cells 2 inside.
  data->getPageData().selectEntry(0);
  zhost::ui::SnapshotPort& picture = draw();
  const std::vector<zhost::ui::DrawnFill>& fills = picture.fills();
  ASSERT_GE(fills.size(), 2u);
  // Offsets of the view (10, 10) in the panel and of the page (5, 6.5) in the view.
  const double x = 15, y = 16.5;
  EXPECT_EQ(pagesRectText(fills[0].rect), pagesRectText(PMRect(10, 10, 230, 320)));
  EXPECT_TRUE(pagesSameColour(fills[0], pagesUIColour(3)));
  EXPECT_EQ(pagesRectText(fills[1].rect), pagesRectText(PMRect(x, y, x + 210, y + 297)));
  EXPECT_TRUE(pagesSameColour(fills[1], pagesUIColour(0)));

  struct CellFill {
    PMRect rect;
    RealAGMColor colour;
    const char* what;
  };
  const CellFill cells[] = {
      {PMRect(x + 1, y + 1, x + 104, y + 59), {0.745, 0.824, 0.922}, "selected text cell: 1 inside"},
      {PMRect(x + 107, y + 2, x + 208, y + 58), {0.8, 0.8, 0.8}, "asset: 2 inside"},
      {PMRect(x + 2, y + 62, x + 103, y + 88), {0.6, 0.8, 1.0}, "products"},
      {PMRect(x + 107, y + 62, x + 208, y + 118), {0.95, 0.95, 0.05}, "note"},
      {PMRect(x + 52, y + 82, x + 148, y + 198), {0.6, 0.8, 1.0}, "product"},
  };
  // Cells are searched for by rectangle and colour rather than by position in the list, so further
  // fills or another cell order do not break the check.
  for (const CellFill& cell : cells) {
    const bool found = std::any_of(fills.begin(), fills.end(), [&](const zhost::ui::DrawnFill& fill) {
      return pagesRectText(fill.rect) == pagesRectText(cell.rect) && pagesSameColour(fill, cell.colour);
    });
    EXPECT_TRUE(found) << cell.what;
  }

  // The page and the selected cell outlined in colour 12, 1 wide.
  std::vector<std::string> strokes;
  for (const auto& stroke : picture.strokes()) strokes.push_back(pagesStrokeText(stroke));
  // Comparing the whole list also proves that the unselected cells have no outline.
  EXPECT_EQ(strokes, (std::vector<std::string>{pagesOutlineText(PMRect(x, y, x + 210, y + 297), pagesUIColour(12)),
                                               pagesOutlineText(PMRect(x, y, x + 105, y + 60), pagesUIColour(12))}));

  std::vector<std::string> shown;
  for (const auto& text : picture.texts()) shown.push_back(text.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Headline", "IMG-1", "3 products", "Note", "P-9"}))
      << "three names in a short cell: their number";

  // Tips answer in the panel's coordinates, from the last drawn cell holding the point.
  InterfacePtr<ITip> tip(view, PMIID(ITip::kDefaultIID));
  struct TipCase {
    double x, y;
    std::string text;
  };
  // Tips exist only after a draw, so these checks must follow draw() above. C's tip lists the
  // three names its label shortened to a number. Page point (80, 85) lies in both C and E and
  // answers with E, while (1, 270) is on the sheet but below all cells.
  const TipCase tips[] = {
      {x + 30, y + 30, "Headline"},
      {x + 30, y + 75, "P-1\nP-2\nP-3"},
      {x + 80, y + 85, "P-9"},
      {x + 1, y + 270, ""},
  };
  for (const TipCase& c : tips)
    EXPECT_EQ(tip->GetTipText(PMPoint(c.x, c.y)).GetUTF8String(), c.text) << c.x << "," << c.y;

  const std::string path = ::testing::TempDir() + "planned-page.png";
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(kPagesPanel), path), "");
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(PlannedPageTest, FlaggedAndDifferingCellsShowIt) {
  dtpObjectDetail detail = plannedPageDetail();
  detail.pagePlan.cells = {pagesPlannedCell(L"F", PMRect(0, 0, 105, 100), 0, {{L"P-1", L"Product"}}),
                           pagesPlannedCell(L"G", PMRect(105, 0, 210, 100), 0, {{L"P-2", L"Product"}}),
                           pagesPlannedCell(L"H", PMRect(0, 100, 105, 150), 0, {{L"P-3", L"Product"}})};
  // F's product is only in V1 and so is missing from the base V0 set below, while G's and H's are
  // in both. That leaves F flagged, G differing by its product alone and H as the plain cell.
  detail.pagePlan.cells[0].mounts[0].filterVersionObjectIDList = {L"V1"};
  detail.pagePlan.cells[1].mounts[0].filterVersionObjectIDList = {L"V1", L"V0"};
  detail.pagePlan.cells[2].mounts[0].filterVersionObjectIDList = {L"V1", L"V0"};
  data->setObjectDetail(detail);
  // Copied after the version lists are filled in, so P-7 in G is the only difference. The
  // comparison is found under PP-1, the ID of the planned page itself.
  dtpPagePlan compared = detail.pagePlan;
  compared.cells[1].mounts[0].objectID.objectID = L"P-7";
  data->getPageData().setComparisonPlans({{L"PP-1", compared}});
  data->getPageData().setVariants(L"V1", L"V0");
  ASSERT_TRUE(data->getPageData().isNotInBaseVariant(0));
  ASSERT_TRUE(data->getPageData().isEntryChanged(1));
  data->getPageData().selectEntry(2);

  zhost::ui::SnapshotPort& picture = draw();
  const std::vector<zhost::ui::DrawnFill>& fills = picture.fills();
  const double x = 15, y = 16.5;
  auto filled = [&](const PMRect& r, const RealAGMColor& colour) {
    return std::count_if(fills.begin(), fills.end(), [&](const zhost::ui::DrawnFill& fill) {
      return pagesRectText(fill.rect) == pagesRectText(r) && pagesSameColour(fill, colour);
    });
  };
  // Each fill must occur exactly once. A cell that differs keeps its kind's usual colour, and only
  // the mark shows the difference.
  EXPECT_EQ(filled(PMRect(x + 2, y + 2, x + 103, y + 98), {1, 1, 0}), 1) << "flagged product: pure yellow";
  EXPECT_EQ(filled(PMRect(x + 107, y + 2, x + 208, y + 98), {0.6, 0.8, 1.0}), 1);
  // The not-equal mark: three strokes in colour 12, 1.5 wide, inside G only;
  // the selected H after it is outlined 1 wide again.
  const PMRect g(x + 107, y + 2, x + 208, y + 98);
  const double l = double(g.Left()), t = double(g.Top()), r = double(g.Right()), b = double(g.Bottom());
  // The mark is laid out in fifths of the filled area, here 101 by 96, so w is 20.2 and h is 19.2.
  // The slash runs from (202.8, 37.7) to (142.2, 95.3), and the two bars lie at 56.9 and 76.1.
  const double w = (r - l) / 5, h = (b - t) / 5;
  const RealAGMColor ink = pagesUIColour(12);
  std::vector<std::string> strokes;
  for (const auto& stroke : picture.strokes()) strokes.push_back(pagesStrokeText(stroke));
  EXPECT_EQ(strokes, (std::vector<std::string>{
                         pagesOutlineText(PMRect(x, y, x + 210, y + 297), ink),
                         pagesStrokeText({PMPoint(r - w, t + h), PMPoint(l + w, b - h)}, false, 1.5, ink),
                         pagesStrokeText({PMPoint(l + w, t + 2 * h), PMPoint(r - w, t + 2 * h)}, false, 1.5, ink),
                         pagesStrokeText({PMPoint(l + w, b - 2 * h), PMPoint(r - w, b - 2 * h)}, false, 1.5, ink),
                         pagesOutlineText(PMRect(x, y + 100, x + 105, y + 150), ink),
                     }));
  EXPECT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(kPagesPanel), ::testing::TempDir() + "planned-marks.png"), "");
}

// A cell's drawing is cut 2 inside its fill: the mark of a narrow cell, whose
// strokes begin a fifth of the width from its edges, stays inside.
TEST_F(PlannedPageTest, ANarrowDifferingCellsMarkIsCutToTheCellsInnerMargin) {
  dtpObjectDetail detail = plannedPageDetail();
  detail.pagePlan.cells = {pagesPlannedCell(L"N", PMRect(0, 0, 10, 100), 0, {{L"P-1", L"Product"}})};
  data->setObjectDetail(detail);
  dtpPagePlan compared = detail.pagePlan;
  compared.cells[0].mounts[0].objectID.objectID = L"P-7";
  data->getPageData().setComparisonPlans({{L"PP-1", compared}});
  ASSERT_TRUE(data->getPageData().isEntryChanged(0));

  // The reference outlives this statement because the fixture keeps the port.
  const std::vector<zhost::ui::DrawnStroke>& strokes = draw().strokes();
  const double x = 15, y = 16.5;
  // The cell is 10 wide, its fill runs from 2 to 8 and the cut from 4 to 6. The mark starts a
  // fifth of 6 inside the fill, so uncut it would span 3.2 to 6.8 and leave the margin on both
  // sides.
  const PMRect inner(x + 4, y + 4, x + 6, y + 96);
  // The page's outline, then the mark's three strokes as the clip leaves them.
  ASSERT_EQ(strokes.size(), 4u);
  // The first stroke is the page's outline and is skipped. The clipped area is checked here
  // because the stroke's points do not show the cut.
  for (auto mark = strokes.begin() + 1; mark != strokes.end(); ++mark) {
    EXPECT_EQ(mark->width, 1.5);
    const PMRect& a = mark->area;
    EXPECT_TRUE(double(a.Left()) >= double(inner.Left()) - 1e-9 && double(a.Right()) <= double(inner.Right()) + 1e-9 &&
                double(a.Top()) >= double(inner.Top()) - 1e-9 && double(a.Bottom()) <= double(inner.Bottom()) + 1e-9)
        << pagesRectText(a) << " outside " << pagesRectText(inner);
  }
}

TEST_F(PlannedPageTest, WithoutAPlannedPageTheNoImagePictureIsCentredAndNoTipIsOffered) {
  // This tip covers the point asked for below, so an empty answer can only come from the draw
  // having cleared it. No object detail is set in this test, which is what selects the picture.
  data->addTooltip(PMRect(0, 0, 220, 310), PMString("stale", PMString::kDontTranslateDuringCall));
  const zhost::ui::SnapshotPort& drawn = draw();
  ASSERT_FALSE(drawn.fills().empty());
  EXPECT_TRUE(pagesSameColour(drawn.fills()[0], pagesUIColour(3)));
  // The 50 by 50 picture drawn unscaled, centred in the view at (120, 165) of the panel.
  ASSERT_EQ(drawn.images().size(), 1u);
  EXPECT_EQ(pagesRectText(drawn.images()[0].rect), pagesRectText(PMRect(95, 140, 145, 190)));
  InterfacePtr<ITip> tip(view, PMIID(ITip::kDefaultIID));
  EXPECT_EQ(tip->GetTipText(PMPoint(120, 165)).GetUTF8String(), "") << "the draw dropped the old tips";
  EXPECT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(kPagesPanel), ::testing::TempDir() + "planned-none.png"), "");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(PlannedPageTest, MissingHostPartsAreReportedAndNothingIsDrawn) {
  data->setObjectDetail(plannedPageDetail());
  // With no port, the draw reports and returns. The second half supplies a port but takes away the
  // colours, and the draw then stops before its first fill.
  view->Draw(nullptr);
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"grPort"});
  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  EXPECT_TRUE(draw().fills().empty());
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"colors"});

  data->addTooltip(PMRect(0, 0, 10, 10), PMString("", PMString::kDontTranslateDuringCall));
  data->addTooltip(PMRect(0, 0, 10, 10), PMString("kept", PMString::kDontTranslateDuringCall));
  // The point is the rectangle's bottom right corner, so the edges count as inside.
  EXPECT_EQ(data->getTooltip(PMPoint(10, 10)).GetUTF8String(), "kept") << "an empty text adds nothing";
}
