#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ILinks.h"
#include "LayoutFixture.h"
#include "Rendering.h"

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
