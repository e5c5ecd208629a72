/*
 * Exports small documents to PDF, PNG and JPEG and checks what a reader of the result would see.
 * PDF files go through the command-line tools pdftoppm, pdftotext and pdfimages and come back as
 * letters per pixel or as text, while snapshots are encoded into memory and decoded again. Items
 * are laid out in pasteboard coordinates but sampled in page coordinates from the top-left corner,
 * so many numbers below are conversions between the two. Files go into a folder that the fixture
 * makes for each test and removes afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DecodedJpeg.h"
#include "ILinks.h"
#include "ITaggedText.h"
#include "ITextFrame.h"
#include "LayoutFixture.h"
#include "Rendering.h"
#include "SnapshotUtilsEx.h"

using namespace layoutfixture;

namespace {
class HostRendering : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The process id and the test name together keep tests that run at the same time in separate
    // processes from sharing or deleting each other's files.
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
    // The character after "Page" must not be an s, so the "/Type /Pages" tree nodes are not
    // counted. The search runs over the raw bytes and so finds only page dictionaries that are
    // stored uncompressed.
    std::regex page("/Type\\s*/Page[^s]");
    return size_t(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
  }
  // What a command prints on stdout.
  static std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A pipe that cannot be opened gives an empty string, and the exit status is not looked at. A
    // tool that is not installed therefore shows up as missing text in the caller's check, not as
    // an error here.
    if (!pipe) return text;
    char buffer[4096];
    // The count is passed to append because the buffer has no terminating zero and the output may
    // hold zero bytes.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
    return text;
  }
  // A page of a PDF file drawn at 72 dots per inch (a pixel a point), as a
  // letter per pixel: b blue, r red, w white, k black, g the placeholder's grey.
  std::vector<std::string> raster(const std::filesystem::path& pdf, int page) const {
    const std::string n = std::to_string(page);
    // With -singlefile the tool adds no page number to the output name, so the result is
    // raster.ppm whatever the page. Each call overwrites the file of the call before.
    output("pdftoppm -r 72 -singlefile -f " + n + " -l " + n + " '" + pdf.string() + "' '" +
           (folder / "raster").string() + "'");
    std::ifstream in(folder / "raster.ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // One whitespace byte separates the header from the binary pixels. Left unread, it would be
    // taken for the first red value and shift every colour by one byte.
    in.get();
    // If the tool wrote no file, width and height stay 0 and the result has no rows, which the
    // callers' check for 792 rows catches before they index into it.
    std::vector<std::string> rows(size_t(std::max(height, 0)), std::string(size_t(std::max(width, 0)), '?'));
    for (std::string& row : rows)
      for (char& c : row) {
        int r = in.get(), g = in.get(), b = in.get();
        // The limits leave room for the small colour shifts of JPEG data and scaling. A pixel on a
        // blended edge may match no letter and becomes '?', so samples should lie well inside an
        // area. The grey is 204 in each channel, give or take 11.
        c = r > 240 && g > 240 && b > 240                         ? 'w'
            : r < 60 && g < 60 && b < 60                          ? 'k'
            : b > 180 && r < 80 && g < 80                         ? 'b'
            : r > 180 && b < 80 && g < 80                         ? 'r'
            : std::abs(r - 204) < 12 && std::abs(g - 204) < 12 && std::abs(b - 204) < 12 ? 'g'
                                                                  : '?';
      }
    return rows;
  }
  std::string text(const std::filesystem::path& pdf, int page) const {
    const std::string n = std::to_string(page);
    // The final dash sends the text to stdout, where output() collects it.
    return output("pdftotext -f " + n + " -l " + n + " '" + pdf.string() + "' -");
  }
  std::filesystem::path folder;
};

// Page coordinates of a one-page spread on the pasteboard.
PMRect onPage(double left, double top, double right, double bottom) {
  // The page is 612 x 792 points and the spread's origin lies at its centre, so half of each size
  // is subtracted. A frame at 20, 100, 120, 200 on the page becomes -286, -296, -186, -196.
  return PMRect(left - 306, top - 396, right - 306, bottom - 396);
}

// Places an image file into a frame at its top-left corner and fits it (0: not at all).
void placeImage(const layoutfixture::Doc& doc, const UIDRef& frame, const std::string& file, int32 fitting) {
  auto import = command(kImportCmdBoss);
  data<IImportCmdData>(import)->Set(doc.db(), FileUtils::SysFileToFileURL(IDFile(file)));
  // A failed assertion leaves only this helper, not the test that called it. The test then goes on
  // and reports the wrong pixels as well.
  ASSERT_EQ(run(import), kSuccess) << file;
  // The place command takes its items from the import command's list, which is filled by running
  // the import, so the import has to be processed first.
  auto place = command(kPlaceItemInGraphicFrameCmdBoss, import->GetItemList());
  PMRect b = doc.bounds(frame.GetUID());
  data<IPlacePICmdData>(place)->Set(frame, {PMPoint(b.Left(), b.Top())}, false, true);
  ASSERT_EQ(run(place), kSuccess);
  if (!fitting) return;
  UIDList frames(frame);
  auto fit = command(kFitCmdBoss, &frames);
  data<IIntData>(fit)->Set(fitting);
  ASSERT_EQ(run(fit), kSuccess);
}
}  // namespace

TEST_F(HostRendering, ImagesShowTheirPixelsWithTheirFittingClippedToTheFrame) {
  const std::string fixtures = std::string(ZOLT_SOURCE_DIR) + "/tests/fixtures/host/";
  struct Sample {
    double x, y;  // from the frame's top-left corner
    char colour;
  };
  struct Case {
    const char* what;
    const char* file;
    int32 fitting;
    // The points are chosen to tell the fittings apart. Fitted proportionally, the 2:1 image
    // covers y 25 to 75, so 15 and 85 are white. Filling the frame, it spans x -50 to 150, so -10
    // and 110 would show colour if the frame did not clip it. Centred at its own size, it covers x
    // 34 to 66, so 40 is blue, 60 is red and 25 is white.
    std::vector<Sample> samples;
  };
  // 100-point frames; the images are 32 x 16 pixels, blue on the left half, red on the right.
  const Case cases[] = {
      {"PNG, content fitted proportionally: 100 x 50, centred", "blue-red-32x16.png", 1,
       {{25, 50, 'b'}, {75, 50, 'r'}, {50, 15, 'w'}, {50, 85, 'w'}}},
      {"JPEG, frame filled proportionally: 200 x 100, cut by the frame", "blue-red-32x16.jpg", 4,
       {{20, 50, 'b'}, {80, 50, 'r'}, {-10, 50, 'w'}, {110, 50, 'w'}}},
      {"PNG, content centred as it is", "blue-red-32x16.png", 3, {{40, 50, 'b'}, {60, 50, 'r'}, {25, 50, 'w'}}},
      {"GIF: not drawn, a placeholder stands in", "tiny-4x5.gif", 1, {{30, 40, 'g'}}},
  };
  Doc doc = newDocument("pictures");
  const UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
  std::vector<PMRect> frames;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Frames 100 points wide at steps of 150 leave gaps of 50. The samples 10 points outside a
    // frame thus fall on bare page and not on a neighbour.
    frames.emplace_back(20 + 150.0 * double(i), 100, 120 + 150.0 * double(i), 200);
    const PMRect& f = frames.back();
    placeImage(doc, doc.frame(layer, onPage(f.Left(), f.Top(), f.Right(), f.Bottom())), fixtures + cases[i].file,
               cases[i].fitting);
  }
  const auto pdf = folder / "pictures.pdf";
  ASSERT_EQ(zhost::Rendering::exportPDF(doc.db(), pdf.string()), kSuccess);
  const std::vector<std::string> page = raster(pdf, 1);
  ASSERT_EQ(page.size(), 792u);
  // At a pixel a point, a page coordinate is directly a pixel index, with the row first and the
  // column second.
  for (size_t i = 0; i < std::size(cases); ++i)
    for (const Sample& s : cases[i].samples)
      EXPECT_EQ(page[size_t(frames[i].Top() + s.y)][size_t(frames[i].Left() + s.x)], s.colour)
          << cases[i].what << " at " << s.x << ", " << s.y;
  // The encoding column of the listing says "jpeg" for an image stored as JPEG data, so pixels
  // that were decoded and stored in another way would not match.
  EXPECT_NE(output("pdfimages -list '" + pdf.string() + "'").find(" jpeg "), std::string::npos)
      << "the JPEG file's own data is embedded";
}

TEST_F(HostRendering, PagesShowTheirNumbersStrokesOnlyWhereSetAndNothingOfNonPrintingLayers) {
  Doc doc = newDocument("folios");
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  ASSERT_EQ(doc.newSection(1, 20, "A-", 1), kSuccess);  // the second page is XX, upper roman
  auto cmd = command(kNewLayerCmdBoss);
  PMString notesName("Notes");
  data<INewLayerCmdData>(cmd)->Set(doc.ref, &notesName, true, false, true, false, 0, false, true);
  ASSERT_EQ(run(cmd), kSuccess);
  const UID notes = (*cmd->GetItemList())[0];
  // The document has two layers at this point, and the new one may lie on either side of the
  // first. The content layer is whichever index the notes layer does not have.
  const int32 notesIndex = query<ILayerList>(doc.ref)->GetLayerIndex(notes), content = notesIndex == 0 ? 1 : 0;
  for (int32 p = 0; p < 2; ++p) {
    UIDRef folio = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(p), content), onPage(40, 740, 240, 770));
    // The character U+0018 stands for the number of the page it is drawn on. The same text thus
    // reads "Page 1" on the first page and "Page XX" on the second.
    zhost::Text::insert(zhost::Text::story(folio), 0, u"Page \u0018");
  }
  const UIDRef spread = doc.spreadLayer(doc.spread(0), content), notesLayer = doc.spreadLayer(doc.spread(0), notesIndex);
  ASSERT_TRUE(zhost::PageItems::setStrokeWeight(doc.frame(spread, onPage(100, 300, 200, 400)), 2));
  doc.frame(spread, onPage(300, 300, 400, 400));  // no stroke
  ASSERT_TRUE(zhost::PageItems::setStrokeWeight(doc.frame(notesLayer, onPage(100, 500, 200, 600)), 2));
  UIDRef note = zhost::Text::createTextFrame(notesLayer, onPage(300, 500, 500, 530));
  zhost::Text::insert(zhost::Text::story(note), 0, "Ask for a new picture");

  // The same after a round trip through the file.
  const auto file = folder / "folios.zdoc", pdf = folder / "folios.pdf";
  ASSERT_EQ(zhost::Documents::save(doc.db(), file.string()), kSuccess);
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(file.string(), &reopened), kSuccess);
  ASSERT_EQ(zhost::Rendering::exportPDF(reopened.GetDataBase(), pdf.string()), kSuccess);
  // The newline in the searched text pins the end of the number, so "Page 10" would not pass. The
  // search for "Page XX" fails likewise if the prefix "A-" is printed before the number.
  EXPECT_NE(text(pdf, 1).find("Page 1\n"), std::string::npos) << text(pdf, 1);
  EXPECT_NE(text(pdf, 2).find("Page XX\n"), std::string::npos) << "section style, no prefix: " << text(pdf, 2);
  EXPECT_EQ(text(pdf, 1).find("Ask for"), std::string::npos) << "the non-printing layer's text";
  const std::vector<std::string> page = raster(pdf, 1);
  ASSERT_EQ(page.size(), 792u);
  // Each sample lies on the left edge of a frame, where a stroke would be painted: column 100 for
  // the frame that starts at 100, halfway down its height. The unstroked frame is sampled at its
  // own left edge, 300.
  EXPECT_EQ(page[350][100], 'k') << "a frame with a stroke";
  EXPECT_EQ(page[350][300], 'w') << "a frame without";
  EXPECT_EQ(page[740][40], 'w') << "a text frame without";
  EXPECT_EQ(page[550][100], 'w') << "a frame with a stroke on the non-printing layer";

  // A file written before layers could be non-printing reads as printing layers.
  const std::string saved = read(file), older = std::regex_replace(saved, std::regex("(t:\"Notes\" b:1 b:0) b:1"), "$1");
  ASSERT_NE(older, saved);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened below.
  std::ofstream(folder / "older.zdoc", std::ios::binary) << older;
  UIDRef old;
  ASSERT_EQ(zhost::Documents::open((folder / "older.zdoc").string(), &old), kSuccess);
  InterfacePtr<ILayerList> layers(old, PMIID(ILayerList::kDefaultIID));
  EXPECT_TRUE(InterfacePtr<IDocumentLayer>(layers->QueryLayer(layers->FindByName(notesName)))->IsPrintable());
}

TEST_F(HostRendering, PagesBecomePDFPagesAndPreviewImages) {
  Doc doc = newDocument("render");
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  UIDRef frame = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(-200, -300, 100, -100));
  auto import = command(kImportCmdBoss);
  data<IImportCmdData>(import)->Set(doc.db(), FileUtils::SysFileToFileURL(IDFile(std::string(ZOLT_SOURCE_DIR) +
                                                                                   "/tests/fixtures/host/red-3x2.png")));
  ASSERT_EQ(run(import), kSuccess);
  auto place = command(kPlaceItemInGraphicFrameCmdBoss, import->GetItemList());
  data<IPlacePICmdData>(place)->Set(frame, {PMPoint(-190, -290)}, true, true);
  ASSERT_EQ(run(place), kSuccess);

  auto all = folder / "all.pdf", second = folder / "second.pdf";
  ASSERT_EQ(zhost::Rendering::exportPDF(doc.db(), all.string()), kSuccess);
  std::string pdf = read(all);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(pdfPages(pdf), 2u);
  // The range counts pages from 0 and includes both ends, so 1 to 1 is the second page alone.
  ASSERT_EQ(zhost::Rendering::exportPDF(doc.db(), second.string(), 1, 1), kSuccess);
  EXPECT_EQ(pdfPages(read(second)), 1u);

  auto full = folder / "first.png", empty = folder / "empty.png";
  // Half scale turns the 612 x 792 points into the 306 x 396 pixels expected below. The second
  // page holds no items and serves as the blank image to compare with.
  ASSERT_EQ(zhost::Rendering::exportPagePreview(doc.db(), 0, full.string(), 0.5), kSuccess);
  ASSERT_EQ(zhost::Rendering::exportPagePreview(doc.db(), 1, empty.string(), 0.5), kSuccess);
  zhost::ImageInfo info;
  ASSERT_EQ(zhost::Images::readHeader(full.string(), &info, nullptr), kSuccess);
  EXPECT_EQ(info.format, "PNG");
  EXPECT_EQ(info.width, 306);
  EXPECT_EQ(info.height, 396);
  EXPECT_NE(read(full), read(empty));  // the frame and its image box are drawn

  // The calls run while the array is being filled, before the loop looks at any code. The document
  // has the pages 0 and 1, so page 2 and a range ending at 2 are out of range.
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
  // A refused export must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(folder / "x.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
  // Closing comes last because the calls above need the open document.
  zhost::Documents::close(doc.db());
  EXPECT_EQ(zhost::Rendering::exportPDF(doc.db(), (folder / "x.pdf").string()), kClosedDocumentError);
}

namespace {
// Records the size of every write.
class RecordingXfer : public IXferBytes {
 public:
  uint32 Read(void*, uint32) override { return 0; }
  uint32 Write(void* buffer, uint32 count) override {
    // One entry is kept per call, so a test can see how the stream cuts its output into blocks,
    // while bytes joins the same data into the whole file.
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

// Answers the encoded file, which the tests expect to be empty when the export is refused, with
// the result in code. If writes is given, it receives the size of each write.
std::vector<unsigned char> exportJPEG(SnapshotUtilsEx& snapshot, int32 encoding, int32 quality, ErrorCode* code,
                                      bool buffered = true, std::vector<uint32>* writes = nullptr) {
  RecordingXfer xfer;
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamWrite(&xfer, false, buffered);
  *code = snapshot.ExportImageToJPEG(stream.get(), encoding, quality, false);
  // The stream goes before the recording is read, because a buffered stream may still hold the
  // last, incomplete block. The recorder is declared first and so outlives the stream that points
  // to it.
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
  data<IPlacePICmdData>(place)->Set(frame, {PMPoint(-400, -300)}, false, true);
  ASSERT_EQ(run(place), kSuccess);
  UIDList frames(frame);
  auto fit = command(kFitCmdBoss, &frames);
  data<IIntData>(fit)->Set(1);
  ASSERT_EQ(run(fit), kSuccess);  // the image fills the frame's width, centred at (-300, -200)

  UIDRef spread = doc.at(doc.spread(0));
  // Two pixels a point; the image's centre is at (624, 392).
  SnapshotUtilsEx page(doc.at(doc.page(0)), 1, 1, 144, 72, 0, 1, false, false);
  // With false as the second argument, images are drawn as grey proxies. This drawing has to be
  // exported before the next Draw on the same snapshot, which replaces it with one that shows the
  // image's pixels.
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
  // Only the last block may be shorter, so the loop stops before it. Writing the bound as i + 1
  // also keeps an empty list from wrapping around, as size() - 1 would.
  for (size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i], 4096u) << "buffered writes come in blocks";
  // The pixels are stored row by row with their components side by side. The component count is
  // tested first, so a grey image is not read past its single value.
  auto red = [](const DecodedJpeg& i, int x, int y) {
    const uint8_t* p = &i.pixels[(size_t(y) * size_t(i.width) + size_t(x)) * size_t(i.components)];
    return i.components == 3 && p[0] > 180 && p[1] < 80 && p[2] < 80;
  };
  // The image's centre (-300, -200) is 312 points across and 196 down the page, which gives pixel
  // (624, 392). Pixel 524 lies 50 points to the left of it, so this sample is off any diagonal
  // through the frame, while the next is where two diagonals would cross.
  EXPECT_TRUE(red(image, 524, 392)) << "the image file's own pixels";
  EXPECT_TRUE(red(image, 624, 392));
  // Pixel (1000, 1000) is the point (500, 500) of the page, to the right of the image and below
  // it, where only paper shows.
  EXPECT_GT(image.grey(1000, 1000), 245);
  EXPECT_NEAR(proxy.grey(524, 392), 204, 8) << "a proxy is plain grey";
  EXPECT_NEAR(proxy.grey(624, 392), 204, 8) << "without diagonals";

  // The last argument but one turns buffering off, and encoding 1 is expected to give a
  // progressive file.
  std::vector<unsigned char> bytes = exportJPEG(area, 1, 3, &code, false, &writes);
  ASSERT_TRUE(image.decode(bytes));
  EXPECT_TRUE(image.progressive);
  EXPECT_EQ(image.width, 116);  // (212 + 20) x 36 / 72
  EXPECT_EQ(image.height, 116);
  EXPECT_EQ(writes, std::vector<uint32>{uint32(bytes.size())}) << "unbuffered: the encoder's one hand-over";

  // The Draw that takes a page belongs to snapshots made from an area, and that page must be of
  // the area's spread. A snapshot made from a page refuses this form even for its own page.
  struct {
    const char* what;
    ErrorCode code;
  } refused[] = {
      {"page of another spread", area.Draw(kInvalidUID, 0, true, 3.0, 1, 0, nullptr, nullptr, 0)},
      {"page drawn as an area", page.Draw(doc.page(0), 0, true, 3.0, 1, 0, nullptr, nullptr, 0)},
  };
  for (auto& r : refused) EXPECT_EQ(r.code, kWrongItemError) << r.what;
  // At 2400 dots per inch the 612 points of the page are already 20,400 pixels wide, before the
  // factor of 10.
  SnapshotUtilsEx tooLarge(doc.at(doc.page(0)), 10, 10, 2400, 72, 0, 1, false, false);
  EXPECT_EQ(tooLarge.Draw(0, true, 3.0, 1, 0, nullptr, nullptr, 0), kOutOfRangeError);
  // Without a drawing the export has nothing to encode. It reports the same range error as the
  // failed Draw and writes no bytes.
  EXPECT_TRUE(exportJPEG(tooLarge, 0, 2, &code).empty());
  EXPECT_EQ(code, kOutOfRangeError);
  EXPECT_TRUE(exportJPEG(page, 2, 2, &code).empty());
  EXPECT_EQ(code, kOutOfRangeError) << "no such encoding";
  EXPECT_TRUE(exportJPEG(page, 0, 4, &code).empty());
  EXPECT_EQ(code, kOutOfRangeError) << "no such quality";

  zhost::Documents::close(doc.db());
  EXPECT_EQ(page.Draw(0, true, 3.0, 1, 0, nullptr, nullptr, 0), kClosedDocumentError);
}
