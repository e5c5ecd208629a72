// The asset preview view and the object-type icon view on a shown panel: a
// file's preview fitted and centred (cached per file, its buffer reused), the
// "noimage.gif" picture without a usable file, GIF icons over the normal and
// the highlighted background, PNG icons as PNG art, missing icons, and the
// byte source over a vector.

#include <cmath>
#include <filesystem>

#include "HostTesting.h"
#include "IPDFExport.h"
#include "ISession.h"
#include "UiBridgeFixture.h"
#include "VecCharXfer.h"
#include "inZOLTAssetPreviewCustomView.h"
#include "inZOLTUIObjTypeIconCustomView.h"
#include "ui/Colours.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"

namespace {
namespace fs = std::filesystem;
// This number serves as both the panel's widget ID and the plug-in ID under which the fixture
// resources are loaded, so the two uses must change together.
constexpr int32 kPreviewsPanel = 0xE7DA0;
constexpr uint32 kAssetView = 0xE7DA1, kIconView = 0xE7DA2, kSecondIconView = 0xE7DA3;
const fs::path kPreviewFiles = fs::path(ZOLT_FIXTURES_DIR) / "uiPages";

// The expected colours are read from the session's own palette by index, so the tests follow
// whatever the host defines instead of repeating channel values.
RealAGMColor previewsUIColour(int32 index) {
  RealAGMColor colour;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(index, colour);
  return colour;
}

// Compares the three channels with a tolerance of 1e-6, since a colour that has passed through the
// drawing code may differ from the palette's by rounding.
bool previewsSameColour(const zhost::ui::DrawnFill& fill, const RealAGMColor& colour) {
  return std::abs(fill.red - colour.red) < 1e-6 && std::abs(fill.green - colour.green) < 1e-6 &&
         std::abs(fill.blue - colour.blue) < 1e-6;
}
}  // namespace

class PreviewViewsTest : public UiBridgeFixture<::testing::Test> {
 protected:
  // The order matters: resources must be loaded before the panel built from them is shown, and the
  // log rules are in place before the views first run.
  void SetUp() override {
    UiBridgeFixture::SetUp();
    // A fatal assertion in the base class returns from the base SetUp alone, so without this check
    // the setup would go on with a half-prepared host.
    if (HasFatalFailure()) return;
    static const zhost::PlugInResources none;
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiPages/resources", PluginID(kPreviewsPanel),
                                             "uiPagesTest", none),
              "");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTAssetPreviewCustomView.cpp",
                               "indesign/uiCode/inZOLTUIObjTypeIconCustomView.cpp"})
      rules.emplace_back(source, "error");
    // The icon view gets a finer level besides "error" because the GIF test looks for its "Draw -
    // showing preview" line, which is no assertion.
    rules.emplace_back("inZOLTUIObjTypeIconCustomView", "finest");
    writeUiLogOptions(processFolder(), logPath, rules);
    // Discards what was logged so far, so that the tests count lines from showing the panel
    // onwards.
    takeLog();
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(uint32(kPreviewsPanel))));
    panel = panels->GetPanelFromWidgetID(WidgetID(uint32(kPreviewsPanel)));
    asset = widget(kAssetView);
    icon = widget(kIconView);
    // assetView() and iconView() dereference their casts unchecked; these two assertions stop a
    // test before a widget of the wrong class can reach them.
    ASSERT_NE(dynamic_cast<inZOLTAssetPreviewCustomView*>(asset), nullptr);
    ASSERT_NE(dynamic_cast<inZOLTUIObjTypeIconCustomView*>(icon), nullptr);
  }

  IControlView* widget(uint32 id) const {
    return InterfacePtr<IPanelControlData>(panel, PMIID(IPanelControlData::kDefaultIID))->FindWidget(WidgetID(id));
  }
  inZOLTAssetPreviewCustomView& assetView() const { return *dynamic_cast<inZOLTAssetPreviewCustomView*>(asset); }
  // Without an argument this gives the first icon view; the second one has to be passed in.
  inZOLTUIObjTypeIconCustomView& iconView(IControlView* view = nullptr) const {
    return *dynamic_cast<inZOLTUIObjTypeIconCustomView*>(view ? view : icon);
  }
  // An empty name stores a default IDFile, which stands for "no file chosen". Setting a file draws
  // nothing by itself: the tests call draw() afterwards to see the effect.
  void setFile(const std::string& name) {
    InterfacePtr<ISysFileData>(asset, PMIID(ISysFileData::kDefaultIID))
        ->Set(name.empty() ? IDFile() : IDFile((kPreviewFiles / name).string()));
  }
  // As the object icon widget names an icon.
  void applyIconName(const std::wstring& name, IControlView* view = nullptr) {
    view = view ? view : icon;
    // Converts character by character to UTF-16 units, which is right for names within the basic
    // plane; a character above 0xFFFF would not survive where wchar_t is wider.
    PMString text{WideString(std::u16string(name.begin(), name.end()))};
    // Marks the name as literal text, so that it is not treated as a key into the string tables.
    text.SetTranslatable(false);
    InterfacePtr<IStringData>(view, PMIID(IStringData::kDefaultIID))->Set(text);
    // The name must be stored before this call, which acts on it: the PNG test finds its art ready
    // after this step, before anything is drawn.
    dynamic_cast<inZOLTUIIconView*>(view)->afterApplyToWidget();
  }
  // Draws one view into a fresh picture, its frame's corner at the origin.
  zhost::ui::SnapshotPort& draw(IControlView* view) {
    // Replacing the picture destroys the previous one, so a reference returned by an earlier
    // draw() is dead after the next call. Copy what has to be compared across drawings, as the GIF
    // test does with its rectangle.
    picture = std::make_unique<zhost::ui::SnapshotPort>(300, 200);
    const PMRect frame = view->GetFrame();
    // With the origin at (0, 0), rectangles in the picture are measured from the view's own
    // corner, wherever its frame lies in the panel.
    InterfacePtr<IViewPort> viewPort(zhost::ui::newViewPort(*picture, PMPoint(0, 0)));
    (void)frame;
    view->Draw(viewPort);
    return *picture;
  }
  // Empties the whole log but returns just the assertions of the two views, cut down to the text
  // after the last comma. A line ending in ", stringData" gives "stringData". Lines skipped here
  // are gone for later searches.
  std::vector<std::string> takeAssertions() {
    std::vector<std::string> found;
    std::istringstream lines(takeLog());
    for (std::string line; std::getline(lines, line);)
      if (line.find("software assert: indesign/uiCode/inZOLTAssetPreviewCustomView.cpp") != std::string::npos ||
          line.find("software assert: indesign/uiCode/inZOLTUIObjTypeIconCustomView.cpp") != std::string::npos)
        found.push_back(line.substr(line.rfind(", ") + 2));
    return found;
  }

  // Plain pointers to widgets living in the shown panel; the fixture holds no reference that would
  // keep them alive.
  IControlView* panel = nullptr;
  IControlView* asset = nullptr;
  IControlView* icon = nullptr;
  // Owns the port that draw() hands out by reference.
  std::unique_ptr<zhost::ui::SnapshotPort> picture;
};

TEST_F(PreviewViewsTest, AFilePreviewIsFittedCentredAndCachedPerFile) {
  // 100 x 80: the 21 x 30 page fills the height, centred across.
  setFile("page-21x30.png");
  // The scale is the smaller of 100/21 and 80/30, about 2.67, so the page becomes 56 x 80 with 22
  // points free on either side.
  zhost::ui::SnapshotPort& shown = draw(asset);
  ASSERT_EQ(shown.images().size(), 1u);
  // The image covers the whole view and not just the page, because the margins are part of the
  // pixel buffer.
  EXPECT_EQ(shown.images()[0].rect, PMRect(0, 0, 100, 80));
  ASSERT_FALSE(shown.fills().empty());
  EXPECT_TRUE(previewsSameColour(shown.fills()[0], previewsUIColour(0))) << "the page colour behind a preview";
  EXPECT_EQ(assetView().previewFile().path(), (kPreviewFiles / "page-21x30.png").string());
  // Kept to be compared by address after the next file is drawn.
  const std::uint8_t* buffer = assetView().pixelBuffer();
  ASSERT_NE(buffer, nullptr);
  // Left of the page the buffer keeps the grey of the page colour (white: 255); the page's top row is black.
  EXPECT_EQ(buffer[(40 * 100 + 2) * 3], 255);
  EXPECT_EQ(buffer[(0 * 100 + 50) * 3], 0);

  // Another file at the same size reuses the buffer; drawing again decodes nothing new.
  setFile("halves-4x2.png");
  draw(asset);
  EXPECT_EQ(assetView().pixelBuffer(), buffer);
  EXPECT_EQ(assetView().previewFile().path(), (kPreviewFiles / "halves-4x2.png").string());
  // The same file at another view size keeps its preview.
  asset->SetFrame(PMRect(10, 10, 60, 50));
  // The view is now 50 x 40 but the kept image is still 100 x 80. Centring gives (50 - 100) / 2 =
  // -25 and (40 - 80) / 2 = -20, so the image overhangs on four sides.
  EXPECT_EQ(draw(asset).images()[0].rect, PMRect(-25, -20, 75, 60));
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(PreviewViewsTest, WithoutAUsableFileTheNoImagePictureShows) {
  const RealAGMColor noImage = previewsUIColour(3);
  for (const char* name : {"", "text.png", "cut.png", "none.png"}) {
    // A good preview is drawn before each unusable name, so a view that held on to its last
    // picture would be caught.
    setFile("page-21x30.png");
    draw(asset);
    setFile(name);
    zhost::ui::SnapshotPort& shown = draw(asset);
    ASSERT_FALSE(shown.fills().empty()) << name;
    EXPECT_TRUE(previewsSameColour(shown.fills()[0], noImage)) << name;
    ASSERT_EQ(shown.images().size(), 1u) << name;
    const PMRect r = shown.images()[0].rect;
    // The built-in picture, centred.
    EXPECT_LT(double(r.Width()), 100) << name;
    // Left plus right equals the width of 100 exactly when the picture is centred, whatever its
    // own size; the same holds for the height of 80.
    EXPECT_DOUBLE_EQ(double(r.Left()) + double(r.Right()), 100) << name;
    EXPECT_DOUBLE_EQ(double(r.Top()) + double(r.Bottom()), 80) << name;
    // The path is cleared as well, so the earlier page no longer counts as the file being
    // previewed.
    EXPECT_EQ(assetView().previewFile().path(), "") << name;
  }
  // The file set again is previewed on the page colour.
  setFile("page-21x30.png");
  // Setting the page again after a failure must bring its preview back, which shows that the
  // failure left nothing behind that blocks it.
  zhost::ui::SnapshotPort& again = draw(asset);
  EXPECT_TRUE(previewsSameColour(again.fills()[0], previewsUIColour(0)));
  EXPECT_EQ(again.images()[0].rect, PMRect(0, 0, 100, 80));

  // Without its file data the view reports it and draws nothing.
  zhost::testing::removeInterface(asset, PMIID(ISysFileData::kDefaultIID));
  EXPECT_TRUE(draw(asset).images().empty());
  // The log has not been taken since SetUp, so a single entry also proves that the unusable files
  // above raised no assertion.
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"iImageSysFile"});
}

TEST_F(PreviewViewsTest, GIFIconsDrawOverTheNormalOrHighlightedBackground) {
  applyIconName(L"Product.gif");
  zhost::ui::SnapshotPort& normal = draw(icon);
  ASSERT_EQ(normal.images().size(), 1u);
  EXPECT_TRUE(previewsSameColour(normal.fills()[0], previewsUIColour(3)));
  // Copied by value, because the picture it comes from is replaced by the next draw().
  const PMRect r = normal.images()[0].rect;
  EXPECT_DOUBLE_EQ(double(r.Left()) + double(r.Right()), 20);
  EXPECT_DOUBLE_EQ(double(r.Top()) + double(r.Bottom()), 20);
  EXPECT_EQ(iconView().pngArt(), nullptr);
  // This takes the log, so the assertion check at the end of the test covers what happens after
  // this point.
  EXPECT_NE(takeLog().find("Draw - showing preview (Product.gif)"), std::string::npos);

  // Highlighting alone redraws nothing; the next drawing is on the selection colour.
  const int32 invalidated = icon->GetInvalidateCount();
  iconView().Hilite(1);
  // Hilite() just records the state. Whoever calls it has to cause the redraw for the new
  // background to appear.
  EXPECT_EQ(icon->GetInvalidateCount(), invalidated);
  zhost::ui::SnapshotPort& lit = draw(icon);
  EXPECT_TRUE(previewsSameColour(lit.fills()[0], previewsUIColour(16)));
  EXPECT_EQ(lit.images()[0].rect, r);
  iconView().Hilite(0);
  EXPECT_TRUE(previewsSameColour(draw(icon).fills()[0], previewsUIColour(3)));

  // A name without data shows the missing icon.
  applyIconName(L"No such type");
  // An unknown name still gives one image, so counting images cannot tell it from a real icon; the
  // shown name does.
  EXPECT_EQ(draw(icon).images().size(), 1u);
  EXPECT_EQ(iconView().shownIconName(), L"MissingIcon.gif");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(PreviewViewsTest, PNGIconsAreWrittenAndDrawnAsPNGArt) {
  // The file is named after the icon with ".png" appended, even when the name already ends that
  // way.
  const fs::path written = processFolder() / "tmp" / "Product.png.png";
  applyIconName(L"Product.png");
  // Applying the name is enough to create the file and the art; no drawing has happened yet.
  ASSERT_NE(iconView().pngArt(), nullptr);
  ASSERT_TRUE(fs::exists(written));
  const int32 width = iconView().pngArt()->GetWidth(), height = iconView().pngArt()->GetHeight();
  ASSERT_GT(width, 0);
  zhost::ui::SnapshotPort& shown = draw(icon);
  ASSERT_EQ(shown.images().size(), 1u);
  // Halves are whole-number divisions and the far edges are the near edge plus the full size, so
  // odd sizes keep their extent: a width of 15 would run from 3 to 18.
  EXPECT_EQ(shown.images()[0].rect, PMRect(10 - width / 2, 10 - height / 2, 10 - width / 2 + width,
                                           10 - height / 2 + height));
  // Applied again, the file is written again; a GIF name drops the art.
  fs::remove(written);
  applyIconName(L"Product.png");
  EXPECT_TRUE(fs::exists(written));
  IControlView* second = widget(kSecondIconView);
  applyIconName(L"Product.gif", second);
  EXPECT_EQ(iconView(second).pngArt(), nullptr);
  applyIconName(L"Product.gif");
  EXPECT_EQ(iconView().pngArt(), nullptr);

  // Without its string data the view reports it, in both places.
  zhost::testing::removeInterface(icon, PMIID(IStringData::kDefaultIID));
  // One report comes from applying and the other from drawing, hence the two equal entries
  // expected below.
  iconView().afterApplyToWidget();
  EXPECT_TRUE(draw(icon).images().empty());
  EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"stringData", "stringData"}));
}

// The steps share one read position, so each expectation depends on the calls before it.
TEST(VecCharXferTest, ReadsAndSeeksWithinTheData) {
  const std::vector<std::uint8_t> data{1, 2, 3, 4, 5};
  VecCharXfer source(data);
  std::uint8_t out[8] = {};
  EXPECT_EQ(source.Read(out, 3), 3u);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(source.GetStreamState(), 0);
  // Three of the five bytes are used up, so a request for eight yields two, and the stream state
  // turns from 0 to 1.
  EXPECT_EQ(source.Read(out, 8), 2u) << "fewer at the end";
  EXPECT_EQ(source.GetStreamState(), 1);
  EXPECT_EQ(source.Write(out, 2), 0u);
  // The rows run in order, each from the position the last one left. Mode 1 counts from the start,
  // 2 from the current position, 4 from the end, and mode 3 moves nothing. Targets past the end
  // stop at 5. Going back 9 from 5 does not land on 0 but answers 5.
  const struct {
    int32 offset, mode;
    uint32 position;
  } seeks[] = {
      {1, 1, 1}, {2, 2, 3}, {-1, 4, 4}, {9, 1, 5}, {-9, 2, 5}, {2, 1, 2}, {3, 3, 2}, {1, 4, 5},
  };
  for (const auto& s : seeks) EXPECT_EQ(source.Seek(s.offset, s.mode), s.position) << s.offset << " " << s.mode;
  source.Seek(0, 1);
  // After rewinding to 0 there would be five bytes to read; ending the stream leaves none.
  source.SetEndOfStream();
  EXPECT_EQ(source.Read(out, 1), 0u);
}

TEST_F(PreviewViewsTest, ThePanelPictureShowsThePreviewAndTheIcons) {
  setFile("page-21x30.png");
  applyIconName(L"Product.gif");
  applyIconName(L"Product.png", widget(kSecondIconView));
  const fs::path out = root / "previews.png";
  // The helper returns an error text, so an empty string means success.
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(kPreviewsPanel), out.string()), "");
  auto stream = StreamUtil::CreateFileStreamRead(IDFile(out.string()), 1, 0, 0);
  zhost::ui::PreviewPixels pixels;
  std::string message;
  ASSERT_EQ(zhost::ui::decodeImageStream(stream.get(), &pixels, &message), kSuccess) << message;
  // Two picture pixels a point: the page's black top row, and an icon pixel unlike the background.
  auto at = [&](double x, double y) {
    // Coordinates are doubled and cut to whole pixels, so (60, 10.2) reads column 120, row 20. The
    // mask drops alpha, leaving plain RGB to compare.
    return pixels.argb[size_t(y * 2) * size_t(pixels.width) + size_t(x * 2)] & 0xFFFFFFu;
  };
  EXPECT_EQ(at(60, 10.2), 0x000000u);
  EXPECT_EQ(at(60, 50), 0xFFFFFFu);
  int iconInk = 0;
  // Half a point is one pixel, so this visits 100 x 40 pixels and counts those that are neither of
  // the two background colours.
  for (double y = 10; y < 30; y += 0.5)
    for (double x = 120; x < 170; x += 0.5) iconInk += at(x, y) != 0xEDEDEDu && at(x, y) != 0xFFFFFFu;
  EXPECT_GT(iconInk, 50);
  // The picture is copied out just when the environment variable names a folder; an earlier copy
  // there is replaced.
  if (const char* keep = std::getenv("ZOLT_KEEP_SNAPSHOTS")) fs::copy_file(out, fs::path(keep) / "previews.png",
                                                                          fs::copy_options::overwrite_existing);
}
