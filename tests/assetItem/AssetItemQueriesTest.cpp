// What asset frames ask the server for before an update, a version change or
// a check: plain frames their object's assets, template-section frames their
// parent's source reference with the assets of each object under it.

#include "../placement/QueryDump.h"
#include "AssetItemFixture.h"
#include "dtpFrameUpdateData.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateOptions.h"

using namespace assetItems;

namespace {
// Checks which server queries an asset frame adds to a dtpQueryHolder before an update, a page
// item data pass, a layer action, a version change and an update check. Each test runs a table of
// cases: it makes a frame from the case's data, calls the query method and compares the text from
// dumpQueries with the expected strings. Such a string reads from the outside in: context C,
// workspace W, the object asked for, then in braces the path down to the assets. Section data made
// here carries a source reference, Kids, and a parent, P0, and its queries start at P0 and go
// through Kids to Image.
dtpZOLTPageItemDataHolder sectionFrame() {
  dtpZOLTPageItemDataHolder data = linkData(product(), dtpAttribID(L"Image"));
  data.A.setSourceRefID(L"Kids", L"");
  data.PO = dtpZOLTObjectRef(L"P0", L"Product");
  return data;
}
}  // namespace

TEST_F(AssetItemTest, UpdateQueriesAskForTheAssetsTheOptionsInclude) {
  // The same Image frame is run with both options: all lets its assets through, while logos names
  // only Logo in its asset set, so the frame asks for nothing.
  const dtpUpdateOptions all(false, true, false, -1, -1);
  dtpUpdateOptions logos;
  logos.assetSet.insert(dtpAttribID(L"Logo"));
  dtpZOLTPageItemDataHolder orphan = sectionFrame();
  // Only the parent is cleared. The source reference Kids stays, so the empty result of the orphan
  // case comes from the missing parent alone.
  orphan.PO = dtpZOLTObjectRef();
  struct Case {
    const char* name;
    dtpZOLTPageItemDataHolder data;
    dtpUpdateOptions options;
    bool flag;
    std::vector<std::string> queries;
  };
  const Case cases[] = {
      {"its object's assets", linkData(product(), dtpAttribID(L"Image")), all, false,
       {"C W P1/Product {Image{assets af}}"}},
      {"not included", linkData(product(), dtpAttribID(L"Image")), logos, false, {}},
      // With the flag the object comes from the pass, which knows none here.
      {"object left to the pass", linkData(product(), dtpAttribID(L"Image")), all, true, {}},
      {"section: the parent's source reference", sectionFrame(), all, false,
       {"C W P0/Product {Kids{Image{assets af}}}"}},
      {"section frame without parent", orphan, all, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(c.data);
    // Queries gather in the holder, so each case gets a new one and the comparison sees only what
    // this frame added.
    dtpQueryHolder holder;
    itemOf(frame)->addUpdateQueries(holder, c.options, c.flag);
    EXPECT_EQ(dumpQueries(holder.getQueries()), c.queries);
  }
  dtpQueryHolder holder;
  // An item built from two null pointers has no frame to read. The call has to return with the
  // holder still empty.
  dtpPageItemAsset(nullptr, nullptr).addUpdateQueries(holder, all, false);
  EXPECT_TRUE(holder.getQueries().empty());
}

TEST_F(AssetItemTest, PageItemDataQueriesLeaveTheObjectToThePass) {
  dtpPlaceData placeData;
  // The frames below are linked to P1. An expected query for P7 therefore shows that the object
  // came from the pass and not from the frame's own data.
  placeData.addObjectPlace(dtpZOLTObjectRef(L"P7", L"Product"));
  struct Case {
    const char* name;
    dtpZOLTPageItemDataHolder data;
    bool passObject;  // the pass places P7
    std::vector<std::string> queries;
  };
  const Case cases[] = {
      {"plain frame", linkData(product(), dtpAttribID(L"Image")), true, {"C W P7/Product {Image{assets af}}"}},
      {"plain frame, no object in the pass", linkData(product(), dtpAttribID(L"Image")), false, {}},
      {"section frame", sectionFrame(), false, {"C W P0/Product {Kids{Image{assets af}}}"}},
      {"no attribute", linkData(product(), dtpAttribID()), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops alerts raised earlier, so that the check at the end of the loop covers this case's
    // calls only.
    zhost::testing::clearAlerts();
    UIDRef frame = assetFrame(c.data);
    // The pass's object reaches the holder through its constructor. Without it a plain frame has
    // no object to ask for, while a section frame still asks, because P0 stands in its own data.
    std::unique_ptr<dtpQueryHolder> holder =
        c.passObject ? std::make_unique<dtpQueryHolder>(placeData) : std::make_unique<dtpQueryHolder>();
    itemOf(frame)->addPageItemDataTo(*holder);
    EXPECT_EQ(dumpQueries(holder->getQueries()), c.queries);
    // The frame's own entries are left by its queries, not by the pass.
    itemOf(frame)->leavePageItemData(*holder);
    // Cases that added no query also call leavePageItemData, so leaving with nothing added must
    // raise no alert either.
    EXPECT_TRUE(zhost::testing::alerts().empty());
  }
}

TEST_F(AssetItemTest, VersionChangeQueriesAskForTheFramesAssetsInTheLayersVersion) {
  // The layer's version is the one the frames show already.
  dtpLayerVersion entry;
  // Comes back in the expected queries as v=V1, which the update queries above do not have.
  entry.versionID = L"V1";
  entry.workspaceID = dtpWorkspaceID(L"W");
  entry.versionIDs = {L"V1"};
  auto versioned = [](dtpZOLTPageItemDataHolder data) {
    data.MO = L"V1";
    data.versions = {L"V1"};
    return data;
  };
  // Linked assets without attribute are the object's own content.
  dtpZOLTPageItemDataHolder content = versioned(linkData(assetObject(), dtpAttribID()));
  struct Case {
    const char* name;
    dtpZOLTPageItemDataHolder data;
    bool withImage;
    std::vector<std::string> layerQueries;
    std::vector<std::string> versionQueries;
  };
  // The second and third case share the same data and differ only in the placed image, which
  // decides whether X1 is asked for. The section frame asks through its parent for a layer action
  // but adds nothing for a version change.
  const Case cases[] = {
      {"plain frame", versioned(linkData(product(), dtpAttribID(L"Image"))), false,
       {"C W P1/Product v=V1 {Image{assets af}}"}, {"C W P1/Product v=V1 {Image{assets af}}"}},
      {"linked assets without attribute", content, true, {"C W X1/Asset v=V1 {assets af}"},
       {"C W X1/Asset v=V1 {assets af}"}},
      {"nothing linked, no attribute", content, false, {}, {}},
      {"section frame", versioned(sectionFrame()), false, {"C W P0/Product v=V1 {Kids{Image{assets af}}}"}, {}},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every frame starts as P1's Image frame, because the import below takes its assets from what
    // is filed for that object and attribute. The case's own data goes in afterwards.
    dtpZOLTPageItemDataHolder placed = linkData(product(), dtpAttribID(L"Image"));
    UIDRef frame = assetFrame(placed, PMRect(0, top, 100, top + 100));
    // Frames are 100 high, so a step of 110 keeps them apart: 0 to 100, then 110 to 210, and so
    // on.
    top += 110;
    if (c.withImage) {
      file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
      ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    }
    // Replaces the frame's data after the import, so a frame can hold a placed image while its
    // data names no attribute.
    inZOLTPageItemHelper(frame).setZOLTPageItemData(c.data);
    // Two holders, because both calls run on the same frame and the section frame must fill the
    // first and leave the second empty.
    dtpQueryHolder layerHolder, versionHolder;
    itemOf(frame)->addLayerActionQueries(layerHolder, entry);
    itemOf(frame)->addVersionChangeQueries(versionHolder, entry, true);
    EXPECT_EQ(dumpQueries(layerHolder.getQueries()), c.layerQueries);
    EXPECT_EQ(dumpQueries(versionHolder.getQueries()), c.versionQueries);
  }
}

TEST_F(AssetItemTest, UpdateDataListsTheFramesPlacedAssetsForChecksOnly) {
  dtpZOLTPageItemDataHolder content = linkData(assetObject(), dtpAttribID());
  struct Case {
    const char* name;
    dtpZOLTPageItemDataHolder data;
    bool withImage;
    std::wstring keyObject, attribute;  // empty key object: no piece
    std::vector<std::string> queries;
    // Only the section case sets this to false, which ends its turn once the queries are compared.
    bool checkPiece = true;
  };
  const Case cases[] = {
      {"its attribute's assets", linkData(product(), dtpAttribID(L"Image")), true, L"P1", L"Image",
       {"C W P1/Product {Image{assets af}}"}},
      {"nothing placed yet", linkData(product(), dtpAttribID(L"Image")), false, L"P1", L"Image",
       {"C W P1/Product {Image{assets af}}"}},
      {"the object's own content", content, true, L"X1", L"vemra.asset.content", {}},
      {"nothing at all", content, false, L"", L"", {}},
      // The piece of a section's copy is the frame-update record's to key.
      {"section frame", sectionFrame(), true, L"", L"", {"C W P0/Product {Kids{Image{assets af}}}"}, false},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(linkData(product(), dtpAttribID(L"Image")), PMRect(0, top, 100, top + 100));
    top += 110;
    if (c.withImage) {
      file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image")});
      ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    }
    inZOLTPageItemHelper(frame).setZOLTPageItemData(c.data);
    dtpQueryHolder holder;
    // With true the call must return no items and leave the holder empty. The same holder then
    // goes into the call with false, so the queries compared afterwards come from that second call
    // alone.
    EXPECT_TRUE(itemOf(frame)->getUpdateData(holder, true).items.empty());
    EXPECT_TRUE(holder.getQueries().empty());

    const dtpFrameUpdateData record = itemOf(frame)->getUpdateData(holder, false);
    EXPECT_EQ(dumpQueries(holder.getQueries()), c.queries);
    if (!c.checkPiece) continue;
    if (c.keyObject.empty()) {
      EXPECT_TRUE(record.items.empty());
      continue;
    }
    // Stops the test here if the record is empty, since the following lines read its first entry.
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.items.begin()->first.object.objectID, c.keyObject);
    EXPECT_EQ(record.items.begin()->first.context.getID(), L"C");
    ASSERT_EQ(record.items.begin()->second.size(), 1u);
    const dtpFrameUpdateItem& piece = record.items.begin()->second[0];
    EXPECT_EQ(piece.kind, dtpFrameUpdateItem::kAsset);
    EXPECT_EQ(piece.attribute.getID(), c.attribute);
    // The import placed A1, so it is expected with the text 1. Where nothing is placed the piece
    // is still listed, but its map is empty.
    const std::map<dtpZOLTObjectRef, std::wstring> placed =
        c.withImage ? std::map<dtpZOLTObjectRef, std::wstring>{{dtpZOLTObjectRef(L"A1", L"Asset"), L"1"}}
                    : std::map<dtpZOLTObjectRef, std::wstring>{};
    EXPECT_EQ(piece.placedAssets, placed);
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}
