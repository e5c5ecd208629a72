// The asset frame helper over frames holding real image files: import and
// place, the frame's links and file names, sizing the frame to its images,
// alignment, clearing, and the refusal of missing and unreadable files.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "dtpAssetDetail.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"
#include "PageItemHelperTestData.h"

namespace {
// Runs the asset frame helper over real image files, whose paths are put together from the
// fixtures directory. The usual path is import, which yields an item, then placing that item into
// the frame, then a move to the position the test wants. The tests then read links, file names,
// locations and bounds back from the document, and count undo entries to see how many commands
// ran. An import's boolean answer does not tell success, so the item it hands back has to be
// looked at as well.
std::wstring fixture(const char* name) {
  return (std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / name).wstring();
}
}  // namespace

class inZOLTPageItemAssetHelperTest : public LogFileTest {
 protected:
  inZOLTPageItemAssetHelperTest()
      : LogFileTest("zoltassethelper", "assets", {{"inZOLTPageItemAssetHelper", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("assets");
    // The frame is 100 wide and 50 high, far larger than the images of a few points placed in it.
    frame = doc->frame(PMRect(10, 20, 110, 70));
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  // Imports the file, places it into the frame and moves it to (x, y).
  UIDRef place(inZOLTPageItemAssetHelper& helper, const char* file, double x, double y) {
    UIDRef item;
    // False is the answer for a file that was found, and true the one for a missing file.
    EXPECT_FALSE(helper.importAssetCmd(fixture(file), item));
    // ASSERT macros work only in functions returning void, so the failure is recorded by hand and
    // the unplaced item returned without trying to move it.
    if (!helper.placeItemCmd(item, 0, 0)) {
      ADD_FAILURE() << file << " not placed";
      return item;
    }
    PMRect at = bounds(item);
    // A placed image starts at the frame's corner, so the move is the distance from where it lies
    // now. For a target of (20, 20) in the fixture's frame, an image at (10, 20) moves by (10, 0).
    EXPECT_TRUE(inZOLTPageItemHelper::move(item, 0, x - double(at.Left()), y - double(at.Top())));
    return item;
  }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
};

TEST_F(inZOLTPageItemAssetHelperTest, PlacesImagesAndReportsTheirFiles) {
  inZOLTPageItemAssetHelper helper(frame);
  // The frame puts an image at its top-left corner, whatever the offsets.
  UIDRef offset;
  EXPECT_FALSE(helper.importAssetCmd(fixture("red-3x2.png"), offset));
  ASSERT_TRUE(helper.placeItemCmd(offset, 37, 12));
  // The 3 by 2 image lies at (10, 20) in its natural size, and the offsets 37 and 12 leave no
  // trace.
  EXPECT_EQ(bounds(offset), PMRect(10, 20, 13, 22));
  // Empties the frame so that the link counts below start from zero.
  ASSERT_TRUE(helper.clear());

  UIDRef red = place(helper, "red-3x2.png", 10, 20);
  EXPECT_EQ(bounds(red), PMRect(10, 20, 13, 22));
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 1);
  EXPECT_EQ(helper.getContentLocations(), (std::vector<dtpPageItemAssetHelper::Location>{{10, 20, 13, 22}}));

  UIDRef tiny = place(helper, "tiny-4x5.gif", 20, 20);
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 2);
  // The names come as a set, so the order of placing does not matter.
  EXPECT_EQ(helper.getAssetFilenames(), (std::set<std::wstring>{L"red-3x2.png", L"tiny-4x5.gif"}));
  // Only a single image has a location of its own. With two in the frame the answer is one
  // location of all zeros, not a list of two.
  EXPECT_EQ(helper.getContentLocations(), (std::vector<dtpPageItemAssetHelper::Location>{{0, 0, 0, 0}}));

  // Details are merged when they are equal, and without an asset reference the two images give the
  // same detail.
  EXPECT_EQ(helper.getBasicAssetDetails(false).size(), 1u);  // two images of no asset look alike
  dtpZOLTPageItemDataHolder data;
  data.RO = dtpZOLTObjectRef(L"A1", L"Asset");
  data.RV = L"3";
  // Now only the second image refers to an asset, so the two details differ and both are kept.
  inZOLTPageItemHelper(tiny).setZOLTPageItemData(data);
  std::vector<dtpAssetDetail> details = helper.getBasicAssetDetails(true);
  ASSERT_EQ(details.size(), 2u);
  // The order of the details is not relied on, so the one for the asset is picked by its
  // reference.
  const dtpAssetDetail& tinyDetail = details[0].assetRef == data.RO ? details[0] : details[1];
  EXPECT_EQ(tinyDetail.version, L"3");
  EXPECT_TRUE(tinyDetail.reservedFlag);  // the file is there
  EXPECT_EQ(tinyDetail.reservedText, L"tiny-4x5.gif");
}

// A missing file and an unreadable one answer differently, yet both must leave the item null, the
// frame without links, the global error code cleared and nothing to undo.
TEST_F(inZOLTPageItemAssetHelperTest, MissingAndUnreadableFilesImportNothing) {
  struct Case {
    const char* name;
    const char* file;
    bool answer;
    const char* message;
  };
  const Case cases[] = {
      {"missing", "no-such-image.png", true, "image file not found"},
      {"truncated", "truncated.png", false, "Process Command failed"},
      {"not an image", "not-an-image.txt", false, "Process Command failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemAssetHelper helper(frame);
    UIDRef item;
    std::wstring path = fixture(c.file);
    EXPECT_EQ(helper.importAssetCmd(path, item), c.answer);
    // The item is the reliable sign: it stays null in all three cases, although two of them answer
    // false just as a good import does.
    EXPECT_EQ(item, UIDRef());
    EXPECT_EQ(helper.getDataLinkRefList().Length(), 0);
    // An error code left standing would spill over into commands that run later and have nothing
    // to do with this file.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
  }
}

TEST_F(inZOLTPageItemAssetHelperTest, AbortedSequenceLeavesTheFrameEmpty) {
  inZOLTPageItemAssetHelper helper(frame);
  // The sequence has to be open before the first command, so that aborting it takes back import,
  // placing and move together.
  IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
  ASSERT_NE(sequence, nullptr);
  place(helper, "red-3x2.png", 10, 20);
  CmdUtils::AbortCommandSequence(sequence);
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 0);
  // An aborted sequence leaves no undo entry either.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
}

TEST_F(inZOLTPageItemAssetHelperTest, ClearDeletesEveryImageUndoably) {
  inZOLTPageItemAssetHelper helper(frame);
  place(helper, "red-3x2.png", 10, 20);
  place(helper, "tiny-4x5.gif", 30, 20);
  // Placing has already added undo entries of its own, so only the difference counts.
  int32 before = zhost::CommandProcessor::undoCount();
  EXPECT_TRUE(helper.clear());
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 0);
  EXPECT_TRUE(frame.ExistsInDB());
  // Each image is deleted by a command of its own, two here, so a single undo brings back just one
  // of them.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), before + 2);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(helper.getDataLinkRefList().Length(), 1);
}

TEST_F(inZOLTPageItemAssetHelperTest, FrameFollowsItsImagesUnlessItCannotMove) {
  inZOLTPageItemAssetHelper helper(frame);
  place(helper, "red-3x2.png", 10, 20);
  place(helper, "tiny-4x5.gif", 20, 30);
  EXPECT_TRUE(helper.sizeFrameToContent());
  // The frame becomes the box around both images: (10, 20) to (13, 22) and (20, 30) to (24, 35)
  // together span (10, 20) to (24, 35).
  EXPECT_EQ(bounds(frame), PMRect(10, 20, 24, 35));

  UIDRef locked = doc->frame(PMRect(200, 20, 300, 70));
  inZOLTPageItemAssetHelper lockedHelper(locked);
  // The image goes in before the lock, so that the setup itself is not held up by it.
  place(lockedHelper, "red-3x2.png", 200, 20);
  ASSERT_EQ(doc->lockPosition(locked), kSuccess);
  EXPECT_FALSE(lockedHelper.canModify());
  takeLog();
  // A frame that cannot move is no failure: the answer is still true, the bounds stay and only the
  // log tells of it.
  EXPECT_TRUE(lockedHelper.sizeFrameToContent());
  EXPECT_EQ(bounds(locked), PMRect(200, 20, 300, 70));
  EXPECT_TRUE(logged("sizeFrameToContent ignored - frame cannot move"));
}

TEST_F(inZOLTPageItemAssetHelperTest, AlignsTheImagesWithinTheFrame) {
  struct Case {
    int32_t alignment;
    double left;
  };
  // The image is 3 wide in a frame of 100, which leaves 97 free. Half of that puts its left edge
  // at 10 + 48.5 = 58.5, all of it at 10 + 97 = 107.
  const Case cases[] = {{0, 10}, {1, 58.5}, {2, 107}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    // A new frame for each alignment keeps a case from starting where the last one left its image.
    UIDRef target = doc->frame(PMRect(10, 100, 110, 150));
    inZOLTPageItemAssetHelper helper(target);
    UIDRef red = place(helper, "red-3x2.png", 10, 100);
    helper.alignContent(c.alignment);
    EXPECT_DOUBLE_EQ(double(bounds(red).Left()), c.left);
  }
}
