// A finished layout template is copied as one block onto the destination page,
// updated from the server, marked as placed and tied to the placed versions.

#include "LayoutPlaceFixture.h"
#include "dtpLayoutPlaceHandler.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// linkTo() builds references of the same "Product" type, so frames linked to P-SPADE belong to
// this object and those linked to P-RAKE do not.
const dtpZOLTObjectRef kSpade(L"P-SPADE", L"Product");
}  // namespace

// Follows one placement from end to end: the order of events, the position of the frames, their
// marks, and the values filled in from the server.
TEST_F(LayoutPlaceTest, LayoutTemplateFromTheServerLandsAsOneBlockAtThePlacePosition) {
  std::unique_ptr<dtpCachedDoc> layout = openTemplate(L"TPL-LAYOUT-SPADE");
  ASSERT_NE(layout, nullptr);
  const PMPoint origin = pageOrigin(*destDoc, 0);
  // The target is 50 points right of and 100 points below the page's corner. place() also writes
  // to this data through the pointer: its Y ends at 484 below the page's top, the bottom of the
  // lowest frame.
  dtpPlaceData data = placeDataFor(kSpade, origin.X() + 50, origin.Y() + 100);
  data.setMountSource(L"TPL-LAYOUT-SPADE");
  data.setMountType(3);
  EventLog events;
  {
    dtpLayoutPlaceHandler handler(layout.get(), destDoc.get(), &data);
    EXPECT_TRUE(handler.place());
  }
  // notifyItemPickup is raised once for each of the three frames, and completedMountItems comes
  // only after the last of them. The completed count below is the size of the item list that event
  // carries.
  EXPECT_THAT(events.names, ElementsAre("beforeLayoutPickup", "notifyItemPickup", "notifyItemPickup",
                                        "notifyItemPickup", "completedMountItems", "afterLayoutPickup"));
  EXPECT_EQ(events.completed, 3u);

  // The template's frames start at (36, 36) of its page; the caption overlaps the picture.
  const std::vector<PlacedFrame> frames = framesOf(*destDoc);
  ASSERT_EQ(frames.size(), 3u);
  struct Expected {
    double top, bottom;
  };
  // Tops and bottoms measured from the top of the page, in the order framesOf() sorts them. The
  // block moves as a whole: its top goes from 36 to 100, so a frame at 200 in the template lands
  // at 264. The second frame starts at 264, before the first ends at 280, and that overlap must
  // survive the copying.
  const Expected expected[] = {{100, 280}, {264, 294}, {300, 484}};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(frames[i].left, origin.X() + 50, 1e-6);
    EXPECT_NEAR(frames[i].right, origin.X() + 50 + 261.6, 1e-6);
    EXPECT_NEAR(frames[i].top, origin.Y() + expected[i].top, 1e-6);
    EXPECT_NEAR(frames[i].bottom, origin.Y() + expected[i].bottom, 1e-6);
    EXPECT_EQ(frames[i].layer, "Products");
    EXPECT_EQ(frames[i].place.O, kSpade);
    EXPECT_EQ(frames[i].place.MT, 3);
    EXPECT_EQ(frames[i].data.versions, std::set<std::wstring>{L"VER-STD"});
  }
  // Updated from the server: the references show the spade's values.
  EXPECT_THAT(frames[2].text, HasSubstr("Spade"));
  EXPECT_THAT(frames[2].text, HasSubstr("A sturdy spade with an ash handle."));
  // An exact match, unlike the checks on frames[2]: the caption's story holds this one paragraph
  // and nothing else.
  EXPECT_EQ(frames[1].text, "Spring offer\r");
  // The next placement starts below the block.
  EXPECT_NEAR(data.getY(), origin.Y() + 484, 1e-6);
}

// Each case builds a small template, places it for the spade and compares the copies and the
// alerts in full, so an extra frame or an extra alert fails as well.
TEST_F(LayoutPlaceTest, TheItemsOfThePlacedObjectAndTheUnlinkedFramesOverThemAreCopied) {
  struct Case {
    const char* name;
    std::function<void(const PageItemDocument&)> build;
    bool addEverything;  // an observer of notifyItemPickup takes every item
    bool placed;
    // Listed in the order of framesOf(), by top and then by left, which need not be the order in
    // which build creates the frames.
    std::vector<PMRect> copies;  // relative to the place position
    // The complete list in order; an empty one means that the placement raised no alert at all.
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {"frames of another object only",
       [](const PageItemDocument& t) { linkedFrame(t, PMRect(0, 0, 100, 100), linkTo(L"P-RAKE")); }, false, false,
       {}, {"Nothing was mounted: the template holds no content for the object"}},
      {"a script takes the other object's frame",
       [](const PageItemDocument& t) { linkedFrame(t, PMRect(0, 0, 100, 100), linkTo(L"P-RAKE")); }, true, true,
       {PMRect(0, 0, 100, 100)}, {}},
      {"an unlinked frame that only touches stays, one that overlaps widens the block",
       [](const PageItemDocument& t) {
         // The second frame shares only the edge x = 100 with the spade's frame and is left
         // behind. The third reaches in to x = 90 and is taken, and its top of -20 becomes the top
         // of the block. With the block's corner (0, -20) at the place position, both copies lie
         // 20 lower: the spade's frame at 20 to 120, the other at 0 to 60.
         linkedFrame(t, PMRect(0, 0, 100, 100), linkTo(L"P-SPADE"));
         t.frame(PMRect(100, 0, 150, 50));
         t.frame(PMRect(90, -20, 140, 40));
       },
       false, true, {PMRect(90, 0, 140, 60), PMRect(0, 20, 100, 120)}, {}},
      {"without any server item every unlinked frame is taken",
       [](const PageItemDocument& t) {
         // The two frames do not overlap, so the second is not taken because of the first. The gap
         // between them is kept, as both move by the same distance.
         t.frame(PMRect(0, 0, 50, 50));
         t.frame(PMRect(200, 200, 250, 260));
       },
       false, true, {PMRect(0, 0, 50, 50), PMRect(200, 200, 250, 260)}, {}},
      {"without any server item the block is measured on the page of the frames taken",
       [](const PageItemDocument& t) {
         // The first spread stays empty. The copy still lands exactly at the place position, which
         // it would miss if the block were measured on a page that has none of the frames.
         zhost::Documents::addSpread(t.db());
         t.frame(PMRect(0, 0, 50, 50), 1);
       },
       false, true, {PMRect(0, 0, 50, 50)}, {}},
      {"items of the object on a second spread are dropped with one alert",
       [](const PageItemDocument& t) {
         // Two of the object's frames lie on the second spread, yet a single alert is expected.
         // The frame on the first spread is still placed, and place() returns true.
         zhost::Documents::addSpread(t.db());
         linkedFrame(t, PMRect(0, 0, 100, 100), linkTo(L"P-SPADE"));
         linkedFrame(t, PMRect(0, 0, 100, 100), linkTo(L"P-SPADE"), 1);
         linkedFrame(t, PMRect(0, 200, 100, 300), linkTo(L"P-SPADE"), 1);
       },
       false, true, {PMRect(0, 0, 100, 100)}, {"0xa7a00kinZOLTLogicLayoutOneSpreadStringKey"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    PageItemDocument built("layout-built");
    renameLayer(built, 0, "Products");
    c.build(built);
    dtpDocument templateDoc(new inZOLTDocumentHelper(built.doc));
    // Each case uses a target of its own instead of the fixture's destination, so framesOf() finds
    // only the copies of that case.
    PageItemDocument target("target");
    renameLayer(target, 0, "Products");
    dtpDocument targetDoc(new inZOLTDocumentHelper(target.doc));

    const PMPoint origin = pageOrigin(targetDoc, 0);
    const double x = origin.X() + 20, y = origin.Y() + 30;
    dtpPlaceData data = placeDataFor(kSpade, x, y);
    // Listens in every case but answers only where addEverything is set. It has to be alive while
    // place() runs, because the state it sets on the event is what gets the rake's frame copied in
    // the second case.
    LogicEventObserver taker([&](dtpZOLTLogicEvent& event) {
      if (c.addEverything && event.getType() == dtpZOLTLogicEvent::kNotifyItemPickup)
        event.setValue(L"pickupItemState", L"1");
    });
    dtpLayoutPlaceHandler handler(&templateDoc, &targetDoc, &data);
    EXPECT_EQ(handler.place(), c.placed);

    std::vector<PMRect> copies;
    for (const PlacedFrame& frame : framesOf(targetDoc))
      copies.push_back(PMRect(frame.left - x, frame.top - y, frame.right - x, frame.bottom - y));
    // The sizes must agree before the loop indexes both lists. A mismatch ends the whole test, so
    // the remaining cases do not run.
    ASSERT_EQ(copies.size(), c.copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_NEAR(copies[i].Left(), c.copies[i].Left(), 1e-6) << i;
      EXPECT_NEAR(copies[i].Top(), c.copies[i].Top(), 1e-6) << i;
      EXPECT_NEAR(copies[i].Right(), c.copies[i].Right(), 1e-6) << i;
      EXPECT_NEAR(copies[i].Bottom(), c.copies[i].Bottom(), 1e-6) << i;
    }
    // A key without a text of its own is shown as the key.
    std::vector<std::string> alerts;
    // An alert that holds a key is cut down to start at the key, dropping whatever stands before
    // it; other alerts are compared whole.
    for (const std::string& text : alertTexts())
      alerts.push_back(text.find("0xa7a00k") != std::string::npos ? text.substr(text.find("0xa7a00k")) : text);
    EXPECT_EQ(alerts, c.alerts);
  }
}

// A frame whose story anchors an item of a kind the page items do not know:
// the walk over the copy's children hands out nothing for it.
TEST_F(LayoutPlaceTest, AFrameAnchoringAnItemOfUnknownKindIsCopied) {
  PageItemDocument built("layout-built");
  renameLayer(built, 0, "Products");
  const UIDRef frame = linkedFrame(built, PMRect(0, 0, 100, 100), linkTo(L"P-SPADE"), 0, true);
  // The text goes in first, because the anchor below is set at index 1, between the two letters.
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab")));
  ASSERT_EQ(built.anchor(frame, 1, built.frame(PMRect(0, 0, 10, 10))), kSuccess);
  // Works on the class and not on the one anchored item, so it comes last in the setup, when both
  // frames already exist.
  zhost::testing::removeInterfaceFromClass(ClassID(kSplineItemBoss), PMIID(IGraphicFrameData::kDefaultIID));
  dtpDocument templateDoc(new inZOLTDocumentHelper(built.doc));
  const PMPoint origin = pageOrigin(*destDoc, 0);
  dtpPlaceData data = placeDataFor(kSpade, origin.X() + 20, origin.Y() + 30);

  dtpLayoutPlaceHandler handler(&templateDoc, destDoc.get(), &data);
  EXPECT_TRUE(handler.place());
  const std::vector<PlacedFrame> frames = framesOf(*destDoc);
  // The anchored item must not turn up as a frame of its own, and it must not stop the copying of
  // the frame that holds it.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, "TEXT");
  EXPECT_EQ(frames[0].place.O, kSpade);
}

// The copies end up with the placed version in both cases. Only the relink flag tells whether they
// had to be changed to get there.
TEST_F(LayoutPlaceTest, CopiesOfItemsMountedForOtherVersionsAreTiedToThePlacedVersion) {
  struct Case {
    const char* name;
    // linkTo() also puts the first of these into MO, so in the first case both versions and MO
    // start as VER-DE and both have to change.
    std::set<std::wstring> templateVersions;
    bool relink;
  };
  const Case cases[] = {
      {"mounted for another version", {L"VER-DE"}, true},
      {"mounted for the placed version", {L"VER-STD"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newDestination();
    PageItemDocument built("layout-versions");
    renameLayer(built, 0, "Products");
    linkedFrame(built, PMRect(0, 0, 100, 40), linkTo(L"P-SPADE", c.templateVersions));
    // A second frame with the same versions shows that the relinking reaches every copied item and
    // does not end with the first.
    linkedFrame(built, PMRect(0, 50, 100, 90), linkTo(L"P-SPADE", c.templateVersions));
    dtpDocument templateDoc(new inZOLTDocumentHelper(built.doc));

    const PMPoint origin = pageOrigin(*destDoc, 0);
    dtpPlaceData data = placeDataFor(kSpade, origin.X(), origin.Y());
    dtpLayoutPlaceHandler handler(&templateDoc, destDoc.get(), &data);
    EXPECT_TRUE(handler.place());
    EXPECT_EQ(handler.getRelinkFlag(), c.relink);
    const std::vector<PlacedFrame> frames = framesOf(*destDoc);
    ASSERT_EQ(frames.size(), 2u);
    for (const PlacedFrame& frame : frames) {
      // The set is compared whole: the placed version replaces the template's version and is not
      // added beside it.
      EXPECT_EQ(frame.data.versions, std::set<std::wstring>{L"VER-STD"});
      EXPECT_EQ(frame.data.MO, L"VER-STD");
    }
    // The template keeps its own versions.
    for (const PlacedFrame& frame : framesOf(templateDoc)) EXPECT_EQ(frame.data.versions, c.templateVersions);
  }
}

// Calls the two relink steps directly, without place(), so that the mapping from version to layer
// owner can be checked on a single item.
TEST_F(LayoutPlaceTest, AnItemOfAnotherVersionIsRelinkedToItsLayersOwnerVersion) {
  // The standard and the autopage version both map onto "Products", whose
  // owner is then the autopage version; the item shows the German one.
  PageItemDocument built("layout-shared-layer");
  // This template holds no frames; it is here because the handler is constructed with a template
  // document.
  renameLayer(built, 0, "Products");
  dtpDocument templateDoc(new inZOLTDocumentHelper(built.doc));
  const PMPoint origin = pageOrigin(*destDoc, 0);
  // The frame is created on the destination itself and stands in the place of a copy that still
  // carries the template's version.
  const UIDRef frame = linkedFrame(*destination, PMRect(origin.X(), origin.Y(), origin.X() + 100, origin.Y() + 40),
                                   linkTo(L"P-SPADE", {L"VER-DE"}));
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(frame));
  ASSERT_NE(item, nullptr);

  dtpPlaceData data = placeDataFor(kSpade, origin.X(), origin.Y(), {L"VER-STD", L"VER-AUTOPAGE"});
  dtpLayoutPlaceHandler handler(&templateDoc, destDoc.get(), &data);
  // Has to come before relinkVersion(): this step finds that VER-DE is not among the placed
  // versions and raises the flag, and the next one changes the item.
  handler.checkRelinkNeeded(item.get());
  ASSERT_TRUE(handler.getRelinkFlag());
  handler.relinkVersion(item.get());
  // Only the item's own version is mapped, to the layer's record; relinking
  // then takes every version of the layer to that record.
  const dtpZOLTPageItemDataHolder relinked = inZOLTPageItemHelper(frame).getZOLTPageItemData();
  EXPECT_EQ(relinked.versions, std::set<std::wstring>{L"VER-AUTOPAGE"});
  EXPECT_EQ(relinked.MO, L"VER-AUTOPAGE");
  // linkTo() leaves MC unset; EN is the context that placeDataFor() puts into the place data.
  EXPECT_EQ(relinked.MC.getID(), L"EN");
}

// Counting starts from SI = 4. The first frame's section 7 becomes 5, the second frame has the
// same section and gets 5 again, and section 9 becomes 6. The last frame also carries 7 but has no
// source reference, so it keeps its number.
TEST_F(LayoutPlaceTest, CopiedSectionsGetNumbersOfTheirOwnInTheDestination) {
  // Two frames of one placed section, one of another, and a frame without section.
  auto sectionFrame = [&](double top, int64_t sid, bool sourced) {
    dtpZOLTPageItemDataHolder data = linkTo(L"P-RAKE");
    data.PO = kSpade;
    // This alone separates the last frame from the first two, which carry the same SID of 7.
    if (sourced) data.A.setSourceRefID(L"Accessories", L"");
    data.SID = sid;
    return linkedFrame(*destination, PMRect(0, top, 100, top + 40), data);
  };
  const std::vector<UIDRef> frames = {sectionFrame(0, 7, true), sectionFrame(50, 7, true), sectionFrame(100, 9, true),
                                      sectionFrame(150, 7, false)};
  dtpZOLTDocDataHolder docData = destDoc->getZOLTDocData();
  docData.SI = 4;
  // Must be stored before the copy below is read from the document, or the numbering would not
  // start from 4.
  destDoc->setZOLTDocData(docData);

  dtpPlaceData data = placeDataFor(kSpade, 0, 0);
  // The document serves as both template and destination, since only renumberSections() is called
  // and nothing is copied.
  dtpLayoutPlaceHandler handler(destDoc.get(), destDoc.get(), &data);
  // Carries the old and new numbers from one call to the next. With a fresh map per frame, the
  // second frame of section 7 would get a number of its own.
  std::map<int64_t, int64_t> sections;
  dtpZOLTDocDataHolder copy = destDoc->getZOLTDocData();
  std::vector<int64_t> sids;
  for (const UIDRef& frame : frames) {
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(frame));
    handler.renumberSections(copy, sections, item.get());
    sids.push_back(item->getZOLTPageItemData().SID);
  }
  EXPECT_THAT(sids, ElementsAre(5, 5, 6, 7));
  // Two new numbers were given out, so the counter went from 4 to 6. The test never stores its
  // copy, so the value read here was written to the document by renumberSections().
  EXPECT_EQ(destDoc->getZOLTDocData().SI, 6);
}

// Covers the three outcomes for a block: it stays, it moves to a new page because it is too tall
// for the rest of the column, or it stays on its page and a facing page is added because it is too
// wide.
TEST_F(LayoutPlaceTest, ABlockThatDoesNotFitMovesOnOrGetsItsFacingPage) {
  struct Case {
    const char* name;
    PMRect block;           // of the one spade frame, on the template's page
    bool secondPage;        // the destination starts with two pages, placing on the second
    double placeY;          // from the top of the destination page
    bool relocated;         // moved on between the relocate events
    int32_t pagesAfter;
    int32_t pageOfCopy;
  };
  // In the second case a block 500 high placed at 400 would end 900 below the page's top, so it
  // moves to an added page. In the third the block is 600 wide and starts on the second page: the
  // count goes from two to three, but the copy stays on page index 1 and no relocate event is
  // raised.
  const Case cases[] = {
      {"a block that fits stays", PMRect(0, 0, 100, 200), false, 100, false, 1, 0},
      {"a block past the column's bottom goes to the next page", PMRect(0, 0, 100, 500), false, 400, true, 2, 1},
      {"a block wider than the last, even page gets the facing page", PMRect(-300, 0, 300, 100), true, 100, false, 3,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newDestination();
    if (c.secondPage) zhost::Documents::addSpread(destination->db());
    PageItemDocument built("layout-block");
    renameLayer(built, 0, "Products");
    linkedFrame(built, c.block, linkTo(L"P-SPADE"));
    dtpDocument templateDoc(new inZOLTDocumentHelper(built.doc));

    const int32_t pageIndex = c.secondPage ? 1 : 0;
    dtpPagePlaceData page;
    const PMPoint origin = pageOrigin(*destDoc, pageIndex);
    // Asks for the columns at a point 50 points inside the page's corner. The first column's left
    // edge then serves as the place position, so the block starts flush with the column.
    ASSERT_TRUE(destDoc->getColumnData(dtpDocPoint{origin.X() + 50, origin.Y() + 50}, page, false));
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(page.columns.empty());
    dtpPlaceData data = placeDataFor(kSpade, page.columns.front().left, origin.Y() + c.placeY);
    EventLog events;
    dtpLayoutPlaceHandler handler(&templateDoc, destDoc.get(), &data);
    EXPECT_TRUE(handler.place());

    // The page is added between the two relocate events.
    const auto before = std::find(events.names.begin(), events.names.end(), "beforeRelocateMountItems");
    const auto added = std::find(events.names.begin(), events.names.end(), "afterAddPage");
    const auto after = std::find(events.names.begin(), events.names.end(), "afterRelocateMountItems");
    EXPECT_EQ(before != events.names.end(), c.relocated);
    EXPECT_EQ(after != events.names.end(), c.relocated);
    if (c.relocated) {
      EXPECT_LT(before, added);
      // Also catches a missing afterAddPage: the search would then give end(), which passes the
      // check above but cannot lie before the last event.
      EXPECT_LT(added, after);
    }
    EXPECT_EQ(destDoc->getDocumentHelper()->getNumPages(), c.pagesAfter);
    const std::vector<PlacedFrame> frames = framesOf(*destDoc);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pageIndex, c.pageOfCopy);
    if (c.relocated) {
      // At the top of the new page's column.
      dtpPagePlaceData next;
      const PMPoint nextOrigin = pageOrigin(*destDoc, c.pageOfCopy);
      // Read from the page after the placement, since in the relocated case this page did not
      // exist before it.
      ASSERT_TRUE(destDoc->getColumnData(dtpDocPoint{nextOrigin.X() + 50, nextOrigin.Y() + 50}, next, false));
      EXPECT_NEAR(frames[0].left, next.columns.front().left, 1e-6);
      EXPECT_NEAR(frames[0].top, next.columns.front().top, 1e-6);
    }
  }
}
