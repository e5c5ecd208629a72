// Placements through the document helper: marking placed items under place
// elements with their layer's versions, removing placements again, and
// finding what was mounted for an object or a planned cell.

#include <memory>

#include "DocumentHelperFixture.h"
#include "IIDXMLElement.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpPageItem.h"
#include "dtpPlaceData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
using Items = std::vector<std::unique_ptr<dtpPageItem>>;

// The helper calls take raw item pointers, so the fixture keeps the wrappers in made and the tests
// never delete those. Items that come back from the helper's queries are the test's to delete,
// which uidsOf does. Expected results are read in two places: the place elements under the XML
// root (records, marked) and the data stored on each frame (linkData).
class DocumentHelperPlacing : public DocumentHelperTest {
 protected:
  // The base set-up has to run before makeDocument. The document gets two spreads of one page
  // each, and page caches the bounds of the first page.
  void SetUp() override {
    DocumentHelperTest::SetUp();
    doc = makeDocument({1, 1});
    page = doc.bounds(doc.page(0));
  }
  // A frame on the first page at (x, y) from its corner, 40 points square.
  UID frameAt(double x, double y, int32 layer = 0, int32 spread = 0) const {
    // The spread index also serves as the page index. That works only because SetUp makes one-page
    // spreads; with {2, 1}, spread 1 would start at page index 2.
    PMRect p = doc.bounds(doc.page(spread));
    return doc
        .frame(doc.spreadLayer(doc.spread(spread), layer),
               PMRect(p.Left() + x, p.Top() + y, p.Left() + x + 40, p.Top() + y + 40))
        .GetUID();
  }
  // The returned pointer stays valid until the test ends: when made grows it moves the
  // unique_ptrs, not the items they own.
  dtpPageItem* item(UID uid) {
    made.emplace_back(inZOLTLogicUtils::createPageItem(doc.at(uid)));
    return made.back().get();
  }
  // Calls with the same arguments build equal placements. The tests rely on this to address an
  // existing place element with freshly built data instead of keeping the first object.
  static dtpPlaceData placing(const wchar_t* object, const wchar_t* plan = L"PL", const wchar_t* section = L"") {
    dtpPlaceData data;
    data.addObjectPlace(dtpZOLTObjectRef(object, L"Product"));
    data.setPlannedPage(dtpZOLTObjectRef::createPlannedPageObjectRef(plan));
    // The order is left, top, right, bottom: the tests below read 10 back as the cell's left and
    // 220 as its bottom.
    data.setCellRect(10, 20, 110, 220);
    data.setCellID(L"cell");
    data.setSection(section, 0);
    return data;
  }
  // Without a database this is the root of the fixture's document. The save test passes the
  // database of the reopened copy to compare the two.
  InterfacePtr<IIDXMLElement> root(IDataBase* db = nullptr) const {
    InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    return InterfacePtr<IIDXMLElement>(utils->QueryRootElement(db ? db : doc.db()));
  }
  // The records of the place elements under the root, in order.
  std::vector<dtpZOLTPlaceDataHolder> records(IDataBase* db = nullptr) const {
    // The holders are read from the elements anew on each call, so a result taken before a change
    // does not follow it. Children with another tag are skipped, so an index here need not be the
    // index that marked() takes.
    std::vector<dtpZOLTPlaceDataHolder> all;
    InterfacePtr<IIDXMLElement> r = root(db);
    for (int32 i = 0; i < r->GetChildCount(); ++i) {
      InterfacePtr<IIDXMLElement> e(r->GetNthChild(i).Instantiate());
      if (e->GetTagString().GetUTF8String() == "ZOLTPLACE")
        all.emplace_back(inZOLTLogicUtils::makeXMLElement(e));
    }
    return all;
  }
  // What the children of the i-th element under the root mark.
  std::vector<UID> marked(int32 i) const {
    // Here i counts all children of the root, whatever their tag. The UIDs come in child order, so
    // comparisons with the result also check the order of marking. An element that cannot be read
    // gives an empty list.
    std::vector<UID> uids;
    InterfacePtr<IIDXMLElement> e(root()->GetNthChild(i).Instantiate());
    for (int32 c = 0; e && c < e->GetChildCount(); ++c)
      uids.push_back(InterfacePtr<IIDXMLElement>(e->GetNthChild(c).Instantiate())->GetContentReference().uid);
    return uids;
  }
  // Reads what marking stored on the frame itself, independent of the place elements under the
  // root.
  dtpZOLTPageItemDataHolder linkData(UID uid) const { return inZOLTPageItemHelper(doc.at(uid)).getZOLTPageItemData(); }
  // Takes over the items: each is deleted once its frame UID is read, and the caller's set is left
  // with dangling pointers. Call it once for each filled set, and let the helper refill the set
  // before using it again.
  static std::set<UID> uidsOf(const std::set<dtpPageItem*>& items) {
    std::set<UID> uids;
    for (dtpPageItem* i : items) {
      uids.insert(dynamic_cast<inZOLTPageItemHelper*>(i->getPageItemHelper())->getFrameUIDRef().GetUID());
      delete i;
    }
    return uids;
  }

  // Members are destroyed in reverse order, so the item wrappers in made go before the document
  // they refer to.
  Doc doc;
  PMRect page;
  Items made;
};
}  // namespace

TEST_F(DocumentHelperPlacing, MarkingTagsEveryPlacedFrameUnderOnePlaceElement) {
  // The new layer has index 1, which is what frameAt gets for the hidden frame below. It is hidden
  // before anything is marked, so marking has to cope with a frame on an invisible layer.
  UID prices = doc.newLayer("Prices");
  ASSERT_EQ(doc.layerFlag(kShowHideLayerCmdBoss, prices, false), kSuccess);
  UID plain = frameAt(10, 10);
  UID a = frameAt(60, 10), b = frameAt(110, 10);
  UIDList members(doc.db());
  members.Append(a);
  members.Append(b);
  UID group = zhost::PageItems::group(members).GetUID();
  UID hidden = frameAt(10, 60, 1);
  dtpPlaceData data = placing(L"P1");
  data.setWorkspaceID(dtpWorkspaceID(L"W-own"));
  data.getVersionDetail().mappings[L"Template"] = {};  // the placement's own version for unmapped layers
  data.getVersionDetail().versionObjectID = L"V-own";
  // The key is a layer name. Only Prices has an entry, so the frames on Layer 1 must fall back to
  // the placement's own version, V-own.
  dtpLayerVersionMap versions{{L"Prices", {L"V2", dtpContextID(L"C2"), dtpWorkspaceID(L"W2"), {L"V2", L"V3"}}}};

  inZOLTDocumentHelper helper(doc.ref);
  // Three items of different kinds, on two layers, must still make a single undo step. The last
  // two arguments, 5 and 7, come back as Xd and Yd of the record.
  EXPECT_EQ(undoEntriesOf([&] { helper.markPlacedItemsAt(data, {item(plain), item(group), item(hidden)}, versions, 5, 7); }),
            1);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].O, dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(records()[0].Xd, 5);
  EXPECT_EQ(records()[0].Yd, 7);
  // A group gets no element of its own: its frames do.
  EXPECT_EQ(marked(0), (std::vector<UID>{plain, a, b, hidden}));
  EXPECT_EQ(helper.getLayers(true), (std::set<std::wstring>{L"Layer 1"})) << "the hidden layer is hidden again";

  // W comes from the layer's entry, while OW keeps the workspace of the placement itself. With W2
  // mapped over W-own, both values can be told apart.
  dtpZOLTPageItemDataHolder onPrices = linkData(hidden);
  EXPECT_EQ(onPrices.MO, L"V2");
  EXPECT_EQ(onPrices.MC, dtpContextID(L"C2"));
  EXPECT_EQ(onPrices.W, dtpWorkspaceID(L"W2"));
  EXPECT_EQ(onPrices.OW, dtpWorkspaceID(L"W-own"));
  EXPECT_EQ(onPrices.versions, (std::set<std::wstring>{L"V2", L"V3"}));
  EXPECT_EQ(linkData(plain).MO, L"V-own");
  EXPECT_EQ(linkData(a).MO, L"V-own") << "group members take the group's versions";
  // The fallback supplies only the version in MO. The set of versions comes from a layer's entry,
  // and Layer 1 has none, so it stays empty.
  EXPECT_TRUE(linkData(plain).versions.empty());

  // Marking the same placement again appends to its element; only the positioned form moves its offsets.
  UID later = frameAt(10, 110);
  // This form has no offset arguments, so Xd must still be the 5 of the first call.
  helper.markPlacedItems(data, {item(later)}, {});
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].Xd, 5);
  EXPECT_EQ(marked(0).back(), later);
  // With no items to add, the call changes only the offsets of the existing element, from 5 and 7
  // to 1 and 2.
  helper.markPlacedItemsAt(data, {}, {}, 1, 2);
  EXPECT_EQ(records()[0].Xd, 1);
  EXPECT_EQ(records()[0].Yd, 2);

  // The placement is kept in the document's file.
  ASSERT_TRUE(helper.saveDocumentAs(dtpZOLTStringUtils::fromUTF8((LogFileTest::root / "placed.zdoc").string()), false));
  // The copy is a second document with its own database, so every check on it must pass copyDB.
  // UIDs are kept in the file, which is why hidden names the same frame there.
  std::unique_ptr<dtpDocumentHelper> copy(helper.openCopy());
  ASSERT_NE(copy, nullptr);
  IDataBase* copyDB = dynamic_cast<inZOLTDocumentHelper&>(*copy).getDocumentRef().GetDataBase();
  ASSERT_EQ(records(copyDB).size(), 1u);
  EXPECT_EQ(records(copyDB)[0], records()[0]);
  EXPECT_EQ(inZOLTPageItemHelper(UIDRef(copyDB, hidden)).getZOLTPageItemData().MO, L"V2");
  copy->close(false);

  // Undo takes the marking back completely.
  while (zhost::CommandProcessor::undoCount() > 0) zhost::CommandProcessor::undo();
  // Several marking calls lie on the undo stack, and one undo would take back only the last. The
  // loop above empties the stack before the elements and the data on the frame are checked.
  EXPECT_TRUE(records().empty());
  EXPECT_TRUE(linkData(hidden).MO.empty());
}

TEST_F(DocumentHelperPlacing, UnplacingRemovesThePlacedFramesAndTheirElement) {
  // P1 gets two frames and P2 one, so the test can tell the removal of one placement from the
  // removal of all.
  UID first = frameAt(10, 10), second = frameAt(60, 10), other = frameAt(110, 10);
  dtpLayerVersionMap versions{{L"Layer 1", {L"V1", dtpContextID(L"C"), dtpWorkspaceID(L"W"), {L"V1", L"V2"}}}};
  inZOLTDocumentHelper helper(doc.ref);
  helper.markPlacedItems(placing(L"P1"), {item(first), item(second)}, versions);
  helper.markPlacedItems(placing(L"P2"), {item(other)}, {});

  // Refused without removing anything.
  dtpPlaceData two = placing(L"P1");
  // The three refused cases are a placement with two objects, one with the second place option
  // set, and one whose only object reference is empty. Both place elements must still be there
  // afterwards.
  two.addObjectPlace(dtpZOLTObjectRef(L"P2", L"Product"));
  dtpPlaceData galley = placing(L"P1");
  galley.setPlaceOptions(false, true, false, 0);
  dtpPlaceData none;
  none.addObjectPlace(dtpZOLTObjectRef());
  for (dtpPlaceData* refused : {&two, &galley, &none}) EXPECT_FALSE(helper.unplaceCurrent(*refused));
  dtpPlaceData untouched;
  EXPECT_FALSE(helper.unplaceLatest({}, false, untouched));
  // With true as second argument the call reports success but removes nothing, although P2 does
  // have a placement. The count of two records below covers this call as well as the refusals.
  EXPECT_TRUE(helper.unplaceLatest({dtpZOLTObjectRef(L"P2", L"Product")}, true, two)) << "skipped";
  EXPECT_EQ(records().size(), 2u);

  // The last object that has a placement goes first.
  dtpPlaceData latest;
  // P3 was never placed, so the search from the end of the list passes over it and stops at P2.
  // One call removes one placement: P1 stays, and latest receives the data of what was removed.
  EXPECT_TRUE(helper.unplaceLatest({dtpZOLTObjectRef(L"P1", L"Product"), dtpZOLTObjectRef(L"P2", L"Product"),
                                    dtpZOLTObjectRef(L"P3", L"Product")},
                                   false, latest));
  EXPECT_EQ(latest.getCurrentObjectRef(), dtpZOLTObjectRef(L"P2", L"Product"));
  EXPECT_FALSE(doc.db()->IsValidUID(other));
  ASSERT_EQ(records().size(), 1u);

  dtpPlaceData current = placing(L"P1");
  EXPECT_EQ(undoEntriesOf([&] { EXPECT_TRUE(helper.unplaceCurrent(current)); }), 1);
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(doc.db()->IsValidUID(first));
  EXPECT_FALSE(doc.db()->IsValidUID(second));
  // placing() sets no versions, so V1 and V2 can only have been filled in from the removed
  // placement. They must be read before its frames are gone.
  EXPECT_EQ(current.getVersionIDs(), (std::vector<std::wstring>{L"V1", L"V2"}));
  EXPECT_EQ(current.getPlannedPage().objectID, L"PL");

  // The removal was one undo step, so a single undo brings back both frames and their element. The
  // locked-layer case below needs them.
  zhost::CommandProcessor::undo();
  EXPECT_EQ(records().size(), 1u);
  EXPECT_TRUE(doc.db()->IsValidUID(first));
  // A frame on a locked layer stays, and so does its placement.
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, doc.layer(0), true), kSuccess);
  // Both frames lie on the locked layer. The call must fail as a whole: no frame goes, and the
  // element that records them stays too.
  abortAfter([&] { EXPECT_FALSE(helper.unplaceCurrent(current)); });
  EXPECT_EQ(records().size(), 1u);
  EXPECT_TRUE(doc.db()->IsValidUID(first) && doc.db()->IsValidUID(second));
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, doc.layer(0), false), kSuccess);
  // A mount removes the placements of each of its objects in its cell.
  dtpZOLTPlaceDataHolder::PlanCellMount mount = records()[0].toPlanCellMount();
  // P7 has no placement in this cell. That must not make the call fail or keep it from removing
  // P1's placement.
  mount.objects.push_back(dtpZOLTObjectRef(L"P7", L"Product"));
  EXPECT_TRUE(helper.unplaceMount(mount));
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(doc.db()->IsValidUID(second));
}

TEST_F(DocumentHelperPlacing, MountedItemsByObjectSectionAndCell) {
  inZOLTDocumentHelper helper(doc.ref);
  // An empty reference asks for every mounted item, and in a document without placements that is
  // an empty set, not a failure.
  EXPECT_TRUE(uidsOf([&] {
                std::set<dtpPageItem*> items;
                helper.getMountedItems(items, dtpZOLTObjectRef());
                return items;
              }())
                  .empty());
  EXPECT_TRUE(helper.collectMountedItems().empty());

  // inner sits two groups deep: in a group with beside, which is itself the only member of outer.
  // Only inner gets marked, yet the queries below must return outer, and neither inner nor beside.
  UID inner = frameAt(10, 10), beside = frameAt(60, 10);
  UIDList pair(doc.db());
  pair.Append(inner);
  pair.Append(beside);
  UIDRef innerGroup = zhost::PageItems::group(pair);
  UID outer = zhost::PageItems::group(UIDList(innerGroup)).GetUID();
  UID inA = frameAt(10, 60), inB = frameAt(60, 60), sameCell = frameAt(110, 60), noPlan = frameAt(10, 110);
  // P1 is placed twice with the same plan and cell, and only the section tells the placements
  // apart. P2 shares the plan, cell and section A. P3 has no plan.
  helper.markPlacedItems(placing(L"P1", L"PL", L"A"), {item(inner), item(inA)}, {});
  helper.markPlacedItems(placing(L"P1", L"PL", L"B"), {item(inB)}, {});
  helper.markPlacedItems(placing(L"P2", L"PL", L"A"), {item(sameCell)}, {});
  dtpPlaceData planless = placing(L"P3", L"");
  helper.markPlacedItems(planless, {item(noPlan)}, {});

  auto mountedFor = [&](const dtpZOLTObjectRef& object) {
    // The null entry also guards the test: uidsOf calls through each pointer, so a query that left
    // it in the set would crash there.
    std::set<dtpPageItem*> items{nullptr};  // old contents are dropped
    helper.getMountedItems(items, object);
    return uidsOf(items);
  };
  // A frame inside nested groups counts as the outer group.
  EXPECT_EQ(mountedFor(dtpZOLTObjectRef(L"P1", L"Product")), (std::set<UID>{outer, inA, inB}));
  EXPECT_EQ(mountedFor(dtpZOLTObjectRef()), (std::set<UID>{outer, inA, inB, sameCell, noPlan}));
  // A reference with one part only is no filter for all, and names no item.
  EXPECT_TRUE(mountedFor(dtpZOLTObjectRef(L"P1", L"")).empty());
  EXPECT_TRUE(mountedFor(dtpZOLTObjectRef(L"", L"Product")).empty());

  // The place data's own section wins over the first one found.
  dtpPlaceData sectionB = placing(L"P1", L"PL", L"B");
  std::set<dtpPageItem*> items;
  helper.getMountedItemsForPlaceData(items, sectionB);
  EXPECT_EQ(uidsOf(items), (std::set<UID>{inB}));
  dtpPlaceData sectionC = placing(L"P1", L"PL", L"C");
  // Nothing was placed in section C, so the first placement found for P1 is used, the one of
  // section A. Its frames come alone, without inB. The set still holds the pointers deleted above,
  // so the call must drop them without touching them.
  helper.getMountedItemsForPlaceData(items, sectionC);
  EXPECT_EQ(uidsOf(items), (std::set<UID>{outer, inA}));

  // One cell of the plan: the frames mounted into it; the placement without plan is left out.
  zhost::StringTable::set("0xa7b00kZOLTMountSourceTemplate", "Template");
  dtpMountedCellTable cells = helper.collectMountedItems();
  // The placements of P1 and P2 have the same plan, cell id and rectangle, so they share one key.
  // Sections do not split a cell.
  ASSERT_EQ(cells.size(), 1u);
  const dtpMountedCell& cell = cells.begin()->second;
  EXPECT_EQ(cells.begin()->first.cellID, L"cell");
  EXPECT_EQ(cells.begin()->first.left, 10);
  EXPECT_EQ(cell.mountSource, L"Template");
  EXPECT_EQ(cell.items.size(), 4u);  // the outer group, the frames of sections A and B, and P2
}

TEST_F(DocumentHelperPlacing, PlanNotesAreOnlyFoundInText) {
  // Plan notes are stories; a frame marked as a plan note is none.
  UID note = frameAt(10, 10);
  inZOLTDocumentHelper helper(doc.ref);
  dtpPlaceData noteData;
  noteData.addObjectPlace(dtpZOLTObjectRef::createPlanNoteObjectRef(L"N1"));
  helper.markPlacedItems(noteData, {item(note)}, {});
  // The data is read first so that what marking stored is kept. The story test below gives a real
  // note the same SR and gets a change for it, so here it is the lack of text that keeps the list
  // empty.
  dtpZOLTPageItemDataHolder data = linkData(note);
  data.SR = 4;
  inZOLTPageItemHelper(doc.at(note)).setZOLTPageItemData(data);
  EXPECT_TRUE(helper.getNoteChanges(0).empty());
  // Here 1 is a page number, while getNoteChanges above takes an index from 0. Both calls mean the
  // first page.
  helper.deletePlanNotes(1, L"Layer 1");
  EXPECT_TRUE(doc.db()->IsValidUID(note));
}

TEST_F(DocumentHelperPlacing, PlacedTextFramesAreMarkedThroughTheirStory) {
  UIDRef text = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(10, 10, 200, 60));
  ASSERT_TRUE(text.GetDataBase());
  inZOLTDocumentHelper helper(doc.ref);
  // The mark is made on the text frame's story, but the query below must lead back to the frame's
  // own UID.
  EXPECT_EQ(undoEntriesOf([&] { helper.markPlacedItems(placing(L"P1"), {item(text.GetUID())}, {}); }), 1);
  ASSERT_EQ(records().size(), 1u);
  std::set<dtpPageItem*> items;
  helper.getMountedItems(items, dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(uidsOf(items), (std::set<UID>{text.GetUID()}));
}

TEST_F(DocumentHelperPlacing, ATextFrameWhoseStoryHasNoTextModelAddsNothingToThePlacement) {
  UIDRef text = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(10, 10, 200, 60));
  ASSERT_TRUE(text.GetDataBase());
  UID plain = frameAt(10, 100);
  // The frame itself stays intact; only its story loses the text model, so the failure comes up
  // while the item is being marked.
  zhost::testing::removeInterface(zhost::Text::story(text), PMIID(ITextModel::kDefaultIID));
  inZOLTDocumentHelper helper(doc.ref);
  takeLog();
  // The broken frame comes first, so the plain one is marked only if the loop goes on after the
  // failure.
  helper.markPlacedItems(placing(L"P1"), {item(text.GetUID()), item(plain)}, {});
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(marked(0), (std::vector<UID>{plain})) << "the frame without a story model gets no element";
  EXPECT_NE(takeLog().find("textModel"), std::string::npos);
}

TEST_F(DocumentHelperPlacing, StoriesCountThroughTheFramesOfTheirThread) {
  // One story threaded through two frames of the first page and one of the second.
  auto textFrame = [&](int32 pageIndex, double y) {
    // The page bounds are pasteboard coordinates, but the frame is created in those of its spread.
    // Each page lies on its own spread here, so the rectangle is converted with the transform of
    // that page's spread.
    PMRect p = doc.bounds(doc.page(pageIndex));
    InterfacePtr<IHierarchy> pageHier(doc.at(doc.page(pageIndex)));
    UIDRef layer = doc.spreadLayer(pageHier->GetSpreadUID(), 0);
    InterfacePtr<ITransform> spread(doc.db(), pageHier->GetSpreadUID());
    PMRect bounds(p.Left() + 10, p.Top() + y, p.Left() + 200, p.Top() + y + 50);
    TransformPasteboardRectToInner(spread, &bounds);
    return zhost::Text::createTextFrame(layer, bounds);
  };
  UIDRef t1 = textFrame(0, 10), t2 = textFrame(0, 100), t3 = textFrame(1, 10);
  ASSERT_TRUE(zhost::Text::link(t1, t2));
  ASSERT_TRUE(zhost::Text::link(t2, t3));
  // Read after linking, when t1, t2 and t3 all show the same story. One element for this story
  // then stands for all three frames.
  UIDRef story = zhost::Text::story(t1);
  UIDRef note = textFrame(0, 200);
  UIDRef noteStory = zhost::Text::story(note);

  inZOLTDocumentHelper helper(doc.ref);
  auto markStory = [&](const dtpPlaceData& data, const UIDRef& content) {
    // With 0 as the tag, the helper uses its own place tag, so records() finds the element. The
    // story becomes a child of it. An ASSERT in here leaves only the lambda; the test itself goes
    // on.
    InterfacePtr<IIDXMLElement> placeElement(helper.queryPlaceElement(0, dtpZOLTPlaceDataHolder(data, 0, 0), false));
    ASSERT_TRUE(placeElement);
    InterfacePtr<IXMLElementCommands> commands(
        static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
    XMLReference made;
    ASSERT_EQ(commands->CreateElement(placeElement->GetTagUID(), content.GetUID(), placeElement->GetXMLReference(), -1,
                                      0, 1, &made),
              kSuccess);
  };
  markStory(placing(L"P1"), story);
  dtpPlaceData noteData = placing(L"N-cell");
  // Only the object P is replaced by the note. The plan and the cell rectangle from placing()
  // stay, and the note change checked below reports that rectangle.
  noteData.clearPlaceEntries();
  noteData.addObjectPlace(dtpZOLTObjectRef::createPlanNoteObjectRef(L"N1"));
  markStory(noteData, noteStory);
  dtpZOLTPageItemDataHolder noteLink;
  // This is written on the note's frame, not on its story. The change list joins both sources: the
  // note id from the frame, the cell from the place element.
  noteLink.SR = 4;
  noteLink.NID = L"note-1";
  inZOLTPageItemHelper(note).setZOLTPageItemData(noteLink);

  // A story counts on every page one of its frames lies on.
  EXPECT_EQ(helper.getPlacedItems(1),
            (std::vector<dtpZOLTObjectRef>{dtpZOLTObjectRef::createPlanNoteObjectRef(L"N1"), {L"P1", L"Product"}}));
  EXPECT_EQ(helper.getPlacedItems(2), (std::vector<dtpZOLTObjectRef>{{L"P1", L"Product"}}));
  std::set<dtpPageItem*> items;
  helper.getMountedItems(items, dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(uidsOf(items), (std::set<UID>{t1.GetUID(), t2.GetUID(), t3.GetUID()}));

  // Plan notes: changed notes of a page, and notes deleted from one layer.
  dtpNoteChangeList changes = helper.getNoteChanges(0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].noteID, L"note-1");
  EXPECT_TRUE(changes[0].replaced);
  EXPECT_EQ(changes[0].cellLeft, 10);
  EXPECT_EQ(changes[0].cellBottom, 220);
  EXPECT_TRUE(helper.getNoteChanges(1).empty());
  // A page before the first names no items, and that is no fault.
  takeLog();
  EXPECT_TRUE(helper.getNoteChanges(-1).empty());
  helper.deletePlanNotes(0, L"Layer 1");
  EXPECT_TRUE(doc.db()->IsValidUID(note.GetUID()));
  EXPECT_EQ(takeLog().find("software assert"), std::string::npos);
  // The calls that must delete nothing, with a page before the first or another layer name, come
  // before the one that matches, because that one removes the note for good.
  helper.deletePlanNotes(1, L"Prices");
  EXPECT_TRUE(doc.db()->IsValidUID(note.GetUID()));
  helper.deletePlanNotes(1, L"Layer 1");
  EXPECT_FALSE(doc.db()->IsValidUID(note.GetUID()));

  // Removing the placement deletes every frame of the story, then its element.
  dtpPlaceData current = placing(L"P1");
  EXPECT_TRUE(helper.unplaceCurrent(current));
  for (const UIDRef& t : {t1, t2, t3}) EXPECT_FALSE(doc.db()->IsValidUID(t.GetUID()));
  // deletePlanNotes removed the note's frame but not its place element, so that is the one record
  // left.
  EXPECT_TRUE(records().size() == 1u && records()[0].O.objectTypeID == L"PlanNote");
}

TEST_F(DocumentHelperPlacing, APlaceElementTheHostWillNotCreateIsReportedAsNone) {
  inZOLTDocumentHelper helper(doc.ref);
  // The host makes no element for a UID that names no tag.
  const UID notATag = frameAt(10, 10);
  zhost::testing::clearAlerts();
  takeLog();
  InterfacePtr<IIDXMLElement> made(
      helper.queryPlaceElement(notATag, dtpZOLTPlaceDataHolder(placing(L"P1"), 0, 0), false));
  EXPECT_EQ(made, nullptr);
  const std::string log = takeLog();
  EXPECT_NE(log.find("Error creating element"), std::string::npos) << log;
  EXPECT_NE(log.find("queryPlaceElement, element"), std::string::npos) << log;
  // The error must not stay behind in the global code, since the host refuses further commands
  // while one is set.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(records().empty());
}

// A child whose mark names an element that cannot be read has no element: the
// frame gets one of its own, nothing is moved.
TEST_F(DocumentHelperPlacing, AnAssetChildWhoseElementCannotBeReadLeavesTheFrameItsOwnElement) {
  const UID frame = frameAt(10, 10);
  // The frame has two children, and only this one gets a mark.
  const UIDRef marked0 = doc.frame(doc.at(frame), PMRect(page.Left() + 12, page.Top() + 12, page.Left() + 20, page.Top() + 20));
  doc.frame(doc.at(frame), PMRect(page.Left() + 22, page.Top() + 22, page.Left() + 30, page.Top() + 30));
  inZOLTDocumentHelper helper(doc.ref);
  InterfacePtr<IXMLElementCommands> commands(
      static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
  const UID tag = inZOLTDocumentHelper::acquireTag(doc.db(), L"Holder");
  XMLReference holder, childElement;
  ASSERT_EQ(commands->CreateElement(tag, kInvalidUID, root()->GetXMLReference(), -1, 0, 1, &holder), kSuccess);
  ASSERT_EQ(commands->CreateElement(tag, marked0.GetUID(), holder, -1, 0, 1, &childElement), kSuccess);
  // The child's mark stays and still names the element, but the element can no longer be read
  // through its interface.
  zhost::testing::removeInterface(UIDRef(doc.db(), childElement.GetUID()), PMIID(IIDXMLElement::kDefaultIID));
  zhost::testing::clearAlerts();
  takeLog();

  helper.markPlacedItems(placing(L"P1"), {item(frame)}, {});
  ASSERT_EQ(records().size(), 1u);
  // The Holder element was created first and is child 0 of the root, so the new place element is
  // child 1, although it is records()[0].
  EXPECT_EQ(marked(1), (std::vector<UID>{frame}));
  EXPECT_EQ(takeLog().find("Error creating element"), std::string::npos);
  EXPECT_TRUE(alertTexts().empty());
}
