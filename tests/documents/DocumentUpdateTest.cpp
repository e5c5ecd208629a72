// Bringing a whole document up to date: the pass over its frames with the
// update counts, applying chosen frame updates, tidying the version marks and
// keeping frame IDs unique on each page.

#include <set>
#include <string>
#include <vector>

#include "../assetItem/AssetItemFixture.h"
#include "HostTesting.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpDocument.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"

using namespace assetItems;

namespace {
dtpAttribID image() { return dtpAttribID(L"Image"); }
dtpZOLTObjectRef productOf(const wchar_t* id) { return dtpZOLTObjectRef(id, L"Product"); }
}  // namespace

// Drives whole-document updates against answers filed ahead in the object retrieval cache. A
// typical test lets showing() import a first asset, files a different answer for the same product,
// runs the update and compares what each frame is linked to afterwards. The remaining tests cover
// the iterator filter, the applying of chosen update items, the tidying of version marks and the
// uniqueness of frame IDs.
class DocumentUpdateTest : public LogFileTest {
 protected:
  // Tests search the log for the image count and for the message about a failing part, so the
  // update and count sources are logged at info level.
  DocumentUpdateTest()
      : LogFileTest("zoltdocupdate", "docupdate",
                    {{std::string("generic/dtpDocumentUpdate.cpp"), "info"},
                     {"generic/dtpUpdateCounts.cpp", "info"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("updates");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // The document goes first because its helper refers to the host document.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  void reset() override {
    // Filed answers, update counts and the relink handler's state are shared by the whole process
    // and have to be emptied between tests.
    dtpObjectRetrievalInterface::resetForTesting();
    dtpUpdateCounts::resetForTesting();
    dtpRelinkAssetHandler::resetForTesting();
    LogFileTest::reset();
  }
  UIDRef assetFrame(const dtpZOLTPageItemDataHolder& data, const PMRect& bounds, int32 layer) {
    UIDRef frame = doc->frame(bounds, 0, layer);
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }
  // An image frame of the product's "Image" that shows the asset.
  UIDRef showing(const wchar_t* productID, const wchar_t* assetID, double top, int32 layer = 0) {
    // Each frame is 100 high, so callers move the top by 110 to keep the frames apart.
    UIDRef frame = assetFrame(linkData(productOf(productID), image()), PMRect(0, top, 100, top + 100), layer);
    file(productOf(productID), image(), {asset(assetID, L"Image")});
    // The result 1 confirms that the asset was really imported. Without this check, a later test
    // could take a frame that was never filled for one that was left unchanged.
    EXPECT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 1);
    // The first answer is dropped, so that what the test files next for the same product is the
    // only answer the update finds.
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
    return frame;
  }
  // The server's answers are filed ahead, as the pass's prefetch files them.
  static void keepFiledAnswers() { dtpObjectRetrievalInterface::getInstance().setClearCacheOnPrefetch(false); }
  // Starts from the default options and switches on the update of all assets, so the passes that
  // use it deal with images.
  static dtpUpdateOptions assetUpdate() {
    dtpUpdateOptions options;
    options.allAsset = true;
    options.displayUpdateCount = false;
    return options;
  }
  static std::wstring idText(const UIDRef& item) { return dtpPageItemIDData(item).toString(); }
  static std::wstring frameID(const UIDRef& item) { return inZOLTPageItemHelper(item).getZOLTPageItemData().FID; }
  // Reads the whole record, changes the ID and writes the record back, so that the frame's other
  // link data is kept.
  static void setFrameID(const UIDRef& item, const std::wstring& id) {
    dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(item).getZOLTPageItemData();
    data.FID = id;
    inZOLTPageItemHelper(item).setZOLTPageItemData(data);
  }
  // Looks for a part of the text in the alerts the host has recorded. Clear the alerts first if a
  // match has to come from the calls under test.
  static bool alerted(const std::string& text) {
    for (const zhost::AlertRecord& alert : zhost::testing::alerts())
      if (alert.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

TEST_F(DocumentUpdateTest, UpdateRefreshesChangedFramesLeavesLockedOnesAndReportsTheCounts) {
  // The second layer has to exist before a frame can be placed on layer index 1.
  ASSERT_NE(doc->newLayer("Locked", false), kInvalidUID);
  const UIDRef changed = showing(L"P1", L"A1", 0);
  const UIDRef unchanged = showing(L"P2", L"A2", 110);
  const UIDRef gone = showing(L"P3", L"A3", 220);
  // Uses the same product as the changed frame. The new answer A9 would fit this frame too, so
  // only the lock explains why it still shows A1.
  const UIDRef locked = showing(L"P1", L"A1", 330, 1);
  // The layer is locked only after its frame has imported its asset, so that the setup itself does
  // not run into the lock.
  ASSERT_EQ(doc->lockLayer(1), kSuccess);

  // What the server answers now: P1 shows another asset, P3's image is gone.
  file(productOf(L"P1"), image(), {asset(L"A9", L"Image")});
  file(productOf(L"P2"), image(), {asset(L"A2", L"Image")});
  // P3 still gets an answer, but its asset is of type Detail and not Image. Nothing matches the
  // frame's link, and the frame has to end up without an asset.
  file(productOf(L"P3"), image(), {asset(L"A4", L"Detail")});
  // Without this the prefetch at the start of the pass would clear the cache, and the answers
  // filed above would be lost.
  keepFiledAnswers();
  // Takes out what was logged during the setup, so that the count line found later belongs to the
  // update.
  takeLog();

  EXPECT_TRUE(document->update(assetUpdate()));
  EXPECT_EQ(linked(changed), std::vector<std::wstring>{L"A9"});
  EXPECT_EQ(linked(unchanged), std::vector<std::wstring>{L"A2"});
  EXPECT_TRUE(linked(gone).empty());
  EXPECT_EQ(linked(locked), std::vector<std::wstring>{L"A1"});
  // Two matches the frames whose link changed: A1 became A9 in one, and A3 was removed from the
  // other. The unchanged and the locked frame add nothing.
  EXPECT_TRUE(logged("Images: 2\n"));
  // Every frame walked counts as updated in this pass, the locked one too.
  for (const UIDRef& frame : {changed, unchanged, gone, locked})
    EXPECT_TRUE(dtpUpdateCounts::getInstance().isItemUpdated(dtpPageItemIDData(frame)));
  // The caches were emptied after the pass: nothing is left to place.
  EXPECT_EQ(itemOf(changed)->importAssetData(false, false, true, 0), 0);
}

TEST_F(DocumentUpdateTest, AFailingFrameIsLoggedAndTheOthersStillUpdate) {
  const UIDRef broken = showing(L"P1", L"A1", 0);
  const UIDRef fine = showing(L"P2", L"A2", 110);
  // The asset matches the link, but its file is no image, so the failure comes from the import and
  // not from a missing answer.
  file(productOf(L"P1"), image(), {asset(L"A8", L"Image", "not-an-image.txt")});
  file(productOf(L"P2"), image(), {asset(L"A9", L"Image")});
  keepFiledAnswers();
  takeLog();

  // One failing frame makes the whole result false, yet the pass goes on: the second frame still
  // moves from A2 to A9.
  EXPECT_FALSE(document->update(assetUpdate()));
  EXPECT_EQ(linked(fine), std::vector<std::wstring>{L"A9"});
  // The log names the failing frame by its ID text, which is converted to UTF-8 for the
  // comparison.
  EXPECT_TRUE(logged("Problem updating part " + dtpZOLTStringUtils::toUTF8(idText(broken))));
}

TEST_F(DocumentUpdateTest, UpdateFilterFollowsWhatTheOptionsAskFor) {
  using F = dtpPageItemIteratorFilter;
  struct Case {
    const char* name;
    void (*set)(dtpUpdateOptions&);
    bool forText;
    F expected;
  };
  // Each case changes one option of a default set, so a difference from the first row shows what
  // that option does. Asking for some attributes in text, for example, turns 0, 0, 1, 1, 0 at the
  // start into 1, 0, 0, 1, 1: the first, third and fifth arguments change.
  const Case cases[] = {
      {"nothing asked", [](dtpUpdateOptions&) {}, false, F(0, 0, 1, 1, 0, 0, 1, 1, 0, 0)},
      {"assets", [](dtpUpdateOptions& o) { o.allAsset = true; }, false, F(1, 1, 1, 1, 0, 0, 1, 1, 0, 0)},
      {"some attributes in text", [](dtpUpdateOptions& o) { o.attribSet.insert(dtpAttribID(L"a")); }, true,
       F(1, 0, 0, 1, 1, 0, 1, 1, 0, 0)},
      {"attribute groups", [](dtpUpdateOptions& o) { o.forcedAttribGroups = true; }, false,
       F(1, 0, 1, 1, 0, 0, 1, 1, 0, 0)},
      {"template sections in text", [](dtpUpdateOptions& o) { o.templateSection = true; }, true,
       F(1, 1, 1, 1, 0, 0, 1, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpUpdateOptions options;
    c.set(options);
    const F f = dtpDocument::getUpdateIteratorFilter(options, c.forText);
    const F& e = c.expected;
    // All ten fields are compared as one list, so a failure prints the complete filter next to the
    // expected one.
    EXPECT_EQ(std::vector<bool>({f.textFrames, f.assetFrames, f.groups, f.tables, f.enterGroups, f.layerTest,
                                 f.wholeTables, f.masterSpreads, f.allInlineItems, f.directMembers}),
              std::vector<bool>({e.textFrames, e.assetFrames, e.groups, e.tables, e.enterGroups, e.layerTest,
                                 e.wholeTables, e.masterSpreads, e.allInlineItems, e.directMembers}));
  }
}

TEST_F(DocumentUpdateTest, AppliedFrameUpdatesDropEarlierItemsALaterOneOverlaps) {
  // The frame's image cannot be imported, so only an applied asset item fails.
  struct Piece {
    // In these cases 2 stands for an asset item and 1 for an attribute item.
    int kind;
    int64_t start;
    int64_t end;
    bool allValues;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    bool result;
  };
  // Items are ordered by start, and an earlier one is dropped when a later one begins before its
  // end. With an asset at 0-10 and an attribute at 5-20 the asset is dropped, nothing fails and
  // the result is true. With 0-5 and 5-10 the ranges only touch, so the asset is applied and
  // fails. In the third case the asset starts last, survives and fails, although it is listed
  // first.
  const Case cases[] = {
      {"the later overlapping item wins", {{2, 0, 10, false}, {1, 5, 20, false}}, true},
      {"touching items both apply", {{2, 0, 5, false}, {1, 5, 10, false}}, false},
      {"order is by start, not by list", {{2, 5, 20, false}, {1, 0, 10, false}}, false},
      {"an attribute item with all values refreshes assets", {{1, 0, 5, true}}, false},
      {"an attribute item alone leaves assets", {{1, 0, 5, false}}, true},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef frame = showing(L"P1", L"A1", top);
    top += 110;
    // Filed after the frame has imported A1, so the frame starts out with a good image and only a
    // refresh meets the unusable file.
    file(productOf(L"P1"), image(), {asset(L"A8", L"Image", "not-an-image.txt")});
    dtpFrameUpdateData data;
    for (const Piece& p : c.pieces) {
      dtpFrameUpdateItem item(p.kind, image(), p.start, p.end);
      item.allValues = p.allValues;
      // The pieces of a case share the default key, so they are collected in one data object,
      // where their ranges can be compared with each other.
      dtpFrameUpdateData::addFrameUpdateItem(data, dtpFrameUpdateKey(), item);
    }
    EXPECT_EQ(document->applyFrameUpdateData({{dtpPageItemIDData(frame), data}}), c.result);
    // Drops the unusable answer before the next case, whose frame first has to import a good image
    // for the same product.
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

TEST_F(DocumentUpdateTest, AFailingFrameUpdateStopsBeforeTheNextFrame) {
  const UIDRef first = showing(L"P1", L"A1", 0);
  const UIDRef second = showing(L"P2", L"A2", 110);
  // The test relies on the first frame being handled first. Updates are passed together with their
  // IDs, so the order of the IDs is checked before anything depends on it.
  ASSERT_LT(dtpPageItemIDData(first), dtpPageItemIDData(second));
  file(productOf(L"P1"), image(), {asset(L"A8", L"Image", "not-an-image.txt")});
  file(productOf(L"P2"), image(), {asset(L"A9", L"Image")});
  dtpFrameUpdateData data;
  dtpFrameUpdateData::addFrameUpdateItem(data, dtpFrameUpdateKey(), dtpFrameUpdateItem(2, image(), 0, 1));

  EXPECT_FALSE(document->applyFrameUpdateData({{dtpPageItemIDData(first), data}, {dtpPageItemIDData(second), data}}));
  // An importable A9 was filed for the second frame, so A2 can only remain if that frame was never
  // reached. Unlike update(), which goes on after a failing frame, applying chosen updates stops
  // at the first failure.
  EXPECT_EQ(linked(second), std::vector<std::wstring>{L"A2"});
}

TEST_F(DocumentUpdateTest, AnItemOutsideTheFramesTextFailsTheUpdateButTheFramesOtherItemsStillApply) {
  // Two threaded frames: the first line fills the first, the reference opens the second.
  const UIDRef first = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 60, 12));
  const UIDRef second = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 100, 400, 160));
  // Linking the frames makes them share one story, so text positions count through both frames and
  // the second does not begin at 0.
  ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(first), zhost::Text::multiColumnItem(second)));
  const UIDRef story = zhost::Text::story(first);
  zhost::Text::insert(story, 0, "aaaaaaaaa\r<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" TF=\"dflt\">old</ZOLTREF>");
  // The position counts the markup in front of "old" as well, so it is searched for in the story
  // text and not worked out by hand.
  const int64_t at = int64_t(zhost::Text::text(story).find("old"));
  std::unique_ptr<dtpPageItem> shown = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(second));
  ASSERT_TRUE(shown);
  // Checks the layout the test depends on: position 0 must lie outside the second frame and the
  // reference inside it. If the text flowed differently, the result below would prove nothing.
  ASSERT_FALSE(shown->coversTextRange(0, 1));
  ASSERT_TRUE(shown->coversTextRange(at, at + 3));
  dtpFrameUpdateData data;
  // Two attribute items, each three characters long, are added for the second frame: one at 0-3,
  // which only the first frame shows, and one exactly over "old".
  for (const int64_t start : {int64_t(0), at})
    dtpFrameUpdateData::addFrameUpdateItem(data, dtpFrameUpdateKey(),
                                           dtpFrameUpdateItem(1, dtpAttribID(L"a1"), start, start + 3));

  // The item at 0 makes the result false, but it must not keep the item over the reference from
  // being applied, as the text afterwards shows.
  EXPECT_FALSE(document->applyFrameUpdateData({{dtpPageItemIDData(second), data}}));
  const std::string after = zhost::Text::text(story);
  // The reference shows its default text now, no longer its markup.
  EXPECT_EQ(after.find("old"), std::string::npos) << after;
  EXPECT_EQ(after.find("ZOLTREF"), std::string::npos) << after;
  EXPECT_NE(after.find("dflt"), std::string::npos) << after;
}

TEST_F(DocumentUpdateTest, TidyingClearsTheDropVersionListByTheSaveKind) {
  struct Case {
    const char* name;
    int32_t saveKind;
    bool itemHasVersions;
    bool listCleared;
    bool itemVersionsErased;
  };
  const Case cases[] = {
      {"kind 4 clears even with versions applied", 4, true, true, true},
      {"kind 2 keeps the list while an item holds versions", 2, true, false, false},
      {"kind 2 clears the list when no item holds versions", 2, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef frame = doc->frame(PMRect(0, 0, 50, 50));
    dtpZOLTPageItemDataHolder itemData = linkData(product(), image());
    if (c.itemHasVersions) itemData.versions = {L"V1"};
    inZOLTPageItemHelper(frame).setZOLTPageItemData(itemData);
    dtpZOLTDocDataHolder docData;
    // DL carries the save kind, which decides whether the version list may be cleared while items
    // still hold versions.
    docData.DL = c.saveKind;
    docData.versions = {L"V1", L"V2"};
    document->setZOLTDocData(docData);

    document->tidyTags();
    EXPECT_EQ(document->getZOLTDocData().versions.empty(), c.listCleared);
    // The item's versions are empty if it never had any or if tidying erased them. For kind 2 with
    // versions the expression is false, so V1 must still be there.
    EXPECT_EQ(inZOLTPageItemHelper(frame).getZOLTPageItemData().versions.empty(),
              !c.itemHasVersions || c.itemVersionsErased);
    // The frame has to go before the next case. The second case leaves V1 on its frame, and that
    // would keep the list from being cleared in the third.
    dtpPageItem(new inZOLTPageItemHelper(frame)).destroy();
  }
}

TEST_F(DocumentUpdateTest, FrameIDsAreMadeUniquePerPage) {
  // Adds a second spread, so that a frame with the same ID can stand on another page.
  zhost::Documents::addSpread(doc->db());
  const UIDRef a = doc->frame(PMRect(0, 0, 50, 50));
  const UIDRef b = doc->frame(PMRect(60, 0, 110, 50));
  const UIDRef c = doc->frame(PMRect(120, 0, 170, 50));
  const UIDRef unnamed = doc->frame(PMRect(0, 60, 50, 110));
  const UIDRef other = doc->frame(PMRect(60, 60, 110, 110));
  const UIDRef onPageTwo = doc->frame(PMRect(0, 0, 50, 50), 1);
  // Three frames on the first page and one on the second share X, which gives two duplicates to
  // rename on the first page and none on the second.
  for (const UIDRef& item : {a, b, c, onPageTwo}) setFrameID(item, L"X");
  setFrameID(other, L"Y");

  auto item = [](const UIDRef& frame) { return std::make_unique<dtpPageItem>(new inZOLTPageItemHelper(frame)); };
  // The four checks with a name differ in who holds it: another frame on the page blocks Y, the
  // holder itself may keep it, a frame on another page does not count, and Z is free.
  EXPECT_FALSE(document->canSetFrameID(item(a).get(), L"Y"));
  EXPECT_TRUE(document->canSetFrameID(item(other).get(), L"Y"));
  EXPECT_TRUE(document->canSetFrameID(item(onPageTwo).get(), L"Y"));
  EXPECT_TRUE(document->canSetFrameID(item(a).get(), L"Z"));
  // An empty ID is refused, although no other frame's name is in its way.
  EXPECT_FALSE(document->canSetFrameID(item(a).get(), L""));

  // The first holder keeps X, and the later ones get a counter: X-1, then X-2. The frame without a
  // name takes the text of its own item ID, and the X on the second page stays because each page
  // is checked by itself.
  EXPECT_TRUE(document->ensureUniqueFrameIDs());
  EXPECT_EQ(frameID(a), L"X");
  EXPECT_EQ(frameID(b), L"X-1");
  EXPECT_EQ(frameID(c), L"X-2");
  EXPECT_EQ(frameID(unnamed), idText(unnamed));
  EXPECT_EQ(frameID(other), L"Y");
  EXPECT_EQ(frameID(onPageTwo), L"X");

  // A frame that only lacks an ID gets one without counting as a change.
  setFrameID(unnamed, L"");
  EXPECT_FALSE(document->ensureUniqueFrameIDs());
  EXPECT_EQ(frameID(unnamed), idText(unnamed));
}

TEST_F(DocumentUpdateTest, FrameIDChecksWithoutDocumentOrItemAlert) {
  // A default-constructed document has no helper, which is the state the alerts report.
  dtpDocument none;
  const UIDRef frame = doc->frame(PMRect(0, 0, 50, 50));
  dtpPageItem item(new inZOLTPageItemHelper(frame));
  // Alerts from the setup are removed, so that the texts found below come from the calls in this
  // test.
  zhost::testing::clearAlerts();
  EXPECT_FALSE(document->canSetFrameID(nullptr, L"X"));
  EXPECT_FALSE(none.canSetFrameID(&item, L"X"));
  EXPECT_TRUE(alerted("Document problem for canSetFrameID"));
  EXPECT_FALSE(none.ensureUniqueFrameIDs());
  EXPECT_TRUE(alerted("Document problem for ensureUniqueFrameIDs"));
}
