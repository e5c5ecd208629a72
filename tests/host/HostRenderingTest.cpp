#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DecodedJpeg.h"
#include "ILinks.h"
#include "ITaggedText.h"
#include "LayoutFixture.h"
#include "Rendering.h"
#include "SnapshotUtilsEx.h"

using namespace layoutfixture;

namespace {
class HostRendering : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("zhost-render-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    HostTest::TearDown();
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static size_t pdfPages(const std::string& pdf) {
    std::regex page("/Type\\s*/Page[^s]");
    return size_t(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
  }
  std::filesystem::path folder;
};
}  // namespace

TEST_F(HostRendering, PagesBecomePDFPagesAndPreviewImages) {
  Doc doc = newDocument("render");
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  UIDRef frame = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(-200, -300, 100, -100));
  auto import = command(kImportCmdBoss);
  data<IImportCmdData>(import)->Set(doc.db(), FileUtils::SysFileToFileURL(IDFile(std::string(ZOLT_SOURCE_DIR) +
                                                                                   "/tests/fixtures/host/red-3x2.png")));
  ASSERT_EQ(run(import), kSuccess);
  auto place = command(kPlaceItemInGraphicFrameCmdBoss, import->GetItemList());
  data<IPlacePICmdData>(place)->Set(frame, {PMPoint(-190, -290)});
  ASSERT_EQ(run(place), kSuccess);

  auto all = folder / "all.pdf", second = folder / "second.pdf";
  ASSERT_EQ(zhost::Rendering::exportPDF(doc.db(), all.string()), kSuccess);
  std::string pdf = read(all);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(pdfPages(pdf), 2u);
  ASSERT_EQ(zhost::Rendering::exportPDF(doc.db(), second.string(), 1, 1), kSuccess);
  EXPECT_EQ(pdfPages(read(second)), 1u);

  auto full = folder / "first.png", empty = folder / "empty.png";
  ASSERT_EQ(zhost::Rendering::exportPagePreview(doc.db(), 0, full.string(), 0.5), kSuccess);
  ASSERT_EQ(zhost::Rendering::exportPagePreview(doc.db(), 1, empty.string(), 0.5), kSuccess);
  zhost::ImageInfo info;
  ASSERT_EQ(zhost::Images::readHeader(full.string(), &info, nullptr), kSuccess);
  EXPECT_EQ(info.format, "PNG");
  EXPECT_EQ(info.width, 306);
  EXPECT_EQ(info.height, 396);
  EXPECT_NE(read(full), read(empty));  // the frame and its image box are drawn

  struct {
    const char* what;
    ErrorCode code;
  } refused[] = {
      {"range past the end", zhost::Rendering::exportPDF(doc.db(), (folder / "x.pdf").string(), 1, 2)},
      {"reversed range", zhost::Rendering::exportPDF(doc.db(), (folder / "x.pdf").string(), 1, 0)},
      {"no such page", zhost::Rendering::exportPagePreview(doc.db(), 2, (folder / "x.png").string())},
      {"no scale", zhost::Rendering::exportPagePreview(doc.db(), 0, (folder / "x.png").string(), 0)},
  };
  for (auto& r : refused) EXPECT_EQ(r.code, kOutOfRangeError) << r.what;
  EXPECT_FALSE(std::filesystem::exists(folder / "x.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
  zhost::Documents::close(doc.db());
  EXPECT_EQ(zhost::Rendering::exportPDF(doc.db(), (folder / "x.pdf").string()), kClosedDocumentError);
}

namespace {
// Records the size of every write.
class RecordingXfer : public IXferBytes {
 public:
  uint32 Read(void*, uint32) override { return 0; }
  uint32 Write(void* buffer, uint32 count) override {
    writes.push_back(count);
    auto* b = static_cast<unsigned char*>(buffer);
    bytes.insert(bytes.end(), b, b + count);
    return count;
  }
  uint32 Seek(int32, int32) override { return 0; }
  void Flush() override {}
  int32 GetStreamState() override { return 0; }
  void SetEndOfStream() override {}
  std::vector<uint32> writes;
  std::vector<unsigned char> bytes;
};

std::vector<unsigned char> exportJPEG(SnapshotUtilsEx& snapshot, int32 encoding, int32 quality, ErrorCode* code,
                                      bool buffered = true, std::vector<uint32>* writes = nullptr) {
  RecordingXfer xfer;
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamWrite(&xfer, false, buffered);
  *code = snapshot.ExportImageToJPEG(stream.get(), encoding, quality, false);
  stream.reset();
  if (writes) *writes = xfer.writes;
  return xfer.bytes;
}
}  // namespace

TEST_F(HostRendering, SnapshotsDrawPagesAndSpreadAreasIntoJPEGImages) {
  Doc doc = newDocument("snap");
  ASSERT_EQ(doc.newPages(doc.spread(0), 1, 1), kSuccess);  // pages at x -612..0 and 0..612
  UIDRef frame = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(-400, -300, -200, -100));
  auto import = command(kImportCmdBoss);
  data<IImportCmdData>(import)->Set(doc.db(), FileUtils::SysFileToFileURL(IDFile(std::string(ZOLT_SOURCE_DIR) +
                                                                                   "/tests/fixtures/host/red-3x2.png")));
  ASSERT_EQ(run(import), kSuccess);
  auto place = command(kPlaceItemInGraphicFrameCmdBoss, import->GetItemList());
  data<IPlacePICmdData>(place)->Set(frame, {PMPoint(-400, -300)});
  ASSERT_EQ(run(place), kSuccess);
  UIDList frames(frame);
  auto fit = command(kFitCmdBoss, &frames);
  data<IIntData>(fit)->Set(1);
  ASSERT_EQ(run(fit), kSuccess);  // the image fills the frame's width, centred at (-300, -200)

  UIDRef spread = doc.at(doc.spread(0));
  // Two pixels a point; the image's centre is at (624, 392).
  SnapshotUtilsEx page(doc.at(doc.page(0)), 1, 1, 144, 72, 0, 1, false, false);
  ASSERT_EQ(page.Draw(0x1200, false, 3.0, 1, 0, nullptr, nullptr, 0), kSuccess);
  ErrorCode code = kFailure;
  DecodedJpeg proxy;
  ASSERT_TRUE(proxy.decode(exportJPEG(page, 0, 2, &code)));
  ASSERT_EQ(page.Draw(0x1200, true, 3.0, 1, 0, nullptr, nullptr, 0), kSuccess);
  // A third of the first page, seen at 36 dots per inch, widened by 10 points.
  SnapshotUtilsEx area(PMRect(-412, -312, -200, -100), PMMatrix(), spread, 1, 1, 36, 36, 10, 1, false, false);
  ASSERT_EQ(area.Draw(doc.page(0), 0x1200, true, 3.0, 1, 0, nullptr, nullptr, 0), kSuccess);

  std::vector<uint32> writes;
  DecodedJpeg image;
  ASSERT_TRUE(image.decode(exportJPEG(page, 0, 2, &code, true, &writes)));
  EXPECT_EQ(code, kSuccess);
  EXPECT_EQ(image.width, 1224);
  EXPECT_EQ(image.height, 1584);
  for (size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i], 4096u) << "buffered writes come in blocks";
  EXPECT_LT(image.grey(524, 392), 235) << "the image's grey, away from its diagonals";
  EXPECT_GT(image.grey(524, 392), 180);
  EXPECT_GT(image.grey(1000, 1000), 245);
  EXPECT_LT(image.grey(624, 392), proxy.grey(624, 392) - 20) << "the diagonals cross; a proxy has none";
  EXPECT_NEAR(proxy.grey(524, 392), image.grey(524, 392), 8);

  std::vector<unsigned char> bytes = exportJPEG(area, 1, 3, &code, false, &writes);
  ASSERT_TRUE(image.decode(bytes));
  EXPECT_TRUE(image.progressive);
  EXPECT_EQ(image.width, 116);  // (212 + 20) x 36 / 72
  EXPECT_EQ(image.height, 116);
  EXPECT_EQ(writes, std::vector<uint32>{uint32(bytes.size())}) << "unbuffered: the encoder's one hand-over";

  struct {
    const char* what;
    ErrorCode code;
  } refused[] = {
      {"page of another spread", area.Draw(kInvalidUID, 0, true, 3.0, 1, 0, nullptr, nullptr, 0)},
      {"page drawn as an area", page.Draw(doc.page(0), 0, true, 3.0, 1, 0, nullptr, nullptr, 0)},
  };
  for (auto& r : refused) EXPECT_EQ(r.code, kWrongItemError) << r.what;
  SnapshotUtilsEx tooLarge(doc.at(doc.page(0)), 10, 10, 2400, 72, 0, 1, false, false);
  EXPECT_EQ(tooLarge.Draw(0, true, 3.0, 1, 0, nullptr, nullptr, 0), kOutOfRangeError);
  EXPECT_TRUE(exportJPEG(tooLarge, 0, 2, &code).empty());
  EXPECT_EQ(code, kOutOfRangeError);
  EXPECT_TRUE(exportJPEG(page, 2, 2, &code).empty());
  EXPECT_EQ(code, kOutOfRangeError) << "no such encoding";
  EXPECT_TRUE(exportJPEG(page, 0, 4, &code).empty());
  EXPECT_EQ(code, kOutOfRangeError) << "no such quality";

  zhost::Documents::close(doc.db());
  EXPECT_EQ(page.Draw(0, true, 3.0, 1, 0, nullptr, nullptr, 0), kClosedDocumentError);
}
