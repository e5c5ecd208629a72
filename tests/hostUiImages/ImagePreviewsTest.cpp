// Image previews of the stand-in host: the import providers found through the
// service registry, pictures fitted into RGB buffers, the bounds and errors of
// decoding outside files, RGB image records and PNG art painted into pictures.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "HostTestFixture.h"
#include "HostTesting.h"
#include "ILinks.h"
#include "ILayout.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"
#include "ui/Snapshot.h"

namespace {
namespace fs = std::filesystem;
// Both folders hang off the fixtures directory the build passes in as a macro, so a test names
// only the file inside.
const fs::path kImages = fs::path(ZOLT_FIXTURES_DIR) / "hostUiImages";
const fs::path kFuzzImages = fs::path(ZOLT_FIXTURES_DIR) / "fuzz" / "image_preview";

// A file that cannot be opened gives an empty vector, not an error, so a missing fixture shows up
// later as a failed check of provider, size or status.
std::vector<uint8> imageBytes(const std::string& name, const fs::path& folder = kImages) {
  std::ifstream in(folder / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A byte source as a plug-in hands one to the memory stream.
class TestBytes final : public IXferBytes {
 public:
  explicit TestBytes(std::vector<uint8> bytes) : fBytes(std::move(bytes)) {}
  uint32 Read(void* buffer, uint32 count) override {
    // The count is cut to what is left: with 10 bytes and fAt at 8, a request for 4 copies 2 and
    // answers 2. The subtraction cannot wrap, because Read, Seek and SetEndOfStream all keep fAt
    // at or below the size.
    const uint32 n = uint32(std::min<size_t>(count, fBytes.size() - fAt));
    std::memcpy(buffer, fBytes.data() + fAt, n);
    fAt += n;
    return n;
  }
  uint32 Write(void*, uint32) override { return 0; }
  // The mode is logged before it is acted on. Only mode 1 moves the position, counted from the
  // start and held between 0 and the size; with another mode the call just answers where the
  // source stands.
  uint32 Seek(int32 offset, int32 mode) override {
    seeks.push_back(mode);
    if (mode == 1) fAt = std::min<size_t>(size_t(std::max(0, offset)), fBytes.size());
    return uint32(fAt);
  }
  void Flush() override {}
  // Answers 1 as soon as the last byte has been taken, without waiting for a read that comes up
  // short; an empty source starts in that state.
  int32 GetStreamState() override { return fAt >= fBytes.size() ? 1 : 0; }
  void SetEndOfStream() override { fAt = fBytes.size(); }
  // Modes in the order they were asked for, public so that a test can see which seeks reached the
  // source.
  std::vector<int32> seeks;

 private:
  std::vector<uint8> fBytes;
  size_t fAt = 0;
};

struct Rgb {
  int r, g, b;
};
// Rows follow each other without padding, three bytes a pixel: in a buffer 8 wide, (3, 1) starts
// at byte (8 + 3) * 3 = 33. Nothing checks the range, so the buffer must really hold the pixel.
Rgb pixelAt(const std::vector<uint8>& buffer, int32 width, int32 x, int32 y) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
  return {buffer[at], buffer[at + 1], buffer[at + 2]};
}
// A tolerance of 0 asks for the exact bytes, which suits PNG, GIF and untouched fill; JPEG colours
// need some room.
void expectNear(const Rgb& got, const Rgb& want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// The tests take two ways in: preview() finds a provider through the registry and draws into a
// buffer, while direct calls of decodeImageStream stop at the decoded pixels and give the message
// back.
class ImagePreviewsTest : public zhost::testing::HostTest {
 protected:
  static IK2ServiceRegistry* registry() {
    InterfacePtr<IK2ServiceRegistry> r(GetExecutionContextSession(), PMIID(IK2ServiceRegistry::kDefaultIID));
    // The session keeps it.
    return r.get();
  }
  // The first provider whose stream check answers 2 and that has a preview, as the plug-ins look for one.
  static int32 previewProviderFor(zhost::ByteStream* stream, InterfacePtr<IImportPreview>* preview = nullptr) {
    const int32 count = registry()->GetServiceProviderCount(kImportProviderService);
    for (int32 i = 0; i < count; ++i) {
      InterfacePtr<IPMUnknown> provider(registry()->QueryNthServiceProvider(kImportProviderService, i));
      InterfacePtr<IImportProvider> import(provider, PMIID(IImportProvider::kDefaultIID));
      // The provider that takes the stream is returned without a rewind, so preview() goes on from
      // wherever the check left it. The position is therefore noted here and compared after the
      // check.
      const size_t before = stream->Tell();
      const bool takes = import && import->CanImportThisStream(stream) == IImportProvider::kFullImport;
      EXPECT_EQ(stream->Tell(), before) << "the stream check moved the stream";
      InterfacePtr<IImportPreview> p(provider, PMIID(IImportPreview::kDefaultIID));
      // Both are needed. A provider that takes the stream but has no preview is passed over and
      // the search goes on, which is how tagged text ends at -1.
      if (takes && p) {
        // Moving hands the reference to the caller; the pointer is null when only the index is
        // wanted.
        if (preview) *preview = std::move(p);
        return i;
      }
      // The next provider has to see the first bytes again, even when the check before it moved
      // the stream and the expectation above has already failed.
      stream->Seek(0);
    }
    return -1;
  }
  // Preview of the bytes into a buffer filled with fill; answers the error code.
  static ErrorCode preview(const std::vector<uint8>& bytes, int32 width, int32 height, std::vector<uint8>& buffer,
                           uint8 fill = 0x80) {
    // Negative sides count as 0 here, so a bad size makes an empty buffer and still reaches the
    // provider, whose own range check is what the tests want to see.
    buffer.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 3, fill);
    std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamRead(new TestBytes(bytes), true);
    InterfacePtr<IImportPreview> p;
    // Tells "nobody takes these bytes" apart from the kImageFormatError that a provider answers
    // for a picture it took but could not show.
    if (previewProviderFor(stream.get(), &p) < 0) return kFailure;
    return p->Create24bitRGBPreview(buffer.empty() ? nullptr : buffer.data(), width, height, stream.get(), true);
  }
};

TEST_F(ImagePreviewsTest, EachFormatIsTakenByItsProviderAndOthersByNone) {
  // The lines below call through the pointer, so a missing registry has to end the test here.
  ASSERT_TRUE(registry());
  // The provider numbers in the cases are positions in the registry's order, so adding or
  // reordering import providers means renumbering them.
  ASSERT_EQ(registry()->GetServiceProviderCount(kImportProviderService), 4);
  EXPECT_EQ(registry()->GetServiceProviderCount(0x7302), 0);
  // With four providers the last index is 3; one past it answers null.
  EXPECT_EQ(registry()->QueryNthServiceProvider(kImportProviderService, 4), nullptr);
  // The two ten-byte GIF cases differ only in their version, 87a against 89a, yet only the first
  // is taken, so the check looks at more than the first three letters.
  const struct {
    std::vector<uint8> bytes;
    int32 provider;
  } cases[] = {
      {imageBytes("halves-4x2.png"), 1},
      {imageBytes("green-16x8.jpg"), 2},
      {imageBytes("cmyk-8x8.jpg"), 2},  // taken; its preview fails
      // The tagged-text provider takes this, but it has no preview.
      {std::vector<uint8>{'<', 'A', 'S', 'C', 'I', 'I', '-', 'U', 'N', 'I', 'X', '>', '\n'}, -1},
      {imageBytes("quarters-4x2.gif"), 3},
      {std::vector<uint8>{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0}, 3},  // taken; its preview fails
      {std::vector<uint8>{'G', 'I', 'F', '9', '0', 'a', 1, 0, 1, 0}, -1},
      {std::vector<uint8>{0x89, 'P', 'N'}, -1},
      {std::vector<uint8>{}, -1},
  };
  for (const auto& c : cases) {
    std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamRead(new TestBytes(c.bytes), true);
    EXPECT_EQ(previewProviderFor(stream.get()), c.provider) << c.bytes.size() << " bytes";
  }
}

TEST_F(ImagePreviewsTest, APictureIsFittedAndCentredOverTheBufferBytes) {
  std::vector<uint8> buffer;
  // 4 x 2 into 8 x 8: drawn 8 x 4 from row 2; the rows above and below keep the fill.
  ASSERT_EQ(preview(imageBytes("halves-4x2.png"), 8, 8, buffer), kSuccess);
  // The scale is the smaller of 8/4 and 8/2, so 2. That leaves 8 - 4 = 4 free rows, two at each
  // end, and the picture covers rows 2 to 5.
  for (int32 y : {0, 1, 6, 7}) expectNear(pixelAt(buffer, 8, 3, y), {0x80, 0x80, 0x80}, 0, "row " + std::to_string(y));
  // Read at the outermost columns, as far as possible from the change of colour in the middle,
  // where enlarging might blend the halves.
  expectNear(pixelAt(buffer, 8, 0, 3), {255, 0, 0}, 0, "left");
  expectNear(pixelAt(buffer, 8, 7, 4), {0, 0, 255}, 0, "right");
  // Transparent pixels show what the buffer held.
  ASSERT_EQ(preview(imageBytes("transparent-2x2.png"), 2, 2, buffer, 0x40), kSuccess);
  // The fill is 0x40 this time, not the default, so the transparent pixel must come from the
  // buffer and cannot be a fixed background.
  expectNear(pixelAt(buffer, 2, 0, 1), {0, 255, 0}, 0, "opaque");
  expectNear(pixelAt(buffer, 2, 1, 1), {0x40, 0x40, 0x40}, 0, "transparent");
  // A JPEG at its own size, its colour within the loss of compression.
  ASSERT_EQ(preview(imageBytes("green-16x8.jpg"), 16, 8, buffer), kSuccess);
  expectNear(pixelAt(buffer, 16, 8, 4), {0, 200, 0}, 6, "jpeg");
  // A tall page into a wide buffer: columns left and right keep the fill.
  ASSERT_EQ(preview(imageBytes("page-21x30.png"), 60, 30, buffer), kSuccess);
  // The page is drawn at its own 21 x 30, with (60 - 21) / 2 = 19.5 columns free on each side.
  // Column 5 is well inside the left margin and column 30 is the middle of the page.
  expectNear(pixelAt(buffer, 60, 5, 15), {0x80, 0x80, 0x80}, 0, "left margin");
  expectNear(pixelAt(buffer, 60, 30, 15), {255, 255, 255}, 0, "page");
  expectNear(pixelAt(buffer, 60, 30, 0), {0, 0, 0}, 0, "page top");
}

TEST_F(ImagePreviewsTest, AGIFShowsItsFirstImageOnItsScreen) {
  // Colours are 0xAARRGGBB; a fully transparent pixel is expected to be 0 in all four parts.
  const uint32 red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u, black = 0xFF000000u, none = 0;
  const struct {
    const char* file;
    // The size of the GIF's screen, which may be larger than its image: offset-6x4 holds a 2 x 2
    // image and still decodes to 6 x 4.
    int32 width, height;
    // Each entry is ((x, y), colour). The interlaced probes would catch rows left in stored order:
    // the second stored row belongs to row 4 and is red, while row 1 must be blue.
    std::vector<std::pair<std::pair<int32, int32>, uint32>> pixels;
  } cases[] = {
      // The fourth colour is the transparent one.
      {"quarters-4x2.gif", 4, 2, {{{0, 0}, red}, {{3, 0}, blue}, {{0, 1}, green}, {{3, 1}, none}}},
      // Rows come in the interlaced order 0, 4, 2, 1, 3: row y has colour y % 4.
      {"interlaced-2x5.gif", 2, 5, {{{0, 0}, red}, {{1, 1}, blue}, {{0, 2}, green}, {{0, 3}, black}, {{1, 4}, red}}},
      // A 2 x 2 image at (2, 1): the screen around it is transparent.
      {"offset-6x4.gif", 6, 4, {{{0, 0}, none}, {{2, 1}, blue}, {{3, 2}, blue}, {{4, 2}, none}, {{5, 3}, none}}},
  };
  for (const auto& c : cases) {
    auto stream = StreamUtil::CreateFileStreamRead(IDFile((kImages / c.file).string()), 1, 0, 0);
    zhost::ui::PreviewPixels pixels;
    std::string message;
    ASSERT_EQ(zhost::ui::decodeImageStream(stream.get(), &pixels, &message), kSuccess) << c.file << ": " << message;
    // The size has to be right before the loop below indexes argb with the expected width.
    ASSERT_EQ(pixels.width, c.width) << c.file;
    ASSERT_EQ(pixels.height, c.height) << c.file;
    for (const auto& [at, argb] : c.pixels)
      EXPECT_EQ(pixels.argb[size_t(at.second) * size_t(c.width) + size_t(at.first)], argb)
          << c.file << " at " << at.first << "," << at.second;
  }
  // Through the provider: transparent pixels keep the buffer's bytes.
  std::vector<uint8> buffer;
  ASSERT_EQ(preview(imageBytes("quarters-4x2.gif"), 4, 2, buffer, 0x40), kSuccess);
  expectNear(pixelAt(buffer, 4, 0, 0), {255, 0, 0}, 0, "gif red");
  expectNear(pixelAt(buffer, 4, 3, 1), {0x40, 0x40, 0x40}, 0, "gif transparent");
}

TEST_F(ImagePreviewsTest, DamagedOrOversizedInputFailsWithAReasonAndLeavesTheBuffer) {
  std::vector<uint8> png = imageBytes("halves-4x2.png");
  std::vector<uint8> jpeg = imageBytes("green-16x8.jpg");
  std::vector<uint8> huge = png;
  // A PNG's width is the big-endian number at bytes 16 to 19, after the 8-byte signature and the
  // header chunk's length and type; 0x000186A0 is 100000. The chunk's checksum is left as it was,
  // yet the size is the expected reason.
  huge[16] = 0, huge[17] = 1, huge[18] = 0x86, huge[19] = 0xA0;  // width 100000
  const std::vector<uint8> gif = imageBytes("quarters-4x2.gif");
  // The header and its 4-colour table (25 bytes), then the end.
  std::vector<uint8> gifNoImage(gif.begin(), gif.begin() + 25);
  // The semicolon is GIF's trailer byte. With it the file ends properly and only lacks an image;
  // without it the data would be cut short, which is a different reason.
  gifNoImage.push_back(';');
  std::vector<uint8> gifHuge = gif;
  // Bytes 6 to 9 hold the screen's width and height, two bytes each.
  gifHuge[6] = gifHuge[7] = gifHuge[8] = gifHuge[9] = 0xFF;  // 65535 x 65535
  std::vector<uint8> gifNoTable = gif;
  // Byte 10 carries the flag that announces the global colour table. The 12 bytes of the table (4
  // colours of 3 bytes, from byte 13) go as well, so the blocks behind it still follow the header
  // directly.
  gifNoTable[10] = 0;
  gifNoTable.erase(gifNoTable.begin() + 13, gifNoTable.begin() + 25);
  const struct {
    std::vector<uint8> bytes;
    int32 width, height;
    // A part of the message is enough here, since it is looked up with find().
    std::string reason;
  } cases[] = {
      {std::vector<uint8>(png.begin(), png.begin() + png.size() / 2), 8, 8, "PNG image not readable"},
      {std::vector<uint8>(png.begin(), png.begin() + 20), 8, 8, "PNG without its header chunk"},
      {huge, 8, 8, "PNG image size out of range"},
      {std::vector<uint8>(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3), 8, 8, "cut short"},
      {std::vector<uint8>(jpeg.begin(), jpeg.begin() + 40), 8, 8, "JPEG image not readable"},
      {imageBytes("cmyk-8x8.jpg"), 8, 8, "CMYK"},
      {std::vector<uint8>(gif.begin(), gif.end() - 12), 8, 8, "GIF data cut short"},
      {gifNoImage, 8, 8, "GIF without an image"},
      {gifHuge, 8, 8, "GIF image size out of range"},
      {gifNoTable, 8, 8, "GIF without a colour table"},
      {png, 0, 8, "preview size out of range"},
      {png, 8, zhost::ui::kMaxPreviewSide + 1, "preview size out of range"},
  };
  for (const auto& c : cases) {
    std::vector<uint8> buffer;
    EXPECT_EQ(preview(c.bytes, c.width, c.height, buffer, 0x11), kImageFormatError) << c.reason;
    EXPECT_NE(zhost::ui::lastPreviewError().find(c.reason), std::string::npos) << zhost::ui::lastPreviewError();
    // A caller may show its buffer even after an error, so a failed preview must not leave half a
    // picture in it. For width 0 the buffer is empty and this holds by itself.
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8 b) { return b == 0x11; })) << c.reason;
  }
  std::vector<uint8> buffer;
  // Runs after the failures on purpose: the last case left a message behind, and a preview that
  // works has to clear it.
  ASSERT_EQ(preview(png, 4, 2, buffer), kSuccess);
  EXPECT_EQ(zhost::ui::lastPreviewError(), "");
  std::string message;
  // Goes to the decoder directly, because preview() answers kFailure without decoding when no
  // provider takes the bytes. The length 10 leaves out the closing zero, and null pixels are
  // allowed when only the verdict matters.
  auto text = StreamUtil::CreatePointerStreamRead("plain text", 10);
  EXPECT_EQ(zhost::ui::decodeImageStream(text.get(), nullptr, &message), kImageFormatError);
  EXPECT_EQ(message, "not a PNG, JPEG or GIF image");
}

// A few bytes may stand for a picture far larger than any preview: decoding
// it in full would hold a panel for seconds.
TEST_F(ImagePreviewsTest, PicturesLargerThanAPreviewNeedsAreRefusedBeforeDecoding) {
  // The size is what costs: at four bytes a pixel, a 3950 x 3950 screen needs about 62 MB,
  // whatever the length of the file.
  const struct {
    const char* what;
    std::vector<uint8> bytes;
    std::string reason;
  } cases[] = {
      {"35-byte GIF, 3950 x 3950 screen", imageBytes("screen-3950x3950.gif", kFuzzImages), "GIF image size out of range"},
      {"116 KB PNG inflating to 6324 x 6324", imageBytes("inflates-6324x6324.png", kFuzzImages),
       "PNG image size out of range"},
      // Its scans are held at full size, whatever is drawn.
      {"progressive JPEG, 2304 x 2048", imageBytes("red-blue-progressive-2304x2048.jpg"), "JPEG image size out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8> buffer;
    EXPECT_EQ(preview(c.bytes, 100, 100, buffer, 0x11), kImageFormatError);
    // Compared in full, unlike the damaged files above: another failure that happened to stop the
    // decoding would not prove that the size was the reason.
    EXPECT_EQ(zhost::ui::lastPreviewError(), c.reason);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8 b) { return b == 0x11; }));
    std::string message;
    // The same bytes without a provider or a drawn size give the same reason, so the limit belongs
    // to the decoder itself.
    auto stream = StreamUtil::CreateMemoryStreamRead(new TestBytes(c.bytes), true);
    EXPECT_EQ(zhost::ui::decodeImageStream(stream.get(), nullptr, &message), kImageFormatError);
    EXPECT_EQ(message, c.reason);
  }
}

// A photo's metadata may inflate to far more than its picture: this 1 x 1 PNG
// of 96 KB carries text chunks of 100 MB. Both decoders skip what they do not
// draw, whatever the header's size says.
TEST_F(ImagePreviewsTest, APNGsMetadataChunksAreSkippedByBothDecoders) {
  const fs::path file = kFuzzImages / "text-chunks-1x1.png";
  const std::vector<uint8> bytes = imageBytes(file.filename().string(), kFuzzImages);
  // Guards the fixture: if it were missing or swapped for a small file, the memory check below
  // would prove nothing.
  ASSERT_GT(bytes.size(), 90000u);
  const struct {
    const char* decoder;
    // One signature for both decoders, so the loop puts the same demands on each; the pixels come
    // back as 0xAARRGGBB values.
    std::function<ErrorCode(std::vector<uint32>*, std::string*)> decode;
  } decoders[] = {
      {"preview",
       [&](std::vector<uint32>* pixels, std::string* message) {
         zhost::ui::PreviewPixels preview;
         auto stream = StreamUtil::CreateMemoryStreamRead(new TestBytes(bytes), true);
         const ErrorCode e = zhost::ui::decodeImageStream(stream.get(), &preview, message);
         *pixels = preview.argb;
         return e;
       }},
      {"page drawing",
       [&](std::vector<uint32>* pixels, std::string* message) {
         zhost::DecodedImage image;
         // This decoder opens the file by its path, while the other one reads the bytes already
         // loaded.
         const ErrorCode e = zhost::Images::decode(file.string(), &image, message);
         *pixels = image.pixels;
         return e;
       }},
  };
  for (const auto& d : decoders) {
    SCOPED_TRACE(d.decoder);
    std::vector<uint32> pixels;
    std::string message;
    ASSERT_EQ(d.decode(&pixels, &message), kSuccess) << message;
    // One opaque pixel is the whole picture. The memory is read right after its own decode, before
    // the next decoder runs, and the limit of 1 MB lies between the few KB needed and the 4 MB of
    // a single inflated chunk.
    EXPECT_EQ(pixels, std::vector<uint32>{0xFF204080u});
    // Inflating the text would take 4 MB a chunk; the picture needs a few KB.
    EXPECT_LT(zhost::testing::lastPngWorkingBytes(), size_t(1) << 20);
  }
}

// A sequential JPEG is reduced while decoding as far as its drawn size allows.
TEST_F(ImagePreviewsTest, ALargeSequentialJPEGIsPreviewedWhenItsDrawnSizeAllows) {
  const std::vector<uint8> jpeg = imageBytes("red-blue-2304x2048.jpg");
  // Drawn into 1024 x 1024 the picture is 1024 wide, which its half size of 1152 x 1024 still
  // covers. At 1500 the half is too small, so the full size would be needed and the preview is
  // refused.
  const struct {
    int32 width, height;
    bool shown;
  } cases[] = {{100, 100, true}, {1024, 1024, true}, {1500, 1500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint8> buffer;
    ASSERT_EQ(preview(jpeg, c.width, c.height, buffer, 0x11), c.shown ? kSuccess : kImageFormatError)
        << zhost::ui::lastPreviewError();
    if (!c.shown) continue;
    // Drawn full width and 8/9 of the height, centred.
    const int32 middle = c.height / 2, margin = c.height / 36;
    // A quarter and three quarters of the width are the middles of the two colour halves, away
    // from the seam; the tolerance covers the loss of compression.
    expectNear(pixelAt(buffer, c.width, c.width / 4, middle), {254, 0, 0}, 8, "left");
    expectNear(pixelAt(buffer, c.width, c.width * 3 / 4, middle), {0, 0, 254}, 8, "right");
    // With a height of 100 the picture is 89 rows high, leaving 5 or 6 rows at each end. The
    // margin is 100 / 36 = 2, so rows 1 and 98 are read, safely inside the fill.
    expectNear(pixelAt(buffer, c.width, c.width / 4, margin / 2), {0x11, 0x11, 0x11}, 0, "top margin");
    expectNear(pixelAt(buffer, c.width, c.width / 4, c.height - 1 - margin / 2), {0x11, 0x11, 0x11}, 0,
               "bottom margin");
  }
  std::string message;
  // No drawn size is given here, so nothing allows a reduction, and the file that previews at 100
  // x 100 is refused at its full size.
  auto stream = StreamUtil::CreateMemoryStreamRead(new TestBytes(jpeg), true);
  EXPECT_EQ(zhost::ui::decodeImageStream(stream.get(), nullptr, &message), kImageFormatError);
  EXPECT_EQ(message, "JPEG image size out of range");
}

TEST_F(ImagePreviewsTest, StreamsReadFilesAndByteSourcesAndGoBack) {
  // A missing file, a folder and a null source each give no stream at all, so callers can test the
  // pointer before they read.
  EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile((kImages / "none.png").string()), 1, 0x3F3F3F3F, 0x3F3F3F3F),
            nullptr);
  EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(kImages.string()), 1, 0, 0), nullptr);
  EXPECT_EQ(StreamUtil::CreateMemoryStreamRead(nullptr), nullptr);

  auto file = StreamUtil::CreateFileStreamRead(IDFile((kImages / "page-21x30.png").string()), 1, 0, 0);
  ASSERT_TRUE(file);
  zhost::ui::PreviewPixels pixels;
  std::string message;
  ASSERT_EQ(zhost::ui::decodeImageStream(file.get(), &pixels, &message), kSuccess) << message;
  EXPECT_EQ(pixels.width, 21);
  EXPECT_EQ(pixels.height, 30);
  // The first decode has moved the stream on; the second one works only if going back to 0 really
  // returns to the first byte.
  ASSERT_TRUE(file->Seek(0));
  ASSERT_EQ(zhost::ui::decodeImageStream(file.get(), &pixels, &message), kSuccess) << message;

  // The raw pointer is kept to look at the source's log while the stream is in use.
  auto* source = new TestBytes(imageBytes("green-16x8.jpg"));
  auto memory = StreamUtil::CreateMemoryStreamRead(source, true);
  uint8 first = 0;
  memory->XferByte(first);
  EXPECT_EQ(first, 0xFF);
  ASSERT_TRUE(memory->Seek(0));
  // One Seek(0) arrives as exactly one seek of mode 1, and creating and reading the stream added
  // none. With another mode TestBytes would stay behind the 0xFF just read, and the decode below
  // would miss the start of the JPEG.
  EXPECT_EQ(source->seeks, std::vector<int32>{1});
  ASSERT_EQ(zhost::ui::decodeImageStream(memory.get(), &pixels, &message), kSuccess) << message;
  EXPECT_EQ(pixels.width, 16);
}

TEST_F(ImagePreviewsTest, RGBRecordsAndPNGArtArePaintedAtTheirTranslation) {
  zhost::ui::SnapshotPort picture(40, 40);
  InterfacePtr<IViewPort> viewPort(zhost::ui::newViewPort(picture, PMPoint(10, 5)));
  InterfacePtr<IGraphicsPort> port(viewPort, PMIID(kViewGraphicsPortIID));
  ASSERT_TRUE(port);

  // Three pixels by two, three bytes each: 18 bytes, with rows of 9 and no padding, as byteWidth
  // says below. The record only points at them, so the vector has to outlive every call that
  // paints it.
  std::vector<uint8> pixels(3 * 2 * 3, 0);
  for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 255;  // red
  AGMImageRecord record;
  record.bounds.xMax = 3;
  record.bounds.yMax = 2;
  record.baseAddr = pixels.data();
  record.byteWidth = 9;
  record.colorSpace = kAGMImageRGB;
  record.bitsPerPixel = 24;
  port->gsave();
  port->concat(PMMatrix(1, 0, 0, 1, 2, 3));
  port->image(&record, PMMatrix(1, 0, 0, 1, 4, 4), 0);
  port->grestore();
  ASSERT_EQ(picture.images().size(), 1u);
  // The translations add up: 10 + 2 + 4 = 16 across and 5 + 3 + 4 = 12 down, then the record's 3 x
  // 2 points.
  EXPECT_EQ(picture.images()[0].rect, PMRect(16, 12, 19, 14));

  // Records the port cannot show paint nothing.
  AGMImageRecord noPixels = record, otherSpace = record, empty = record;
  // Each copy spoils one field and keeps the rest valid, so each shows that its own field alone is
  // enough to paint nothing.
  noPixels.baseAddr = nullptr;
  otherSpace.colorSpace = 2;
  empty.bounds.xMax = 0;
  for (AGMImageRecord* r : {&noPixels, &otherSpace, &empty}) port->image(r, PMMatrix(), 0);
  EXPECT_EQ(picture.images().size(), 1u);

  PNGArt art;
  art.SetFile(IDFile((kImages / "transparent-2x2.png").string()));
  EXPECT_EQ(art.GetWidth(), 2);
  EXPECT_EQ(art.GetHeight(), 2);
  art.Draw(port, PMMatrix(1, 0, 0, 1, 20, 20), 0);
  ASSERT_EQ(picture.images().size(), 2u);
  // Only the view port's (10, 5) is added to (20, 20): the (2, 3) of the concat above ended with
  // grestore.
  EXPECT_EQ(picture.images()[1].rect, PMRect(30, 25, 32, 27));
  PNGArt notPng;
  notPng.SetFile(IDFile((kImages / "green-16x8.jpg").string()));
  // A file that is not a PNG leaves the art without a size, and drawing it adds no image.
  EXPECT_EQ(notPng.GetWidth(), 0);
  notPng.Draw(port, PMMatrix(), 0);
  EXPECT_EQ(picture.images().size(), 2u);

  // The picture shows the pixels: red at the record, white around it (two pixels a point).
  const fs::path out = fs::temp_directory_path() / "hostUiImages-record.png";
  ASSERT_EQ(picture.writePNG(out.string()), "");
  auto stream = StreamUtil::CreateFileStreamRead(IDFile(out.string()), 1, 0, 0);
  zhost::ui::PreviewPixels shown;
  std::string message;
  ASSERT_EQ(zhost::ui::decodeImageStream(stream.get(), &shown, &message), kSuccess) << message;
  // Points are doubled to reach pixels. (17, 13) lies inside the record's 16 to 19 by 12 to 14,
  // (20, 13) is just right of it, and (30, 25) is the art's top left pixel. The mask drops the
  // alpha.
  EXPECT_EQ(shown.argb[size_t(13 * 2) * size_t(shown.width) + 17 * 2] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shown.argb[size_t(13 * 2) * size_t(shown.width) + 20 * 2] & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(shown.argb[size_t(25 * 2) * size_t(shown.width) + 30 * 2] & 0xFFFFFFu, 0x00FF00u);
  fs::remove(out);
}
}  // namespace
