// The facade's icon cache: the built-in icons answered without the server,
// the icons of the server's user types asked for once through the logic
// plug-in, and the cache emptied by logins, reloads and clearUIData.

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "UiBridgeFixture.h"
#include "ZoltTestServer.h"
#include "indesign/uiCode/shell/icons/dtpZOLTIconUtils.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Colour = dtpZOLTIconUtils::Colour;
using Record = dtpZOLTIconUtils::dtpZOLTUIData;

// Icon lookups reach the server here; counting the requests to this path tells whether the cache
// answered.
const char* const kObjectTypes = "/IntegrationAPI/ObjectTypeWS";
// Two different backgrounds make transparency visible: an opaque pixel has the same colour in both
// decoded buffers, a transparent one is white in the first and blue in the second.
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlue{0, 0, 255};

const dtpZOLTIconUtils::dtpZOLTUIDataFactory& cacheFactory() {
  static const dtpZOLTIconUtils::dtpZOLTUIDataFactory factory;
  return factory;
}

// The tests compare the returned pointers: equal pointers mean one shared cache record. The caller
// does not free the result, and it has to ask again after the cache was emptied.
dtpUIDBFacade::UIData* icon(const std::wstring& name) {
  return dtpUIDBFacade::getInstance().getUIData(name, cacheFactory());
}

// Sizes of 0 are for PNG rows alone, since the GIF check compares both sides exactly.
struct BuiltInIcon {
  const wchar_t* name;
  int width;
  int height;
};

// The built-in table in its order, with the sizes each image must have.
const BuiltInIcon kBuiltIn[] = {
    {L"Adaptor.gif", 16, 16},           {L"MissingImage.gif", 20, 20},
    {L"folderc.gif", 16, 13},           {L"noimage.gif", 50, 50},
    {L"MissingIcon.gif", 20, 20},       {L"SysLogo_white.png", 134, 26},
    {L"SysLogo_black.png", 134, 26},    {L"ArrowBack_white.png", 17, 16},
    {L"ArrowBack_black.png", 17, 16},   {L"Photo_white.png", 24, 24},
    {L"Photo_black.png", 24, 24},       {L"FlatPlannerPage.gif", 16, 16},
    {L"Asset.gif", 16, 16},             {L"Attribute.gif", 16, 16},
    {L"AttributeGroup.gif", 16, 16},    {L"Classification.gif", 16, 16},
    {L"Classification.png", 0, 0},      {L"EntityNode.png", 0, 0},
    {L"PlannedPage.gif", 16, 16},       {L"Product.gif", 16, 16},
    {L"Product.png", 0, 0},             {L"ProductFamily.gif", 16, 16},
    {L"ProductFamily.png", 0, 0},       {L"ProductOverride.png", 0, 0},
    {L"Publication.gif", 16, 16},       {L"Publication.png", 10, 13},
    {L"PublicationDocument.gif", 16, 16}, {L"PublicationDocument.png", 0, 0},
    {L"PublicationGroup.png", 0, 0},    {L"PublicationSection.gif", 16, 16},
    {L"PublicationSection.png", 0, 0},  {L"ReferenceType.gif", 16, 16},
    {L"TableTypes.gif", 16, 16},        {L"TableTypesGroup.gif", 16, 16},
    {L"Version.gif", 16, 16},           {L"TermsList.gif", 16, 16},
    {L"PageTemplate.gif", 16, 16},      {L"PageTemplate.png", 16, 16},
    {L"ProductTemplate.png", 0, 0},     {L"PublicationTemplate.png", 0, 0},
    {L"ProductReference.gif", 16, 16},  {L"AssetReference.gif", 16, 16},
    {L"ClassificationReference.gif", 16, 16}, {L"EntityReference.gif", 16, 16},
};
// A size of 0 above: any side between these.
constexpr int kSmallestSide = 10;
// With 10 to 16 for both sides, 10 by 13 would pass and 17 by 16 would not; images outside the
// range need their exact size in the table.
constexpr int kLargestSide = 16;

// The length is compared first because the subtraction would wrap round for a text shorter than
// the ending.
bool endsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// result, which then differs from the record's bytes.
Bytes fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A read cursor over bytes it does not own; they must outlive the giflib handle. The position
// stays at or below the size, so the remainder never wraps.
struct GifReader {
  const Bytes* data;
  std::size_t position;
};

// Gives what is left when giflib asks for more, and 0 at the end; giflib sees from the short count
// that the data ran out.
int readGifBytes(GifFileType* gif, GifByteType* bytes, int length) {
  auto* reader = static_cast<GifReader*>(gif->UserData);
  const int n = int(std::min<std::size_t>(length, reader->data->size() - reader->position));
  std::copy_n(reader->data->begin() + reader->position, n, bytes);
  reader->position += n;
  return n;
}

// Three bytes a pixel, row after row without padding, so that two readings can be compared as
// whole vectors.
struct Pixels {
  int width = 0;
  int height = 0;
  Bytes first;   // transparent pixels white
  Bytes second;  // transparent pixels blue
};

// giflib's reading of the first image.
Pixels giflibPixels(const Bytes& data) {
  GifReader reader{&data, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readGifBytes, &error);
  Pixels result;
  // Data giflib cannot open gives 0 by 0 and no pixels, which the caller's size checks turn into a
  // failure.
  if (!gif) return result;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    // An image's own colour map takes precedence over the one for the whole file.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    // -1 stands for no transparent colour: raster entries are bytes from 0 to 255, so none can
    // equal it.
    const int transparent = DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK ? control.TransparentColor : -1;
    result.width = image.ImageDesc.Width;
    result.height = image.ImageDesc.Height;
    for (int i = 0; i < result.width * result.height; ++i) {
      const int p = image.RasterBits[i];
      // An index beyond the map, or an image without a map, is read as black instead of reading
      // out of bounds.
      const GifColorType c = map && p < map->ColorCount ? map->Colors[p] : GifColorType{0, 0, 0};
      // Fills both buffers in one pass; they differ only in the colour put in for transparent
      // pixels.
      for (auto [buffer, colour] : {std::pair{&result.first, &kWhite}, {&result.second, &kBlue}}) {
        if (p == transparent)
          buffer->insert(buffer->end(),
                         {std::uint8_t((*colour)[0]), std::uint8_t((*colour)[1]), std::uint8_t((*colour)[2])});
        else
          buffer->insert(buffer->end(), {c.Red, c.Green, c.Blue});
      }
    }
  }
  // Image and map belong to the handle, so it is closed after the last pixel was copied.
  DGifCloseFile(gif, &error);
  return result;
}

// Copies the plug-in's two buffers into the form giflibPixels() gives. A 12 by 10 icon takes 360
// bytes in each; the cast makes the product a size_t from the start.
Pixels pluginPixels(const Record& record) {
  const std::size_t size = std::size_t(record.width) * record.height * 3;
  return Pixels{record.width, record.height, Bytes(record.firstBuffer, record.firstBuffer + size),
                Bytes(record.secondBuffer, record.secondBuffer + size)};
}

struct PngReader {
  const Bytes* data;
  std::size_t position;
};

// Cairo needs exactly the length it asks for, so a short remainder is an error here, where
// readGifBytes hands over a part.
cairo_status_t readPngBytes(void* closure, unsigned char* bytes, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->data->size() - reader->position < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(bytes, reader->data->data() + reader->position, length);
  reader->position += length;
  return CAIRO_STATUS_SUCCESS;
}

// The PNG's size as cairo reads it, or (0, 0) when it cannot.
std::pair<int, int> pngSize(const Bytes& data, bool& hasAlpha) {
  PngReader reader{&data, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPngBytes, &reader);
  std::pair<int, int> size{0, 0};
  // Cairo returns a surface object even on failure, so the status is what tells, and the surface
  // is destroyed either way.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    size = {cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    // Cairo reads a PNG with transparency as ARGB32 and an opaque one as RGB24.
    hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  }
  cairo_surface_destroy(surface);
  return size;
}

}  // namespace

class IconCacheTest : public UiBridgeServerTest {
 protected:
  void SetUp() override {
    UiBridgeServerTest::SetUp();
    // The cache's debug lines and its error reports, into the one log file.
    writeUiLogOptions(processFolder(), logPath,
                      {{"dtpUIDBFacade", "debug"},
                       {"generic/dtpUIDBFacadeIconCache.cpp", "error"},
                       {"indesign/uiCode/indtpUIDBInterface.cpp", "error"}});
    // Drops what setting up has logged, so that a test can expect an empty log.
    takeLog();
  }

  // Returns the outcome instead of asserting it, so the caller can wrap it in its own ASSERT.
  static bool login() {
    return dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                     "admin", L"", 0, L"", "");
  }
  // The logic plug-in stays loaded from test to test: a refused logon drops
  // the connection an earlier test made.
  void disconnect() {
    loadLogic();
    ASSERT_FALSE(indtpUIDBInterface::authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                  "not-the-password", L"", 0, L"", ""));
    ASSERT_FALSE(indtpUIDBInterface::isConnected());
    // The refused logon may leave an alert, a request and log lines behind; the tests that follow
    // expect none of them.
    zhost::testing::clearAlerts();
    server().clearRequests();
    takeLog();
  }
  // One body for each request to the icon path since the requests were last cleared.
  static std::vector<std::string> iconRequests() {
    std::vector<std::string> bodies;
    for (const auto& request : server().requestsTo(kObjectTypes)) bodies.push_back(request.body);
    return bodies;
  }
  // The debug line of a lookup that goes beyond the cache. Counting it checks the number of
  // lookups independently of the server's own list.
  static std::string lookupLine(const std::string& name) {
    return "dtpUIDBFacade::getUIData getting icon data for " + name;
  }
};

TEST_F(IconCacheTest, EveryBuiltInIconIsAnsweredWithoutTheServerAndHoldsItsFile) {
  disconnect();
  // A set keeps equal pointers once, so reaching the table's size proves that no two names share a
  // record.
  std::set<dtpUIDBFacade::UIData*> records;
  for (const BuiltInIcon& entry : kBuiltIn) {
    const std::string name = dtpZOLTStringUtils::toUTF8(entry.name);
    dtpUIDBFacade::UIData* record = icon(entry.name);
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->bytes, fileBytes(std::filesystem::path(ZOLT_SOURCE_DIR) / "indesign/uiCode/shell/icons" / name))
        << name;
    EXPECT_EQ(icon(entry.name), record) << name << ": the same record each time";
    records.insert(record);
  }
  EXPECT_EQ(records.size(), std::size(kBuiltIn));
  EXPECT_TRUE(iconRequests().empty());
  // The debug rule from SetUp is on, so a lookup beyond the cache would have left its line here.
  EXPECT_EQ(takeLog(), "") << "nothing was looked up";
}

TEST_F(IconCacheTest, EveryBuiltInIconDecodesToItsSize) {
  for (const BuiltInIcon& entry : kBuiltIn) {
    const std::string name = dtpZOLTStringUtils::toUTF8(entry.name);
    SCOPED_TRACE(name);
    const Bytes bytes = icon(entry.name)->bytes;
    if (endsWith(entry.name, L".png")) {
      bool hasAlpha = false;
      const auto [width, height] = pngSize(bytes, hasAlpha);
      // A PNG that cairo cannot read fails here too, as the flag then stays false.
      EXPECT_TRUE(hasAlpha);
      if (entry.width) {
        EXPECT_EQ(width, entry.width);
        EXPECT_EQ(height, entry.height);
      } else {
        EXPECT_GE(std::min(width, height), kSmallestSide);
        EXPECT_LE(std::max(width, height), kLargestSide);
      }
      continue;
    }
    // Stops before the next line would read six bytes from a shorter buffer.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    Record* decoded = nullptr;
    ASSERT_TRUE(dtpZOLTIconUtils::readGIF(entry.name, kWhite, kBlue, decoded));
    // The pixels are checked against giflib as an independent decoder, on both backgrounds, so a
    // wrong transparent index shows up as well as a wrong colour.
    const Pixels ours = pluginPixels(*decoded);
    EXPECT_EQ(ours.width, entry.width);
    EXPECT_EQ(ours.height, entry.height);
    const Pixels reference = giflibPixels(bytes);
    EXPECT_EQ(reference.width, entry.width);
    EXPECT_EQ(reference.height, entry.height);
    // Compared as one truth value, so a difference prints the short message and not thousands of
    // bytes.
    EXPECT_TRUE(ours.first == reference.first && ours.second == reference.second) << "giflib reads other pixels";
  }
  EXPECT_EQ(takeLog(), "") << "no decoder reports";
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(IconCacheTest, AUserTypeWithAStandardIconSharesItsRecordAndIsAskedForOnce) {
  loadLogic();
  ASSERT_TRUE(login());
  // Clears the logon's own requests, so that the count below is of icon lookups.
  server().clearRequests();
  takeLog();

  dtpUIDBFacade::UIData* accessory = icon(L"Accessory");
  ASSERT_NE(accessory, nullptr);
  // The server answers this type with the name of a built-in icon, and the cache then gives out
  // that icon's record itself, not a copy.
  EXPECT_EQ(accessory, icon(L"Product.gif"));
  const auto requests = iconRequests();
  // One request in total: the lookup of Product.gif was answered from the built-in icons.
  ASSERT_EQ(requests.size(), 1u);
  // The type has to be asked for alone, and with standard icons turned off.
  EXPECT_NE(requests[0].find("<objectUserTypeList_2><value>Accessory</value></objectUserTypeList_2>"
                             "<getStandardIcons_3>false</getStandardIcons_3>"),
            std::string::npos)
      << requests[0];
  EXPECT_EQ(count(takeLog(), lookupLine("Accessory")), 1);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(IconCacheTest, AnUnknownStandardIconNameAlertsOnceAndGivesTheFirstBuiltInIcon) {
  loadLogic();
  ASSERT_TRUE(login());
  zhost::testing::clearAlerts();
  struct Case {
    const wchar_t* userType;
    std::string shown;
  };
  // The names differ from the built-in "Product.gif" by case only, or are not built in at all.
  const Case cases[] = {{L"Old Tool", "Couldn't find standard icon product.gif for user type Old Tool"},
                        {L"Old Image", "Couldn't find standard icon image.gif for user type Old Image"}};
  // Alerts and log are emptied for each case, so that the counts of 1 belong to that case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    zhost::testing::clearAlerts();
    takeLog();
    // Adaptor.gif is the first row of the built-in table and serves as the fallback.
    EXPECT_EQ(icon(c.userType), icon(L"Adaptor.gif"));
    ASSERT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);
    EXPECT_EQ(zhost::testing::alerts()[0].text, c.shown);
    EXPECT_EQ(count(takeLog(), c.shown), 1);

    server().clearRequests();
    // The fallback is cached under the type's name, so a repeated lookup neither asks the server
    // nor alerts again.
    EXPECT_EQ(icon(c.userType), icon(L"Adaptor.gif"));
    EXPECT_EQ(zhost::testing::alerts().size(), 1u) << "the type is cached: no second lookup";
    EXPECT_TRUE(iconRequests().empty());
  }
}

TEST_F(IconCacheTest, AUserTypesOwnIconBytesAreCachedAndDecoded) {
  loadLogic();
  ASSERT_TRUE(login());
  dtpUIDBFacade::UIData* brochure = icon(L"Brochure");
  ASSERT_NE(brochure, nullptr);
  // A type with its own image must not end up sharing a built-in record.
  for (const BuiltInIcon& entry : kBuiltIn) EXPECT_NE(brochure, icon(entry.name));

  Record* decoded = nullptr;
  ASSERT_TRUE(dtpZOLTIconUtils::readGIF(L"Brochure", kWhite, kBlue, decoded));
  // Decoding fills in the cached record itself and hands that back, so no second record arises for
  // the name.
  EXPECT_EQ(decoded, brochure);
  // Fatal, because the offsets below assume rows of 12 pixels and would point elsewhere in a
  // buffer of another size.
  ASSERT_EQ(decoded->width, 12);
  ASSERT_EQ(decoded->height, 10);
  // A black frame, green inside, a transparent hole from (3, 3) to (8, 6).
  struct Case {
    int x, y;
    Colour first, second;
  };
  // (3, 3) and (8, 6) are the hole's corners and still transparent; (9, 6) is the first pixel to
  // its right and green again. (0, 0) and (11, 9) are opposite corners of the frame.
  const Case cases[] = {{0, 0, {0, 0, 0}, {0, 0, 0}},
                        {1, 1, {0, 128, 0}, {0, 128, 0}},
                        {3, 3, kWhite, kBlue},
                        {8, 6, kWhite, kBlue},
                        {9, 6, {0, 128, 0}, {0, 128, 0}},
                        {11, 9, {0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    // Byte offset of the pixel's red: (8, 6) is at (6 * 12 + 8) * 3 = 240, and the last pixel,
    // (11, 9), at 357 of 360.
    const std::size_t at = (std::size_t(c.y) * 12 + c.x) * 3;
    EXPECT_EQ((Colour{decoded->firstBuffer[at], decoded->firstBuffer[at + 1], decoded->firstBuffer[at + 2]}),
              c.first)
        << c.x << "," << c.y;
    EXPECT_EQ((Colour{decoded->secondBuffer[at], decoded->secondBuffer[at + 1], decoded->secondBuffer[at + 2]}),
              c.second)
        << c.x << "," << c.y;
  }
}

TEST_F(IconCacheTest, ANameTheServerDoesNotKnowIsNullAndAskedForAgain) {
  loadLogic();
  ASSERT_TRUE(login());
  server().clearRequests();
  takeLog();
  EXPECT_EQ(icon(L"NoSuchType"), nullptr);
  // A null answer is not kept: the second call sends a second request and logs a second line.
  EXPECT_EQ(icon(L"NoSuchType"), nullptr);
  EXPECT_EQ(iconRequests().size(), 2u);
  EXPECT_EQ(count(takeLog(), lookupLine("NoSuchType")), 2);
  // An unknown type is answered quietly, unlike a known type whose standard icon name is not built
  // in.
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(IconCacheTest, WhileDisconnectedAnUnknownNameIsNullWithoutALogLine) {
  disconnect();
  // The server does know this type, as other tests show, so null here comes from the missing
  // connection.
  EXPECT_EQ(icon(L"Accessory"), nullptr);
  EXPECT_EQ(icon(L"Accessory"), nullptr);
  // Built-in icons do not depend on the connection.
  EXPECT_NE(icon(L"Version.gif"), nullptr);
  EXPECT_TRUE(iconRequests().empty());
  EXPECT_EQ(takeLog(), "");
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(IconCacheTest, ClearingReloadingAndLoggingInEmptyTheCache) {
  loadLogic();
  ASSERT_TRUE(login());
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  // The name identifies the case in a failure message; the function is the step expected to empty
  // the cache.
  struct Case {
    const char* how;
    std::function<void()> empty;
  };
  const Case cases[] = {{"clearUIData", [&] { facade.clearUIData(); }},
                        {"reload", [&] { facade.reload(); }},
                        {"login", [&] { ASSERT_TRUE(login()); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The first call fills the cache and the second has to be answered from it. Without this
    // proof, a request after the emptying would say nothing.
    ASSERT_NE(icon(L"Brochure"), nullptr);
    server().clearRequests();
    ASSERT_NE(icon(L"Brochure"), nullptr);
    ASSERT_TRUE(iconRequests().empty()) << "cached";

    c.empty();
    // A reload or login may send requests of its own, so counting starts after it.
    server().clearRequests();
    zhost::testing::clearAlerts();
    // The built-in icons come back before the server is asked, so the
    // standard name the server gives is found.
    dtpUIDBFacade::UIData* accessory = icon(L"Accessory");
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory, icon(L"Product.gif"));
    EXPECT_EQ(iconRequests().size(), 1u);
    EXPECT_TRUE(zhost::testing::alerts().empty());

    Record* decoded = nullptr;
    // readGIF looks the name up through the cache as well, so this fetches the icon anew; with the
    // request for Accessory that makes two.
    ASSERT_TRUE(dtpZOLTIconUtils::readGIF(L"Brochure", kWhite, kBlue, decoded));
    EXPECT_EQ(decoded->width, 12);
    EXPECT_EQ(iconRequests().size(), 2u) << "the own icon was asked for again";
  }
}
