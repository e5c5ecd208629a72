// What the result widget draws: previews of the photos' files (each decoded
// once), icons of the other objects, the grid's geometry and the scroll bar's
// range; and replies that do not hold what was asked.

#include <gmock/gmock.h>

#include <filesystem>

#include "HostTesting.h"
#include "UiSearchFixture.h"
#include "inZOLTImageSearchPictures.h"
#include "ui/ImagePreviews.h"
#include "ui/Panels.h"
#include "ui/Snapshot.h"
#include "ui/Widgets.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace ids = inZOLTImageSearchIDs;

namespace {
// The result widget drawn alone, with the images, fills and strokes it painted.
struct DrawnResults {
  std::vector<PMRect> images;
  std::vector<zhost::ui::DrawnFill> fills;
  std::vector<zhost::ui::DrawnStroke> strokes;
};

DrawnResults drawResults(IControlView* view) {
  const PMRect frame = view->GetFrame();
  zhost::ui::SnapshotPort port(double(frame.Width()), double(frame.Height()));
  zhost::ui::drawView(port, view, PMPoint(-double(frame.Left()), -double(frame.Top())));
  DrawnResults drawn;
  for (const auto& image : port.images()) drawn.images.push_back(image.rect);
  drawn.fills = port.fills();
  drawn.strokes = port.strokes();
  return drawn;
}

// The no-picture line in the 90 by 90 picture whose top-left corner is given:
// red, 2 wide, from bottom left to top right, 2 inside.
bool redLineIn(const DrawnResults& drawn, const PMPoint& corner) {
  const double x = double(corner.X()), y = double(corner.Y());
  for (const auto& stroke : drawn.strokes) {
    if (stroke.red != 1 || stroke.green != 0 || stroke.blue != 0 || stroke.width != 2 || stroke.closed ||
        stroke.points.size() != 2)
      continue;
    const PMPoint &from = stroke.points[0], &to = stroke.points[1];
    if (double(from.X()) == x + 2 && double(from.Y()) == y + 88 && double(to.X()) == x + 88 && double(to.Y()) == y + 2)
      return true;
  }
  return false;
}

void openGardenPhotos(IinZOLTImageSearchWidgetData* data) {
  dtpObjectDetail garden;
  garden.objectRef = dtpZOLTObjectRef(L"CL-PHOTOS", L"Classification");
  data->showClassification(garden);
}
}  // namespace

TEST_F(UiSearchTest, PhotosShowTheirPreviewsDecodedOnceAndOtherObjectsTheirIcons) {
  openGardenPhotos(data().get());
  ASSERT_THAT(shownNames(), ElementsAre(L"Tool photos", L"Daisy photo", L"Rose photo", L"Tulip photo"));
  EXPECT_FALSE(data()->hasPreview(1)) << "the daisy has no file";
  EXPECT_TRUE(data()->hasPreview(2));
  EXPECT_TRUE(data()->hasPreview(3));

  const DrawnResults first = drawResults(widget(ids::kResultWidgetID));
  // Previews stretched to the picture (scale 90), the daisy's icon (1 x 1)
  // centred in its own; the classification has no icon: a red line.
  ASSERT_EQ(first.images.size(), 3u);
  EXPECT_LT(double(first.images[0].Width()), 90);
  const PMPoint daisy = pictureCorner(1);
  EXPECT_EQ(double(first.images[0].Left()) + double(first.images[0].Right()), 2 * (double(daisy.X()) + 45))
      << "centred in its picture";
  EXPECT_EQ(double(first.images[1].Width()), 90);
  EXPECT_EQ(double(first.images[1].Height()), 90);
  EXPECT_EQ(double(first.images[2].Width()), 90);
  EXPECT_TRUE(redLineIn(first, pictureCorner(0)));
  // Every picture outlined 0.5 wide: the selected one in colour 16, the others in colour 9.
  data()->selectItem(2);
  const auto outline = [](double x, double y, double width, double height, double lineWidth, double blue) {
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g %gx%g w%g blue %g", x, y, width, height, lineWidth, blue);
    return std::string(text);
  };
  const auto outlines = [&](const DrawnResults& drawn) {
    std::vector<std::string> found;
    for (const auto& stroke : drawn.strokes)
      if (stroke.closed && stroke.points.size() == 4)
        found.push_back(outline(double(stroke.points[0].X()), double(stroke.points[0].Y()),
                                double(stroke.points[2].X()) - double(stroke.points[0].X()),
                                double(stroke.points[2].Y()) - double(stroke.points[0].Y()), stroke.width,
                                stroke.blue));
    return found;
  };
  std::vector<std::string> expected;
  for (int32 i = 0; i < 4; ++i)
    expected.push_back(outline(double(pictureCorner(i).X()), double(pictureCorner(i).Y()), 90, 90, 0.5,
                               i == 2 ? 0.84 : 0.6));
  EXPECT_EQ(outlines(drawResults(widget(ids::kResultWidgetID))), expected);
  data()->selectItem(-1);
  EXPECT_EQ(data()->getImage(0), nullptr);

  // Drawn again from the pictures kept: no preview file is opened again.
  zhost::testing::clearAlerts();
  zhost::testing::refuseFileStreams(true);
  const DrawnResults again = drawResults(widget(ids::kResultWidgetID));
  zhost::testing::refuseFileStreams(false);
  EXPECT_EQ(again.images.size(), 3u);
  EXPECT_TRUE(zhost::testing::alerts().empty());

  const std::filesystem::path picture = ZOLT_BINARY_DIR "/tests/uiSearch/image-search-panel.png";
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(Target::panel(ids::kPanelWidgetID), picture.string(), &texts), "");
  EXPECT_GT(std::filesystem::file_size(picture), 2000u) << "not a blank picture";
  std::vector<std::string> shown;
  for (const auto& t : texts) shown.push_back(t.text);
  EXPECT_THAT(shown, Contains("Rose photo"));
  EXPECT_THAT(shown, Contains("Search"));
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

TEST_F(UiSearchTest, TheGridFollowsTheScaleAndTheViewWidthAndSetsTheScrollRange) {
  openGardenPhotos(data().get());
  IControlView* view = widget(ids::kResultWidgetID);
  const PMRect frame = view->GetFrame();
  view->SetFrame(PMRect(frame.Left(), frame.Top(), double(frame.Left()) + 400, double(frame.Top()) + 200));
  drawResults(view);
  // 4 columns of 100, pictures 90 wide with a margin of 5, captions 12 high below.
  struct Case {
    PMPoint point;
    int32 hit;
  };
  const Case cases[] = {
      {PMPoint(5, 5), 0},          {PMPoint(95, 95), 0},  {PMPoint(95, 107), 0}, {PMPoint(95, 107.5), -1},
      {PMPoint(4.5, 50), -1},      {PMPoint(105, 50), 1}, {PMPoint(305, 5), 3},  {PMPoint(200, 4.9), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data()->hitTest(c.point), c.hit) << double(c.point.X()) << "," << double(c.point.Y());

  // Two columns at scale 90 in 200: 2 rows of 112 do not fit 200, one row can scroll.
  InterfacePtr<ICounterControlData> scroll(widget(ids::kScrollBarWidgetID), PMIID(ICounterControlData::kDefaultIID));
  view->SetFrame(PMRect(frame.Left(), frame.Top(), double(frame.Left()) + 200, double(frame.Top()) + 200));
  drawResults(view);
  EXPECT_EQ(scroll->GetMaximum(), 1);
  scroll->SetValue(1);
  drawResults(view);
  EXPECT_EQ(data()->hitTest(PMPoint(50, 50)), 2) << "the second row at the top";

  // Narrower than one column: the background only, the scroll bar as it was.
  view->SetFrame(PMRect(frame.Left(), frame.Top(), double(frame.Left()) + 99, double(frame.Top()) + 200));
  const DrawnResults narrow = drawResults(view);
  EXPECT_TRUE(narrow.images.empty());
  EXPECT_EQ(scroll->GetMaximum(), 1);
  EXPECT_EQ(scroll->GetValue(), 1);

  // A larger scale from the panel's field.
  view->SetFrame(PMRect(frame.Left(), frame.Top(), double(frame.Left()) + 400, double(frame.Top()) + 400));
  scroll->SetValue(0);
  ASSERT_EQ(Driver::run(Step::setText(Target::panel(ids::kPanelWidgetID), ids::kScaleWidgetID, "140")), "");
  const DrawnResults large = drawResults(view);
  ASSERT_FALSE(large.images.empty());
  EXPECT_EQ(data()->hitTest(PMPoint(200 + 30 + 1, 6)), 1) << "cells of 200, margin 30";
}

TEST_F(UiSearchTest, RepliesThatDoNotHoldWhatWasAskedGiveAClearErrorAndLoseNothing) {
  const std::string reply = "The server's reply does not match the images asked for.";
  // The photos' details come back one short: shown all the same, without previews.
  ASSERT_EQ(search("tulip"), "");
  ASSERT_THAT(shownNames(), ElementsAre(L"Tulip photo"));
  zhost::testing::clearAlerts();
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:searchResponse><result><status>OK</status>"
                                              "<objects objectType=\"Asset\"><status>OK</status><name>Rose photo</name>"
                                              "<objectID>PH-ROSE</objectID><userTypeID>Image</userTypeID></objects>"
                                              "</result></obj:searchResponse>"));
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:getObjectListResponse><result></result></obj:getObjectListResponse>"));
  ASSERT_EQ(search("rose"), "");
  EXPECT_THAT(alertTexts(), ElementsAre(reply));
  EXPECT_THAT(shownNames(), ElementsAre(L"Rose photo"));
  EXPECT_FALSE(data()->hasPreview(0));
  EXPECT_EQ(data()->getImage(0), nullptr);
  const DrawnResults missing = drawResults(widget(ids::kResultWidgetID));
  EXPECT_TRUE(redLineIn(missing, pictureCorner(0)));

  // Search results without object ID or type are shown as the server sent them, without an alert.
  zhost::testing::clearAlerts();
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope(
                         "<obj:searchResponse><result><status>OK</status>"
                         "<objects objectType=\"Asset\"><status>OK</status><name>No ID</name></objects>"
                         "<objects><status>OK</status><name>No type</name><objectID>PH-ROSE</objectID></objects>"
                         "<objects objectType=\"Asset\"><status>OK</status><name>Tulip photo</name>"
                         "<objectID>PH-TULIP</objectID><userTypeID>Image</userTypeID></objects>"
                         "</result></obj:searchResponse>"));
  ASSERT_EQ(search("anything"), "");
  EXPECT_THAT(alertTexts(), ::testing::IsEmpty());
  const std::vector<std::wstring> names = shownNames();
  EXPECT_THAT(names, ::testing::UnorderedElementsAre(L"No ID", L"No type", L"Tulip photo"));
  const auto tulip = std::find(names.begin(), names.end(), L"Tulip photo");
  ASSERT_NE(tulip, names.end());
  EXPECT_TRUE(data()->hasPreview(int32(tulip - names.begin())));

  // A preview file gone from the disk: the error names it, the item has a red line.
  const std::wstring rose = L"Rose photo";
  ASSERT_EQ(search("rose"), "");
  ASSERT_TRUE(data()->hasPreview(0));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "home"))
    if (entry.path().filename().string().find("photo-rose") != std::string::npos)
      std::filesystem::remove(entry.path());
  zhost::testing::clearAlerts();
  const DrawnResults gone = drawResults(widget(ids::kResultWidgetID));
  EXPECT_TRUE(redLineIn(gone, pictureCorner(0)));
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_THAT(alertTexts()[0], HasSubstr("Unable to open file"));
  EXPECT_THAT(alertTexts()[0], HasSubstr("photo-rose[PH-ROSE].png"));
}

TEST_F(UiSearchTest, CaptionsShowTheObjectIDOnRequestAndThePanelKeepsItsSmallestSize) {
  ASSERT_EQ(search("rose"), "");
  EXPECT_THAT(drawPanel(), Contains("Rose photo"));
  setPreference([](dtpZOLTAppDataHolder& p) { p.SIDAN = true; });
  // Cut with an ellipsis to the picture's width of 90 (15 characters).
  EXPECT_THAT(drawPanel(), Contains("Rose photo [PH…"));

  struct Case {
    PMPoint asked;
    PMPoint got;
  };
  const Case cases[] = {{PMPoint(100, 100), PMPoint(207, 230)},
                        {PMPoint(206.99, 229.99), PMPoint(207, 230)},
                        {PMPoint(207, 230), PMPoint(207, 230)},
                        {PMPoint(300, 500), PMPoint(300, 500)}};
  for (const Case& c : cases) {
    EXPECT_EQ(zhost::ui::resizePanel(int32(ids::kPanelWidgetID), c.asked), "");
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    const PMRect frame = panels->GetPanelFromWidgetID(WidgetID(ids::kPanelWidgetID))->GetFrame();
    EXPECT_EQ(double(frame.Width()), double(c.got.X())) << double(c.asked.X());
    EXPECT_EQ(double(frame.Height()), double(c.got.Y())) << double(c.asked.Y());
  }
}

TEST_F(UiSearchTest, ScalesThatGiveNoColumnDrawTheBackgroundOnly) {
  openGardenPhotos(data().get());
  IControlView* view = widget(ids::kResultWidgetID);
  const PMRect frame = view->GetFrame();
  view->SetFrame(PMRect(frame.Left(), frame.Top(), double(frame.Left()) + 400, double(frame.Top()) + 200));
  // Typed into the scale field: -10 divides by zero, the largest ones overflow.
  for (const char* scale : {"-10", "-22", "-15", "2147483640", "3000000000", "-2147483648", "1e300"}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(Driver::run(Step::setText(Target::panel(ids::kPanelWidgetID), ids::kScaleWidgetID, scale)), "");
    EXPECT_TRUE(drawResults(view).images.empty());
  }
  ASSERT_EQ(Driver::run(Step::setText(Target::panel(ids::kPanelWidgetID), ids::kScaleWidgetID, "90")), "");
  EXPECT_FALSE(drawResults(view).images.empty()) << "a usable scale draws the grid again";
}
