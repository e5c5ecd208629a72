/*
 * Takes image files through their whole life in a document: header reading, import, placing into
 * frames, fitting, linking, copying and deletion. The fixture makes a document with one 100 x 50
 * frame; import turns a file into an unplaced image, and place puts that image into a frame. Tests
 * then read bounds, hierarchy and links back through the interfaces. Refused commands are checked
 * for their error code and for leaving the document as it was. The global error code is shared
 * state, so tests that provoke it set it back to success.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HostTestPlugIn.h"
#include "ILinks.h"
#include "LayoutFixture.h"
#include "HostFixtures.h"

using namespace layoutfixture;

namespace {

// Fitting divides by the image size, which gives values such as 25/3 that have no exact binary
// form, so edges are compared within a tolerance instead of with ==.
void expectNear(const PMRect& a, const PMRect& b) {
  EXPECT_NEAR(a.Left(), b.Left(), 1e-9);
  EXPECT_NEAR(a.Top(), b.Top(), 1e-9);
  EXPECT_NEAR(a.Right(), b.Right(), 1e-9);
  EXPECT_NEAR(a.Bottom(), b.Bottom(), 1e-9);
}

std::string uri(const std::string& path) { return FileUtils::SysFileToFileURL(IDFile(path)); }

class HostImage : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    doc = newDocument("images");
    frame = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(100, 100, 200, 150));
    // The recorded signals live outside the fixture, so entries from an earlier test would
    // otherwise show up in this one's comparison.
    hosttest::signalsHeard().clear();
  }
  // Imports a file; answers the image or the null reference.
  UIDRef import(const std::string& path, ErrorCode* code = nullptr) {
    auto cmd = command(kImportCmdBoss);
    data<IImportCmdData>(cmd)->Set(doc.db(), uri(path));
    ErrorCode e = run(cmd);
    if (code) *code = e;
    // The new image is read from the command's item list after success alone; a failed import
    // answers a reference without a database, which callers test for.
    return e == kSuccess ? cmd->GetItemList()->GetRef(0) : UIDRef();
  }
  // Places the image into a frame; with usePoints at the point, else where the frame says.
  ErrorCode place(const UIDRef& image, const PMPoint& at, bool usePoints = true, const UIDRef& into = UIDRef()) {
    UIDList item(image);
    auto cmd = command(kPlaceItemInGraphicFrameCmdBoss, &item);
    // A target without a database means the fixture's own frame. That lets most calls leave the
    // last argument out.
    data<IPlacePICmdData>(cmd)->Set(into.GetDataBase() ? into : frame, {at, at}, usePoints, true);
    return run(cmd);
  }
  int32 links() { return query<ILinkManager>(doc.ref)->GetLinkCount(); }
  Doc doc;
  UIDRef frame;
};
}  // namespace

TEST_F(HostImage, HeadersOfEveryFormatGiveTheImageSize) {
  // Unequal widths and heights make swapped values visible, and the two TIFF files cover both byte
  // orders with the same expected size.
  struct {
    const char* file;
    const char* format;
    int32 width, height;
  } cases[] = {{"red-3x2.png", "PNG", 3, 2},
               {"header-7x9.jpg", "JPEG", 7, 9},
               {"tiny-4x5.gif", "GIF", 4, 5},
               {"grey-6x8-le.tif", "TIFF", 6, 8},
               {"grey-6x8-be.tif", "TIFF", 6, 8}};
  for (auto& c : cases) {
    zhost::ImageInfo info;
    std::string message;
    // The header is read directly first, so a failure here points at the reader and not at the
    // import command that follows.
    ASSERT_EQ(zhost::Images::readHeader(kImages + c.file, &info, &message), kSuccess) << c.file << ": " << message;
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, c.width) << c.file;
    EXPECT_EQ(info.height, c.height) << c.file;
    UIDRef image = import(kImages + c.file);
    ASSERT_TRUE(image.ExistsInDB()) << c.file;
    // One pixel becomes one unit and the box starts at the origin: the 3 x 2 file gives (0, 0, 3,
    // 2).
    EXPECT_EQ(query<IGeometry>(image)->GetPathBoundingBox(), PMRect(0, 0, c.width, c.height));
  }
  // Importing alone makes the link: five files were imported and none was placed.
  EXPECT_EQ(links(), 5);
}

TEST_F(HostImage, UnreadableFilesAreRefusedAndChangeNothing) {
  // A file that cannot be found gives the file error; one that exists but has no usable header
  // gives the format error. The cases cover wrong content, a cut-off file, a zero dimension, an
  // oversized directory and a JPEG without a frame.
  struct {
    const char* file;
    ErrorCode expected;
  } cases[] = {{"missing.png", kImageFileError},       {"not-an-image.txt", kImageFormatError},
               {"truncated.png", kImageFormatError},   {"zero-width.gif", kImageFormatError},
               {"huge-directory.tif", kImageFormatError}, {"no-frame.jpg", kImageFormatError}};
  // Taken before the loop, so that an undo step left by any refused import shows in the comparison
  // at the end.
  const int32 undo = zhost::CommandProcessor::undoCount();
  for (auto& c : cases) {
    ErrorCode e = kSuccess;
    EXPECT_FALSE(import(kImages + c.file, &e).GetDataBase()) << c.file;
    EXPECT_EQ(e, c.expected) << c.file;
    std::string message;
    // The info pointer may be null when a caller wants the error and its message without the size.
    EXPECT_EQ(zhost::Images::readHeader(kImages + c.file, nullptr, &message), c.expected);
    EXPECT_FALSE(message.empty()) << c.file;
  }
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undo);
}

TEST_F(HostImage, PlacedImagesFitTheirFramesAndKeepTheirLinks) {
  UIDRef image = import(kImages + "red-3x2.png");
  ASSERT_EQ(place(image, PMPoint(110, 120)), kSuccess);
  EXPECT_EQ(query<IGraphicFrameData>(frame)->GetContentUID(), image.GetUID());
  // The point is the image's top left corner, and the size stays 3 x 2: 110 + 3 = 113 and 120 + 2
  // = 122.
  EXPECT_EQ(doc.bounds(image.GetUID()), PMRect(110, 120, 113, 122));
  InterfacePtr<IPageItemTypeUtils> types(
      static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
  EXPECT_EQ(types->IsGraphic(image), 1);

  // Modes 1 and 3 take the smaller scale, min(100/3, 50/2) = 25, so the image is 75 x 50 with 12.5
  // left free on either side. Mode 4 takes the larger, 100/3, giving 100 x 66.67, which overhangs
  // by 25/3 above and below. Mode 2 leaves the image and gives the frame its bounds. It must run
  // last: it starts from mode 4's image and changes the frame the other rows expect.
  struct {
    int32 mode;
    PMRect imageBounds, frameBounds;
  } fits[] = {
      {1, PMRect(112.5, 100, 187.5, 150), PMRect(100, 100, 200, 150)},  // 3 x 2 into 100 x 50, centred
      {3, PMRect(112.5, 100, 187.5, 150), PMRect(100, 100, 200, 150)},
      {4, PMRect(100, 100 - 25.0 / 3, 200, 150 + 25.0 / 3), PMRect(100, 100, 200, 150)},
      {2, PMRect(100, 100 - 25.0 / 3, 200, 150 + 25.0 / 3), PMRect(100, 100 - 25.0 / 3, 200, 150 + 25.0 / 3)},
  };
  UIDList frameItem(frame);
  for (auto& f : fits) {
    auto fit = command(kFitCmdBoss, &frameItem);
    data<IIntData>(fit)->Set(f.mode);
    ASSERT_EQ(run(fit), kSuccess) << f.mode;
    expectNear(doc.bounds(image.GetUID()), f.imageBounds);
    expectNear(doc.bounds(frame.GetUID()), f.frameBounds);
  }

  // The link: its file, its state, relinking and the update with its signals.
  UIDList imageLinks(doc.db());
  // The call both answers the number of links and adds them to the list, so item 0 may be read
  // once the count is 1.
  ASSERT_EQ(query<ILinkManager>(doc.ref)->QueryLinksByObject(image.GetUID(), &imageLinks), 1);
  UIDRef link = imageLinks.GetRef(0);
  EXPECT_EQ(query<IDataLinkReference>(image)->GetLinkUID(), link.GetUID());
  UIDRef resource = doc.at(query<ILink>(link)->GetResource());
  EXPECT_EQ(query<ILinkResource>(resource)->GetName().GetUTF8String(), "red-3x2.png");
  EXPECT_EQ(query<ILinkResource>(resource)->GetState(), ILinkResource::kPresent);

  InterfacePtr<ILinkUtils> linkUtils(static_cast<ILinkUtils*>(UtilsBoss::QueryUtils(PMIID(ILinkUtils::kDefaultIID))));
  // A refused relink reports its error twice, as the return value and in the global error code,
  // and the resource keeps its old path.
  EXPECT_EQ(linkUtils->RelinkLink(link, uri(kImages + "not-an-image.txt"), nullptr), kImageFormatError);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kImageFormatError);
  // Without this reset the error would still stand when the later steps run.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(query<ILinkResource>(resource)->GetPath(), kImages + "red-3x2.png");

  // The test deletes this file further down to make the link go missing, so it works on a copy and
  // leaves the fixture alone. The process id keeps parallel runs apart.
  std::filesystem::path copy = std::filesystem::temp_directory_path() / ("zhost-image-" + std::to_string(::getpid()) + ".gif");
  std::filesystem::copy_file(kImages + "tiny-4x5.gif", copy, std::filesystem::copy_options::overwrite_existing);
  UIDRef relinked;
  ASSERT_EQ(linkUtils->RelinkLink(link, uri(copy.string()), &relinked), kSuccess);
  // Relinking keeps the link's identity and changes the resource behind it. The image's own box
  // follows the new file, from 3 x 2 to 4 x 5.
  EXPECT_EQ(relinked, link);
  EXPECT_EQ(query<IGeometry>(image)->GetPathBoundingBox(), PMRect(0, 0, 4, 5));
  InterfacePtr<ILinkResourceUtils> resourceUtils(
      static_cast<ILinkResourceUtils*>(UtilsBoss::QueryUtils(PMIID(ILinkResourceUtils::kDefaultIID))));
  IDFile file;
  ASSERT_TRUE(resourceUtils->GetFile(resource, &file));
  EXPECT_EQ(file.path(), copy.string());

  // The listening plug-in has to be registered before the update runs, or the signals below would
  // go unheard.
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(hosttest::kPrefix)));
  UIDList linkItem(link);
  ASSERT_EQ(run(command(kUpdateLinkCmdBoss, &linkItem)), kSuccess);
  EXPECT_EQ(hosttest::signalsHeard(),
            (std::vector<std::pair<uint32, int32>>{{kBeforeUpdateLinkSignal, 1}, {kAfterUpdateLinkSignal, 1}}));
  // No command runs between the removal and the state query, so the state has to reflect the disk
  // at the time of asking. The update then fails with the same error as importing a missing file.
  std::filesystem::remove(copy);
  EXPECT_EQ(query<ILinkResource>(resource)->GetState(), ILinkResource::kMissing);
  EXPECT_EQ(run(command(kUpdateLinkCmdBoss, &linkItem)), kImageFileError);

  // Deleting the frame takes the image and its link; undo brings them back.
  ASSERT_EQ(run(command(kDeleteCmdBoss, &frameItem)), kSuccess);
  EXPECT_EQ(links(), 0);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(links(), 1);
  EXPECT_TRUE(image.ExistsInDB());
}

TEST_F(HostImage, WithoutPointsImagesGoToTheFramesInnerTopLeftCorner) {
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  // This frame is made at the origin and then moved by (30, 40). Placing by the bounds it was
  // created with would put the image at (0, 0) instead.
  UIDRef moved = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 0, 50, 50));
  ASSERT_EQ(doc.move(moved.GetUID(), 30, 40), kSuccess);
  // The frame's position is worked out from the second spread's bounds, so the test does not rely
  // on where spreads lie relative to each other.
  PMRect onSecond = doc.bounds(doc.spread(1));
  UIDRef second = doc.frame(doc.spreadLayer(doc.spread(1), 0),
                            PMRect(double(onSecond.Left()) + 20, double(onSecond.Top()) + 10,
                                   double(onSecond.Left()) + 80, double(onSecond.Top()) + 60));
  // Each case is given the point (400, 300), which lies outside the first two frames. It may show
  // up in the result where usePoints is true and nowhere else.
  struct {
    const char* name;
    UIDRef into;
    bool usePoints;
    PMPoint expected;
  } cases[] = {
      {"points describe the image only", frame, false, PMPoint(100, 100)},
      {"a frame moved after it was made", moved, false, PMPoint(30, 40)},
      {"a frame of another spread", second, false, doc.bounds(second.GetUID()).LeftTop()},
      {"told to use the points", frame, true, PMPoint(400, 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef image = import(kImages + "red-3x2.png");
    ASSERT_EQ(place(image, PMPoint(400, 300), c.usePoints, c.into), kSuccess);
    EXPECT_EQ(query<IHierarchy>(image)->GetParentUID(), c.into.GetUID());
    expectNear(doc.bounds(image.GetUID()),
               PMRect(c.expected.X(), c.expected.Y(), double(c.expected.X()) + 3, double(c.expected.Y()) + 2));
  }
}

TEST_F(HostImage, CopiesGetLinksOfTheirOwnAndLockedLayersRefusePlacing) {
  UIDRef image = import(kImages + "tiny-4x5.gif");
  ASSERT_EQ(place(image, PMPoint(100, 100)), kSuccess);
  Doc other = newDocument("other");
  auto copy = command(kCopyCmdBoss);
  // The list names the frame alone; its image has to come along as content and receive a link in
  // the target document.
  data<ICopyCmdData>(copy)->Set(UIDList(frame), other.spreadLayer(other.spread(0), 0), nullptr);
  ASSERT_EQ(run(copy), kSuccess);
  UIDRef copied = copy->GetItemList()->GetRef(0);
  UID copiedImage = query<IGraphicFrameData>(copied)->GetContentUID();
  ASSERT_EQ(query<ILinkManager>(other.ref)->GetLinkCount(), 1);
  InterfacePtr<ILink> link(other.db(), query<IDataLinkReference>(other.at(copiedImage))->GetLinkUID(),
                           PMIID(ILink::kDefaultIID));
  ASSERT_TRUE(link);
  // The copied link must point at the copied image, since a UID has meaning only within its own
  // database.
  EXPECT_EQ(link->GetObject(), copiedImage);
  EXPECT_EQ(links(), 1);

  UID locked = doc.newLayer("Locked", true);
  UIDRef lockedFrame = doc.frame(doc.spreadLayer(doc.spread(0), 1), PMRect(0, 0, 50, 50));
  UIDRef second = import(kImages + "red-3x2.png");
  UIDList item(second);
  auto cmd = command(kPlaceItemInGraphicFrameCmdBoss, &item);
  // The point is ignored because usePoints is false, so the refusal is due to the target and not
  // to a position outside the frame.
  data<IPlacePICmdData>(cmd)->Set(lockedFrame, {PMPoint(0, 0)}, false, true);
  EXPECT_EQ(run(cmd), kLockedLayerError);
  EXPECT_EQ(query<IGraphicFrameData>(lockedFrame)->GetContentUID(), kInvalidUID);
  (void)locked;
}

TEST_F(HostImage, TextWrapIsCopiedUndoablyExceptOntoLockedLayers) {
  UIDRef source = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 0, 10, 10));
  // Four different offsets and a mode other than the target's initial 0 make a missed or swapped
  // value visible.
  query<ITextWrap>(source)->Set(1, PMRect(1, 2, 3, 4));
  InterfacePtr<ITextWrapUtils> wrapUtils(
      static_cast<ITextWrapUtils*>(UtilsBoss::QueryUtils(PMIID(ITextWrapUtils::kDefaultIID))));
  ASSERT_TRUE(wrapUtils);
  // The copy runs inside a command sequence, and a single undo after its end has to take the wrap
  // back.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  ASSERT_EQ(wrapUtils->CopyTextWrap(source, frame), kSuccess);
  CmdUtils::EndCommandSequence(sequence);
  EXPECT_EQ(query<ITextWrap>(frame)->GetMode(), 1);
  EXPECT_EQ(query<ITextWrap>(frame)->GetOffsets(), PMRect(1, 2, 3, 4));
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(query<ITextWrap>(frame)->GetMode(), 0);

  UID locked = doc.newLayer("Locked");
  UIDRef lockedFrame = doc.frame(doc.spreadLayer(doc.spread(0), 1), PMRect(0, 20, 10, 30));
  // The layer is locked after its frame has been made, so the lock meets the copy and not the
  // setup.
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, locked, true), kSuccess);
  EXPECT_EQ(wrapUtils->CopyTextWrap(source, lockedFrame), kLockedLayerError);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kLockedLayerError);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(query<ITextWrap>(lockedFrame)->GetMode(), 0);
  // Closing comes last because the fixture's references no longer lead to an open document. The
  // utility must recognise that and answer an error.
  zhost::Documents::close(doc.db());
  EXPECT_EQ(wrapUtils->CopyTextWrap(source, frame), kClosedDocumentError);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
