// Asset frames placing their server assets: which attribute and object the
// link data resolves to, which assets of the answer belong to the frame, the
// sizing option, empty answers, missing and corrupt files, locked layers,
// frames without link data, and relinking the frame's files.

#include <set>

#include "AssetItemFixture.h"
#include "AssetItemTestData.h"

using namespace assetItems;

namespace {
// Drops the order and repeats, so a test compares which assets are linked and not how they lie.
std::set<std::wstring> asSet(const std::vector<std::wstring>& ids) { return {ids.begin(), ids.end()}; }

dtpAttribID withSource(const std::wstring& id, const std::wstring& source) {
  dtpAttribID a(id);
  a.setSourceRefID(source, L"");
  return a;
}
// Both texts are compared with the whole report, so a different number or a further kind of count
// fails the test.
const char* const kOneAssetUpdate = "Images: 1\n";
const char* const kNoUpdate = "0\n";
}  // namespace

// A position counts within the whole answer, not among the assets of the right type, and the asset
// found there must still have that type. With A1 Image, A2 Detail and A3 Image, position 2 selects
// nothing for Image, position 3 selects A3 and position 4 lies past the end. For an asset object
// the reference type plays no part.
TEST_F(AssetItemTest, SelectsTheAssetsOfTheAttributesReferenceType) {
  const std::vector<dtpAssetDetail> three = {asset(L"A1", L"Image"), asset(L"A2", L"Detail"), asset(L"A3", L"Image")};
  struct Case {
    const char* name;
    dtpAttribID attribute;
    bool isAssetObject;
    std::vector<std::wstring> selected;
  };
  const Case cases[] = {
      {"reference type", dtpAttribID(L"Image"), false, {L"A1", L"A3"}},
      {"second of the answer", withPosition(L"Image", 2), false, {}},
      {"third of the answer", withPosition(L"Image", 3), false, {L"A3"}},
      {"past the answer", withPosition(L"Image", 4), false, {}},
      {"no such type", dtpAttribID(L"Logo"), false, {}},
      {"asset object takes all", dtpAttribID(L"Logo"), true, {L"A1", L"A2", L"A3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> ids;
    for (const dtpAssetDetail& a : dtpPageItemAsset::selectAssets(three, c.attribute, c.isAssetObject))
      ids.push_back(a.assetRef.objectID);
    EXPECT_EQ(ids, c.selected);
  }
}

// The answer is filed under askedFor alone, so assets are placed just when the import turns the
// link data into that very attribute. A different resolution would miss the answer and leave the
// frame empty.
TEST_F(AssetItemTest, PlacesTheAssetsTheLinkDataResolvesTo) {
  const dtpAttribID content = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  // With a parent object in the link data the source Kids is dropped and the plain asset content
  // is asked for. Without a parent the source stays part of the request.
  const dtpAttribID contentOfKids = dtpAttribID::assetContent(dtpAttribID::SourceRefID(L"Kids"));
  const std::vector<dtpAssetDetail> mixed = {asset(L"A1", L"Image"), asset(L"A2", L"Detail"),
                                             asset(L"A3", L"Image", "tiny-4x5.gif")};
  // All three have one type, so position 2 picks A2 by its place alone. In the mixed answer the
  // second asset is a Detail and would be refused for Image.
  const std::vector<dtpAssetDetail> images = {asset(L"A1", L"Image"), asset(L"A2", L"Image"),
                                              asset(L"A3", L"Image")};
  struct Case {
    const char* name;
    dtpZOLTObjectRef object;
    dtpAttribID attribute;
    dtpZOLTObjectRef parent;
    dtpAttribID askedFor;  // the attribute the answer is filed under
    std::vector<dtpAssetDetail> answer;
    std::set<std::wstring> placed;
    const char* info;  // null: none
  };
  const Case cases[] = {
      {"attribute of a product", product(), dtpAttribID(L"Image"), {}, dtpAttribID(L"Image"), mixed, {L"A1", L"A3"},
       nullptr},
      {"only the second", product(), withPosition(L"Image", 2), {}, withPosition(L"Image", 2), images, {L"A2"},
       nullptr},
      {"an asset object shows every asset", assetObject(), dtpAttribID(L"Image"), {}, dtpAttribID(L"Image"), mixed,
       {L"A1", L"A2", L"A3"}, nullptr},
      {"children source is asked without", product(), withSource(L"Image", dtpAttribID::kPseudoChildrenAttribID), {},
       dtpAttribID(L"Image"), mixed, {L"A1", L"A3"}, nullptr},
      {"data source equal to the attribute", assetObject(), withSource(L"Kids", L"Kids"), {}, content, mixed,
       {L"A1", L"A2", L"A3"}, "set to Kids. This is an invalid setting."},
      {"no attribute", assetObject(), dtpAttribID(), {}, content, mixed, {L"A1", L"A2", L"A3"},
       "set to . This is an invalid setting."},
      {"content of a source with a parent", assetObject(), contentOfKids, product(), content, mixed,
       {L"A1", L"A2", L"A3"}, nullptr},
      {"content of a source without parent", assetObject(), contentOfKids, {}, contentOfKids, mixed,
       {L"A1", L"A2", L"A3"}, nullptr},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTPageItemDataHolder data = linkData(c.object, c.attribute);
    data.PO = c.parent;
    // Nothing is filed for R1, so the assets placed show that the answer was looked up for O and
    // not for RO.
    data.RO = dtpZOLTObjectRef(L"R1", L"Asset");
    UIDRef frame = assetFrame(data, PMRect(0, top, 100, top + 100));
    top += 110;
    file(c.object, c.askedFor, c.answer);
    takeLog();
    // The result counts the assets placed, so a repeat that the set below would hide is noticed
    // here.
    EXPECT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), int(c.placed.size()));
    EXPECT_EQ(asSet(linked(frame)), c.placed);
    std::string log = takeLog();
    // The notice quotes the attribute ID: Kids where the source equals it, and nothing where no
    // attribute is set, hence the bare "set to .". The other cases must not log the notice at all.
    if (c.info) {
      EXPECT_NE(log.find(std::string("Asset frame has the Data Source and the Asset Content ") + c.info),
                std::string::npos)
          << log;
    } else {
      EXPECT_EQ(log.find("Asset frame has"), std::string::npos) << log;
    }
    // The resolution is not written back.
    EXPECT_EQ(inZOLTPageItemHelper(frame).getZOLTPageItemData(), data);
    // Three cases in a row file under X1 and the plain asset content, so an answer left behind
    // would mix with the next one.
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

// Option 0 scales by width: 30 / 3 = 10, so the image is 2 * 10 = 20 high and the frame shrinks
// from 100 to 20. Option 1 scales by height: 10 / 2 = 5, so the width is 15. Option 4 takes the
// smaller of 30 / 3 and 30 / 2, giving 30 x 20 in an unchanged frame. Option 5 reads the value as
// a percentage: 200 makes 6 x 4.
TEST_F(AssetItemTest, PlacedAssetsAreSizedByTheFramesOption) {
  struct Case {
    const char* name;
    int32_t option;
    std::optional<double> value;
    PMRect frame, image, frameAfter;
  };
  // The image is 3 x 2.
  const Case cases[] = {
      {"fit to the width, frame follows", 0, std::nullopt, PMRect(0, 0, 30, 100), PMRect(0, 0, 30, 20),
       PMRect(0, 0, 30, 20)},
      {"fit to the height, frame follows", 1, std::nullopt, PMRect(0, 0, 100, 10), PMRect(0, 0, 15, 10),
       PMRect(0, 0, 15, 10)},
      {"into the frame", 4, std::nullopt, PMRect(0, 0, 30, 30), PMRect(0, 0, 30, 20), PMRect(0, 0, 30, 30)},
      {"by the size value", 5, 200, PMRect(0, 0, 30, 30), PMRect(0, 0, 6, 4), PMRect(0, 0, 6, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
    data.setAssetSizeOption(c.option, c.value);
    UIDRef frame = assetFrame(data, c.frame);
    file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
    ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    // The image is measured apart from its frame because the two differ under option 4, where 10
    // of the frame's height stay free.
    UIDList images = inZOLTPageItemAssetHelper(frame).getDataLinkRefList();
    ASSERT_EQ(images.Length(), 1);
    EXPECT_EQ(zhost::Layout::pasteboardBounds(images.GetRef(0)), c.image);
    EXPECT_EQ(zhost::Layout::pasteboardBounds(frame), c.frameAfter);
    inZOLTPageItemAssetHelper(frame).clear();
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

// The frame first receives A1 and is then imported again with an answer that has nothing for it.
// The second import returns 0 whether or not the old image could be removed, so the links and the
// count report tell the cases apart.
TEST_F(AssetItemTest, AnEmptyAnswerEmptiesTheFrameAndCountsOneAssetUpdate) {
  ASSERT_NE(doc->newLayer("Second", false), kInvalidUID);
  struct Case {
    const char* name;
    bool locked;
    bool clearFirst;
    bool imageLeft;
    const char* report;
  };
  const Case cases[] = {
      {"emptied", false, false, false, kOneAssetUpdate},
      {"cleared first", false, true, false, kOneAssetUpdate},
      // Nothing could be removed: counted only when asked to clear first.
      {"locked layer", true, false, true, kNoUpdate},
      {"locked layer, cleared first", true, true, true, kOneAssetUpdate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The layer outlives the case, so a lock left by the one before has to go first, or the new
    // frame could not receive its image.
    ASSERT_EQ(doc->setFlag(kLockLayerCmdBoss, doc->layer(1), false), kSuccess);
    UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")), PMRect(0, 0, 100, 100), 1);
    file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
    ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
    // The answer holds a Detail under the Image attribute, so the import finds an answer and
    // selects nothing from it. An empty list would file nothing at all, as file adds asset by
    // asset.
    file(product(), dtpAttribID(L"Image"), {asset(L"A2", L"Detail")});
    // The first import must not enter the report checked below, so the counts start from zero
    // here.
    countReport();
    if (c.locked) {
      ASSERT_EQ(doc->lockLayer(1), kSuccess);
    }

    EXPECT_EQ(itemOf(frame)->importAssetData(c.clearFirst, false, false, 0), 0);
    EXPECT_EQ(linked(frame).size(), c.imageLeft ? 1u : 0u);
    EXPECT_EQ(countReport(), c.report);
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

// A result of 1 does not mean that an image is in the frame: the asset never downloaded is counted
// and skipped. Unreadable images and the locked layer give -1. In all four cases the frame keeps
// its bounds and its link data.
TEST_F(AssetItemTest, MissingAndCorruptFilesAndLockedLayersPlaceNothing) {
  ASSERT_NE(doc->newLayer("Locked", false), kInvalidUID);
  struct Case {
    const char* name;
    std::string file;
    bool locked;
    int result;
    const char* logText;
  };
  const Case cases[] = {
      // The host skips an asset that was never downloaded.
      {"never downloaded", "", false, 1, "image file not found"},
      {"not an image", "not-an-image.txt", false, -1, nullptr},
      {"truncated image", "truncated.png", false, -1, nullptr},
      {"locked layer", "red-3x2.png", true, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
    UIDRef frame = assetFrame(data, PMRect(0, 0, 100, 100), c.locked ? 1 : 0);
    // The lock follows the making of the frame, so it is the import that meets it. It is not
    // lifted again, so a further case on this layer would have to open it first.
    if (c.locked) {
      ASSERT_EQ(doc->lockLayer(1), kSuccess);
    }
    file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image", c.file)});
    takeLog();
    EXPECT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), c.result);
    EXPECT_TRUE(linked(frame).empty());
    EXPECT_EQ(zhost::Layout::pasteboardBounds(frame), PMRect(0, 0, 100, 100));
    EXPECT_EQ(inZOLTPageItemHelper(frame).getZOLTPageItemData(), data);
    if (c.logText) {
      EXPECT_TRUE(logged(c.logText));
    }
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

TEST_F(AssetItemTest, FramesWithoutLinkOrHelpersAreLeftAlone) {
  // A frame showing an image whose link data then loses object and attribute.
  dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
  UIDRef frame = assetFrame(data);
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
  ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
  // Both have to go: an asset object without an attribute would still be asked for its asset
  // content.
  data.O = dtpZOLTObjectRef();
  data.A = dtpAttribID();
  inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  countReport();
  // The first argument asks for clearing, yet A1 stays. Without an object and an attribute the
  // import returns 0, removes nothing and counts nothing.
  EXPECT_EQ(itemOf(frame)->importAssetData(true, true, true, 0), 0);
  // With false the relinking is not limited to missing files, so the empty list below is owed to
  // the lost link data and not to a file that is still in place.
  itemOf(frame)->resetAssetPath(false);
  EXPECT_EQ(linked(frame), std::vector<std::wstring>{L"A1"});
  EXPECT_TRUE(dtpRelinkAssetHandler::getInstance().getAssetsToRelink().empty());
  EXPECT_EQ(countReport(), kNoUpdate);

  // Mode 2 stores the link data and places nothing.
  UIDRef second = assetFrame(linkData(product(), dtpAttribID(L"Image")), PMRect(200, 0, 300, 100));
  // A1 is still filed for this object and attribute, so the frame stays empty because of the mode
  // and not for want of an answer.
  EXPECT_EQ(itemOf(second)->importAssetData(true, false, true, 2), 0);
  EXPECT_TRUE(linked(second).empty());

  // A missing helper gives -1, which sets it apart from the 0 of a frame with nothing to place.
  // The asset helper alone being absent is enough.
  EXPECT_EQ(dtpPageItemAsset(nullptr, nullptr).importAssetData(false, false, true, 0), -1);
  EXPECT_EQ(dtpPageItemAsset(new inZOLTPageItemHelper(second), nullptr).importAssetData(false, false, true, 0), -1);
  dtpPageItemAsset(nullptr, nullptr).resetAssetPath(false);
}

TEST_F(AssetItemTest, RelinkingOnlyMissingFilesStartsOnceAFileIsGone) {
  UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")));
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image"), asset(L"A2", L"Image", "tiny-4x5.gif")});
  ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 2);

  // Every file is there: nothing to do.
  takeLog();
  itemOf(frame)->resetAssetPath(true);
  EXPECT_TRUE(dtpRelinkAssetHandler::getInstance().getAssetsToRelink().empty());
  EXPECT_FALSE(logged("not found"));

  // One file gone: it is named, and the frame's assets go to the relinking.
  std::filesystem::path gone;
  // The test knows just the ID that the file name starts with, so it searches the process folder
  // with its subfolders.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(processFolder()))
    if (entry.path().filename().string().rfind("A2", 0) == 0) gone = entry.path();
  ASSERT_FALSE(gone.empty());
  ASSERT_TRUE(std::filesystem::remove(gone));
  itemOf(frame)->resetAssetPath(true);
  const std::string log = takeLog();
  EXPECT_NE(log.find("Image " + gone.filename().string() + " not found. Relinking."), std::string::npos) << log;
  EXPECT_EQ(log.find("A1"), std::string::npos) << log;
  // A1's file is still there and is not named in the log, yet it goes along: one missing file
  // sends both assets of the frame to the relinking.
  EXPECT_EQ(dtpRelinkAssetHandler::getInstance().getAssetsToRelink().size(), 2u);
}
