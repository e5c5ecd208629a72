/*
 * Builds GIF byte streams, either with giflib's encoder or by packing LZW codes by hand, and
 * checks what dtpZOLTIconUtils makes of them. Intact streams are decoded twice, by giflib through
 * referenceDecode() and by the code under test through the fixture's decode(), and the pixels are
 * compared. Damaged or refused streams are judged by the return value, the state of the record and
 * the exact alert texts. Alerts pile up in a list shared by the whole process, so it has to be
 * cleared before a case whose alerts are checked. The last tests cover the built-in icon, the
 * record factory and the buffer allocation.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "HostTesting.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "indesign/uiCode/shell/icons/dtpZOLTIconUtils.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
using Colour = dtpZOLTIconUtils::Colour;
using Record = dtpZOLTIconUtils::dtpZOLTUIData;

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlue{0, 0, 255};

// Deterministic colours, different for the global and a local palette.
GifColorType paletteColour(int index, int seed) {
  // The multipliers are odd, so modulo 256 each index from 0 to 255 gets its own value in every
  // channel, and a wrongly decoded index shows as a wrong colour. Index 1 with seed 0 gives 37,
  // 91, 60; index 0 with seed 101 gives 101, 202, 54.
  return GifColorType{GifByteType((index * 37 + seed) & 0xFF), GifByteType((index * 91 + 2 * seed) & 0xFF),
                      GifByteType((index * 53 + 3 * seed + 7) & 0xFF)};
}

// The caller owns the map and frees it with GifFreeMapObject. giflib accepts only powers of two as
// a colour count, which the shift guarantees.
ColorMapObject* makePalette(int bits, int seed) {
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  for (int i = 0; i < map->ColorCount; ++i) map->Colors[i] = paletteColour(i, seed);
  return map;
}

// One image written with giflib's encoder.
struct Image {
  int width;
  int height;
  int bits;  // palette bits, which set the LZW minimum code size (2 at least)
  bool interlace = false;
  bool localPalette = false;
  // Palette index to mark as transparent; a negative value means no graphics control extension is
  // written at all.
  int transparent = -1;
  // Returns the palette index for a position, which must be below 1 << bits; encode() narrows it
  // to a byte.
  std::function<int(int x, int y)> pixel;
};

// Output callback for giflib: UserData is the vector handed to EGifOpen. giflib takes a count
// other than the length asked for as a write error, so the full length is returned.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), bytes, bytes + length);
  return length;
}

// Follows the order giflib's encoder demands: version, screen descriptor, extension, image
// descriptor, rows, close. The result is complete only after the close, which writes the trailer.
Bytes encode(const Image& image) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendBytes, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = makePalette(image.bits, 0);
  // Another seed makes the local colours differ from the global ones, so a decoder that picks the
  // wrong palette cannot pass.
  ColorMapObject* local = image.localPalette ? makePalette(image.bits, 101) : nullptr;
  EXPECT_EQ(EGifPutScreenDesc(gif, image.width, image.height, image.bits, 0, global), GIF_OK);
  // A graphics control extension applies to the image that follows it, so it has to go out before
  // the image descriptor.
  if (image.transparent >= 0) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, image.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
  }
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, image.width, image.height, image.interlace, local), GIF_OK);
  std::vector<int> rows;
  if (image.interlace) {
    // giflib only sets the interlace flag and writes rows as they come, so they must be supplied
    // in pass order. For 19 rows that is 0, 8, 16, then 4, 12, then 2, 6, 10, 14, 18, then the odd
    // ones. For 3 rows it is 0, 2, 1, the second pass being empty.
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < image.height; y += step) rows.push_back(y);
  } else {
    for (int y = 0; y < image.height; ++y) rows.push_back(y);
  }
  std::vector<GifPixelType> line(image.width);
  for (int y : rows) {
    for (int x = 0; x < image.width; ++x) line[x] = GifPixelType(image.pixel(x, y));
    EXPECT_EQ(EGifPutLine(gif, line.data(), image.width), GIF_OK);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  // giflib made its own copies of both palettes when the descriptors were written, so these are
  // still ours to free.
  GifFreeMapObject(global);
  if (local) GifFreeMapObject(local);
  return out;
}

// Input cursor for readBytes(). The bytes are borrowed and must outlive the giflib handle.
struct ReadPosition {
  const Bytes* data;
  std::size_t position;
};

// Input callback for giflib. The count is clamped to what is left, so position never passes the
// end and the subtraction cannot wrap; a short count tells giflib that the data has run out.
int readBytes(GifFileType* gif, GifByteType* bytes, int length) {
  auto* reader = static_cast<ReadPosition*>(gif->UserData);
  int n = int(std::min<std::size_t>(length, reader->data->size() - reader->position));
  std::copy_n(reader->data->begin() + reader->position, n, bytes);
  reader->position += n;
  return n;
}

// Three bytes per pixel in the order red, green, blue, row after row from the top. The two buffers
// differ only in the colour put in for transparent pixels.
struct Pixels {
  int width = 0;
  int height = 0;
  Bytes first;
  Bytes second;
};

// giflib's reading of the first image, with transparent pixels in the two colours.
Pixels referenceDecode(const Bytes& data, const Colour& colour1, const Colour& colour2) {
  ReadPosition reader{&data, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readBytes, &error);
  // The width stays 0 when giflib cannot open or read the data, and that is how callers notice the
  // failure.
  Pixels result;
  if (!gif) return result;
  // DGifSlurp already puts interlaced rows into display order, so the raster can be walked
  // straight through.
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    // Without a graphics control extension the value is -1, which no pixel index equals, so
    // nothing counts as transparent.
    int transparent = DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK ? control.TransparentColor : -1;
    result.width = image.ImageDesc.Width;
    result.height = image.ImageDesc.Height;
    for (int i = 0; i < result.width * result.height; ++i) {
      int p = image.RasterBits[i];
      // An index beyond the palette becomes black. The case with a 4-entry palette and the pixel
      // values 4 and 200 relies on this.
      GifColorType c = map && p < map->ColorCount ? map->Colors[p] : GifColorType{0, 0, 0};
      for (auto [buffer, colour] : {std::pair{&result.first, &colour1}, {&result.second, &colour2}}) {
        if (p == transparent)
          buffer->insert(buffer->end(), {std::uint8_t((*colour)[0]), std::uint8_t((*colour)[1]), std::uint8_t((*colour)[2])});
        else
          buffer->insert(buffer->end(), {c.Red, c.Green, c.Blue});
      }
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

// Copies the buffers, so the result stays comparable after the record is read again or replaced.
// The record must have been decoded, since the buffers are read for width * height * 3 bytes.
Pixels ourPixels(const Record& record) {
  std::size_t size = std::size_t(record.width) * record.height * 3;
  return Pixels{record.width, record.height, Bytes(record.firstBuffer, record.firstBuffer + size),
                Bytes(record.secondBuffer, record.secondBuffer + size)};
}

// LZW codes written least significant bit first, at the widths a decoder reads
// them: the width grows as the table fills and falls back at a clear code.
Bytes packCodes(int minimumCodeSize, const std::vector<int>& codes) {
  // The two codes after the literals are reserved: with a minimum size of 2, 4 clears the table, 5
  // ends the data, and 6 is the first free entry.
  int clear = 1 << minimumCodeSize;
  int width = minimumCodeSize + 1;
  int next = clear + 2;
  bool first = true;
  Bytes bytes;
  int bit = 0;
  for (int code : codes) {
    // The bit counter runs on across codes, so a code may straddle two bytes. The codes 4, 1, 2, 5
    // at 3 bits each come out as 0x8C 0x0A.
    for (int i = 0; i < width; ++i, ++bit) {
      if (bit % 8 == 0) bytes.push_back(0);
      if ((code >> i) & 1) bytes.back() |= std::uint8_t(1 << (bit % 8));
    }
    if (code == clear) {
      width = minimumCodeSize + 1;
      next = clear + 2;
      first = true;
    } else if (first) {
      // The first code after a clear has no predecessor to combine with, so it adds no table
      // entry.
      first = false;
    } else if (next < 4096 && ++next >= (1 << width) && width < 12) {
      // With a minimum size of 2, next is 6 after a clear; the second code makes it 7 and the
      // third 8, so the fourth code is written with 4 bits. At 4096 entries the table is full and
      // the width stays at 12 until a clear code.
      ++width;
    }
  }
  return bytes;
}

// A GIF89a with a global palette of 1 << bits entries, one image of the given
// LZW data split into sub-blocks of at most blockSize bytes, and the trailer.
Bytes handMade(int width, int height, int bits, int minimumCodeSize, const Bytes& lzw, std::size_t blockSize = 255) {
  // The signature and screen descriptor take 13 bytes, with sizes stored low byte first. 0x80
  // announces a global palette and the low bits hold its size less one: 2 bits give 0x81 and four
  // entries.
  Bytes out = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
               std::uint8_t(height >> 8), std::uint8_t(0x80 | (bits - 1)), 0, 0};
  for (int i = 0; i < (1 << bits); ++i) {
    GifColorType c = paletteColour(i, 0);
    out.insert(out.end(), {c.Red, c.Green, c.Blue});
  }
  // The zero before the minimum code size is the descriptor's flag byte: no local palette, not
  // interlaced. The code size is passed separately from the palette bits, so that pixel values can
  // exceed the palette.
  out.insert(out.end(), {',', 0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                         std::uint8_t(height >> 8), 0, std::uint8_t(minimumCodeSize)});
  // The length is a single byte, so blockSize must lie between 1 and 255. Empty LZW data writes no
  // sub-block, just the terminator below.
  for (std::size_t i = 0; i < lzw.size(); i += blockSize) {
    std::size_t n = std::min(blockSize, lzw.size() - i);
    out.push_back(std::uint8_t(n));
    out.insert(out.end(), lzw.begin() + i, lzw.begin() + i + n);
  }
  // The empty sub-block closes the image data and the semicolon closes the file. Tests that alter
  // the tail count back from these two bytes.
  out.insert(out.end(), {0, ';'});
  return out;
}

// A hash of the position rather than a random generator, so each run encodes the same image.
// Unsigned arithmetic makes the overflow well defined.
std::uint32_t noise(int x, int y) {
  std::uint32_t v = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
  v ^= v >> 13;
  return v * 2246822519u >> 7;
}

std::vector<std::string> alertTexts() {
  std::vector<std::string> texts;
  for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
  return texts;
}

class GifDecoder : public ::testing::Test {
 protected:
  void SetUp() override { zhost::testing::clearAlerts(); }

  bool decode(const Bytes& data, const Colour& colour1 = kWhite, const Colour& colour2 = kBlue) {
    // A fresh record for each call, because a record that has been decoded answers with its
    // earlier pixels. Pointers into the previous record end here.
    record = std::make_unique<Record>(data);
    Record* out = nullptr;
    bool answer = dtpZOLTIconUtils::readGIFData(*record, colour1, colour2, out);
    // Holds for every decode in these tests: out names the record on success and stays null on
    // refusal.
    EXPECT_EQ(out, answer ? record.get() : nullptr);
    return answer;
  }

  std::unique_ptr<Record> record;
};

// The image is made only when its case runs, so failed expectations inside encode() are reported
// under the case's name.
struct ReferenceCase {
  const char* name;
  std::function<Bytes()> make;
};

// Every image giflib reads, ours reads to the same pixels, without an alert.
TEST_F(GifDecoder, MatchesGiflibPixelForPixel) {
  // Returned by value and copied into each case, since the cases run after this expression is
  // done. The remainder keeps every index inside the palette.
  auto stripes = [](int colours) { return [colours](int x, int y) { return (x * 7 + y * 3) % colours; }; };
  std::vector<ReferenceCase> cases;
  for (int bits = 1; bits <= 8; ++bits)
    cases.push_back({"palette bits", [=] { return encode({13, 7, bits, false, false, -1, stripes(1 << bits)}); }});
  // In the hand-made streams 4 clears, 5 ends and 6 is the first new entry. The 4 x 2 case reads
  // 1, 2, then 6 as 1 2; after the clears 6 is rebuilt as 3 0, so the second row is 3 0 3 0. A
  // table that survived the clear would give 1 2 there.
  const ReferenceCase more[] = {
      {"interlaced", [=] { return encode({10, 19, 4, true, false, -1, stripes(16)}); }},
      {"interlaced, fewer rows than the first step", [=] { return encode({3, 3, 2, true, false, -1, stripes(4)}); }},
      {"transparent index", [=] { return encode({8, 8, 3, false, false, 2, stripes(8)}); }},
      {"local palette over the global one", [=] { return encode({9, 6, 5, false, true, -1, stripes(32)}); }},
      {"interlaced, local palette, transparent", [=] { return encode({17, 12, 6, true, true, 5, stripes(64)}); }},
      // Noise fills the table: the code width grows to 12 bits and the encoder clears.
      {"code width growth to 12 bits and clear codes",
       [] { return encode({200, 120, 8, false, false, -1, [](int x, int y) { return int(noise(x, y) & 0xFF); }}); }},
      {"one colour: long runs of the newest code", [] { return encode({300, 20, 2, false, false, -1, [](int, int) { return 3; }}); }},
      // Hand-made streams: 1, then 6 before it is in the table (1 1), then 6 again.
      {"code not yet in the table", [] { return handMade(5, 1, 2, 2, packCodes(2, {4, 1, 6, 6, 5})); }},
      {"clear codes in the middle and twice in a row",
       [] { return handMade(4, 2, 2, 2, packCodes(2, {4, 1, 2, 6, 4, 4, 3, 0, 6, 5})); }},
      {"no clear code first, one-byte sub-blocks", [] { return handMade(3, 2, 2, 2, packCodes(2, {0, 1, 6, 2, 2, 5}), 1); }},
      {"pixel values past the palette's entries",
       [] { return handMade(4, 1, 2, 8, packCodes(8, {256, 1, 3, 4, 200, 257})); }},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    Bytes data = c.make();
    Pixels expected = referenceDecode(data, kWhite, kBlue);
    // Stops a case giflib itself cannot read, which would leave nothing to compare with.
    ASSERT_GT(expected.width, 0) << "giflib could not read the case";
    ASSERT_TRUE(decode(data));
    Pixels actual = ourPixels(*record);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.first, expected.first);
    EXPECT_EQ(actual.second, expected.second);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{});
  }
}

// giflib stops at 8 bits; the table holds the 4096 entries of 11.
TEST_F(GifDecoder, DecodesMinimumCodeSize11) {
  // With a minimum size of 11, 2048 clears, 2049 ends and 2050 is the first new entry, here 7 200.
  // Codes are 12 bits wide from the start. The expected colours come straight from
  // paletteColour(), as there is no giflib reading to compare with.
  ASSERT_TRUE(decode(handMade(4, 1, 8, 11, packCodes(11, {2048, 7, 200, 2050, 2049}))));
  Bytes expected;
  for (int p : {7, 200, 7, 200}) {
    GifColorType c = paletteColour(p, 0);
    expected.insert(expected.end(), {c.Red, c.Green, c.Blue});
  }
  EXPECT_EQ(ourPixels(*record).first, expected);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{});
}

TEST_F(GifDecoder, TwoBuffersDifferExactlyAtTransparentPixels) {
  Bytes data = encode({6, 5, 2, false, false, 1, [](int x, int y) { return (x + y) % 4; }});
  ASSERT_TRUE(decode(data));
  for (int i = 0; i < 30; ++i) {
    // Rebuilds the encoder's formula from the running index: i = 6 is x 0, y 1, sum 1 and so
    // transparent; i = 7 is x 1, y 1, sum 2 and opaque.
    bool transparent = ((i % 6) + (i / 6)) % 4 == 1;
    Bytes first(record->firstBuffer + 3 * i, record->firstBuffer + 3 * i + 3);
    Bytes second(record->secondBuffer + 3 * i, record->secondBuffer + 3 * i + 3);
    EXPECT_EQ(first == second, !transparent) << i;
    if (transparent) {
      EXPECT_EQ(second, (Bytes{0, 0, 255})) << i;
    }
  }
}

TEST_F(GifDecoder, SecondReadAnswersTheFirstDecoding) {
  Bytes data = encode({4, 4, 2, false, false, 0, [](int x, int) { return x; }});
  ASSERT_TRUE(decode(data, kWhite, kBlue));
  Pixels before = ourPixels(*record);
  Record* out = nullptr;
  // Calls readGIFData directly, since decode() would start with a new record. Column 0 is
  // transparent, so decoding again with the new colours would change both buffers.
  ASSERT_TRUE(dtpZOLTIconUtils::readGIFData(*record, Colour{1, 2, 3}, Colour{4, 5, 6}, out));
  EXPECT_EQ(out, record.get());
  EXPECT_EQ(ourPixels(*record).first, before.first);
  EXPECT_EQ(ourPixels(*record).second, before.second);
}

struct RefusedCase {
  const char* name;
  Bytes data;
  const char* alert;  // null: refused without one
};

// Data the decoder refuses: no record decoded, out not set.
TEST_F(GifDecoder, RefusesWhatIsNotAnImageItCanDecode) {
  Bytes small = encode({2, 2, 2, false, false, -1, [](int, int) { return 1; }});
  // 13 bytes of signature and screen descriptor plus four palette entries, 25 in all. The tails
  // below take the place of the image.
  Bytes header(small.begin(), small.begin() + 13 + 3 * 4);  // screen and global palette
  auto withHeader = [&](Bytes tail) {
    Bytes out = header;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  };
  // Longer than a GIF screen descriptor, so it is the signature and not the length that decides.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0};
  // The flag byte 0x82 promises a local palette of 8 entries, 24 bytes, but only 8 bytes follow.
  Bytes localCut = withHeader({',', 0, 0, 0, 0, 2, 0, 2, 0, 0x82, 1, 2, 3, 4, 5, 6, 7, 8});
  // The cuts sit just inside a structure: 12 bytes is one short of the screen descriptor, and 20
  // leaves 7 of the 12 palette bytes. The sizes are low byte first, so 0, 16 means 4096. A minimum
  // code size of 12 would need 13-bit codes, while GIF codes end at 12.
  const RefusedCase cases[] = {
      {"empty", {}, nullptr},
      {"six bytes", {'G', 'I', 'F', '8', '9', 'a'}, nullptr},
      {"another format", png, nullptr},
      {"screen descriptor cut short", Bytes(small.begin(), small.begin() + 12), nullptr},
      {"global palette cut short", Bytes(small.begin(), small.begin() + 20), nullptr},
      {"trailer before any image", withHeader({';'}), nullptr},
      {"only extensions, then the end", withHeader({'!', 0xFE, 2, 'h', 'i', 0, 'x'}), nullptr},
      {"image descriptor cut short", withHeader({',', 0, 0, 0, 0, 2, 0, 2}), nullptr},
      {"local palette cut short", localCut, nullptr},
      {"too many pixels", withHeader({',', 0, 0, 0, 0, 0, 16, 0, 16, 0, 2, 0, ';'}),
       "GIF image of 4096 x 4096 pixels refused\n"},
      {"minimum code size 12", withHeader({',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 12, 1, 0, 0, ';'}),
       "GIF LZW minimum code size 12 refused\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    EXPECT_FALSE(decode(c.data));
    EXPECT_FALSE(record->isDecoded());
    EXPECT_EQ(alertTexts(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
  }
}

// The decoder's reports go to the log under the icon utilities' source file,
// so that a rule for that file takes them.
TEST_F(GifDecoder, ReportsAreLoggedUnderTheIconUtilitiesSourceFile) {
  const std::filesystem::path folder(getProcessSubFolder(kProcessFolder));
  std::filesystem::create_directories(folder);
  const std::filesystem::path logPath = folder / "icons.log";
  // A log left by an earlier run could already contain the text searched for.
  std::filesystem::remove(logPath);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the log is initialised below.
  std::ofstream(folder / "inZOLTLogOptions.xml")
      << "<dtpLogOptions>\n<dtpLogFile targetName=\"icons\" file=\"" << logPath.string()
      << "\" maxsize=\"1M\" />\n<dtpLogRule category=\"generic/dtpZOLTIconUtils.cpp\" level=\"error\" "
         "target=\"icons\" />\n</dtpLogOptions>\n";
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  Bytes small = encode({2, 2, 2, false, false, -1, [](int, int) { return 1; }});
  Bytes data(small.begin(), small.begin() + 13 + 3 * 4);
  data.insert(data.end(), {',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 12, 1, 0, 0, ';'});
  EXPECT_FALSE(decode(data));
  std::ifstream in(logPath);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cleaned up ahead of the assertions, because a failing ASSERT returns at once and would leave
  // the rule in force for later tests.
  std::filesystem::remove(folder / "inZOLTLogOptions.xml");
  dtpLog::resetForTesting();
  const std::size_t refused = logged.find("GIF LZW minimum code size 12 refused");
  ASSERT_NE(refused, std::string::npos) << logged;
  // If the report stands on the first line, rfind gives npos, and adding 1 wraps to 0, the start
  // of the text.
  const std::size_t lineStart = logged.rfind('\n', refused) + 1;
  EXPECT_NE(logged.substr(lineStart, refused - lineStart).find(" ERR generic/dtpZOLTIconUtils.cpp("), std::string::npos)
      << logged;
}

// An image without pixels is read like any other: nothing to write, the
// record answered with its size.
TEST_F(GifDecoder, AnImageWithoutPixelsIsAnswered) {
  Bytes small = encode({2, 2, 2, false, false, -1, [](int, int) { return 1; }});
  Bytes header(small.begin(), small.begin() + 13 + 3 * 4);
  for (auto [width, height] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    Bytes data = header;
    // One data byte holds both 3-bit codes: 0x2C is 00101100, whose low three bits are 4, the
    // clear code, and the next three 5, the end code.
    data.insert(data.end(), {',', 0, 0, 0, 0, std::uint8_t(width), 0, std::uint8_t(height), 0, 0, 2, 1, 0x2C, 0, ';'});
    zhost::testing::clearAlerts();
    EXPECT_TRUE(decode(data));
    EXPECT_EQ(record->width, width);
    EXPECT_EQ(record->height, height);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{}) << "a clear code and the end code are all there is";
  }
}

TEST_F(GifDecoder, AcceptsOtherVersionsOfGIF89a) {
  Bytes data = encode({2, 2, 2, false, false, -1, [](int x, int) { return x; }});
  // Turns the signature GIF89a into GIF87z and leaves everything after it alone.
  data[4] = '7';
  data[5] = 'z';
  EXPECT_TRUE(decode(data));
}

struct DamagedCase {
  const char* name;
  Bytes data;
  // The exact texts in the order they are raised; an empty list demands silence.
  std::vector<std::string> alerts;
  int goodPixels;  // leading pixels that must equal the undamaged image's
};

// Errors inside the image data are reported and leave a decoded record.
TEST_F(GifDecoder, ReportsDamagedImageDataAndKeepsWhatWasRead) {
  // Noise hardly compresses: 1024 pixels at 9 bits or more fill several sub-blocks.
  Bytes whole = encode({32, 32, 8, false, false, -1, [](int x, int y) { return int(noise(x, y) & 0xFF); }});
  Pixels expected = referenceDecode(whole, kWhite, kBlue);
  // Header, palette, descriptor and minimum code size: full sub-blocks follow.
  std::size_t firstBlock = 13 + 3 * 256 + 10 + 1;
  // firstBlock is 792, and a full sub-block takes 256 bytes with its length byte. The cut below
  // leaves two whole ones, 4080 bits. At no more than 10 bits a code that is at least 408 codes,
  // so the 300 pixels compared lie well within them.
  ASSERT_GT(whole.size(), firstBlock + 3 * 256) << "several sub-blocks expected";
  // Cut inside the third sub-block: what the first two hold comes out right.
  Bytes cutInBlock(whole.begin(), whole.begin() + firstBlock + 2 * 256 + 100);
  // 2 x 2 pixels, but the data holds five: the rest is surplus.
  Bytes surplus = handMade(2, 2, 2, 2, packCodes(2, {4, 0, 1, 2, 3, 0, 5}));
  // Entry 6 is the first free one, so a stream that opens with 6 refers to an entry nothing has
  // defined, and the next 6 then builds it on itself.
  Bytes circular = handMade(8, 1, 2, 2, packCodes(2, {6, 6, 6, 5}));
  Bytes endThenTrailer = handMade(2, 1, 2, 2, packCodes(2, {4, 1, 2, 5}));
  endThenTrailer.erase(endThenTrailer.end() - 2);  // the zero-length block
  Bytes endThenBlocks = handMade(2, 1, 2, 2, packCodes(2, {4, 1, 2, 5}));
  // Puts a sub-block of three bytes between the end code and the terminator; it has to be skipped
  // without a report.
  endThenBlocks.insert(endThenBlocks.end() - 2, {3, 9, 9, 9});

  const DamagedCase cases[] = {
      {"last sub-block runs past the end", cutInBlock, {"error in reading DataBlock\n"}, 300},
      {"data ends before the image data", Bytes(whole.begin(), whole.begin() + firstBlock + 1),
       {"error in getting DataBlock size\n"}, 0},
      {"surplus pixel data", surplus, {"too much input data, ignoring extra...\n"}, 0},
      {"a table entry that is its own prefix", circular, {"circular table entry BIG ERROR"}, 0},
      {"end code, then the trailer", endThenTrailer,
       {"error in getting DataBlock size\n", "missing EOD in data stream (common occurence)\n"}, 0},
      {"end code, then more sub-blocks", endThenBlocks, {}, 0},
      {"data ends without an end code", handMade(8, 1, 2, 2, packCodes(2, {4, 1, 2})), {"ran off the end of my bits"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    EXPECT_TRUE(decode(c.data));
    EXPECT_TRUE(record->isDecoded());
    EXPECT_EQ(alertTexts(), c.alerts);
    if (c.goodPixels > 0) {
      // Compared with giflib's reading of the undamaged image, three bytes per pixel.
      EXPECT_TRUE(std::equal(record->firstBuffer, record->firstBuffer + 3 * c.goodPixels, expected.first.begin()));
    }
  }
}

// The facade holds no record for the name: nothing to decode. The "no image"
// icon is built in.
TEST_F(GifDecoder, UnknownIconNameAnswersFalse) {
  Record* out = nullptr;
  EXPECT_EQ(dtpZOLTIconUtils::getIconData(L"NoSuchType"), nullptr);
  EXPECT_FALSE(dtpZOLTIconUtils::readGIF(L"NoSuchType", kWhite, kBlue, out));
  EXPECT_EQ(out, nullptr);
  ASSERT_TRUE(dtpZOLTIconUtils::readNoImageGIF(kWhite, out));
  ASSERT_NE(out, nullptr);
  // The built-in icon is the very record the facade holds, so the caller gets a shared pointer to
  // look at and not a copy to delete.
  EXPECT_EQ(out, dtpZOLTIconUtils::getIconData(L"noimage.gif"));
  EXPECT_EQ(out->width, 50);
  EXPECT_EQ(out->height, 50);
}

TEST(GifIconRecords, FactoryMakesAnUndecodedCopy) {
  // Three bytes are no readable image, which does not matter here: making a record stores the
  // bytes and leaves decoding for later.
  Bytes bytes = {'G', 'I', 'F'};
  std::unique_ptr<dtpUIDBFacade::UIData> made(dtpZOLTIconUtils::dtpZOLTUIDataFactory().create(bytes));
  auto* record = dynamic_cast<Record*>(made.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->bytes, bytes);
  EXPECT_FALSE(record->isDecoded());
  EXPECT_EQ(record->width, 0);
  EXPECT_EQ(record->height, 0);
}

TEST(GifIconRecords, SetImageSizeReallocatesOnlyForANewSize) {
  Record record(Bytes{});
  dtpZOLTIconUtils::setImageSize(record, 3, 2);
  std::uint8_t* first = record.firstBuffer;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(record.width, 3);
  EXPECT_EQ(record.height, 2);
  dtpZOLTIconUtils::setImageSize(record, 3, 2);
  // The same size must keep the same memory. After the change to 5 x 5 the addresses are not
  // compared, because an allocator may hand out the old one again.
  EXPECT_EQ(record.firstBuffer, first);
  dtpZOLTIconUtils::setImageSize(record, 5, 5);
  EXPECT_EQ(record.width, 5);
  ASSERT_NE(record.secondBuffer, nullptr);
  record.secondBuffer[5 * 5 * 3 - 1] = 1;  // the whole new size is there
}
}  // namespace
