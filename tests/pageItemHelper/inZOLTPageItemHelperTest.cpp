// The host page-item helper: type tests, geometry, layers and locks, link
// data, place records, swatches, duplication and deletion, each changing the
// document only through undoable host commands and refusing what the host refuses.

#include <functional>
#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IDataBase.h"
#include "IinZOLTPageItemData.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageItemHelper.h"
#include "PageItemHelperTestData.h"

namespace {

// Exercises the page item helper on frames, groups, buttons and multi-state objects of a small
// document. Most tests follow one pattern: note the undo count, call the helper, read the result
// directly from the document, and check that the count grew by the commands expected, or not at
// all when nothing differs or the item is refused. Undoing then has to bring back the earlier
// state. Refused calls and null or closed items must also leave the global error code clear. Link
// data with a frame ID and a product reference serves as the sample that is stored, compared and
// copied.
dtpZOLTPageItemDataHolder linkData(const wchar_t* frameID) {
  dtpZOLTPageItemDataHolder data;
  data.FID = frameID;
  data.O = dtpZOLTObjectRef(L"P1", L"Product");
  return data;
}
}  // namespace

// Gives each test a new document with one frame from (10, 20) to (110, 70). The expected bounds in
// the tests are worked out from these numbers.
class inZOLTPageItemHelperTest : public LogFileTest {
 protected:
  inZOLTPageItemHelperTest() : LogFileTest("zoltitemhelper", "items", {{"inZOLTPageItemHelper", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("items");
    frame = doc->frame(PMRect(10, 20, 110, 70));
  }
  void TearDown() override {
    // The document has to go while the base fixture is still set up, the reverse of the order in
    // SetUp.
    doc.reset();
    LogFileTest::TearDown();
  }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
};

// A helper without an item may be asked anything: indexes answer -1, texts and records come back
// empty, tests answer false and no command runs.
TEST_F(inZOLTPageItemHelperTest, NullHelperAnswersNeutralResults) {
  inZOLTPageItemHelper null(UIDRef::gNull);
  EXPECT_FALSE(null.isValid());
  EXPECT_FALSE(null.isTextItem());
  EXPECT_FALSE(null.isAssetItem());
  EXPECT_FALSE(null.isGroupItem(false));
  EXPECT_FALSE(null.isButton());
  EXPECT_FALSE(null.isMultiStateObject());
  EXPECT_EQ(null.getPageIndex(), -1);
  EXPECT_EQ(null.getSpreadNumber(), -1);
  EXPECT_EQ(null.getLayerName(), L"");
  EXPECT_EQ(null.getLocation(), PMRect());
  EXPECT_FALSE(null.isInItemBox(0, 0));
  EXPECT_TRUE(null.getZOLTPageItemData() == dtpZOLTPageItemDataHolder());
  EXPECT_FALSE(null.canModify());
  // duplicate hands over ownership of a plain pointer. Wrapping it frees the copy even if one is
  // returned against expectation.
  EXPECT_EQ(std::unique_ptr<dtpPageItem>(null.duplicate()), nullptr);
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(inZOLTPageItemHelperTest, RebindsToTheItemOfAnIDAndComparesItems) {
  inZOLTPageItemHelper helper(UIDRef::gNull);
  // The same helper can be pointed at another item later, and an empty ID detaches it again, as
  // the end of the test shows.
  helper.setPageItemIDData(dtpPageItemIDData(frame));
  EXPECT_TRUE(helper.isValid());
  inZOLTPageItemHelper same(frame);
  inZOLTPageItemHelper other(doc->frame(PMRect(0, 0, 5, 5)));
  // Two separate helpers count as the same when they stand for the same item, so the comparison is
  // not one of addresses. A null helper matches nothing.
  EXPECT_TRUE(helper.isSameItem(&same));
  EXPECT_FALSE(helper.isSameItem(&other));
  EXPECT_FALSE(helper.isSameItem(nullptr));
  // The clone belongs to the caller.
  std::unique_ptr<dtpPageItemHelper> copy(helper.clone());
  EXPECT_TRUE(helper.isSameItem(copy.get()));
  helper.setPageItemIDData(dtpPageItemIDData());
  EXPECT_FALSE(helper.isValid());
}

TEST_F(inZOLTPageItemHelperTest, TellsKindsOfItemsApart) {
  UIDRef a = doc->frame(PMRect(200, 0, 210, 10));
  UIDRef b = doc->frame(PMRect(220, 0, 230, 10));
  UIDRef inner = doc->group({a, b});
  // A group holding a group and a frame covers the nested case, which must answer like a simple
  // group in both modes.
  UIDRef outer = doc->group({inner, doc->frame(PMRect(240, 0, 250, 10))});
  UIDRef button = doc->button(PMRect(0, 100, 50, 120), "https://example.com");
  UIDRef mso = doc->multiStateObject({{"one", {PMRect(0, 200, 10, 210)}}, {"two", {PMRect(0, 200, 20, 220)}}});
  struct Case {
    const char* name;
    UIDRef item;
    bool asset, group, strictGroup, button, mso;
  };
  // Each item is of exactly one kind. In particular a multi-state object is not taken for a group,
  // although it holds frames, and a button is not an asset item.
  const Case cases[] = {
      {"frame", frame, true, false, false, false, false},
      {"group", inner, false, true, true, false, false},
      {"group of a group", outer, false, true, true, false, false},
      {"button", button, false, false, false, true, false},
      {"multi-state object", mso, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemHelper helper(c.item);
    EXPECT_FALSE(helper.isTextItem());
    EXPECT_EQ(helper.isAssetItem(), c.asset);
    EXPECT_EQ(helper.isGroupItem(false), c.group);
    EXPECT_EQ(helper.isGroupItem(true), c.strictGroup);
    EXPECT_EQ(helper.isButton(), c.button);
    EXPECT_EQ(helper.isMultiStateObject(), c.mso);
    EXPECT_FALSE(helper.isTableItem());
  }
}

// The edges belong to the box, and a point may lie slightly outside: 5e-9 beyond an edge is still
// inside, 2e-8 is not. Each of the four sides is tried with the larger distance.
TEST_F(inZOLTPageItemHelperTest, PointTestAllowsATinyTolerance) {
  inZOLTPageItemHelper helper(frame);
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {{60, 40, true},           {10 - 5e-9, 20, true},  {110 + 5e-9, 70 + 5e-9, true},
                        {10 - 2e-8, 40, false},   {60, 70 + 2e-8, false}, {60, 20 - 2e-8, false},
                        {110 + 2e-8, 40, false}};
  for (const Case& c : cases) EXPECT_EQ(helper.isInItemBox(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST_F(inZOLTPageItemHelperTest, MovesAndResizesThroughUndoableCommands) {
  struct Case {
    const char* name;
    // Lets edge setters and yes-or-no calls share one table, with true and false turned into 1 and
    // 0.
    std::function<double(inZOLTPageItemHelper&)> change;
    double answer;
    PMRect after;
  };
  // The edge setters answer with the old position: setBottom(100) gives 70 and setTop(0) gives 20.
  // Moving the top changes the height from 50 to 70, because the bottom stays at 70.
  const Case cases[] = {
      {"move", [](inZOLTPageItemHelper& h) { return h.move(5, -10) ? 1.0 : 0.0; }, 1, PMRect(15, 10, 115, 60)},
      {"set bottom", [](inZOLTPageItemHelper& h) { return h.setBottom(100); }, 70, PMRect(10, 20, 110, 100)},
      {"set top keeps the bottom", [](inZOLTPageItemHelper& h) { return h.setTop(0); }, 20, PMRect(10, 0, 110, 70)},
      {"set location", [](inZOLTPageItemHelper& h) { return h.setLocation(PMRect(0, 0, 50, 50)) ? 1.0 : 0.0; }, 1,
       PMRect(0, 0, 50, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemHelper helper(frame);
    int32 before = undoCount();
    EXPECT_DOUBLE_EQ(c.change(helper), c.answer);
    EXPECT_EQ(bounds(frame), c.after);
    double l, t, r, b;
    ASSERT_TRUE(helper.getBounds(l, t, r, b));
    // The helper's own bounds must agree with those read directly from the document.
    EXPECT_EQ(PMRect(l, t, r, b), c.after);
    // Each change is exactly one undo entry, even when a whole rectangle is set.
    EXPECT_EQ(undoCount(), before + 1);
    // The undo is also needed by the next case, which works on the same frame and expects it in
    // its first position.
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(bounds(frame), PMRect(10, 20, 110, 70));
  }
}

TEST_F(inZOLTPageItemHelperTest, SettingAnEdgeWhereItIsRunsNoCommand) {
  inZOLTPageItemHelper helper(frame);
  // The answer is the old edge, here equal to the new one, so it cannot tell whether anything
  // changed. The undo count does.
  EXPECT_DOUBLE_EQ(helper.setBottom(70), 70);
  EXPECT_DOUBLE_EQ(helper.setTop(20), 20);
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(inZOLTPageItemHelperTest, LockedItemsAreRefusedAndStayUnchanged) {
  UIDRef grouped = doc->frame(PMRect(300, 0, 310, 10));
  UIDRef group = doc->group({grouped, doc->frame(PMRect(320, 0, 330, 10))});
  // The lock is set on the group, not on its member, so the member's answer shows whether the lock
  // is looked for further up.
  ASSERT_EQ(doc->lockPosition(group), kSuccess);
  UID locked = doc->newLayer("Locked", false);
  ASSERT_NE(locked, kInvalidUID);
  // The frame is put on the second layer while that is still open, and the layer is locked
  // afterwards.
  UIDRef onLocked = doc->frame(PMRect(0, 300, 10, 310), 0, 1);
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  struct Case {
    const char* name;
    UIDRef item;
    bool modify, moveAllowed, refused;
  };
  // The two questions look at different locks. canModify follows the layer and stays true under a
  // position lock, while canMove follows the position lock of the item or a group around it and
  // stays true on a locked layer. Either lock alone is enough for moving to be refused.
  const Case cases[] = {
      {"free frame", frame, true, true, false},
      {"member of a position-locked group", grouped, true, false, false},
      {"position-locked group", group, true, false, true},
      {"frame on a locked layer", onLocked, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemHelper helper(c.item);
    EXPECT_EQ(helper.canModify(), c.modify);
    EXPECT_EQ(helper.canMove(), c.moveAllowed);
    // Moving is tried only on the items expected to refuse it. For the member of the locked group
    // just the two questions are checked.
    if (!c.refused) continue;
    PMRect before = bounds(c.item);
    int32 entries = undoCount();
    EXPECT_FALSE(helper.move(1, 1));
    EXPECT_FALSE(helper.setLocation(PMRect(0, 0, 1, 1)));
    EXPECT_EQ(bounds(c.item), before);
    EXPECT_EQ(undoCount(), entries);
    // The host's refusal must not linger as a global error once the helper has returned.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
  // The refusals do reach the user, with at least one alert over all the cases.
  EXPECT_GE(zhost::testing::alerts().size(), 1u);
}

TEST_F(inZOLTPageItemHelperTest, FindsPageSpreadAndLayer) {
  // The second spread and the second layer must exist before the table below puts a frame on them.
  ASSERT_NE(zhost::Documents::addSpread(doc->db()), kInvalidUID);
  ASSERT_NE(doc->newLayer("Second", false), kInvalidUID);
  struct Case {
    const char* name;
    UIDRef item;
    int page, spread;
    std::wstring layer;
  };
  // Page and spread count from zero, the page across the whole document. A frame at -900 touches
  // no page and so has page index -1, yet it still belongs to spread 0 and to a layer.
  const Case cases[] = {
      {"first page", frame, 0, 0, L"Layer 1"},
      {"second spread, second layer", doc->frame(PMRect(0, 0, 10, 10), 1, 1), 1, 1, L"Second"},
      {"pasteboard", doc->frame(PMRect(-900, 0, -800, 10)), -1, 0, L"Layer 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemHelper helper(c.item);
    EXPECT_EQ(helper.getPageIndex(), c.page);
    EXPECT_EQ(helper.getSpreadNumber(), c.spread);
    EXPECT_EQ(helper.getLayerName(), c.layer);
  }
}

TEST_F(inZOLTPageItemHelperTest, MissingHostInterfacesAreReportedWithNeutralAnswers) {
  struct Case {
    const char* name;
    uint32 interfaceID;
    std::function<bool(inZOLTPageItemHelper&)> neutral;
    const char* assertion;
  };
  // Three cases take away the same interface but ask different questions, because page, spread and
  // layer are each found on their own way through the hierarchy.
  const Case cases[] = {
      {"hierarchy", IHierarchy::kDefaultIID, [](inZOLTPageItemHelper& h) { return h.getPageIndex() == -1; }, "hier"},
      {"hierarchy of the spread walk", IHierarchy::kDefaultIID,
       [](inZOLTPageItemHelper& h) { return h.getSpreadNumber() == -1; }, "hier"},
      {"hierarchy of the layer", IHierarchy::kDefaultIID, [](inZOLTPageItemHelper& h) { return !h.canModify(); },
       "hier"},
      {"position lock", ILockPosition::kDefaultIID, [](inZOLTPageItemHelper& h) { return !h.canMove(); },
       "lockPosition"},
      {"geometry", IGeometry::kDefaultIID, [](inZOLTPageItemHelper& h) { return h.setBottom(5) == 0; }, "itemGeom"},
      {"link data", IinZOLTPageItemData::kDefaultIID,
       [](inZOLTPageItemHelper& h) { return h.getZOLTPageItemData() == dtpZOLTPageItemDataHolder(); }, "itemData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The interface is taken away for good, so every case needs a frame of its own.
    UIDRef item = doc->frame(PMRect(0, 0, 10, 10));
    zhost::testing::removeInterface(item, PMIID(c.interfaceID));
    inZOLTPageItemHelper helper(item);
    takeLog();
    EXPECT_TRUE(c.neutral(helper));
    // The comma before and the line end after the name make it match as a whole, so "hier" is not
    // found inside a longer name.
    EXPECT_TRUE(logged(std::string(", ") + c.assertion + "\n")) << c.assertion;
  }
}

TEST_F(inZOLTPageItemHelperTest, StoresLinkDataOnlyWhenItDiffers) {
  inZOLTPageItemHelper helper(frame);
  // An item without link data already reads as a default record, so storing one is no change and
  // runs no command.
  helper.setZOLTPageItemData(dtpZOLTPageItemDataHolder());
  EXPECT_EQ(undoCount(), 0);

  helper.setZOLTPageItemData(linkData(L"F1"));
  EXPECT_TRUE(helper.getZOLTPageItemData() == linkData(L"F1"));
  EXPECT_EQ(undoCount(), 1);
  // Storing equal data again is skipped too, so saving a document's items repeatedly does not fill
  // the undo list.
  helper.setZOLTPageItemData(linkData(L"F1"));
  EXPECT_EQ(undoCount(), 1);

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_TRUE(helper.getZOLTPageItemData() == dtpZOLTPageItemDataHolder());
}

TEST_F(inZOLTPageItemHelperTest, DestroyDeletesTheItemUndoablyAndLeavesANullHelper) {
  inZOLTPageItemHelper helper(frame);
  helper.destroy();
  EXPECT_FALSE(frame.ExistsInDB());
  EXPECT_FALSE(helper.isValid());
  // The helper lets go of the item on deletion, while the fixture's own reference stays and
  // becomes valid again after the undo.
  EXPECT_EQ(helper.getFrameUIDRef(), UIDRef::gNull);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_TRUE(frame.ExistsInDB());
}

TEST_F(inZOLTPageItemHelperTest, ItemsOfAClosedDocumentChangeNothing) {
  inZOLTPageItemHelper helper(frame);
  // The helper is bound before the document closes, so it must check at each call whether its item
  // is still there.
  zhost::Documents::close(doc->db());
  EXPECT_FALSE(helper.isValid());
  EXPECT_FALSE(helper.move(1, 1));
  EXPECT_FALSE(helper.setLocation(PMRect(0, 0, 1, 1)));
  EXPECT_EQ(helper.getPageIndex(), -1);
  EXPECT_EQ(helper.getLayerName(), L"");
  EXPECT_EQ(std::unique_ptr<dtpPageItem>(helper.duplicate()), nullptr);
  // These two return nothing, so the error code and the undo count below are all that shows they
  // did nothing.
  helper.setZOLTPageItemData(linkData(L"F1"));
  helper.destroy();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(inZOLTPageItemHelperTest, DuplicateLiesExactlyOverTheSourceWithItsLinkData) {
  struct Case {
    const char* what;
    double offset;        // where the host puts the copy
    bool positionLocked;  // the source, and with it its copy
    double left;          // the copy's left edge afterwards
    int32 undoSteps;
  };
  // The source's left edge is 10.
  const Case cases[] = {
      {"copied in place", 0, false, 10, 1},
      {"copied at an offset", 12, false, 10, 2},
      {"copied within the tolerance", 5e-5, false, 10 + 5e-5, 1},
      {"position-locked, copied at an offset", 12, true, 22, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDRef source = doc->frame(PMRect(10, 20, 110, 70));
    if (c.positionLocked) {
      ASSERT_EQ(doc->lockPosition(source), kSuccess);
    }
    inZOLTPageItemHelper helper(source);
    helper.setZOLTPageItemData(linkData(L"F1"));
    zhost::testing::setCopyOffset(c.offset, c.offset);
    // Counted after the link data is stored, so only the commands of the duplication are measured.
    const int32 before = undoCount();
    std::unique_ptr<dtpPageItem> copy(helper.duplicate());
    ASSERT_TRUE(copy);
    // The general item type does not give out the host's reference, so the helper is narrowed to
    // reach it.
    auto* copyHelper = dynamic_cast<inZOLTPageItemHelper*>(copy->getPageItemHelper());
    ASSERT_TRUE(copyHelper);
    const UIDRef copied = copyHelper->getFrameUIDRef();
    EXPECT_NE(copied, source);
    EXPECT_DOUBLE_EQ(bounds(copied).Left(), c.left);
    // The source lies at (10, 20) and the offset is the same both ways, so the top is always the
    // left edge plus 10.
    EXPECT_DOUBLE_EQ(bounds(copied).Top(), c.left + 10);
    EXPECT_TRUE(copy->getZOLTPageItemData() == linkData(L"F1"));
    EXPECT_EQ(undoCount(), before + c.undoSteps);
    EXPECT_TRUE(zhost::testing::alerts().empty()) << "a locked copy is left where it lies, without an error";
    // Undoing exactly the expected number of steps must remove the copy altogether.
    for (int32 i = 0; i < c.undoSteps; ++i) ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_FALSE(copied.ExistsInDB());
  }
  zhost::Documents::close(doc->db());
  EXPECT_EQ(std::unique_ptr<dtpPageItem>(inZOLTPageItemHelper(frame).duplicate()), nullptr);
}

// Four values of the link data are spread over the version reference. The two contexts are both of
// the same type, so they are given different values, C2 for the version and C1 for the item
// itself, to show up a mix-up.
TEST_F(inZOLTPageItemHelperTest, TheVersionOfAnItemComesFromItsLinkData) {
  dtpZOLTPageItemDataHolder data = linkData(L"F1");
  data.MO = L"V2";
  data.MC = dtpContextID(L"C2");
  data.W = dtpWorkspaceID(L"W2");
  data.C = dtpContextID(L"C1");
  inZOLTPageItemHelper helper(frame);
  helper.setZOLTPageItemData(data);
  const dtpVersionedRef version = helper.getVersionedRef();
  EXPECT_EQ(version.getVersionID(), L"V2");
  EXPECT_EQ(version.getVersionContextID(), dtpContextID(L"C2"));
  EXPECT_EQ(version.getWorkspaceID(), dtpWorkspaceID(L"W2"));
  EXPECT_EQ(version.getOwnContextID(), dtpContextID(L"C1"));
  EXPECT_TRUE(inZOLTPageItemHelper(UIDRef::gNull).getVersionedRef().getVersionID().empty());
}

TEST_F(inZOLTPageItemHelperTest, PlaceRecordLivesOnTheOutermostPlaceElement) {
  UIDRef outer = doc->element(doc->rootElement(), "ZOLTPLACE");
  UIDRef inner = doc->element(outer, "ZOLTPLACE");
  // The frame hangs three levels down, below two place elements and one of another name. The
  // search must climb past the nearest place element and use the outer one.
  UIDRef between = doc->element(inner, "Product");
  doc->mark(frame, between, "Image");
  inZOLTPageItemHelper helper(frame);
  dtpZOLTPlaceDataHolder record;
  record.PL = L"page 3";
  record.X = 12.5;
  ASSERT_TRUE(helper.setPlaceDataHolder(record));
  EXPECT_TRUE(helper.getPlaceDataHolder() == record);
  InterfacePtr<IIDXMLElement> outerElement(outer, PMIID(IIDXMLElement::kDefaultIID));
  InterfacePtr<IIDXMLElement> innerElement(inner, PMIID(IIDXMLElement::kDefaultIID));
  EXPECT_EQ(outerElement->GetAttributeValue("PL").GetUTF8String(), "page 3");
  // Nothing was written to the inner element, so the record is not kept twice.
  EXPECT_EQ(innerElement->GetAttributeCount(), 0);
}

TEST_F(inZOLTPageItemHelperTest, PlaceRecordOfAGroupIsFoundThroughItsMembers) {
  UIDRef member = doc->frame(PMRect(400, 0, 410, 10));
  UIDRef group = doc->group({member, doc->frame(PMRect(420, 0, 430, 10))});
  UIDRef place = doc->element(doc->rootElement(), "ZOLTPLACE");
  // Only one member is marked and the group itself is not, so the helper has to go down to the
  // member and then up to its place element.
  doc->mark(member, place, "Image");
  dtpZOLTPlaceDataHolder record;
  record.PL = L"grouped";
  ASSERT_TRUE(inZOLTPageItemHelper(group).setPlaceDataHolder(record));
  // A second helper reads the record, which shows that it was stored in the document and not in
  // the first helper.
  EXPECT_TRUE(inZOLTPageItemHelper(group).getPlaceDataHolder() == record);
}

TEST_F(inZOLTPageItemHelperTest, ItemWithoutPlaceElementHasAnEmptyRecord) {
  // The frame has an XML element, but no place element lies above it.
  doc->mark(frame, doc->rootElement(), "Image");
  inZOLTPageItemHelper helper(frame);
  dtpZOLTPlaceDataHolder record;
  record.PL = L"nowhere";
  EXPECT_FALSE(helper.setPlaceDataHolder(record));
  EXPECT_TRUE(helper.getPlaceDataHolder() == dtpZOLTPlaceDataHolder());
  // This frame is not marked at all, so the call fails one step earlier, at the XML reference, and
  // that is what the log reports.
  EXPECT_FALSE(inZOLTPageItemHelper(doc->frame(PMRect(0, 0, 1, 1))).setPlaceDataHolder(record));
  EXPECT_TRUE(logged("Can't find valid XML Reference on frame"));
}

TEST_F(inZOLTPageItemHelperTest, AppliesSwatchAndTint) {
  UID red = zhost::PageItems::addSwatch(doc->db(), "Red");
  struct Case {
    const char* name;
    const wchar_t* swatch;
    double tint;
    UID fill;
    double fillTint;
    int32 commands;
  };
  // Tint 100 needs no command of its own, so the first case runs one, while tint 40 adds a second.
  // An unknown swatch leaves the fill as it was, but the tint is still set, which again makes one
  // command.
  const Case cases[] = {
      {"swatch at full tint", L"Red", 100, red, 100, 1},
      {"swatch and tint", L"Red", 40, red, 40, 2},
      {"unknown swatch, tint applied all the same", L"Blue", 50, kInvalidUID, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new frame for each case, so that no fill or tint is left over from the one before.
    UIDRef item = doc->frame(PMRect(0, 0, 10, 10));
    int32 before = undoCount();
    inZOLTPageItemHelper(item).applySwatch(c.swatch, c.tint);
    InterfacePtr<IGraphicStyle> style(item, PMIID(IGraphicStyle::kDefaultIID));
    EXPECT_EQ(style->GetFillSwatch(), c.fill);
    EXPECT_DOUBLE_EQ(double(style->GetFillTint()), c.fillTint);
    EXPECT_EQ(undoCount(), before + c.commands);
  }
}

TEST_F(inZOLTPageItemHelperTest, OnlyFramesWithARectangularPathAreRectangularBoxes) {
  UIDRef group = doc->group({doc->frame(PMRect(0, 0, 5, 5)), doc->frame(PMRect(6, 0, 9, 5))});
  EXPECT_TRUE(inZOLTPageItemHelper(frame).isRectangularBox());
  takeLog();
  // A group has no path of its own to look at, so the answer is false and the log names the
  // interface that was not there.
  EXPECT_FALSE(inZOLTPageItemHelper(group).isRectangularBox());
  EXPECT_TRUE(logged("pathGeo"));
}
