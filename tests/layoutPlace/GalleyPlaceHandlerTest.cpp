// A galley template's text goes into the frame under the place position, once
// for each layer the placed versions own.

#include "LayoutPlaceFixture.h"
#include "dtpGalleyPlaceHandler.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
const dtpZOLTObjectRef kGalleySpade(L"P-SPADE", L"Product");
}  // namespace

// Gives the destination three layers instead of one, so that a test can see which layer a
// version's text lands on. The base SetUp calls newDestination() virtually, so the first document
// of a test already has all three.
class GalleyPlaceTest : public LayoutPlaceTest {
 protected:
  void newDestination() override {
    // The base call replaces the destination document, so it has to come first; layers added
    // before it would go to the document being dropped. The order of the two calls below gives the
    // indices 1 and 2 that destinationFrame() takes.
    LayoutPlaceTest::newDestination();
    destination->newLayer("Products DE", false);
    destination->newLayer("Other", false);
  }
  // An empty text frame on a layer of the destination (0 Products, 1 Products DE, 2 Other).
  UIDRef destinationFrame(int32 layer, const PMRect& bounds) const {
    return zhost::Text::createTextFrame(destination->spreadLayer(0, layer), bounds);
  }
  std::string frameText(const UIDRef& frame) const { return shownStoryText(frame); }
};

// VER-STD fills layer 0 and VER-DE layer 1; a frame on layer 2 stays empty in each case, although
// it lies under the position too.
TEST_F(GalleyPlaceTest, EachVersionFillsTheFrameUnderThePositionOnTheLayersItOwns) {
  struct Case {
    const char* name;
    std::vector<std::wstring> versions;
    std::vector<int32> framedLayers;  // layers with a frame under the position
    // True even in the case that raises an alert: one version without a frame does not make the
    // whole placement fail.
    bool result;
    // Runs parallel to framedLayers, by position and not by layer number. With {0, 2} and {true,
    // false} the second entry speaks of layer 2.
    std::vector<bool> filled;  // per framed layer
    // Empty means that no alert about a missing destination item may appear.
    std::string errorAlert;
  };
  const Case cases[] = {
      {"the standard version", {L"VER-STD"}, {0, 1, 2}, true, {true, false, false}, ""},
      {"two versions", {L"VER-STD", L"VER-DE"}, {0, 1, 2}, true, {true, true, false}, ""},
      {"the German layer has no frame there", {L"VER-STD", L"VER-DE"}, {0, 2}, true, {true, false},
       "No Destination item found for galley mount of version VER-DE"},
  };
  // The cases share one opened template, so a placement that altered it would show in the cases
  // that follow.
  std::unique_ptr<dtpCachedDoc> galley = openTemplate(L"TPL-GALLEY");
  ASSERT_NE(galley, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newDestination();
    // Without this an alert raised by one case could satisfy or break the alert check of the next.
    zhost::testing::clearAlerts();
    std::vector<UIDRef> frames;
    // The frames span x -200 to 100 and y -300 to 0, so the place position (-100, -200) lies
    // inside each of them.
    for (int32 layer : c.framedLayers) frames.push_back(destinationFrame(layer, PMRect(-200, -300, 100, 0)));
    // A frame beside the position on the standard layer stays empty.
    const UIDRef beside = destinationFrame(0, PMRect(150, -300, 300, 0));
    takeLog();

    dtpPlaceData data = placeDataFor(kGalleySpade, -100, -200, c.versions);
    data.setPlaceOptions(false, true, false, 0);
    {
      // The handler's scope ends before the frames are read, so the checks see what stays in the
      // document without it.
      dtpGalleyPlaceHandler handler(galley.get(), destDoc.get(), &data);
      EXPECT_EQ(handler.place(), c.result);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      if (c.filled[i]) {
        // The copied tags show the placed object's values.
        EXPECT_THAT(frameText(frames[i]), HasSubstr("|Spade|"));
        EXPECT_THAT(frameText(frames[i]), HasSubstr("Price: |24.90 / 21.50| EUR"));
        // The copied references name the placed object.
        std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(frames[i]));
        // Being a set, it folds repeated references into one. Equality with a single entry
        // therefore means that no copied reference still names another object.
        std::set<dtpZOLTObjectRef> objects;
        item->collectObjectRefs(objects);
        EXPECT_EQ(objects, std::set<dtpZOLTObjectRef>{kGalleySpade});
      } else {
        EXPECT_THAT(frameText(frames[i]), IsEmpty());
      }
    }
    EXPECT_THAT(frameText(beside), IsEmpty());
    const std::string log = takeLog();
    if (c.errorAlert.empty()) {
      // Searches for the start of the message without a version, so the alert fails the case
      // whichever version it names.
      EXPECT_FALSE(alerted("No Destination item")) << log;
    } else {
      EXPECT_TRUE(alerted(c.errorAlert)) << log;
    }
  }
}

// The fault is reported but does not stop the placement: place() still returns true and the first
// frame's text arrives alone.
TEST_F(GalleyPlaceTest, ATemplateWithTwoTextFramesOnTheLayerIsShownAsFaultyAndItsFirstFramePlaced) {
  PageItemDocument built("galley-built");
  renameLayer(built, 0, "Products");
  UIDRef first = zhost::Text::createTextFrame(built.spreadLayer(), PMRect(0, 0, 100, 100));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(first), 0, "first galley"));
  // This frame lies below the first and is also created after it, so the test does not tell which
  // of the two orders decides what counts as first.
  UIDRef second = zhost::Text::createTextFrame(built.spreadLayer(), PMRect(0, 200, 100, 300));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(second), 0, "second galley"));
  dtpDocument templateDoc(new inZOLTDocumentHelper(built.doc));
  const UIDRef target = destinationFrame(0, PMRect(-200, -300, 100, 0));

  dtpPlaceData data = placeDataFor(kGalleySpade, -100, -200);
  dtpGalleyPlaceHandler handler(&templateDoc, destDoc.get(), &data);
  EXPECT_TRUE(handler.place());
  EXPECT_EQ(frameText(target), "first galley");
  EXPECT_TRUE(alerted("0xa7a00kZOLTGalleyTemplateErrorStringKey"));
  EXPECT_FALSE(handler.hasKeyLetter());
}

namespace {
// The whole story text expected for the spade. It ends in a paragraph return, so the text of a
// further placement starts a paragraph of its own.
const std::string kSpadeShown =
    "|Spade|\r|A sturdy spade with an ash handle.|\rPrice: |24.90 / 21.50| EUR\r|Offer: |Spring price 19.90||\r";
}  // namespace

// The values must show whichever road the galley placement takes: a version the
// server maps to no layer, a frame that already holds text and an earlier
// placement, and the place entry opening the template from the server.
TEST_F(GalleyPlaceTest, TheCopiedTagsShowThePlacedObjectsValues) {
  const dtpZOLTObjectRef rake(L"P-RAKE", L"Product");
  struct Case {
    const char* name;
    const wchar_t* version;
    const char* existingText;
    // Placed one after the other into the same frame. The rake comes second and has no offer,
    // hence the empty "||" that ends its text.
    std::vector<dtpZOLTObjectRef> objects;
    std::string shown;
  };
  const Case cases[] = {
      {"a version without layers", L"VER-AT", "", {kGalleySpade}, kSpadeShown},
      {"appended after text and an earlier product", L"VER-STD", "Intro text\r", {kGalleySpade, rake},
       "Intro text\r" + kSpadeShown + "|Rake|\r|Fourteen tines, light and strong.|\rPrice: |19.90| EUR\r||\r"},
  };
  std::unique_ptr<dtpCachedDoc> galley = openTemplate(L"TPL-GALLEY");
  ASSERT_NE(galley, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newDestination();
    const UIDRef frame = destinationFrame(0, PMRect(-200, -300, 100, 0));
    if (*c.existingText) { ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, c.existingText)); }
    // Each object gets its own place data and handler at the same position, so the second
    // placement meets a frame that the first has already filled.
    for (const dtpZOLTObjectRef& object : c.objects) {
      dtpPlaceData data = placeDataFor(object, -100, -200, {c.version});
      data.setPlaceOptions(false, true, false, 0);
      dtpGalleyPlaceHandler handler(galley.get(), destDoc.get(), &data);
      EXPECT_TRUE(handler.place());
    }
    // Compares the whole text, so lost intro text, a wrong order or a doubled product would each
    // fail.
    EXPECT_EQ(frameText(frame), c.shown) << takeLog();
  }
}

// Hands over only the template's ID, not an opened document, and expects the same text as the
// tests that construct the handler themselves.
TEST_F(GalleyPlaceTest, ThePlaceEntryPlacesTheServersGalleyTemplateWithValues) {
  const UIDRef frame = destinationFrame(0, PMRect(-200, -300, 100, 0));
  dtpPlaceData data = placeDataFor(kGalleySpade, -100, -200);
  data.setPlaceOptions(false, true, false, 0);
  // placeDataFor() sets the workspace only in the version detail; here the place data itself gets
  // it as well.
  data.setWorkspaceID(dtpWorkspaceID(L"Main"));
  data.setMountSource(L"TPL-GALLEY");
  data.setMountType(2);
  EXPECT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), data, L""));
  EXPECT_EQ(frameText(frame), kSpadeShown) << takeLog();
}
