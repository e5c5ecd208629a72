// Dropping the pieces that still equal the server: assets, object lists and
// attribute groups against what the object-retrieval service holds, and the
// composite attributes that cannot be written back. No server: the answers
// are filed as a prefetch files them, and a miss answers nothing.

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpAssetDetail.h"
#include "dtpAttributeValue.h"
#include "dtpDocument.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

namespace {
const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");
const dtpZOLTObjectRef kProduct(L"P-1", L"Product");
// Pieces are filed under this key, and cacheKey below is built from the same context, workspace
// and product. If the two drifted apart, each lookup would miss and the tests would compare with
// nothing.
const dtpFrameUpdateKey kKey(kContext, kWorkspace, kProduct, L"");

dtpZOLTObjectRef assetRef(const wchar_t* id) { return dtpZOLTObjectRef(id, L"Asset"); }
dtpZOLTObjectRef productRef(const wchar_t* id) { return dtpZOLTObjectRef(id, L"Product"); }

// The reference type matters as much as the ID here: it decides for which attribute the asset
// counts, whatever key it is cached under.
dtpAssetDetail serverAsset(const wchar_t* id, const wchar_t* referenceType, const wchar_t* version) {
  dtpAssetDetail asset;
  asset.assetRef = assetRef(id);
  asset.referenceType = dtpAttribID(referenceType);
  asset.version = version;
  return asset;
}

// A test files the server's answers in the retrieval caches, builds a map from frames to their
// pieces, runs removeUnchangedFrameUpdates on it and looks at what is left. A piece that equals
// the cached answer is dropped, and a frame goes with its last piece.
class FrameUpdateFilterTest : public LogFileTest {
 protected:
  // Errors of the filter's source go to a log, which the test of the deleted frame reads through
  // takeLog.
  FrameUpdateFilterTest()
      : LogFileTest("zoltframeupdate", "frameupdate", {{"generic/dtpFrameUpdateDataManipulator.cpp", "error"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("filter");
    zhost::testing::clearAlerts();
  }
  // The document goes before the base class is torn down, in the reverse of the order in SetUp.
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  // The retrieval service is a singleton, so answers filed by one test could otherwise be found by
  // the next.
  void reset() override {
    dtpObjectRetrievalInterface::resetForTesting();
    LogFileTest::reset();
  }

  // Adds a frame 50 high below the previous one, with a gap of 10. Only a frame given a plan ID is
  // marked and gets a placement record; one without stays a plain frame, which the last test
  // relies on. The filter can learn the planned page from that record alone, since the pieces do
  // not carry it.
  dtpPageItemIDData newFrame(const std::wstring& planID = L"") {
    const UIDRef frame = doc->frame(PMRect(0, top, 100, top + 50));
    top += 60;
    if (!planID.empty()) {
      // The placement record lives in the element that marks the frame.
      doc->mark(frame, doc->rootElement(), "ZOLTPLACE");
      dtpZOLTPlaceDataHolder placed;
      placed.PL = planID;
      EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(placed));
    }
    return dtpPageItemIDData(frame);
  }
  // Puts all items under the one key, in the order given, so a test can check that the filter
  // keeps that order.
  static dtpFrameUpdateData recordOf(const std::vector<dtpFrameUpdateItem>& items) {
    dtpFrameUpdateData record(kContext, L"");
    for (const dtpFrameUpdateItem& item : items) dtpFrameUpdateData::addFrameUpdateItem(record, kKey, item);
    return record;
  }
  static dtpObjectRetrievalInterface& retrieval() { return dtpObjectRetrievalInterface::getInstance(); }
  // The plan is part of the key: an answer filed for PLAN-1 is not found for a frame planned on
  // PLAN-2 or on no page.
  static dtpObjectRetrievalInterface::CacheKey cacheKey(const dtpAttribID& attribute, const std::wstring& plan = L"") {
    return dtpObjectRetrievalInterface::CacheKey(kContext, kWorkspace, kProduct, attribute, L"", plan);
  }
  // Counts by the translated message, so alerts about something else do not disturb the result.
  static std::size_t compositeAlerts() {
    std::size_t count = 0;
    const std::string text =
        dtpZOLTStringUtils::toUTF8(translateString("0xa7a00kZOLTCompositeAttributeWriteBackNotSupported"));
    for (const zhost::AlertRecord& alert : zhost::testing::alerts())
      if (alert.text.find(text) != std::string::npos) ++count;
    return count;
  }

  std::unique_ptr<PageItemDocument> doc;
  // Where the next frame goes. It starts at 0 in each test, because googletest creates a new
  // fixture object per test.
  double top = 0;
};

// The map gives the version each asset had when it was placed; a version that differs from the
// server's makes the piece count as changed.
dtpFrameUpdateItem assetItem(const std::map<dtpZOLTObjectRef, std::wstring>& placed,
                             const wchar_t* attribute = L"Image") {
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kAsset, dtpAttribID(attribute), 0, 0);
  item.placedAssets = placed;
  return item;
}
dtpFrameUpdateItem objectsItem(int kind, std::set<dtpZOLTObjectRef> placed) {
  dtpFrameUpdateItem item(kind, dtpAttribID(), 3, 30);
  item.placedObjects = std::move(placed);
  return item;
}
// The attribute names the group whose cached answer is compared. An empty set stands for a group
// that shows nothing, which equals a server that lists nothing.
dtpFrameUpdateItem groupItem(std::set<dtpAttribID> placed) {
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kAttributeGroup, dtpAttribID(L"Logistics"), 5, 9);
  item.placedGroupAttributes = std::move(placed);
  return item;
}
// The composite type ID is what makes this piece composite; the attribute's own ID plays no part
// in it.
dtpFrameUpdateItem compositeItem() {
  dtpAttribID attribute(L"Dimensions");
  attribute.setCompositeAttributeTypeID(L"CT-1");
  return dtpFrameUpdateItem(dtpFrameUpdateItem::kAttribute, attribute, 0, 4);
}
}  // namespace

TEST_F(FrameUpdateFilterTest, AssetPiecesStayWhenTheServerShowsOtherAssetsOrVersions) {
  // Both assets are filed under both attributes, but A-2 has the reference type Detail. For Image
  // only A-1 counts, so placing A-1 alone is unchanged and placing both is one too many. For
  // vemra.asset.content the type is ignored and both are expected.
  retrieval().addAssetToCache(cacheKey(dtpAttribID(L"Image")), serverAsset(L"A-1", L"Image", L"2"));
  retrieval().addAssetToCache(cacheKey(dtpAttribID(L"Image")), serverAsset(L"A-2", L"Detail", L"1"));
  retrieval().addAssetToCache(cacheKey(dtpAttribID(L"vemra.asset.content")), serverAsset(L"A-1", L"Image", L"2"));
  retrieval().addAssetToCache(cacheKey(dtpAttribID(L"vemra.asset.content")), serverAsset(L"A-2", L"Detail", L"1"));
  struct Case {
    const char* what;
    dtpFrameUpdateItem item;
    bool stays;
  };
  const Case cases[] = {
      {"the same asset in the same version", assetItem({{assetRef(L"A-1"), L"2"}}), false},
      {"the same asset in another version", assetItem({{assetRef(L"A-1"), L"1"}}), true},
      {"another asset", assetItem({{assetRef(L"A-3"), L"2"}}), true},
      {"one asset more than the server's", assetItem({{assetRef(L"A-1"), L"2"}, {assetRef(L"A-2"), L"1"}}), true},
      {"the object's whole content", assetItem({{assetRef(L"A-1"), L"2"}, {assetRef(L"A-2"), L"1"}},
                                               L"vemra.asset.content"), false},
      {"nothing placed where the server has nothing", assetItem({}, L"Logo"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpFrameUpdateMap updates{{newFrame(), recordOf({c.item})}};
    removeUnchangedFrameUpdates(updates, false);
    EXPECT_EQ(updates.size(), c.stays ? 1u : 0u);
  }
}

TEST_F(FrameUpdateFilterTest, ObjectListsAndGroupsAreComparedWithWhatTheServerLists) {
  // The objects under the frame's planned page, and the group's values.
  dtpObjectDetail one, two;
  one.objectRef = productRef(L"P-10");
  two.objectRef = productRef(L"P-11");
  // Filed by hand where the filter looks: under an empty attribute and the plan ID, then under an
  // empty source reference.
  retrieval().fRefObjectCache[cacheKey(dtpAttribID(), L"PLAN-1")][dtpAttribID::SourceRefID()] = {one, two};
  retrieval().addToAttrGroupCache(
      cacheKey(dtpAttribID(L"Logistics")),
      {dtpAttribID(L"Logistics"),
       {dtpAttributeValue(dtpAttribID(L"Weight"), L"2 kg", L""), dtpAttributeValue(dtpAttribID(L"Size"), L"L", L"")}});
  // Listed in the opposite order to the cached objects; as a set it must still count as equal.
  const std::set<dtpZOLTObjectRef> same{productRef(L"P-11"), productRef(L"P-10")};
  struct Case {
    const char* what;
    dtpFrameUpdateItem item;
    std::wstring plan;
    bool stays;
  };
  // Nothing is filed for PLAN-2, so there the two objects are compared with an empty list and the
  // piece stays. The group rows need no plan, as their answer is filed without one.
  const Case cases[] = {
      {"a repeat area showing the server's objects", objectsItem(6, same), L"PLAN-1", false},
      {"a template section showing them", objectsItem(5, same), L"PLAN-1", false},
      {"one object fewer", objectsItem(6, {productRef(L"P-10")}), L"PLAN-1", true},
      {"one object more", objectsItem(6, {productRef(L"P-10"), productRef(L"P-11"), productRef(L"P-12")}),
       L"PLAN-1", true},
      {"the same objects under another planned page", objectsItem(6, same), L"PLAN-2", true},
      {"a group showing the server's attributes", groupItem({dtpAttribID(L"Size"), dtpAttribID(L"Weight")}), L"",
       false},
      {"a group missing one of them", groupItem({dtpAttribID(L"Size")}), L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpFrameUpdateMap updates{{newFrame(c.plan), recordOf({c.item})}};
    removeUnchangedFrameUpdates(updates, false);
    ASSERT_EQ(updates.size(), c.stays ? 1u : 0u);
    // Pieces that were dropped cannot be looked at, and a group has no object lists.
    if (!c.stays || c.item.kind == dtpFrameUpdateItem::kAttributeGroup) continue;
    // The answer shows both lists.
    const dtpFrameUpdateItem& kept = updates.begin()->second.items.at(kKey).front();
    EXPECT_EQ(kept.placedObjects, c.item.placedObjects);
    // The piece came in with this list empty; the filter fills it with what it compared against,
    // which is an empty set for PLAN-2.
    EXPECT_EQ(kept.databaseObjects, c.plan == L"PLAN-1" ? same : std::set<dtpZOLTObjectRef>());
  }
}

TEST_F(FrameUpdateFilterTest, UnchangedPiecesLeaveTheirFrameAndTheOthersStayInOrder) {
  // No answer is filed in this test, so an empty group equals the server, while any placed
  // attribute or object is a change.
  const dtpFrameUpdateItem unchanged = groupItem({});
  dtpFrameUpdateItem firstChanged = groupItem({dtpAttribID(L"Size")});
  dtpFrameUpdateItem secondChanged = objectsItem(6, {productRef(L"P-1")});
  const dtpPageItemIDData mixed = newFrame();
  const dtpPageItemIDData allSame = newFrame();
  // Unchanged pieces stand at the start, in the middle and at the end, so removing one must not
  // make the filter skip its neighbour. The second frame loses everything and has to leave the
  // map.
  dtpFrameUpdateMap updates{{mixed, recordOf({unchanged, firstChanged, unchanged, secondChanged, unchanged})},
                            {allSame, recordOf({unchanged, unchanged})}};
  removeUnchangedFrameUpdates(updates, false);
  ASSERT_EQ(updates.size(), 1u);
  ASSERT_EQ(updates.begin()->first, mixed);
  const std::vector<dtpFrameUpdateItem>& kept = updates.begin()->second.items.at(kKey);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].kind, dtpFrameUpdateItem::kAttributeGroup);
  EXPECT_EQ(kept[1].kind, dtpFrameUpdateItem::kRepeatArea);
}

TEST_F(FrameUpdateFilterTest, CompositePiecesAreDroppedInWriteBackModeWithOneWarning) {
  // A plain frame compares nothing: its attribute pieces count as changed.
  dtpAttribID byObject(L"Dimensions");
  // Here only the object ID is set, in compositeItem only the type ID; either one is enough to
  // make the attribute composite.
  byObject.setCompositeAttributeObjectID(L"CO-1");
  const dtpFrameUpdateItem plain(dtpFrameUpdateItem::kAttribute, dtpAttribID(L"Name"), 0, 4);
  const dtpFrameUpdateItem composite = compositeItem();
  const dtpFrameUpdateItem compositeByObject(dtpFrameUpdateItem::kAttribute, byObject, 5, 9);
  EXPECT_TRUE(isCompositeAttributeUpdateData(composite));
  EXPECT_TRUE(isCompositeAttributeUpdateData(compositeByObject));
  EXPECT_FALSE(isCompositeAttributeUpdateData(plain));

  for (bool writeback : {false, true}) {
    SCOPED_TRACE(writeback ? "write-back" : "update check");
    zhost::testing::clearAlerts();
    const dtpPageItemIDData first = newFrame();
    const dtpPageItemIDData second = newFrame();
    // The first frame keeps its plain piece, the second has nothing but a composite one. In
    // write-back mode that leaves one frame with one piece; in the update check both frames and
    // all three pieces stay.
    dtpFrameUpdateMap updates{{first, recordOf({composite, plain})}, {second, recordOf({compositeByObject})}};
    removeUnchangedFrameUpdates(updates, writeback);
    if (writeback) {
      ASSERT_EQ(updates.size(), 1u);
      ASSERT_EQ(updates.at(first).items.at(kKey).size(), 1u);
      EXPECT_EQ(updates.at(first).items.at(kKey).front().attribute.getID(), L"Name");
      // Two pieces in two frames were dropped, but the user is warned once per run, not once per
      // piece.
      EXPECT_EQ(compositeAlerts(), 1u);
    } else {
      EXPECT_EQ(updates.size(), 2u);
      EXPECT_EQ(updates.at(first).items.at(kKey).size(), 2u);
      EXPECT_EQ(compositeAlerts(), 0u);
    }
  }
}

TEST_F(FrameUpdateFilterTest, APieceWhoseFrameIsGoneStaysWithoutALogLine) {
  const UIDRef frame = doc->frame(PMRect(0, 0, 10, 10));
  // The ID is taken while the frame exists and outlives it, so the record below points to a frame
  // that can no longer be found.
  const dtpPageItemIDData id(frame);
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(ClassID(kDeleteCmdBoss)));
  remove->SetItemList(UIDList(frame));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  dtpFrameUpdateMap updates{{id, recordOf({dtpFrameUpdateItem(1, dtpAttribID(L"Name"), 0, 4)})}};
  removeUnchangedFrameUpdates(updates, false);
  // With no frame there is nothing to compare, and the piece is kept as changed instead of being
  // dropped unseen.
  EXPECT_EQ(updates.size(), 1u);
  EXPECT_THAT(takeLog(), ::testing::Not(::testing::HasSubstr("not found")));
}

TEST_F(FrameUpdateFilterTest, ADocumentWithoutLinkedFramesAnswersTheEmptyReply) {
  newFrame();
  dtpDocument document(new inZOLTDocumentHelper(doc->doc));
  struct Case {
    const wchar_t* request;
    const wchar_t* reply;
  };
  // Only "1" turns write-back on: "yes" is answered as a plain check, and so is text that is not
  // XML. The full-table option is accepted but not repeated in the reply.
  const Case cases[] = {
      {L"<checkDBUpdate />", L"<checkDBUpdate >\n</checkDBUpdate>"},
      {L"<checkDBUpdate writeback=\"1\" outputFullTable=\"1\" />", L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>"},
      {L"<checkDBUpdate writeback=\"yes\" />", L"<checkDBUpdate >\n</checkDBUpdate>"},
      {L"not xml", L"<checkDBUpdate >\n</checkDBUpdate>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.request)));
    EXPECT_EQ(dtpFrameUpdateDataManipulator::getInstance().perform(&document, c.request), c.reply);
  }
  EXPECT_EQ(dtpFrameUpdateDataManipulator::getActionName(), L"checkDBUpdate");
}
