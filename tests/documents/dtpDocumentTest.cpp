// The generic document over stand-in host documents: who owns the helper,
// the link data, the layer map placed items are marked with, the collectors
// over all page items and the removal of place elements.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpPageItemIterator.h"
#include "dtpPlaceData.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"
#include "VersionData.h"

namespace {
using Events = std::vector<std::string>;

// A document helper that notes its clones, closes and deletion.
struct RecordedHelper : inZOLTDocumentHelper {
  // Keeps a reference to the event list, so the list has to outlive every helper and document that
  // uses it.
  RecordedHelper(Events& events, std::string name, const UIDRef& document)
      : inZOLTDocumentHelper(document), events(events), name(std::move(name)) {}
  ~RecordedHelper() override { events.push_back("delete " + name); }
  // A clone writes to the same list under the name with an apostrophe added, so "b'" in the events
  // is the copy of "b".
  dtpDocumentHelper* clone() const override { return new RecordedHelper(events, name + "'", getDocumentRef()); }
  // Only notes the call and does not close the host document, which several helpers in one test
  // refer to.
  void close(bool deleteLocalFile) override { events.push_back("close " + name + (deleteLocalFile ? " file" : "")); }
  Events& events;
  std::string name;
};

}  // namespace

// Tests the generic document with recorded helpers, with real helpers on a host document and
// without a helper. The host document is made for each test, while the generic documents are built
// inside the tests, because who owns and deletes their helper is part of what is checked. Wrapping
// the same host document again shows what was really stored in it.
class dtpDocumentTest : public LogFileTest {
 protected:
  dtpDocumentTest() : LogFileTest("zoltdocument", "documents", {{"generic/dtpDocument.cpp", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("document");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  // Writes a fresh record that holds only the frame ID, so link data set on the item before is
  // replaced. The temporary page item takes over the helper.
  void link(const UIDRef& item, const std::wstring& frameID) {
    dtpZOLTPageItemDataHolder data;
    data.FID = frameID;
    dtpPageItem(new inZOLTPageItemHelper(item)).setZOLTPageItemData(data);
  }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(dtpDocumentTest, AssignmentClonesTheOtherHelperAndCloseLetsGoOfItOnce) {
  // Declared outside the block, so that deletions at the end of the block can still be recorded
  // and counted.
  Events events;
  {
    dtpDocument target(new RecordedHelper(events, "a", doc->doc));
    // Self-assignment must not delete the helper before copying it. No event at all means the
    // helper was left alone.
    target = target;
    EXPECT_TRUE(events.empty());

    dtpDocument source(new RecordedHelper(events, "b", doc->doc));
    target = source;
    // The old helper is deleted once and the source keeps its own. Making the clone adds no event,
    // so only the deletion of "a" appears.
    EXPECT_EQ(events, Events{"delete a"});
    ASSERT_NE(target.getDocumentHelper(), nullptr);
    EXPECT_NE(target.getDocumentHelper(), source.getDocumentHelper());

    dtpDocument none;
    // Assigning a document without a helper still releases the clone and leaves the target empty.
    target = none;
    EXPECT_EQ(events, (Events{"delete a", "delete b'"}));
    EXPECT_EQ(target.getDocumentHelper(), nullptr);

    source.close(true);
    // The first close passes on the request to delete the file and then deletes the helper. The
    // second finds no helper, so it must add no event.
    source.close(true);
    EXPECT_EQ(source.getDocumentHelper(), nullptr);
    EXPECT_EQ(events, (Events{"delete a", "delete b'", "close b file", "delete b"}));
  }
  // Four events after the block mean that no helper was deleted a second time when the documents
  // went out of scope.
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(dtpDocumentTest, WithoutAHelperEveryOperationAnswersNeutrally) {
  dtpDocument none;
  dtpPagePlaceData page;
  bool pageCreated = false;
  EXPECT_EQ(none.getColumnData(dtpDocPoint{1, 1}, page, false), 0);
  EXPECT_EQ(none.getNextColumnData(page, false, {}, pageCreated), 0);
  EXPECT_FALSE(none.canCreateOnLayer(L"Layer 1", true));
  // These three calls have no result to compare. They only have to return without reaching for the
  // missing helper.
  none.markPlacedItems(dtpPlaceData(), {}, {});
  none.displayErrorsOnDocument();
  none.close(false);
  // Empties the log, so that the message found afterwards comes from tidyTags().
  takeLog();
  none.tidyTags();
  EXPECT_NE(takeLog().find("Document helper is null"), std::string::npos);
}

TEST_F(dtpDocumentTest, LinkDataGoesThroughTheHelperAndIsEmptyWithoutOne) {
  dtpDocument none;
  dtpZOLTDocDataHolder data;
  data.DL = 4;
  none.setZOLTDocData(data);
  EXPECT_TRUE(none.getZOLTDocData() == dtpZOLTDocDataHolder());
  // Compares addresses: documents without a helper hand out a reference to one shared empty
  // record, and not to a temporary that would be gone after the call.
  EXPECT_EQ(&none.getZOLTDocData(), &dtpDocument().getZOLTDocData());

  dtpDocument document(new inZOLTDocumentHelper(doc->doc));
  document.setZOLTDocData(data);
  // A new document on the same host document reads the value back, which shows that the record
  // lives in the host document and not in the generic object.
  EXPECT_EQ(dtpDocument(new inZOLTDocumentHelper(doc->doc)).getZOLTDocData().DL, 4);
}

TEST_F(dtpDocumentTest, LayerMapOfPlacedItems) {
  UID upper = doc->newLayer("Upper", false);
  ASSERT_NE(upper, kInvalidUID);
  dtpPageItem lower(new inZOLTPageItemHelper(doc->frame(PMRect(0, 0, 10, 10))));
  dtpPageItem high(new inZOLTPageItemHelper(doc->frame(PMRect(20, 0, 30, 10), 0, 1)));
  // The null pointer stands for an item that could not be made. Building the map has to step over
  // it.
  const std::vector<dtpPageItem*> items{&lower, &high, nullptr};

  struct Expected {
    std::wstring layer, versionID;
    std::wstring context;
    std::set<std::wstring> versions;
  };
  struct Case {
    const char* name;
    std::vector<dtpVersionDetail> versions;
    std::vector<Expected> expected;
  };
  // In the second case V1 and V2 both map T1 to D1. The first mapping makes V1 the owner, V2 only
  // joins the set, and D1 ends up with owner V1 and versions V1 and V2. In the third case V1 names
  // no owner, so V2 fills the gap and brings its own context along. Without any mapping, the
  // items' layers are used and the version set stays empty.
  const Case cases[] = {
      {"one version without mapping: the items' own layers",
       {version(L"V1", {})},
       {{L"Layer 1", L"V1", L"ctx-V1", {}}, {L"Upper", L"V1", L"ctx-V1", {}}}},
      {"the first mapping of a template layer gives its document layer its owner; every version joins the set",
       {version(L"V1", {{L"T1", owner(L"D1", L"V1")}, {L"T2", owner(L"D2", L"V0")}}),
        version(L"V2", {{L"T1", owner(L"D1", L"V2")}})},
       {{L"D1", L"V1", L"ctx-V1", {L"V1", L"V2"}}, {L"D2", L"V0", L"ctx-V0", {L"V1"}}}},
      {"a layer without owner takes the version that owns it later, with its context",
       {version(L"V1", {{L"T1", owner(L"D1", L"")}}), version(L"V2", {{L"T1", owner(L"D1", L"V2")}})},
       {{L"D1", L"V2", L"ctx-V2", {L"V1", L"V2"}}}},
      {"a mapping without document layer keeps the template layer's name",
       {version(L"V1", {{L"T1", owner(L"", L"V1")}})},
       {{L"T1", L"V1", L"ctx-V1", {L"V1"}}}},
      {"nothing to map", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpLayerVersionMap layers = dtpDocument::buildLayerVersionMap(c.versions, items);
    // The sizes are compared first, because the loop only looks for expected layers and would not
    // notice an extra one.
    ASSERT_EQ(layers.size(), c.expected.size());
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(std::string(e.layer.begin(), e.layer.end()));
      ASSERT_EQ(layers.count(e.layer), 1u);
      const dtpLayerVersion& entry = layers.at(e.layer);
      EXPECT_EQ(entry.versionID, e.versionID);
      EXPECT_EQ(entry.versionContextID, dtpContextID(e.context));
      EXPECT_EQ(entry.versionIDs, e.versions);
    }
  }
}

TEST_F(dtpDocumentTest, LinkDataOfEveryFrameInsideGroupsToo) {
  UIDRef single = doc->frame(PMRect(0, 0, 10, 10));
  UIDRef memberA = doc->frame(PMRect(100, 0, 110, 10));
  UIDRef memberB = doc->frame(PMRect(120, 0, 130, 10));
  UIDRef group = doc->group({memberA, memberB});
  link(single, L"single");
  link(memberA, L"member");
  // The group gets a record of its own, so its absence from the result shows that groups are left
  // out on purpose and not for lack of data.
  link(group, L"group");

  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> records =
      dtpDocument(new inZOLTDocumentHelper(doc->doc)).getPageItemDataHolders();
  std::map<dtpPageItemIDData, std::wstring> frameIDs;
  // Reduces the records to their frame IDs. The second member was never linked and still appears,
  // with an empty ID.
  for (const auto& [id, data] : records) frameIDs[id] = data.FID;
  // Groups themselves are not asked; their members are.
  EXPECT_EQ(frameIDs, (std::map<dtpPageItemIDData, std::wstring>{{dtpPageItemIDData(single), L"single"},
                                                                  {dtpPageItemIDData(memberA), L"member"},
                                                                  {dtpPageItemIDData(memberB), L""}}));
  EXPECT_TRUE(dtpDocument().getPageItemDataHolders().empty());
}

TEST_F(dtpDocumentTest, WalkNeedsAHelper) {
  dtpPageItemIteratorFilter all(true, true, true, true, true, false, true, false, false, false);
  int visited = 0;
  EXPECT_FALSE(dtpDocument().forEachPageItem(all, [&](dtpPageItem&, const dtpPageItemIterator&) { ++visited; }));
  doc->frame(PMRect(0, 0, 10, 10));
  EXPECT_TRUE(dtpDocument(new inZOLTDocumentHelper(doc->doc))
                  .forEachPageItem(all, [&](dtpPageItem&, const dtpPageItemIterator&) { ++visited; }));
  // The counter is shared by both walks, so 1 also shows that the walk without a helper never
  // called the function.
  EXPECT_EQ(visited, 1);
}

TEST_F(dtpDocumentTest, DefaultReferencesAreTheChildrenUnderThePseudoReference) {
  dtpObjectDetail child;
  child.objectRef = dtpZOLTObjectRef(L"C1", L"Product");
  dtpObjectDetail detail;
  EXPECT_TRUE(dtpDocument::getDefaultReferences(detail).empty());
  // Children filed under another reference must not be taken for default references.
  detail.objectsByReference[dtpAttribID::SourceRefID(L"other")] = {dtpObjectDetail()};
  EXPECT_TRUE(dtpDocument::getDefaultReferences(detail).empty());
  // The key has to be made the same way as in the code under test: the source reference of the
  // pseudo children attribute with an empty name.
  detail.objectsByReference[dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID()] = {child};
  std::vector<dtpObjectDetail> children = dtpDocument::getDefaultReferences(detail);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].objectRef, child.objectRef);
}

TEST_F(dtpDocumentTest, MarkedItemsTakeTheirLayerVersionAndLeaveWithTheirPlacement) {
  UIDRef first = doc->frame(PMRect(0, 0, 10, 10));
  UIDRef second = doc->frame(PMRect(20, 0, 30, 10));
  dtpPageItem firstItem(new inZOLTPageItemHelper(first));
  dtpPageItem secondItem(new inZOLTPageItemHelper(second));
  dtpDocument document(new inZOLTDocumentHelper(doc->doc));
  const dtpZOLTObjectRef p1(L"P1", L"Product"), p2(L"P2", L"Product");
  dtpPlaceData one;
  one.addObjectPlace(p1);
  // Marked without a position, which makes this a galley placement. The version has no mappings,
  // so the item's own layer takes V1, and MO receives it.
  document.markPlacedItems(one, {&firstItem}, {version(L"V1", {})});
  dtpPlaceData other;
  other.addObjectPlace(p2);
  // Marked with a position, so unlike the first item this one can be changed as a placed item.
  document.markPlacedItemsAt(other, {&secondItem}, {}, 0, 0);
  EXPECT_EQ(firstItem.getZOLTPageItemData().MO, L"V1");

  // Only a placement asked for again would be placed anew; the old one is removed all the same.
  EXPECT_FALSE(document.changePlacedItem(p2, false, true, L"", L"", 0));
  EXPECT_FALSE(doc->db()->IsValidUID(second.GetUID()));
  EXPECT_FALSE(document.changePlacedItem(p1, true, false, L"", L"", 0)) << "galley placements stay";
  // The second object has already lost its frame, but removing the first is enough for a true
  // result.
  EXPECT_TRUE(document.unplace({p1, p2}, false));
  EXPECT_FALSE(doc->db()->IsValidUID(first.GetUID()));
  // The same call again finds nothing left to remove and answers false.
  EXPECT_FALSE(document.unplace({p1, p2}, false));
}

TEST_F(dtpDocumentTest, NothingPlacedIsNothingRemoved) {
  const std::vector<dtpZOLTObjectRef> objects{dtpZOLTObjectRef(L"P1", L"Product")};
  dtpDocument document(new inZOLTDocumentHelper(doc->doc));
  dtpDocument none;
  // A document without placements and one without a helper must give the same answers, so callers
  // need not tell them apart.
  for (dtpDocument* d : {&document, &none}) {
    EXPECT_FALSE(d->unplace(objects, false));
    EXPECT_FALSE(d->replacePlaced(objects, L"", false, false));
    EXPECT_FALSE(d->changePlacedItem(objects[0], false, false, L"", L"", 0));
  }
}

TEST_F(dtpDocumentTest, CopyOfACachedDocumentIsASeparateHostDocument) {
  std::filesystem::path path = root / "cached.indd";
  dtpZOLTDocDataHolder data;
  data.V = L"original";
  dtpDocument(new inZOLTDocumentHelper(doc->doc)).setZOLTDocData(data);
  ASSERT_TRUE(dtpDocument(new inZOLTDocumentHelper(doc->doc)).getDocumentHelper()->saveDocumentAs(path.wstring(), false));
  // The original is closed after saving, so the cached document below is opened from the file.
  dtpDocument(new inZOLTDocumentHelper(doc->doc)).close(false);
  {
    dtpCachedDoc cached(dtpCachedDoc::addDocument(dtpCachedDoc::kPlaceMode, path.wstring(), false, false));
    ASSERT_NE(cached.getDocumentHelper(), nullptr);
    // Constructing from a cached document gives the copy a host document of its own. Its V becomes
    // "changed", while the cached one still reads "original".
    dtpDocument copy(cached);
    ASSERT_NE(copy.getDocumentHelper(), nullptr);
    data.V = L"changed";
    copy.setZOLTDocData(data);
    EXPECT_EQ(copy.getZOLTDocData().V, L"changed");
    EXPECT_EQ(cached.getZOLTDocData().V, L"original");
    // The copy is closed here explicitly, while the cached document stays with the cache until the
    // shutdown.
    copy.close(false);

    dtpCachedDoc empty(nullptr);
    // A cached document that holds nothing leads to a copy without a helper.
    EXPECT_EQ(dtpDocument(empty).getDocumentHelper(), nullptr);
  }
  // Called after the block, when the handles to cached documents are already gone.
  dtpCachedDoc::shutdown();
}
