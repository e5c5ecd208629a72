// Asset frames in layer actions, in table cells, turned into templates, and
// reporting what they show and occupy.

#include "AssetItemFixture.h"
#include "IPageItems.h"
#include "dtpObjectDetail.h"
#include "dtpPageInfo.h"
#include "dtpZOLTStringUtils.h"
#include "dtpSpaceUsage.h"
#include "dtpUpdateOptions.h"
#include "dtpXMLElement.h"

using namespace assetItems;

namespace {
const dtpZOLTObjectRef kOther(L"P2", L"Product");

// Naming the layer creates its entry, so the map holds this one layer and a frame on another layer
// counts as not mapped.
dtpLayerVersionMap mapOf(const std::wstring& layer) {
  dtpLayerVersionMap map;
  // The layer's version works in the frames' workspace.
  map[layer].workspaceID = dtpWorkspaceID(L"W");
  return map;
}
}  // namespace

// Each case starts from a new frame with nothing placed, so an empty list means that the action
// placed nothing. The action returns true in all four cases, so its result does not tell whether
// an asset was placed.
TEST_F(AssetItemTest, LayerActionsPlaceTheAssetsOfFramesOnMappedLayers) {
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
  // No frame in this test links to P2, so A2 must not turn up in any case.
  file(kOther, dtpAttribID(L"Image"), {asset(L"A2", L"Image")});
  dtpZOLTPageItemDataHolder section = linkData(product(), dtpAttribID(L"Image"));
  // The source is the one difference from the plain link data. The section case rests on it,
  // together with the true in its sections column.
  section.A.setSourceRefID(L"Kids", L"");
  struct Case {
    const char* name;
    dtpZOLTPageItemDataHolder data;
    std::wstring layer;
    bool sections;
    std::vector<std::wstring> linked;
  };
  const Case cases[] = {
      {"mapped layer", linkData(product(), dtpAttribID(L"Image")), L"Layer 1", false, {L"A1"}},
      {"other layer", linkData(product(), dtpAttribID(L"Image")), L"Notes", false, {}},
      {"nothing linked", linkData(dtpZOLTObjectRef(), dtpAttribID()), L"Layer 1", false, {}},
      // A section frame is left to its section.
      {"section frame", section, L"Layer 1", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(c.data);
    EXPECT_TRUE(itemOf(frame)->layerAction(mapOf(c.layer), c.sections, false, 0, false));
    EXPECT_EQ(linked(frame), c.linked);
  }
}

// A frame on the mapped layer takes over the object it is given: with P2 its link data changes and
// A1 gives way to A2. With an empty object kind 0 clears the stored object and the image, while
// kind 2 clears the stored object and leaves A1 linked. On a layer outside the map both stay as
// they were.
TEST_F(AssetItemTest, LayerActionsWithAnObjectSwitchTheFrameToIt) {
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
  file(kOther, dtpAttribID(L"Image"), {asset(L"A2", L"Image")});
  struct Case {
    const char* name;
    dtpZOLTObjectRef object;
    std::wstring layer;
    int kind;
    dtpZOLTObjectRef stored;
    std::vector<std::wstring> linked;
  };
  const Case cases[] = {
      {"another object", kOther, L"Layer 1", 0, kOther, {L"A2"}},
      {"the same object", product(), L"Layer 1", 0, product(), {L"A1"}},
      {"no object: emptied", dtpZOLTObjectRef(), L"Layer 1", 0, dtpZOLTObjectRef(), {}},
      // Kind 2 only records the new object.
      {"no object, kind 2", dtpZOLTObjectRef(), L"Layer 1", 2, dtpZOLTObjectRef(), {L"A1"}},
      {"other layer", kOther, L"Notes", 0, product(), {L"A1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")));
    // A1 has to be in the frame beforehand, or the cases that expect it to stay or to go would
    // prove nothing.
    ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    EXPECT_TRUE(itemOf(frame)->layerActionWithObject(c.object, mapOf(c.layer), false, c.kind, false));
    // The stored object and the linked assets are checked apart because they can differ: after
    // kind 2 the object is empty and A1 is still there.
    EXPECT_EQ(inZOLTPageItemHelper(frame).getZOLTPageItemData().O, c.stored);
    EXPECT_EQ(linked(frame), c.linked);
  }
}

// The cell combines two sources: the stored link data gives the origin's object and attribute, and
// the graphics linked in the frame give the origin's assets.
TEST_F(AssetItemTest, AFrameInATableCellStandsForTheCellsContent) {
  struct Case {
    const char* name;
    dtpAttribID attribute;
    std::wstring originAttribute;  // empty: no origin
  };
  const Case cases[] = {
      {"its attribute", dtpAttribID(L"Image"), L"Image"},
      {"\"asset\" is the object's content", dtpAttribID(L"asset"), L"vemra.asset.content"},
      {"no attribute", dtpAttribID(), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")));
    file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
    ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    // This changes the stored link data and leaves the placed image alone. Nothing is filed under
    // "asset", so in the second case A1 can come just from the frame.
    inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData(product(), c.attribute));
    const dtpTable::Cell cell = itemOf(frame)->getTableCell();
    EXPECT_FALSE(cell.fTyped);
    EXPECT_EQ(cell.fRowSpan, 1);
    EXPECT_EQ(cell.fVJust, -1);
    // Without an attribute there is no origin, though A1 is still linked. The continue also passes
    // over the clearing of the cache at the end of the loop, so such a case belongs last.
    if (c.originAttribute.empty()) {
      EXPECT_TRUE(cell.fOrigins.empty());
      continue;
    }
    ASSERT_EQ(cell.fOrigins.size(), 1u);
    const dtpCellOrigin& origin = cell.fOrigins[0];
    EXPECT_EQ(origin.object, product());
    EXPECT_EQ(origin.attribute.getID(), c.originAttribute);
    EXPECT_EQ(origin.kind, 0);
    ASSERT_EQ(origin.assets.size(), 1u);
    EXPECT_EQ(origin.assets[0].assetRef.objectID, L"A1");
    // The asset was filed as Image, but in the cell it carries the origin's attribute: for "asset"
    // both read vemra.asset.content.
    EXPECT_EQ(origin.assets[0].referenceType.getID(), c.originAttribute);
    EXPECT_TRUE(cell.hasValueOrigin());
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

TEST_F(AssetItemTest, UpdatingATableCellPlacesTheCellsAsset) {
  // A text cell is refused.
  UIDRef empty = assetFrame(linkData(product(), dtpAttribID()));
  // Alerts are counted from here. The check at the end still expects one, which shows that the
  // asset cell raised none of its own.
  zhost::testing::clearAlerts();
  itemOf(empty)->updateTableCell(dtpTable::Cell(), dtpXMLElement(), dtpTable(), nullptr, nullptr);
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(zhost::testing::alerts()[0].text.find("dtpPageItemAsset::updateTableCell - shouldn't be called for text cells."),
            std::string::npos);

  // A cell of an asset reference shows that asset, in the table's version.
  UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")));
  dtpTable::Cell cell;
  // The origin names P1 and Image, yet the frame does not end up with them: the asset inside the
  // origin becomes its object, A9 of class Asset.
  dtpCellOrigin origin(product(), dtpAttribID(L"Image"), 0, 0, 2, L"", L"");
  origin.assets = {asset(L"A9", L"Image", "tiny-4x5.gif")};
  cell.fOrigins = {origin};
  dtpXMLElement tableRef;
  // VO and VC of the table element arrive in the frame as MO and MC, here V2 and VC. C and W are
  // the ones the frame already has.
  tableRef.parseElement(L"<ZOLTTABLE C=\"C\" W=\"W\" VO=\"V2\" VC=\"VC\"/>");
  dtpUpdateOptions options;
  itemOf(frame)->updateTableCell(cell, tableRef, dtpTable(), nullptr, &options);
  const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(frame).getZOLTPageItemData();
  EXPECT_EQ(data.O, dtpZOLTObjectRef(L"A9", L"Asset"));
  EXPECT_EQ(data.MO, L"V2");
  EXPECT_EQ(data.MC.getID(), L"VC");
  EXPECT_EQ(linked(frame), std::vector<std::wstring>{L"A9"});
  // The cell's asset must not remain filed after the placing. The sizes are summed over the keys,
  // so a key with an empty list does not disturb the check.
  std::size_t filed = 0;
  for (const auto& entry : dtpObjectRetrievalInterface::getInstance().fAssetCache) filed += entry.second.size();
  EXPECT_EQ(filed, 0u);
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
}

// The reference type is found by file name. The Detail asset bears the name of A2's file and the
// Logo asset matches nothing, so the frame becomes a template for Detail and loses its images. The
// plain frame has no image to match, so it counts as left over and is filled with the swatch.
TEST_F(AssetItemTest, ConvertingToATemplateKeepsTheReferenceTypeOfTheMatchingAsset) {
  UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")));
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image"), asset(L"A2", L"Image", "tiny-4x5.gif")});
  ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 2);
  std::wstring secondFile;
  // A search from position 0 backwards can match just at the start, so this finds the file whose
  // name begins with A2. The full name is read from the frame because the test knows no more than
  // the ID.
  for (const std::wstring& name : inZOLTPageItemAssetHelper(frame).getAssetFilenames())
    if (name.rfind(L"A2", 0) == 0) secondFile = name;
  ASSERT_FALSE(secondFile.empty());
  UIDRef plain = assetFrame(linkData(product(), dtpAttribID(L"Image")), PMRect(200, 0, 300, 100));
  // The swatch bears the name passed to convertToTemplate below, so the fill of the unmatched
  // frame can be compared by UID.
  UID swatch = zhost::PageItems::addSwatch(doc->db(), "Unmatched");

  dtpObjectDetail object;
  dtpAssetDetail logo = asset(L"L1", L"Logo"), detail = asset(L"D1", L"Detail");
  logo.name = L"logo.img";
  detail.name = secondFile;
  object.assets = {logo, detail};
  // The counters run on over both calls: one frame made into a template, one left, and no
  // characters.
  int made = 0, framesLeft = 0, charsLeft = 0;
  itemOf(frame)->convertToTemplate(object, L"Unmatched", made, framesLeft, charsLeft);
  itemOf(plain)->convertToTemplate(object, L"Unmatched", made, framesLeft, charsLeft);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(framesLeft, 1);
  EXPECT_EQ(charsLeft, 0);
  EXPECT_TRUE(linked(frame).empty());
  // A new holder with nothing but the attribute set: equality shows that the object, the context
  // and the workspace are gone from the frame.
  dtpZOLTPageItemDataHolder expected;
  expected.A = dtpAttribID(L"Detail");
  EXPECT_EQ(inZOLTPageItemHelper(frame).getZOLTPageItemData(), expected);
  EXPECT_EQ(InterfacePtr<IGraphicStyle>(plain, PMIID(IGraphicStyle::kDefaultIID))->GetFillSwatch(), swatch);
  EXPECT_NE(InterfacePtr<IGraphicStyle>(frame, PMIID(IGraphicStyle::kDefaultIID))->GetFillSwatch(), swatch);
}

TEST_F(AssetItemTest, FramesReportTheirObjectsSpaceAndLinkData) {
  // Despite its name the layer is open until lockLayer is called below, so that the bare frame can
  // first be made on it.
  ASSERT_NE(doc->newLayer("Locked", false), kInvalidUID);
  dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
  data.PO = dtpZOLTObjectRef(L"P0", L"Product");
  UIDRef frame = assetFrame(data, PMRect(10, 20, 110, 120));
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
  ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);

  // The set joins the parent object and the object of the link data with the asset linked in the
  // frame: P0, P1 and A1.
  std::set<dtpZOLTObjectRef> objects;
  itemOf(frame)->collectObjectRefs(objects);
  EXPECT_EQ(objects, (std::set<dtpZOLTObjectRef>{data.PO, product(), dtpZOLTObjectRef(L"A1", L"Asset")}));

  dtpSpaceUsage record;
  itemOf(frame)->getSpaceUsage(record);
  EXPECT_EQ(record.layerName, L"Layer 1");
  ASSERT_EQ(record.rectEntries.size(), 1u);
  const dtpSpaceUsage::RectEntry& entry = record.rectEntries[0];
  // With an object and an attribute the entry is of kind 3 and names both. The frame without an
  // attribute further down gives kind 2 and an empty object, although its link data names P1.
  EXPECT_EQ(entry.kind, 3);
  EXPECT_EQ(entry.objectRef, product());
  EXPECT_EQ(entry.attribID.getID(), L"Image");
  ASSERT_EQ(entry.areas.size(), 1u);
  EXPECT_EQ(entry.areas[0].left, 10);
  EXPECT_EQ(entry.areas[0].bottom, 120);
  ASSERT_EQ(entry.assets.size(), 1u);
  EXPECT_EQ(entry.assets.begin()->assetRef.objectID, L"A1");

  UIDRef bare = assetFrame(linkData(product(), dtpAttribID()), PMRect(200, 0, 300, 100), 1);
  dtpSpaceUsage bareRecord;
  itemOf(bare)->getSpaceUsage(bareRecord);
  ASSERT_EQ(bareRecord.rectEntries.size(), 1u);
  EXPECT_EQ(bareRecord.rectEntries[0].kind, 2);
  EXPECT_TRUE(bareRecord.rectEntries[0].objectRef.isEmpty());
  EXPECT_TRUE(bareRecord.rectEntries[0].assets.empty());

  dtpZOLTPageItemDataHolder holder;
  // The positions 5 and 9 make no difference to a frame: the holder receives its whole link data.
  itemOf(frame)->getRefDataAt(5, 9, holder);
  EXPECT_EQ(holder, inZOLTPageItemHelper(frame).getZOLTPageItemData());
  // Modifying takes an open layer and an asset helper. The first frame has both, the bare one
  // fails once its layer is locked, and an item without the asset helper fails even on the open
  // layer.
  EXPECT_TRUE(itemOf(frame)->canModify());
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  EXPECT_FALSE(itemOf(bare)->canModify());
  EXPECT_FALSE(dtpPageItemAsset(new inZOLTPageItemHelper(frame), nullptr).canModify());

  // Without a version the frame adds nothing to the layers' versions.
  dtpLayerVersionMap layers;
  takeLog();
  itemOf(frame)->getMountedLayerVersionData(layers);
  EXPECT_TRUE(layers.empty());
  EXPECT_TRUE(logged("asset skipped - invalid dtpVersionedRef"));
}

// A page description names the frame's assets in one order, however the
// frame's graphics lie: by asset object, the shorter ID first on a common
// start, not by the text form ("IMG, ..." after "IMG 1, ...").
TEST_F(AssetItemTest, APageDescriptionNamesTheFramesAssetsInOneOrder) {
  double top = 0;
  // The rounds file the same pair in opposite order, so a description that merely followed the
  // filing would fail one of them.
  for (const std::vector<std::wstring>& filed : {std::vector<std::wstring>{L"IMG", L"IMG 1"}, {L"IMG 1", L"IMG"}}) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(filed[0]) + " filed first");
    UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")), PMRect(0, top, 100, top + 100));
    // A frame is 100 high, so a step of 110 keeps the next one clear of it.
    top += 110;
    file(product(), dtpAttribID(L"Image"), {asset(filed[0], L"Image"), asset(filed[1], L"Image", "tiny-4x5.gif")});
    ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 2);
    dtpSpaceUsage space;
    itemOf(frame)->getSpaceUsage(space);
    ASSERT_EQ(space.rectEntries.size(), 1u);
    const std::wstring usage = dtpPageInfo::writeUsage(space.rectEntries[0], L"");
    // The closing quote belongs to the search: without it the text for IMG would also match IMG 1.
    const std::size_t first = usage.find(L"<AssetDetail O=\"IMG\""), second = usage.find(L"<AssetDetail O=\"IMG 1\"");
    ASSERT_NE(first, std::wstring::npos) << dtpZOLTStringUtils::toUTF8(usage);
    ASSERT_NE(second, std::wstring::npos) << dtpZOLTStringUtils::toUTF8(usage);
    // As an ID, IMG is the start of IMG 1 and so comes first. In the text form a comma follows IMG
    // where IMG 1 has a space, and a space sorts before a comma, which would turn the two round.
    EXPECT_LT(first, second) << dtpZOLTStringUtils::toUTF8(usage);
    // The second round files under the same object and attribute, so the first answer has to go or
    // the two would mix.
    dtpObjectRetrievalInterface::resetForTesting();
  }
}
