// An asset frame counts one asset update per mount that reimported, placed or
// deleted an image, and none for a mount that left the frame as it was.

#include <fstream>
#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpAssetDetail.h"
#include "dtpContextID.h"
#include "dtpUpdateCounts.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"

namespace {
// An asset with the bytes of a host fixture file; no file gives an asset never downloaded.
dtpAssetDetail mountedAsset(const std::wstring& id, const std::wstring& version, const std::string& file,
                     const std::wstring& name) {
  dtpAssetDetail a;
  a.assetRef = dtpZOLTObjectRef(id, L"Asset");
  a.version = version;
  a.name = name;
  std::ifstream in(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / file, std::ios::binary);
  // An empty file name leaves the path at the host directory itself, so the read is skipped and
  // content stays empty. A file that can't be opened leaves content empty too, which makes a
  // misspelt fixture look like an asset never downloaded.
  if (!file.empty()) a.content.assign(std::istreambuf_iterator<char>(in), {});
  a.editDate.tm_year = 124;
  a.editDate.tm_mday = 1;
  return a;
}

class AssetFrameMountCountTest : public LogFileTest {
 protected:
  // The counting source logs at info level, so that the report written by logUpdates reaches the
  // log the test reads.
  AssetFrameMountCountTest() : LogFileTest("zoltmountcount", "counts", {{"generic/dtpUpdateCounts.cpp", "info"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("mountcount");
  }
  void TearDown() override {
    // The document goes before the base fixture is torn down, the reverse of the order in SetUp.
    doc.reset();
    LogFileTest::TearDown();
  }
  void reset() override {
    // The counts sit in one shared instance and would otherwise carry over from one test to the
    // next.
    dtpUpdateCounts::resetForTesting();
    LogFileTest::reset();
  }

  std::unique_ptr<PageItemDocument> doc;
};
}  // namespace

TEST_F(AssetFrameMountCountTest, CountsOneAssetUpdatePerMountThatChangedTheFrame) {
  dtpZOLTPageItemDataHolder data;
  data.C = dtpContextID(L"C");
  data.W = dtpWorkspaceID(L"W");
  data.A = dtpAttribID(L"ATT");
  // Option 2 without a value keeps each image at its own size and leaves the frame's size alone.
  data.setAssetSizeOption(2, std::nullopt);
  UIDRef frame = doc->frame(PMRect(0, 0, 100, 100));
  inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  inZOLTPageItemAssetHelper helper(frame);

  const dtpAssetDetail a1 = mountedAsset(L"A1", L"1", "red-3x2.png", L"red.png");
  const dtpAssetDetail a2 = mountedAsset(L"A2", L"1", "tiny-4x5.gif", L"tiny.gif");
  // The same object as a1 with another version and another file, so mounting it relinks the
  // existing image instead of adding one.
  const dtpAssetDetail a1New = mountedAsset(L"A1", L"2", "header-7x9.jpg", L"photo.jpg");
  const dtpAssetDetail missing = mountedAsset(L"M", L"1", "", L"missing.png");
  const dtpAssetDetail corrupt = mountedAsset(L"X", L"1", "truncated.png", L"truncated.png");
  // The report counts mounts, not images: the first step places two images and still reports 1.
  const char* const one = "Images: 1\n";
  const char* const none = "0\n";
  struct Step {
    const char* name;
    std::vector<dtpAssetDetail> assets;
    bool replace;
    // What mountAssets returns, which does not follow from the count: emptying the frame answers
    // false but counts one, while a missing file answers true and counts none.
    bool answer;
    const char* report;
  };
  // One frame, mounted step after step.
  const Step steps[] = {
      {"placed", {a1, a2}, false, true, one},
      {"same versions kept", {a1, a2}, false, true, none},
      {"replace reimports", {a1, a2}, true, true, one},
      {"new version relinked", {a1New, a2}, false, true, one},
      {"surplus deleted", {a2}, false, true, one},
      {"never downloaded: nothing placed", {a2, missing}, false, true, none},
      {"emptied", {}, false, false, one},
      {"already empty", {}, false, false, none},
      {"corrupt file: nothing placed", {corrupt}, false, false, none},
      {"placed into the empty frame", {a2}, false, true, one},
  };
  // The order of the steps matters, since each starts from the images the last one left. "Surplus
  // deleted" leaves only A2, so the next step finds A2 in place and has nothing to change.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    dtpUpdateCounts::getInstance().reset();
    EXPECT_EQ(helper.mountAssets(s.assets, data, nullptr, s.replace, true), s.answer);
    // Drops what the mount itself logged, so that the next takeLog returns the report alone and
    // can be compared as a whole.
    takeLog();
    dtpUpdateCounts::getInstance().logUpdates(false);
    EXPECT_EQ(takeLog(), s.report);
  }
}
