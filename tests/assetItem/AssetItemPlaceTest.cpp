// Asset frames placed from a place request, made new on a spread or inline in
// text, updated, and applied to templates.

#include "AssetItemFixture.h"
#include "dtpDocument.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemAssetNewHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "AssetItemTestData.h"

using namespace assetItems;

namespace {
// The values start at zero, so a getBounds call that sets nothing gives an empty rectangle.
PMRect boundsOf(const dtpPageItem& item) {
  double left = 0, top = 0, right = 0, bottom = 0;
  item.getBounds(left, top, right, bottom, false, true);
  return PMRect(left, top, right, bottom);
}
}  // namespace

// The search starts at the current index. It passes the product at 0 and its Name at 1, stops at
// Image, and leaves the index at 2 instead of moving beyond it. The frame's link data then takes
// the object, the attribute, the sizing and the versions from the request, and the asset is
// imported at once.
TEST_F(AssetItemTest, PlacingTakesTheNextAssetEntryOfThePlaceRequest) {
  // Link data in the context and workspace the request's assets are filed under.
  dtpZOLTPageItemDataHolder data;
  data.C = dtpContextID(L"C");
  data.W = dtpWorkspaceID(L"W");
  UIDRef frame = assetFrame(data);
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
  dtpPlaceData placeData;
  placeData.resetWithContext(dtpContextID(L"C"));
  placeData.addObjectPlace(product());
  placeData.addAttribPlace(product(), dtpAttribID(L"Name"), 1);
  placeData.addAttribPlace(product(), dtpAttribID(L"Image"), 2);
  // Option 5 with the value 200 doubles the 3 x 2 image, and the frame follows it to 6 x 4.
  placeData.setAssetSizeOption(5);
  placeData.setAssetSizeValue(200);
  placeData.addVersionID(L"V1");

  EXPECT_TRUE(itemOf(frame)->place(placeData, 0, 0));
  EXPECT_EQ(placeData.getCurrentIndex(), 2u);
  const dtpZOLTPageItemDataHolder placed = inZOLTPageItemHelper(frame).getZOLTPageItemData();
  EXPECT_EQ(placed.O, product());
  EXPECT_EQ(placed.A.getID(), L"Image");
  EXPECT_EQ(placed.getAssetSizeOption(), 5);
  EXPECT_EQ(placed.getAssetSizeValue(), 200);
  EXPECT_EQ(placed.versions, std::set<std::wstring>{L"V1"});
  EXPECT_EQ(linked(frame), std::vector<std::wstring>{L"A1"});
  EXPECT_EQ(zhost::Layout::pasteboardBounds(frame), PMRect(0, 0, 6, 4));

  // Past the last asset entry nothing is placed.
  placeData.setCurrentIndex(3);
  EXPECT_FALSE(itemOf(frame)->place(placeData, 0, 0));
  dtpPlaceData textOnly;
  textOnly.addAttribPlace(product(), dtpAttribID(L"Name"), 1);
  EXPECT_FALSE(itemOf(frame)->place(textOnly, 0, 0));
  // A search without a find leaves the index where it was.
  EXPECT_EQ(textOnly.getCurrentIndex(), 0u);
  EXPECT_FALSE(dtpPageItemAsset(nullptr, nullptr).place(placeData, 0, 0));
}

// The document, the layer and the location are collected first, and create makes the frame from
// them. Until then the item has no bounds and no page item helper, and an import gives -1. A
// second create returns true and keeps the same helper, so it does not make another frame.
TEST_F(AssetItemTest, NewFramesAreMadeOnceOnTheirLayer) {
  dtpDocument document(new inZOLTDocumentHelper(doc->doc));
  dtpPageItemAssetNew item(new inZOLTPageItemAssetNewHelper);
  EXPECT_TRUE(item.setDocument(&document));
  EXPECT_TRUE(item.setLayer(L"Layer 1", false));
  // The last two numbers are the right and bottom edges, not a width and a height: the frame comes
  // out as 10, 20, 60, 100 and not as 10, 20, 70, 120.
  EXPECT_TRUE(item.setLocation(dtpDocPoint{10, 20}, 60, 100));
  double left = 0, top = 0, right = 0, bottom = 0;
  EXPECT_FALSE(item.getBounds(left, top, right, bottom, false, false));
  EXPECT_EQ(item.getPageItemHelper(), nullptr);
  EXPECT_EQ(item.importAssetData(false, false, true, 0), -1);

  ASSERT_TRUE(item.create());
  EXPECT_EQ(boundsOf(item), PMRect(10, 20, 60, 100));
  EXPECT_EQ(item.getTypeName(), "ASSET");
  dtpPageItemHelper* made = item.getPageItemHelper();
  EXPECT_TRUE(item.create());
  EXPECT_EQ(item.getPageItemHelper(), made);

  // The made frame is an ordinary asset frame.
  dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
  item.setZOLTPageItemData(data);
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
  EXPECT_EQ(item.importAssetData(false, false, true, 0), 1);

  // An item without a helper has nowhere to put its settings, so the setters below and create
  // return false.
  dtpPageItemAssetNew none(nullptr);
  EXPECT_FALSE(none.setLayer(L"Layer 1", false));
  EXPECT_FALSE(none.setDocument(&document));
  EXPECT_FALSE(none.setLocationFromItem(&item));
  EXPECT_FALSE(none.create());
}

// A width of 100 alone scales the image by 100 / 3 to a height of 200 / 3, and a height of 20
// alone scales it by 10 to a width of 30. Given both, the smaller factor counts: 100 / 3 against
// 80 / 2 gives 100 x 200 / 3 inside 100 x 80. A width of 50 equals the default and counts as not
// given, so the height decides. Without a usable size the frame starts at 50 x 50 and the caller's
// option applies.
TEST_F(AssetItemTest, InlineAssetsTakeTheirSizeFromTheAssetURL) {
  struct Case {
    const char* name;
    std::wstring transformation;
    // The first option is the one the caller passes, the second the one found in the link data
    // afterwards. They differ where the URL gives a usable size.
    int32_t sizeOption;
    int32_t storedOption;
    PMRect frame, image;  // sizes only
  };
  // The image is 3 x 2; options 0 and 1 fit the frame to the image afterwards.
  const Case cases[] = {
      {"width only: fit to width", L"zolt://a?width=100", 2, 0, PMRect(0, 0, 100, 200.0 / 3),
       PMRect(0, 0, 100, 200.0 / 3)},
      {"height only: fit to height", L"zolt://a?height=20", 2, 1, PMRect(0, 0, 30, 20), PMRect(0, 0, 30, 20)},
      {"both: into the frame", L"zolt://a?width=100&height=80", 2, 4, PMRect(0, 0, 100, 80),
       PMRect(0, 0, 100, 200.0 / 3)},
      {"width of the default: fit to height", L"zolt://a?width=50&height=20", 2, 1, PMRect(0, 0, 30, 20),
       PMRect(0, 0, 30, 20)},
      {"no size: the caller's option", L"", 5, 5, PMRect(0, 0, 6, 4), PMRect(0, 0, 6, 4)},
      {"unusable size: the caller's option", L"zolt://a?width=-3", 2, 2, PMRect(0, 0, 50, 50), PMRect(0, 0, 3, 2)},
      {"more than the host holds: the caller's option", L"zolt://a?height=1.5e308", 2, 2, PMRect(0, 0, 50, 50),
       PMRect(0, 0, 3, 2)},
  };
  UIDRef textFrame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 400, 400));
  UIDRef story = zhost::Text::story(textFrame);
  // Every case inserts at index 1, between the two letters, so the anchors gather there and the
  // letters stay at the ends.
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
  dtpPageItemText textItem(new inZOLTPageItemHelper(textFrame), new inZOLTPageItemTextHelper(textFrame), nullptr);
  // An inline frame lies where the text puts it, so just the width and the height can be foretold.
  auto size = [](const PMRect& r) { return std::make_pair(double(r.Width()), double(r.Height())); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpAssetDetail detail = asset(L"A1", L"Image");
    detail.transformation = c.transformation;
    dtpPageItemAssetNew item(new inZOLTPageItemAssetNewHelper);
    // A request without context, as the item's own link data has none.
    ASSERT_TRUE(item.createInlineAsset(&textItem, 1, dtpContextID(), dtpWorkspaceID(L"W"), L"V1", 200, detail,
                                       c.sizeOption));
    const dtpZOLTPageItemDataHolder data = item.getZOLTPageItemData();
    EXPECT_EQ(data.getAssetSizeOption(), c.storedOption);
    EXPECT_EQ(data.W.getID(), L"W");
    // The asset itself becomes the frame's object, so the link data needs no product to find it
    // again.
    EXPECT_EQ(data.O, detail.assetRef);
    EXPECT_EQ(data.versions, std::set<std::wstring>{L"V1"});
    EXPECT_EQ(size(boundsOf(item)), size(c.frame));
    UIDList images = static_cast<inZOLTPageItemAssetHelper*>(item.getPageItemAssetHelper())->getDataLinkRefList();
    ASSERT_EQ(images.Length(), 1);
    EXPECT_EQ(size(zhost::Layout::pasteboardBounds(images.GetRef(0))), size(c.image));
    // Made once; the asset was filed for the placing only.
    EXPECT_TRUE(item.createInlineAsset(&textItem, 1, dtpContextID(), dtpWorkspaceID(L"W"), L"", 0, detail, 2));
    std::size_t filed = 0;
    for (const auto& entry : dtpObjectRetrievalInterface::getInstance().fAssetCache) filed += entry.second.size();
    EXPECT_EQ(filed, 0u);
  }
  // One anchor character per case: the repeated createInlineAsset call in each round must not have
  // put a second one into the story.
  std::string anchors;
  for (std::size_t i = 0; i < std::size(cases); ++i) anchors += "\uFFFC";
  EXPECT_EQ(zhost::Text::text(story), "a" + anchors + "b\r");
}

// An asset is placed when the options include its attribute, do not keep values and are not
// restricted to another object. The update returns true in every case, also where it places
// nothing, so the links in the frame are what tells.
TEST_F(AssetItemTest, AnUpdatePlacesTheAssetsTheOptionsInclude) {
  auto allAssets = [] { return dtpUpdateOptions(false, true, false, -1, -1); };
  // Options made this way include the attributes put into assetSet, so a set with Logo leaves an
  // Image frame alone.
  auto only = [](const wchar_t* attribute) {
    dtpUpdateOptions options;
    options.assetSet.insert(dtpAttribID(attribute));
    return options;
  };
  // P1 is the object of both the link data and the placement record, so a restriction to P1 lets
  // the frame through and one to X1 does not.
  auto restricted = [&](const dtpZOLTObjectRef& object) {
    dtpUpdateOptions options = allAssets();
    options.objectRestriction = object;
    return options;
  };
  auto keepValues = [&] {
    dtpUpdateOptions options = allAssets();
    options.dontUpdateValue = true;
    return options;
  };
  struct Case {
    const char* name;
    dtpZOLTObjectRef object;
    dtpAttribID attribute;
    dtpUpdateOptions options;
    bool placed;
  };
  const Case cases[] = {
      {"every asset", product(), dtpAttribID(L"Image"), allAssets(), true},
      {"its attribute, whatever the position", product(), withPosition(L"Image", 1), only(L"Image"), true},
      {"another attribute", product(), dtpAttribID(L"Image"), only(L"Logo"), false},
      {"values kept", product(), dtpAttribID(L"Image"), keepValues(), false},
      {"restricted to its placed object", product(), dtpAttribID(L"Image"), restricted(product()), true},
      {"restricted to another object", product(), dtpAttribID(L"Image"), restricted(assetObject()), false},
      {"the asset content of an object without attribute", assetObject(), dtpAttribID(),
       only(L"vemra.asset.content"), true},
      {"no object, no attribute", dtpZOLTObjectRef(), dtpAttribID(), allAssets(), false},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(linkData(c.object, c.attribute), PMRect(0, top, 100, top + 100));
    top += 110;
    // The placement record lives in the element that marks the frame.
    doc->mark(frame, doc->rootElement(), "ZOLTPLACE");
    dtpZOLTPlaceDataHolder placed;
    placed.O = product();
    ASSERT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(placed));
    // A frame without an attribute asks for the asset content, so its answer has to be filed
    // there. In the last case that answer exists too, but the frame names no object and stays
    // empty.
    file(c.object, c.attribute.getID().empty() ? dtpAttribID::assetContent({}) : c.attribute,
         {asset(L"A1", L"Image")});
    EXPECT_TRUE(itemOf(frame)->update(c.options));
    EXPECT_EQ(linked(frame).size(), c.placed ? 1u : 0u);
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

// The result is 1 when the frame remains, with or without an image, and 2 when it was deleted. The
// mark D alone deletes nothing: the frame must also have ended up without an asset.
TEST_F(AssetItemTest, ApplyingATemplateDeletesAnEmptyFrameMarkedForIt) {
  struct Case {
    const char* name;
    bool deleteWhenEmpty;
    bool assetOnServer;
    int result;
    int mounted;
  };
  const Case cases[] = {
      {"asset placed", true, true, 1, 1},
      {"kept empty", false, false, 1, 0},
      {"deleted", true, false, 2, 0},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
    data.D = c.deleteWhenEmpty;
    UIDRef frame = assetFrame(data, PMRect(0, top, 100, top + 100));
    top += 110;
    if (c.assetOnServer) file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
    dtpPlaceData placeData;
    dtpTemplateItemIDMap itemMap;
    // Starting at -1 tells a count of 0 that was written from one that was not touched.
    int mounted = -1;
    // The item is kept over the call because its helpers are checked afterwards: once the frame is
    // deleted both read as null, so they must not be used without a check.
    auto item = itemOf(frame);
    EXPECT_EQ(item->applyToTemplate(placeData, false, itemMap, &mounted, nullptr), c.result);
    EXPECT_EQ(mounted, c.mounted);
    EXPECT_EQ(frame.ExistsInDB(), c.result != 2);
    EXPECT_EQ(item->getPageItemHelper() == nullptr, c.result == 2);
    EXPECT_EQ(item->getPageItemAssetHelper() == nullptr, c.result == 2);
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }

  // A frame without attribute shows no object of the template's.
  dtpZOLTPageItemDataHolder data = linkData(assetObject(), dtpAttribID());
  data.RO = dtpZOLTObjectRef(L"R1", L"Asset");
  UIDRef frame = assetFrame(data, PMRect(200, 0, 300, 100));
  dtpPlaceData placeData;
  dtpTemplateItemIDMap itemMap;
  // The count of mounted assets is optional, so null is accepted in its place.
  EXPECT_EQ(itemOf(frame)->applyToTemplate(placeData, false, itemMap, nullptr, nullptr), 1);
  // O held X1 and RO names R1. Applying empties O and does not fill it from RO.
  EXPECT_TRUE(inZOLTPageItemHelper(frame).getZOLTPageItemData().O.isEmpty());
}
