// Page previews through the document helper: the whole page or the area of the
// spread's items, as JPEG in memory, decoded back; and the byte sink the host
// writes them through.

#include "DecodedJpeg.h"
#include "DocumentHelperFixture.h"
#include "ILinks.h"
#include "ZoltTestServer.h"
#include "dtpAuthenticateInterface.h"
#include "dtpDBInterface.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTVecUcharXfer.h"

using layoutfixture::command;
using layoutfixture::data;
using layoutfixture::Doc;
using layoutfixture::run;

namespace {
class DocumentHelperPreview : public DocumentHelperTest {
 protected:
  // A two-page spread with a frame holding an image on each page, and a one-page spread without items.
  Doc makeSpreads() {
    Doc doc = makeDocument({2, 1});
    UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
    imageFrame(doc, doc.frame(layer, PMRect(-600, -380, -500, -320)));
    imageFrame(doc, doc.frame(layer, PMRect(100, 200, 150, 260)));
    return doc;
  }
  static void imageFrame(const Doc& doc, const UIDRef& frame) {
    auto import = command(kImportCmdBoss);
    data<IImportCmdData>(import)->Set(
        doc.db(), FileUtils::SysFileToFileURL(IDFile(std::string(ZOLT_FIXTURES_DIR) + "/host/red-3x2.png")));
    ASSERT_EQ(run(import), kSuccess);
    auto place = command(kPlaceItemInGraphicFrameCmdBoss, import->GetItemList());
    data<IPlacePICmdData>(place)->Set(frame, {zhost::Layout::pasteboardBounds(frame).LeftTop()}, false, true);
    ASSERT_EQ(run(place), kSuccess);
    UIDList frames(frame);
    auto fit = command(kFitCmdBoss, &frames);
    data<IIntData>(fit)->Set(1);
    ASSERT_EQ(run(fit), kSuccess);
  }
  static DecodedJpeg decoded(const std::vector<unsigned char>& bytes) {
    DecodedJpeg image;
    EXPECT_TRUE(image.decode(bytes)) << bytes.size() << " bytes";
    return image;
  }
};
}  // namespace

TEST_F(DocumentHelperPreview, ShowsTheWholePageOrTheAreaOfTheSpreadsItems) {
  Doc doc = makeSpreads();
  inZOLTDocumentHelper helper(doc.ref);
  struct Case {
    const char* what;
    int32_t page;
    bool itemsOnly;
    int32_t zoom;
    int width, height;
  } cases[] = {
      {"whole page", 0, false, 100, 612, 792},
      {"whole page at half size", 1, false, 50, 306, 396},
      // The items of both pages, widened by one point on every side.
      {"items of the spread", 0, true, 100, 752, 642},
      {"items of the spread from its second page", 1, true, 200, 1504, 1284},
      {"page whose spread has no items", 2, true, 100, 612, 792},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedJpeg image = decoded(helper.getPagePreview(c.page, c.itemsOnly, c.zoom));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.components, 3);
    EXPECT_FALSE(image.progressive);
  }
  EXPECT_TRUE(alertTexts().empty());

  // The first item's red image fills its frame's height; the frame's middle lies
  // 51 and 31 points from the area's corner (the one-point bleed included).
  DecodedJpeg area = decoded(helper.getPagePreview(0, true, 400));
  auto red = [&area](int x, int y) {
    const uint8_t* p = &area.pixels[(std::size_t(y) * area.width + x) * area.components];
    return p[0] > 180 && p[1] < 80 && p[2] < 80;
  };
  EXPECT_TRUE(red(4 * 51, 4 * 31)) << "middle of the image";
  EXPECT_TRUE(red(4 * 51, 4 * 21)) << "upper part of the image";
  EXPECT_GT(area.grey(4 * 300, 4 * 300), 245) << "nothing there";
  // On its page the same frame lies 12 and 16 points from the page's corner.
  DecodedJpeg page = decoded(helper.getPagePreview(0, false, 100));
  EXPECT_LT(page.grey(12 + 50, 16 + 20), 235);
  EXPECT_GT(page.grey(300, 500), 245);
}

TEST_F(DocumentHelperPreview, FailuresGiveNoPreview) {
  Doc doc = makeSpreads();
  inZOLTDocumentHelper helper(doc.ref);
  // A zoom the host cannot draw: the export fails with an alert and nothing is written.
  EXPECT_TRUE(helper.getPagePreview(0, false, 2000).empty());
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_EQ(alertTexts()[0].rfind("Error exporting to JPEG. Document: doc, page index: 0. Error Code: ", 0), 0u)
      << alertTexts()[0];
  std::string log = takeLog();
  EXPECT_NE(log.find("Snapshot error drawing page. Document: doc, page index: 0."), std::string::npos) << log;
  // Items asked for on a spread without items: the whole page was drawn, and the
  // page is named by its index in the document.
  zhost::testing::clearAlerts();
  EXPECT_TRUE(helper.getPagePreview(2, true, 2000).empty());
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_EQ(alertTexts()[0].rfind("Error exporting to JPEG. Document: doc, page index: 2. Error Code: ", 0), 0u)
      << alertTexts()[0];

  zhost::testing::clearAlerts();
  zhost::Documents::close(doc.db());
  EXPECT_TRUE(helper.getPagePreview(0, false, 100).empty());
  EXPECT_NE(takeLog().find("getPagePreview, pageList\n"), std::string::npos);
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(DocumentHelperPreview, TheServerSwitchesPreviewsOffAndSetsTheirResolution) {
  ZoltTestServer server;
  ASSERT_TRUE(server.start()) << server.startError();
  Doc doc = makeSpreads();
  inZOLTDocumentHelper helper(doc.ref);
  auto setting = [](const std::string& value) {
    return ZoltTestServer::envelope("<auth:getConfigSettingResponse><result><status>OK</status><value>" + value +
                                    "</value></result></auth:getConfigSettingResponse>");
  };
  struct Case {
    const char* preview;
    const char* dpi;
    int width;  // 0: no preview
    bool proxies;
  } cases[] = {
      {"disabled", nullptr, 0, false},
      {"", "", 612, false},
      {"Low-resolution", "144", 1224, true},
      {"low-resolution", "not a number", 612, false},  // the word counts only as written
      {"Full", "36", 306, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preview);
    // A server of the kind that answers each setting when asked.
    dtpAuthenticateInterface::resetForTesting();
    dtpDBInterface::getInstance().setConnection(std::make_unique<dtpDBConnection>(
        dtpZOLTStringUtils::fromUTF8(server.baseUrl()), L"user", "secret", L"", 0, L"", ""));
    server.clearRequests();
    server.answerRaw("/IntegrationAPI/AuthenticationWS", setting(c.preview));
    if (c.dpi) server.answerRaw("/IntegrationAPI/AuthenticationWS", setting(c.dpi));
    std::vector<unsigned char> bytes = helper.getPagePreview(0, false, 100);
    EXPECT_EQ(server.requestsTo("/IntegrationAPI/AuthenticationWS").size(), c.dpi ? 2u : 1u);
    if (c.width == 0) {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    DecodedJpeg image = decoded(bytes);
    EXPECT_EQ(image.width, c.width);
    // The first frame's image centre lies 62 and 46 points into the page, where its diagonals cross.
    int x = 62 * c.width / 612, y = 46 * c.width / 612;
    if (c.proxies)
      EXPECT_GT(image.grey(x, y), 180) << "a plain grey proxy";
    else
      EXPECT_LT(image.grey(x, y), 180) << "the image's diagonals";
  }
  dtpAuthenticateInterface::resetForTesting();
  dtpDBInterface::resetForTesting();
}

TEST(VecUcharXfer, AppendsWhatIsWrittenAndGrowsToExactlyWhatIsNeeded) {
  std::vector<unsigned char> bytes{1, 2};
  bytes.shrink_to_fit();
  inZOLTVecUcharXfer sink(bytes);
  unsigned char block[3] = {7, 8, 9};
  EXPECT_EQ(sink.Write(block, 0), 0u);
  EXPECT_EQ(bytes.size(), 2u);
  EXPECT_EQ(sink.Write(block, 3), 3u);
  EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 7, 8, 9}));
  EXPECT_EQ(bytes.capacity(), 5u);
  EXPECT_EQ(sink.Read(block, 3), 0u) << "the sink cannot be read";
  EXPECT_EQ(sink.GetStreamState(), 0);
}
