// Mounting server assets into an asset frame: rows and columns, the sizing
// options, matching existing images by asset and version, reuse and deletion
// of the others, relinking to new local files, and the refusals (missing and
// corrupt files, locked layers, closed documents) that leave the frame as it was.

#include <fstream>
#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "ILinks.h"
#include "dtpAssetDetail.h"
#include "dtpLogFunctions.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"
#include "PageItemHelperTestData.h"

namespace {
std::vector<unsigned char> bytesOf(const std::string& file) {
  std::ifstream in(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// An asset whose bytes came with it; name defaults to the fixture's name.
dtpAssetDetail asset(const std::wstring& id, const std::wstring& version, const std::string& file,
                     const std::wstring& name = L"") {
  dtpAssetDetail a;
  a.assetRef = dtpZOLTObjectRef(id, L"Asset");
  a.version = version;
  a.name = name.empty() ? std::wstring(file.begin(), file.end()) : name;
  a.content = bytesOf(file);
  a.editDate.tm_year = 124;
  a.editDate.tm_mday = 1;
  return a;
}

const dtpZOLTPageItemDataHolder& dataOf(const UIDRef& item) {
  static dtpZOLTPageItemDataHolder data;
  data = inZOLTPageItemHelper(item).getZOLTPageItemData();
  return data;
}
}  // namespace

class AssetFrameMountTest : public LogFileTest {
 protected:
  AssetFrameMountTest()
      : LogFileTest("zoltassetmount", "assets",
                    {{std::string("indesign/logicCode/inZOLTPageItemAssetHelperMount.cpp"), "info"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("mount");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  // A frame carrying link data of context C, workspace W and attribute ATT.
  UIDRef assetFrame(const PMRect& rect, int32_t option, std::optional<double> value = std::nullopt,
                    bool across = true, double gap = 0, int32_t layer = 0) {
    UIDRef frame = doc->frame(rect, 0, layer);
    dtpZOLTPageItemDataHolder data = frameData(option, value, across, gap);
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }
  static dtpZOLTPageItemDataHolder frameData(int32_t option, std::optional<double> value = std::nullopt,
                                             bool across = true, double gap = 0) {
    dtpZOLTPageItemDataHolder data;
    data.C = dtpContextID(L"C");
    data.W = dtpWorkspaceID(L"W");
    data.A = dtpAttribID(L"ATT");
    data.MAA = across;
    data.GAP = gap;
    data.setAssetSizeOption(option, value);
    return data;
  }
  // The frame's image showing the asset; null when none.
  static UIDRef imageOf(inZOLTPageItemAssetHelper& helper, const std::wstring& id) {
    UIDList items = helper.getDataLinkRefList();
    for (int32 i = 0; i < items.Length(); ++i)
      if (dataOf(items.GetRef(i)).RO.objectID == id) return items.GetRef(i);
    return UIDRef();
  }
  static std::string linkedFile(inZOLTPageItemAssetHelper& helper, const UIDRef& image) {
    InterfacePtr<ILink> link(helper.getLinkedObject(image));
    InterfacePtr<ILinkResource> resource(image.GetDataBase(), link->GetResource());
    return resource->GetName().GetUTF8String();
  }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(AssetFrameMountTest, ArrangesAssetsInRowsOrColumnsAndUndoesAsOne) {
  struct Case {
    const char* name;
    bool across;
    PMRect frame;
    PMRect first, second, third;
  };
  // Images 4x5, 6x8 and 7x9, two points apart.
  const Case cases[] = {
      // Room for two in a row: the third starts a row one gap below the taller.
      {"rows", true, PMRect(10, 20, 30, 70), PMRect(10, 20, 14, 25), PMRect(16, 20, 22, 28), PMRect(10, 30, 17, 39)},
      // Room for two in a column: the third starts a column right of the wider.
      {"columns", false, PMRect(10, 20, 60, 36), PMRect(10, 20, 14, 25), PMRect(10, 27, 16, 35),
       PMRect(18, 20, 25, 29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(c.frame, 2, std::nullopt, c.across, 2);
    inZOLTPageItemAssetHelper helper(frame);
    int32 before = zhost::CommandProcessor::undoCount();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_TRUE(helper.mountAssets({asset(L"A1", L"1", "tiny-4x5.gif"), asset(L"A2", L"1", "grey-6x8-le.tif"),
                                    asset(L"A3", L"2", "header-7x9.jpg")},
                                   frameData(2, std::nullopt, c.across, 2), nullptr, false, true));
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(bounds(imageOf(helper, L"A1")), c.first);
    EXPECT_EQ(bounds(imageOf(helper, L"A2")), c.second);
    EXPECT_EQ(bounds(imageOf(helper, L"A3")), c.third);
    EXPECT_EQ(bounds(frame), c.frame);  // this option keeps the frame's size
    const dtpZOLTPageItemDataHolder& third = dataOf(imageOf(helper, L"A3"));
    EXPECT_EQ(third.RV, L"2");
    EXPECT_EQ(third.A.getID(), L"ATT");
    EXPECT_EQ(third.C.getID(), L"C");

    EXPECT_EQ(zhost::CommandProcessor::undoCount(), before + 1);
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(helper.getDataLinkRefList().Length(), 0);
  }
}

TEST_F(AssetFrameMountTest, SizesTheAssetByTheFramesOption) {
  struct Case {
    const char* name;
    int32_t option;
    std::optional<double> value;
    PMRect frame;
    const char* file;
    PMRect image, frameAfter;
  };
  const Case cases[] = {
      // Fit to width, then the frame takes the image's size.
      {"to width", 0, std::nullopt, PMRect(0, 0, 12, 100), "grey-6x8-le.tif", PMRect(0, 0, 12, 16), PMRect(0, 0, 12, 16)},
      {"already as wide", 0, std::nullopt, PMRect(0, 0, 6, 100), "grey-6x8-le.tif", PMRect(0, 0, 6, 8), PMRect(0, 0, 6, 8)},
      // A fit of 80 % is limited to the largest scale of 50 %; one of 30 % stays.
      {"limited", 0, 50, PMRect(0, 0, 4.8, 100), "grey-6x8-le.tif", PMRect(0, 0, 3, 4), PMRect(0, 0, 3, 4)},
      {"below limit", 0, 50, PMRect(0, 0, 1.8, 100), "grey-6x8-le.tif", PMRect(0, 0, 1.8, 2.4), PMRect(0, 0, 1.8, 2.4)},
      {"to height", 1, std::nullopt, PMRect(0, 0, 100, 4), "grey-6x8-le.tif", PMRect(0, 0, 3, 4), PMRect(0, 0, 3, 4)},
      // Into the frame proportionally; the frame keeps its size.
      {"into frame", 4, std::nullopt, PMRect(0, 0, 30, 30), "grey-6x8-le.tif", PMRect(0, 0, 22.5, 30),
       PMRect(0, 0, 30, 30)},
      {"to size", 5, 50, PMRect(0, 0, 30, 30), "grey-6x8-le.tif", PMRect(0, 0, 3, 4), PMRect(0, 0, 3, 4)},
      {"no size given", 2, std::nullopt, PMRect(0, 0, 30, 30), "grey-6x8-le.tif", PMRect(0, 0, 6, 8),
       PMRect(0, 0, 30, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(c.frame, c.option, c.value);
    inZOLTPageItemAssetHelper helper(frame);
    ASSERT_TRUE(helper.mountAssets({asset(L"A1", L"1", c.file)}, frameData(c.option, c.value), nullptr, false, true));
    UIDRef image = imageOf(helper, L"A1");
    PMRect got = bounds(image);
    EXPECT_NEAR(double(got.Right()), double(c.image.Right()), 1e-9);
    EXPECT_NEAR(double(got.Bottom()), double(c.image.Bottom()), 1e-9);
    EXPECT_NEAR(double(bounds(frame).Right()), double(c.frameAfter.Right()), 1e-9);
    EXPECT_NEAR(double(bounds(frame).Bottom()), double(c.frameAfter.Bottom()), 1e-9);
    helper.clear();
  }
}

TEST_F(AssetFrameMountTest, ExistingImagesAreKeptReimportedReusedOrDeleted) {
  UIDRef frame = assetFrame(PMRect(0, 0, 100, 100), 2);
  inZOLTPageItemAssetHelper helper(frame);
  const dtpZOLTPageItemDataHolder data = frameData(2);
  ASSERT_TRUE(helper.mountAssets({asset(L"A1", L"1", "tiny-4x5.gif"), asset(L"A2", L"1", "red-3x2.png")}, data,
                                 nullptr, false, true));
  UIDRef a1 = imageOf(helper, L"A1"), a2 = imageOf(helper, L"A2");
  PMRect a2Bounds = bounds(a2);

  // The same asset and version is left alone; with replace it is looked at anew.
  takeLog();
  int32 before = zhost::CommandProcessor::undoCount();
  EXPECT_TRUE(helper.mountAssets({asset(L"A1", L"1", "tiny-4x5.gif"), asset(L"A2", L"1", "red-3x2.png")}, data,
                                 nullptr, false, false));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), before);
  EXPECT_FALSE(logged("No need to relink"));
  EXPECT_TRUE(helper.mountAssets({asset(L"A1", L"1", "tiny-4x5.gif"), asset(L"A2", L"1", "red-3x2.png")}, data,
                                 nullptr, true, false));
  EXPECT_TRUE(logged("Asset Path has not changed.  No need to relink asset"));
  EXPECT_EQ(bounds(a2), a2Bounds);

  // A new version in a new file is relinked in place.
  EXPECT_TRUE(helper.mountAssets({asset(L"A1", L"2", "header-7x9.jpg", L"photo.jpg"), asset(L"A2", L"1", "red-3x2.png")},
                                 data, nullptr, false, false));
  EXPECT_EQ(imageOf(helper, L"A1"), a1);
  EXPECT_EQ(dataOf(a1).RV, L"2");
  EXPECT_EQ(linkedFile(helper, a1), "photo[A1].jpg");
  EXPECT_EQ(bounds(a1).Width(), 7);

  // Without replace an unmatched image takes the new asset, the other goes.
  EXPECT_TRUE(helper.mountAssets({asset(L"A3", L"1", "red-3x2.png", L"three.png")}, data, nullptr, false, false));
  ASSERT_EQ(helper.getDataLinkRefList().Length(), 1);
  UIDRef reused = helper.getDataLinkRefList().GetRef(0);
  EXPECT_TRUE(reused == a1 || reused == a2);
  EXPECT_EQ(dataOf(reused).RO.objectID, L"A3");
  EXPECT_EQ(linkedFile(helper, reused), "three[A3].png");

  // With replace every unmatched image goes and the asset is imported anew.
  EXPECT_TRUE(helper.mountAssets({asset(L"A4", L"1", "red-3x2.png")}, data, nullptr, true, false));
  ASSERT_EQ(helper.getDataLinkRefList().Length(), 1);
  EXPECT_NE(helper.getDataLinkRefList().GetRef(0), reused);
  EXPECT_FALSE(reused.ExistsInDB());

  // No assets: the frame is emptied and the answer is false.
  EXPECT_FALSE(helper.mountAssets({}, data, nullptr, false, false));
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 0);
}

TEST_F(AssetFrameMountTest, BadFilesAndFramesChangeNothing) {
  dtpAssetDetail missing = asset(L"M", L"1", "red-3x2.png", L"missing.png");
  missing.content.clear();  // never downloaded: no file
  dtpAssetDetail corrupt = asset(L"X", L"1", "truncated.png");
  const dtpZOLTPageItemDataHolder data = frameData(2);

  // A missing file is skipped; a corrupt one fails the call.
  UIDRef frame = assetFrame(PMRect(0, 0, 100, 100), 2);
  inZOLTPageItemAssetHelper helper(frame);
  EXPECT_TRUE(helper.mountAssets({missing}, data, nullptr, false, true));
  EXPECT_FALSE(helper.mountAssets({corrupt}, data, nullptr, false, true));
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 0);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

  // Relinking to a corrupt file is reported and keeps the old link.
  ASSERT_TRUE(helper.mountAssets({asset(L"A1", L"1", "red-3x2.png")}, data, nullptr, false, true));
  UIDRef image = imageOf(helper, L"A1");
  zhost::testing::clearAlerts();
  EXPECT_FALSE(helper.mountAssets({asset(L"A1", L"2", "truncated.png")}, data, nullptr, false, true));
  EXPECT_EQ(linkedFile(helper, image), "red-3x2[A1].png");
  ASSERT_FALSE(zhost::testing::alerts().empty());
  EXPECT_NE(zhost::testing::alerts().back().text.find("RelinkLink failed"), std::string::npos);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

  // A frame on a locked layer gets nothing.
  UID locked = doc->newLayer("Locked", false);
  ASSERT_NE(locked, kInvalidUID);
  UIDRef lockedFrame = assetFrame(PMRect(0, 200, 100, 300), 2, std::nullopt, true, 0, 1);
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  inZOLTPageItemAssetHelper lockedHelper(lockedFrame);
  EXPECT_FALSE(lockedHelper.mountAssets({asset(L"A1", L"1", "red-3x2.png")}, data, nullptr, false, true));
  EXPECT_EQ(lockedHelper.getDataLinkRefList().Length(), 0);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

  // A frame of a closed document answers false.
  zhost::Documents::close(doc->db());
  EXPECT_FALSE(helper.mountAssets({asset(L"A2", L"1", "red-3x2.png")}, data, nullptr, false, true));
}

TEST_F(AssetFrameMountTest, ResetAssetPathRelinksToTheAssetsCurrentFiles) {
  UIDRef frame = assetFrame(PMRect(0, 0, 100, 100), 2);
  inZOLTPageItemAssetHelper helper(frame);
  ASSERT_TRUE(helper.mountAssets({asset(L"A1", L"1", "red-3x2.png"), asset(L"A2", L"1", "tiny-4x5.gif")},
                                 frameData(2), nullptr, false, true));
  dtpRelinkAssetHandler::resetForTesting();
  dtpRelinkAssetHandler& relinks = dtpRelinkAssetHandler::getInstance();
  helper.resetAssetPath({asset(L"A2", L"1", "grey-6x8-be.tif", L"moved.tif")});
  EXPECT_EQ(linkedFile(helper, imageOf(helper, L"A2")), "moved[A2].tif");
  EXPECT_EQ(linkedFile(helper, imageOf(helper, L"A1")), "red-3x2[A1].png");
  // Every image is registered; only the relinked one is reported done.
  EXPECT_EQ(relinks.getAssetsToRelink(), std::set<dtpZOLTObjectRef>{dtpZOLTObjectRef(L"A1", L"Asset")});
  EXPECT_EQ(relinks.getDoneCount(), 1);
  // A failed relink stays to do; a later success clears it.
  helper.resetAssetPath({asset(L"A1", L"2", "truncated.png")});
  EXPECT_EQ(relinks.getAssetsToRelink(),
            (std::set<dtpZOLTObjectRef>{dtpZOLTObjectRef(L"A1", L"Asset"), dtpZOLTObjectRef(L"A2", L"Asset")}));
  EXPECT_EQ(relinks.getDoneCount(), 1);
  helper.resetAssetPath(
      {asset(L"A1", L"2", "header-7x9.jpg", L"photo.jpg"), asset(L"A2", L"1", "grey-6x8-be.tif", L"moved.tif")});
  EXPECT_TRUE(relinks.getAssetsToRelink().empty());
  EXPECT_EQ(relinks.getDoneCount(), 3);
  dtpRelinkAssetHandler::resetForTesting();
}

TEST_F(AssetFrameMountTest, NewImagesFollowAReusedOneInItsRowAndTakeItsWrap) {
  UIDRef frame = assetFrame(PMRect(0, 0, 20, 100), 2, std::nullopt, true, 2);
  inZOLTPageItemAssetHelper helper(frame);
  const dtpZOLTPageItemDataHolder data = frameData(2, std::nullopt, true, 2);
  ASSERT_TRUE(helper.mountAssets({asset(L"A1", L"1", "tiny-4x5.gif")}, data, nullptr, false, true));
  UIDRef reused = imageOf(helper, L"A1");
  InterfacePtr<ITextWrap>(reused, PMIID(ITextWrap::kDefaultIID))->Set(1, PMRect(1, 2, 3, 4));

  ASSERT_TRUE(helper.mountAssets({asset(L"A2", L"1", "grey-6x8-le.tif"), asset(L"A3", L"1", "header-7x9.jpg")}, data,
                                 nullptr, false, true));
  EXPECT_EQ(imageOf(helper, L"A2"), reused);
  UIDRef added = imageOf(helper, L"A3");
  EXPECT_EQ(bounds(reused), PMRect(0, 0, 6, 8));
  EXPECT_EQ(bounds(added), PMRect(8, 0, 15, 9));
  InterfacePtr<ITextWrap> wrap(added, PMIID(ITextWrap::kDefaultIID));
  EXPECT_EQ(wrap->GetMode(), 1);
  EXPECT_EQ(wrap->GetOffsets(), PMRect(1, 2, 3, 4));
}

TEST_F(AssetFrameMountTest, AFitThatWouldMirrorTheImagesIsRefused) {
  // Three images across a frame 10 wide, 20 apart: each has less than no room.
  UIDRef frame = assetFrame(PMRect(0, 0, 10, 100), 0, std::nullopt, true, 20);
  inZOLTPageItemAssetHelper helper(frame);
  takeLog();
  EXPECT_FALSE(helper.mountAssets({asset(L"A1", L"1", "grey-6x8-le.tif"), asset(L"A2", L"1", "grey-6x8-le.tif"),
                                   asset(L"A3", L"1", "grey-6x8-le.tif")},
                                  frameData(0, std::nullopt, true, 20), nullptr, false, true));
  EXPECT_TRUE(logged("asset scale -166.667% refused"));
  // Each image keeps its own size, in the frame.
  UIDList images = helper.getDataLinkRefList();
  ASSERT_EQ(images.Length(), 3);
  for (int32 i = 0; i < images.Length(); ++i) EXPECT_EQ(bounds(images.GetRef(i)), PMRect(0, 0, 6, 8)) << i;
}

TEST_F(AssetFrameMountTest, ANegativeSizeValueIsRefusedAndTheImageKeepsItsSize) {
  // As a document's link data may carry it.
  std::wstring text = frameData(2).toString();
  const std::size_t name = text.find(L"ZOLTPAGEDATA");
  ASSERT_NE(name, std::wstring::npos) << dtpZOLTStringUtils::toUTF8(text);
  text.insert(name + 12, L" AMS=\"-50\"");
  const dtpZOLTPageItemDataHolder data(text);
  ASSERT_EQ(data.getAssetSizeValue(), -50);
  UIDRef frame = doc->frame(PMRect(0, 0, 50, 50), 0, 0);
  inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  inZOLTPageItemAssetHelper helper(frame);
  takeLog();
  EXPECT_FALSE(helper.mountAssets({asset(L"A1", L"1", "grey-6x8-le.tif")}, data, nullptr, false, true));
  EXPECT_TRUE(logged("asset scale -50% refused"));
  UIDList images = helper.getDataLinkRefList();
  ASSERT_EQ(images.Length(), 1);
  EXPECT_EQ(bounds(images.GetRef(0)), PMRect(0, 0, 6, 8));
}
