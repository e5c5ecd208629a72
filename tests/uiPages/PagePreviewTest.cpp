// Page previews on a logged-in host: the preview data taking the one asset of
// a planned page from the stand-in server, the picture fitted into the view,
// decoded again only when the file, the size or a new picture asks for it,
// "noimage.gif" without a picture, and the pages panel placing the planned-page
// view and the page preview view as the preference "PV" says.

#include <cmath>
#include <filesystem>

#include "HostTesting.h"
#include "IinZOLTPagePreviewData.h"
#include "ISession.h"
#include "UiBridgeFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTPagePreviewView.h"
#include "inZOLTUIObjTypeIconCustomView.h"
#include "indesign/uiCode/publication/IinZOLTPlannedPageData.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"

namespace {
namespace fs = std::filesystem;
constexpr int32 kPagesPanel = 0xE7DB0, kPreviewPanel = 0xE7DC0;
constexpr uint32 kPagesGroup = 0xE7DB1, kPlannedView = 0xA7BEC, kPagesPreviewView = 0xA7BED, kPreviewView = 0xE7DC1;

std::string pagesRect(const PMRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", double(r.Left()), double(r.Top()), double(r.Right()),
                double(r.Bottom()));
  return text;
}

RealAGMColor pagesColour(int32 index) {
  RealAGMColor colour;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(index, colour);
  return colour;
}

bool pagesFillIs(const zhost::ui::DrawnFill& fill, const RealAGMColor& colour) {
  return std::abs(fill.red - colour.red) < 1e-6 && std::abs(fill.green - colour.green) < 1e-6 &&
         std::abs(fill.blue - colour.blue) < 1e-6;
}

// The stroke's path, width and colour: "l,t l,t ... [closed] w<width> m<miter limit> r,g,b".
std::string pagesStroke(const zhost::ui::DrawnStroke& stroke) {
  std::string text;
  char part[128];
  for (const PMPoint& point : stroke.points) {
    std::snprintf(part, sizeof part, "%.3f,%.3f ", double(point.X()), double(point.Y()));
    text += part;
  }
  std::snprintf(part, sizeof part, "%sw%g m%g %g,%g,%g", stroke.closed ? "closed " : "", stroke.width,
                stroke.miterLimit, stroke.red, stroke.green, stroke.blue);
  return text + part;
}

dtpAssetDetail pagesAsset(const wchar_t* name, double width, double height) {
  dtpAssetDetail asset;
  asset.name = name;
  asset.relativePath = L"images";
  asset.width = width;
  asset.height = height;
  return asset;
}
}  // namespace

class PagePreviewTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override {
    UiBridgeFixture::SetUp();
    if (HasFatalFailure()) return;
    static const zhost::PlugInResources none;
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiPages/resources", PluginID(0xE7DA0),
                                             "uiPagesTest", none),
              "");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTPagePreviewView.cpp",
                               "indesign/uiCode/inZOLTPagePreviewData.cpp"})
      rules.emplace_back(source, "error");
    rules.emplace_back("inZOLTUIObjTypeIconCustomView", "error");
    writeUiLogOptions(processFolder(), logPath, rules);
    loadLogic();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    preferences.UDAP = false;
    preferences.AL = dtpZOLTStringUtils::fromUTF8(assets.string());
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    authenticateWithStandardVersion();
    server().clearRequests();
    takeLog();
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    for (int32 panel : {kPagesPanel, kPreviewPanel}) ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(uint32(panel))));
    preview = widget(kPreviewPanel, kPreviewView);
    ASSERT_NE(dynamic_cast<inZOLTPagePreviewView*>(preview), nullptr);
    data = InterfacePtr<IinZOLTPagePreviewData>(preview, PMIID(IinZOLTPagePreviewData::kDefaultIID)).get();
    ASSERT_NE(data, nullptr);
  }

  static IControlView* widget(int32 panel, uint32 id) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    InterfacePtr<IPanelControlData> children(panels->GetPanelFromWidgetID(WidgetID(uint32(panel))),
                                             PMIID(IPanelControlData::kDefaultIID));
    return children->FindWidget(WidgetID(id));
  }
  static dtpObjectDetail request(const wchar_t* id, const wchar_t* type, bool mainWorkspace) {
    dtpZOLTObjectRef object;
    object.objectID = id;
    object.objectTypeID = type;
    dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
    dtpObjectDetailRequest asked =
        mainWorkspace ? facade.makeMainWorkspaceObjectRequest(object) : facade.makeObjectRequest(object);
    asked.getSelector().allAssets = true;
    return facade.getObjectDetail(asked);
  }
  static dtpObjectDetail plannedPage() { return request(L"PP-GARDEN-1", L"Planned Page", false); }
  // The page as it exists on the server, as the publication tree asks for a planned page's.
  static dtpObjectDetail gardenPage() {
    const dtpZOLTObjectRef actual = plannedPage().pagePlan.actualPageObjectID;
    return request(actual.objectID.c_str(), actual.objectTypeID.c_str(), true);
  }
  zhost::ui::SnapshotPort& draw(IControlView* view) {
    picture = std::make_unique<zhost::ui::SnapshotPort>(300, 300);
    InterfacePtr<IViewPort> viewPort(zhost::ui::newViewPort(*picture, PMPoint(0, 0)));
    view->Draw(viewPort);
    return *picture;
  }
  inZOLTPagePreviewView& previewView() const { return *dynamic_cast<inZOLTPagePreviewView*>(preview); }

  const fs::path assets = fs::path(ZOLT_BINARY_DIR) / "server" / "files" / "assets";
  IControlView* preview = nullptr;
  IinZOLTPagePreviewData* data = nullptr;
  std::unique_ptr<zhost::ui::SnapshotPort> picture;
};

TEST_F(PagePreviewTest, ThePagesOneAssetBecomesThePicture) {
  EXPECT_FALSE(data->hasPicture());
  EXPECT_FALSE(data->takeChanged());
  const dtpObjectDetail page = gardenPage();
  ASSERT_EQ(page.assets.size(), 1u) << "the sample's page preview";
  data->setObjectDetail(page);
  EXPECT_TRUE(data->hasPicture());
  EXPECT_EQ(data->getFile().path(), (assets / "images" / "page-PP-GARDEN-1.png").string());
  EXPECT_TRUE(data->takeChanged());
  EXPECT_FALSE(data->takeChanged()) << "read once";

  // Two assets, or none, leave the picture as it was.
  dtpObjectDetail two = page, none = page;
  two.assets.push_back(pagesAsset(L"rake.jpg", 800, 600));
  none.assets.clear();
  for (const dtpObjectDetail* other : {&two, &none}) {
    data->setObjectDetail(*other);
    EXPECT_EQ(data->getFile().path(), (assets / "images" / "page-PP-GARDEN-1.png").string());
    EXPECT_FALSE(data->takeChanged());
  }
  data->clearPicture();
  EXPECT_FALSE(data->hasPicture());

  // Fitted with a margin of at least 5, centred.
  const struct {
    double width, height, viewWidth, viewHeight;
    PMRect picture;
  } cases[] = {
      {210, 297, 220, 200, PMRect(110 - 105 * 190.0 / 297, 5, 110 + 105 * 190.0 / 297, 195)},
      {297, 210, 220, 200, PMRect(5, 100 - 105 * 210.0 / 297, 215, 100 + 105 * 210.0 / 297)},
      {100, 100, 110, 110, PMRect(5, 5, 105, 105)},
      // A picture without a size takes the view within the margin.
      {0, 0, 220, 200, PMRect(5, 5, 215, 195)},
  };
  for (const auto& c : cases) {
    dtpObjectDetail sized = page;
    sized.assets = {pagesAsset(L"page-PP-GARDEN-1.png", c.width, c.height)};
    data->setObjectDetail(sized);
    EXPECT_EQ(pagesRect(data->getPictureRect(c.viewWidth, c.viewHeight)), pagesRect(c.picture)) << c.width;
  }
}

TEST_F(PagePreviewTest, ThePictureIsDecodedAtItsRectangleAndCached) {
  data->setObjectDetail(gardenPage());
  // 220 x 200: the 149 x 210 picture is 190 high, 134.8 wide, centred.
  zhost::ui::SnapshotPort& shown = draw(preview);
  ASSERT_EQ(shown.images().size(), 1u);
  const PMRect p = data->getPictureRect(220, 200);
  EXPECT_EQ(shown.images()[0].rect, PMRect(p.Left(), p.Top(), double(p.Left()) + int32(double(p.Width())),
                                           double(p.Top()) + int32(double(p.Height()))));
  ASSERT_GE(shown.fills().size(), 2u);
  EXPECT_TRUE(pagesFillIs(shown.fills()[0], pagesColour(3)));
  EXPECT_TRUE(pagesFillIs(shown.fills()[1], pagesColour(0)));
  // Outlined in colour 12: a closed path through p's corners, stroked 1 wide.
  const RealAGMColor outline = pagesColour(12);
  const zhost::ui::DrawnStroke outlined{{PMPoint(p.Left(), p.Top()), PMPoint(p.Right(), p.Top()),
                                         PMPoint(p.Right(), p.Bottom()), PMPoint(p.Left(), p.Bottom())},
                                        true, 1, 10, outline.red, outline.green, outline.blue, PMRect()};
  ASSERT_EQ(shown.strokes().size(), 1u);
  EXPECT_EQ(pagesStroke(shown.strokes()[0]), pagesStroke(outlined));
  const std::uint8_t* buffer = previewView().pixelBuffer();
  ASSERT_NE(buffer, nullptr);
  // The spade's green in the top left quarter of the picture.
  const int32 w = int32(double(p.Width()));
  const std::uint8_t* green = buffer + (size_t(40) * size_t(w) + 30) * 3;
  EXPECT_LT(green[0], green[1]);

  // The same size reuses the picture; a larger view decodes it again.
  draw(preview);
  EXPECT_EQ(previewView().pixelBuffer(), buffer);
  preview->SetFrame(PMRect(10, 10, 290, 290));
  zhost::ui::SnapshotPort& larger = draw(preview);
  EXPECT_EQ(larger.images()[0].rect.Height(), 270);

  // Without a picture, or with a file no provider reads, "noimage.gif" on the background.
  for (const wchar_t* name : {L"", L"none.png"}) {
    dtpObjectDetail other = gardenPage();
    other.assets = {pagesAsset(name, 10, 10)};
    data->setObjectDetail(other);
    if (!*name) data->clearPicture();
    zhost::ui::SnapshotPort& empty = draw(preview);
    ASSERT_EQ(empty.images().size(), 1u);
    EXPECT_LT(double(empty.images()[0].rect.Width()), 100);
    EXPECT_TRUE(pagesFillIs(empty.fills().back(), pagesColour(3)));
    EXPECT_TRUE(empty.strokes().empty()) << "no page outlined";
  }
  EXPECT_EQ(takeLog().find("software assert"), std::string::npos);
}

// A file a provider takes but cannot read, and a view smaller than the
// picture's margins, show "noimage.gif" instead of a page.
TEST_F(PagePreviewTest, ABrokenPictureOrAViewSmallerThanItsMarginsShowsTheNoImagePicture) {
  // A PNG whose signature and header are right and whose body is cut short.
  const fs::path broken = root / "assets" / "images";
  fs::create_directories(broken);
  fs::copy_file(fs::path(ZOLT_FIXTURES_DIR) / "uiPages" / "cut.png", broken / "broken.png");
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.AL = dtpZOLTStringUtils::fromUTF8((root / "assets").string());
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  dtpObjectDetail page = gardenPage();
  page.assets = {pagesAsset(L"broken.png", 21, 30)};
  data->setObjectDetail(page);
  ASSERT_EQ(data->getFile().path(), (broken / "broken.png").string());
  const auto expectNoImage = [&](zhost::ui::SnapshotPort& shown, double viewWidth, double viewHeight) {
    ASSERT_EQ(shown.images().size(), 1u);
    const PMRect r = shown.images()[0].rect;
    EXPECT_DOUBLE_EQ(double(r.Left()) + double(r.Right()), viewWidth) << "centred";
    EXPECT_DOUBLE_EQ(double(r.Top()) + double(r.Bottom()), viewHeight) << "centred";
    ASSERT_FALSE(shown.fills().empty());
    EXPECT_TRUE(pagesFillIs(shown.fills().back(), pagesColour(3)));
    EXPECT_TRUE(shown.strokes().empty()) << "no page outlined";
  };
  expectNoImage(draw(preview), 220, 200);
  EXPECT_EQ(previewView().pixelBuffer(), nullptr) << "nothing cached of the broken file";

  // The sample's page in a view 8 pixels wide: 5 on each side leaves less than nothing.
  preferences.AL = dtpZOLTStringUtils::fromUTF8(assets.string());
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  data->setObjectDetail(gardenPage());
  preview->SetFrame(PMRect(0, 0, 8, 200));
  expectNoImage(draw(preview), 8, 200);
  EXPECT_EQ(previewView().pixelBuffer(), nullptr);
  EXPECT_EQ(takeLog().find("software assert"), std::string::npos);
}

// However wide the view, the picture is asked of the host's providers at the
// size of its rectangle; what they cannot read shows "noimage.gif".
TEST_F(PagePreviewTest, AViewOfAnyWidthAsksTheProvidersAtItsPicturesSize) {
  data->setObjectDetail(gardenPage());
  draw(preview);
  ASSERT_EQ(zhost::ui::lastPreviewError(), "");
  dtpObjectDetail wide = gardenPage();
  wide.assets = {pagesAsset(L"page-PP-GARDEN-1.png", 20000, 100)};
  data->setObjectDetail(wide);
  preview->SetFrame(PMRect(0, 0, 16500, 200));
  ASSERT_GT(double(data->getPictureRect(16500, 200).Width()), 16385);
  zhost::ui::SnapshotPort& shown = draw(preview);
  EXPECT_EQ(zhost::ui::lastPreviewError(), "preview size out of range") << "the providers were asked";
  ASSERT_EQ(shown.images().size(), 1u);
  EXPECT_LT(double(shown.images()[0].rect.Width()), 100) << "noimage.gif";
}

TEST_F(PagePreviewTest, ThePagesPanelPlacesBothViewsByThePreference) {
  IControlView* group = widget(kPagesPanel, kPagesGroup);
  IControlView* planned = widget(kPagesPanel, kPlannedView);
  IControlView* pagePreview = widget(kPagesPanel, kPagesPreviewView);
  const PMRect all(0, 0, 300, 260), top(0, 0, 300, 130), bottom(0, 130, 300, 260), left(0, 0, 150, 260),
      right(150, 0, 300, 260);
  const struct {
    std::wstring stored;
    bool plannedShown, previewShown;
    PMRect plannedFrame, previewFrame;
  } cases[] = {
      {L"PO", true, false, all, all},    {L"AO", false, true, all, all},     {L"PT", true, true, top, bottom},
      {L"AT", true, true, bottom, top},  {L"PL", true, true, left, right},   {L"AL", true, true, right, left},
  };
  for (const auto& c : cases) {
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    // Read from its stored form, as the preferences keep it.
    preferences.PV = dtpZOLTAppDataHolder(L"<ZOLTAPPDATA PV=\"" + c.stored + L"\"/>").PV;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    group->SetFrame(PMRect(10, 20, 310, 280));
    EXPECT_EQ(group->GetFrame(), PMRect(10, 20, 310, 280));
    const std::string what(c.stored.begin(), c.stored.end());
    EXPECT_EQ(planned->IsVisible(), c.plannedShown) << what;
    EXPECT_EQ(pagePreview->IsVisible(), c.previewShown) << what;
    if (c.plannedShown) {
      EXPECT_EQ(pagesRect(planned->GetFrame()), pagesRect(c.plannedFrame)) << what;
    }
    if (c.previewShown) {
      EXPECT_EQ(pagesRect(pagePreview->GetFrame()), pagesRect(c.previewFrame)) << what;
    }
  }
  // Another value moves neither view.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.PV = 9;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  group->SetFrame(PMRect(0, 0, 200, 100));
  EXPECT_EQ(pagesRect(planned->GetFrame()), pagesRect(right));
  EXPECT_EQ(pagesRect(pagePreview->GetFrame()), pagesRect(left));
}

TEST_F(PagePreviewTest, ThePagesPanelPictureShowsPlanAndPreview) {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.PV = 4;  // the plan left, the preview right
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  InterfacePtr<IinZOLTPlannedPageData>(widget(kPagesPanel, kPlannedView), PMIID(IinZOLTPlannedPageData::kDefaultIID))
      ->setObjectDetail(plannedPage());
  InterfacePtr<IinZOLTPagePreviewData>(widget(kPagesPanel, kPagesPreviewView),
                                       PMIID(IinZOLTPagePreviewData::kDefaultIID))
      ->setObjectDetail(gardenPage());
  widget(kPagesPanel, kPagesGroup)->SetFrame(PMRect(0, 0, 300, 260));
  const fs::path out = root / "pages.png";
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(kPagesPanel), out.string()), "");
  auto stream = StreamUtil::CreateFileStreamRead(IDFile(out.string()), 1, 0, 0);
  zhost::ui::PreviewPixels pixels;
  std::string message;
  ASSERT_EQ(zhost::ui::decodeImageStream(stream.get(), &pixels, &message), kSuccess) << message;
  auto at = [&](double x, double y) {
    return pixels.argb[size_t(y * 2) * size_t(pixels.width) + size_t(x * 2)] & 0xFFFFFFu;
  };
  // The preview's grey text band in the right half, the plan's cells in the left.
  const uint32 band = at(225, 200);
  EXPECT_EQ(band >> 16, band & 0xFF);
  EXPECT_NE(band, 0xEDEDEDu);
  EXPECT_NE(at(40, 60), 0xEDEDEDu);
  if (const char* keep = std::getenv("ZOLT_KEEP_SNAPSHOTS"))
    fs::copy_file(out, fs::path(keep) / "pages.png", fs::copy_options::overwrite_existing);
}

// Icons of the server's own user types: PNG data becomes PNG art in the tmp
// folder, unless the name would write elsewhere or the data is only the
// signature; a name the server does not know shows the missing icon.
TEST_F(PagePreviewTest, ServerIconsArePNGArtOnlyUnderSafeNames) {
  server().answerRaw("/IntegrationAPI/ObjectTypeWS",
                     ZoltTestServer::envelope(
                         "<objt:getObjectUserTypeIconResponse><result>"
                         "<value objectUserTypeID=\"Catalog\" status=\"OK\" icon=\"iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADw"
                         "yuo0AAAABmJLR0QA/wD/AP+gvaeTAAAAGUlEQVQImWP8z8DAwMDAyPCfgYGBiQEJAAAqNwIDLyEf5gAAAABJRU5ErkJggg==\"/>"
                         "<value objectUserTypeID=\"../escape\" status=\"OK\" icon=\"iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADw"
                         "yuo0AAAABmJLR0QA/wD/AP+gvaeTAAAAGUlEQVQImWP8z8DAwMDAyPCfgYGBiQEJAAAqNwIDLyEf5gAAAABJRU5ErkJggg==\"/>"
                         "<value objectUserTypeID=\"Short\" status=\"OK\" icon=\"iVBORw0KGgo=\"/>"
                         "</result></objt:getObjectUserTypeIconResponse>"));
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(0xE7DA0u)));
  IControlView* icon = widget(0xE7DA0, 0xE7DA2);
  auto* view = dynamic_cast<inZOLTUIObjTypeIconCustomView*>(icon);
  ASSERT_NE(view, nullptr);
  auto apply = [&](const std::wstring& name) {
    PMString text{WideString(std::u16string(name.begin(), name.end()))};
    text.SetTranslatable(false);
    InterfacePtr<IStringData>(icon, PMIID(IStringData::kDefaultIID))->Set(text);
    view->afterApplyToWidget();
  };
  const fs::path tmp = processFolder() / "tmp";
  apply(L"Catalog");
  ASSERT_NE(view->pngArt(), nullptr);
  EXPECT_TRUE(fs::exists(tmp / "Catalog.png"));
  EXPECT_EQ(view->pngArt()->GetWidth(), 4);
  EXPECT_EQ(draw(icon).images().size(), 1u);
  EXPECT_EQ(view->shownIconName(), L"Catalog");

  const struct {
    const wchar_t* name;
    const wchar_t* shown;
  } others[] = {
      // Not written beside the tmp folder; PNG data without art and without pixels: the red diagonal.
      {L"../escape", L"../escape"},
      // Eight bytes that begin like PNG are no PNG.
      {L"Short", L"Short"},
      {L"Unknown type", L"MissingIcon.gif"},
  };
  for (const auto& other : others) {
    apply(other.name);
    EXPECT_EQ(view->pngArt(), nullptr);
    zhost::ui::SnapshotPort& shown = draw(icon);
    EXPECT_EQ(view->shownIconName(), other.shown);
    EXPECT_EQ(shown.images().size(), std::wstring(other.shown) == L"MissingIcon.gif" ? 1u : 0u);
    // Without a picture: red, width 2 and miter limit 2, bottom left to top right, 2 inside the view.
    const double w = double(icon->GetFrame().Width()), h = double(icon->GetFrame().Height());
    const zhost::ui::DrawnStroke diagonal{{PMPoint(2, h - 2), PMPoint(w - 2, 2)}, false, 2, 2, 1, 0, 0, PMRect()};
    std::vector<std::string> strokes;
    for (const auto& stroke : shown.strokes()) strokes.push_back(pagesStroke(stroke));
    EXPECT_EQ(strokes, shown.images().empty() ? std::vector<std::string>{pagesStroke(diagonal)}
                                              : std::vector<std::string>{});
  }
  EXPECT_FALSE(fs::exists(processFolder() / "escape.png"));
}

// A new picture under the same file name is decoded again: the data's changed
// flag makes the view forget its cached picture.
TEST_F(PagePreviewTest, ANewPictureUnderTheSameNameIsDecodedAgain) {
  const fs::path folder = root / "assets";
  fs::create_directories(folder / "images");
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.AL = dtpZOLTStringUtils::fromUTF8(folder.string());
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  const fs::path file = folder / "images" / "page.png";
  const fs::path fixtures = fs::path(ZOLT_FIXTURES_DIR) / "uiPages";
  dtpObjectDetail page;
  page.assets = {pagesAsset(L"page.png", 40, 20)};
  // The middle pixel of the picture: red left half of the first, the white page of the second.
  auto middle = [&] {
    const PMRect p = data->getPictureRect(220, 200);
    const int32 w = int32(double(p.Width())), h = int32(double(p.Height()));
    const std::uint8_t* pixel = previewView().pixelBuffer() + (size_t(h / 2) * size_t(w) + size_t(w / 4)) * 3;
    return std::vector<int>{pixel[0], pixel[1], pixel[2]};
  };
  fs::copy_file(fixtures / "halves-4x2.png", file);
  data->setObjectDetail(page);
  draw(preview);
  EXPECT_EQ(middle(), (std::vector<int>{255, 0, 0}));
  fs::copy_file(fixtures / "page-21x30.png", file, fs::copy_options::overwrite_existing);
  draw(preview);
  EXPECT_EQ(middle(), (std::vector<int>{255, 0, 0})) << "nothing new was said: the cached picture";
  data->setObjectDetail(page);
  draw(preview);
  EXPECT_EQ(middle(), (std::vector<int>{255, 255, 255}));
}
