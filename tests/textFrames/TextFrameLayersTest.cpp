// Layer actions set the pass state the story references read; single-reference
// edits change the story only where they apply.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../textItem/TextItemFixture.h"
#include "dtpPlaceData.h"
#include "dtpRef.h"
#include "dtpTextRef.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "ITableCommands.h"
#include "ITableFrame.h"

using TextFrameLayersTest = TextItemTest;

// The bits add up: 0x100 is set for every entry, a version adds 0x10, a context 0x01 and a
// workspace 0x02, and 0x08 joins as soon as one of these three is there. The last case also clears
// the context, which adds 0x40: 0x100 + 0x40 + 0x10 + 0x08 + 0x02 + 0x01 = 0x15B.
TEST_F(TextFrameLayersTest, ALayerEntrySetsOnlyTheBitsOfWhatItCarries) {
  struct Case {
    std::wstring version;
    std::wstring context;
    std::wstring workspace;
    bool clearContext;
    uint32_t state;
  };
  const Case cases[] = {
      {L"", L"", L"", false, 0x100},
      {L"V2", L"", L"", false, 0x118},
      {L"", L"C1", L"", false, 0x109},
      {L"", L"", L"W1", false, 0x10A},
      {L"V2", L"C1", L"W1", true, 0x15B},
  };
  TextItem item(textFrame(PMRect(0, 0, 300, 60)));
  for (const Case& c : cases) {
    // A bit left from an earlier pass must be gone afterwards, since the state is replaced and not
    // added to. None of the expected values contains 0x20.
    item.fState = 0x20;
    dtpLayerVersion entry;
    entry.versionID = c.version;
    entry.versionContextID.setID(c.context);
    entry.workspaceID.setID(c.workspace);
    entry.clearContext = c.clearContext;
    item.setStateFromLayerEntry(entry);
    EXPECT_EQ(item.fState, c.state) << int(&c - cases);
    // One item serves all the cases, so an entry without a version or context makes no claim about
    // what the item kept from the case before.
    if (!c.version.empty()) {
      EXPECT_EQ(item.fVersion, c.version);
    }
    if (!c.context.empty()) {
      EXPECT_EQ(item.fContext.getID(), c.context);
    }
  }
}

// The entry carries a version, so each run in the map starts from 0x118. Kind 2 adds 0x1000, and
// kind 1 together with the repeat area adds 0x280, giving 0x398. A frame whose layer is not in the
// map keeps the state 0.
TEST_F(TextFrameLayersTest, ALayerActionRunsOnlyForAFrameWhoseLayerIsInTheMap) {
  struct Case {
    int kind;
    bool inMap;
    bool repeatArea;
    uint32_t state;
  };
  const Case cases[] = {
      {2, true, false, 0x1118},
      {1, true, true, 0x398},
      {0, true, false, 0x118},
      {2, false, false, 0},
  };
  for (const Case& c : cases) {
    UIDRef frame = textFrame(PMRect(0, 0, 300, 60), "plain");
    TextItem item(frame);
    dtpLayerVersionMap layers;
    // The map is keyed by layer name, so taking the name from the item itself is what makes the
    // entry apply to this frame.
    layers[c.inMap ? item.getLayerName() : L"elsewhere"].versionID = L"V2";
    item.layerAction(layers, false, false, c.kind, c.repeatArea);
    EXPECT_EQ(item.fState, c.state) << c.kind;
    // The story holds no reference, so setting the state must not alter its text.
    EXPECT_EQ(text(frame), "plain");
  }
}

// The end of the range is exclusive: 10 to 20 covers "abcdefghij", and the space at 20 stays
// outside. The opening tag pushes the text back, and the closing tag must still land right behind
// the "j". Kind 1 writes a condition and kind 0 a repeat.
TEST_F(TextFrameLayersTest, WrappingARangeLeavesTheOpeningTagAtTheStartAndTheClosingBehindTheText) {
  struct Case {
    int kind;
    std::string open;
    std::string close;
  };
  const Case cases[] = {{1, "<ZOLTCOND", "</ZOLTCOND>"}, {0, "<ZOLTREPEAT", "</ZOLTREPEAT>"}};
  for (const Case& c : cases) {
    UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "0123456789abcdefghij rest");
    TextItem item(frame);
    dtpPlaceData placeData;
    EXPECT_TRUE(item.wrapRange(10, 20, c.kind, placeData));
    const std::string all = text(frame);
    EXPECT_EQ(all.substr(0, 10 + c.open.size()), "0123456789" + c.open) << all;
    // Only the start of the opening tag is compared, not its attributes. The first ">" of the
    // story ends that tag, because the ten digits before it contain none.
    const std::size_t openEnd = all.find('>') + 1;
    EXPECT_EQ(all.substr(openEnd), "abcdefghij" + c.close + " rest") << all;
  }
}

// An item built from null pointers has no story to write to and must answer false instead of
// reaching for one.
TEST_F(TextFrameLayersTest, WithoutATextHelperNothingIsWrapped) {
  dtpPageItemText item(nullptr, nullptr, nullptr);
  dtpPlaceData placeData;
  EXPECT_FALSE(item.wrapRange(0, 1, 1, placeData));
}

namespace {
// The objects of the story's references, in story order.
std::vector<std::wstring> referencedObjects(dtpPageItemText& item) {
  std::vector<std::wstring> found;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(item.getTextHelper());
  while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = item.createRef(*iterator, skipped, nullptr);
    // The type is kept next to the ID because the same ID can occur under two types, as S1 does in
    // the relinking test.
    if (ref) found.push_back(ref->getObjectRef().objectID + L"/" + ref->getObjectRef().objectTypeID);
  }
  return found;
}
}  // namespace

// An empty set of transformations counts as done and returns true. Place data with two objects
// names no single replacement for the reference at the start of the story, so P1 stays.
TEST_F(TextFrameLayersTest, EditsThatHaveNothingToDoLeaveTheStoryAsItWas) {
  const std::string story = "<ZOLTREF A=\"a\" O=\"P1\" OT=\"Product\" /> tail";
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), story);
  TextItem item(frame);
  const std::string before = text(frame);
  EXPECT_TRUE(item.removeTransformations(dtpTransformationSet()));
  dtpPlaceData twoEntries;
  twoEntries.setTextRefKind(2);
  twoEntries.addObjectPlace(dtpZOLTObjectRef(L"P2", L"Product"));
  twoEntries.addObjectPlace(dtpZOLTObjectRef(L"P3", L"Product"));
  item.replacePlacedItem(0, 3, twoEntries);
  EXPECT_EQ(text(frame), before);
  EXPECT_EQ(referencedObjects(item), (std::vector<std::wstring>{L"P1/Product"}));
}

// The pair -1, -1 stands for the whole frame, but a lone -1 does not: -1 to 0 is not covered. The
// text has ten characters, so 40 to 50 lies behind it. An item without text covers nothing, not
// even the whole-frame pair.
TEST_F(TextFrameLayersTest, ARangeIsCoveredWhenItMeetsTheFramesText) {
  struct Case {
    int64_t start;
    int64_t end;
    bool covered;
  };
  const Case cases[] = {{-1, -1, true}, {0, 2, true}, {4, 6, true}, {40, 50, false}, {-1, 0, false}};
  TextItem item(textFrame(PMRect(0, 0, 600, 60), "0123456789"));
  for (const Case& c : cases) EXPECT_EQ(item.coversTextRange(c.start, c.end), c.covered) << c.start << "," << c.end;
  dtpPageItemText bare(nullptr, nullptr, nullptr);
  EXPECT_FALSE(bare.coversTextRange(-1, -1));
}

// P1 is named by two references with different attributes and must still appear once, since the
// result is a set of objects and not a list of references.
TEST_F(TextFrameLayersTest, TheObjectsOfTheReferencesInTheFrameAreCollected) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60),
                           "<ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" /> and "
                           "<ZOLTREF A=\"Name\" O=\"P2\" OT=\"Product\" /> and "
                           "<ZOLTREF A=\"Code\" O=\"P1\" OT=\"Product\" />");
  TextItem item(frame);
  std::set<dtpZOLTObjectRef> objects;
  item.collectObjectRefs(objects);
  EXPECT_EQ(objects, (std::set<dtpZOLTObjectRef>{dtpZOLTObjectRef(L"P1", L"Product"),
                                                 dtpZOLTObjectRef(L"P2", L"Product")}));
}

// A line of 600 points takes 100 characters. The tag for P2 is 125 characters long with its 80
// fillers, so it starts in the second frame and ends in the third. The second frame therefore
// reports only its parent SEC-1, and the third reports P2.
TEST_F(TextFrameLayersTest, OnlyTheReferencesAFrameShowsAndItsParentAreCollected) {
  // One line a frame: P1, P2 over two lines, and P3. A reference running on
  // into the next frame belongs to the frame where it ends.
  const std::vector<UIDRef> frames = doc->threadedFrames(
      {PMRect(0, 0, 600, 12), PMRect(0, 100, 600, 112), PMRect(0, 200, 600, 212), PMRect(0, 300, 600, 312)});
  zhost::Text::insert(zhost::Text::story(frames[0]), 0,
                      "<ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" />\r"
                      "<ZOLTREF A=\"Name\" O=\"P2\" OT=\"Product\" X=\"" + std::string(80, 'x') + "\" />\r"
                      "<ZOLTREF A=\"Name\" O=\"P3\" OT=\"Product\" />");
  dtpZOLTPageItemDataHolder data;
  data.PO = dtpZOLTObjectRef(L"SEC-1", L"PublicationSection");
  // The parent is set on this frame alone. The other frames of the thread share the story but must
  // not report SEC-1.
  inZOLTPageItemHelper(frames[1]).setZOLTPageItemData(data);
  struct Case {
    int frame;
    std::set<dtpZOLTObjectRef> objects;
  };
  const Case cases[] = {
      {0, {dtpZOLTObjectRef(L"P1", L"Product")}},
      {1, {dtpZOLTObjectRef(L"SEC-1", L"PublicationSection")}},
      {2, {dtpZOLTObjectRef(L"P2", L"Product")}},
      {3, {dtpZOLTObjectRef(L"P3", L"Product")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    TextItem item(frames[size_t(c.frame)]);
    std::set<dtpZOLTObjectRef> objects;
    item.collectObjectRefs(objects);
    EXPECT_EQ(objects, c.objects);
  }
}

// Compared with the plain layer action of kind 2, which gives 0x1118, the object adds 0x04 and
// makes 0x111C. Off the map nothing happens: the state is 0, no new object is remembered and the
// reference still names P1.
TEST_F(TextFrameLayersTest, ALayerActionWithAnObjectGivesTheFramesReferencesThatObjectOnlyOnALayerOfTheMap) {
  struct Case {
    bool inMap;
    int kind;
    uint32_t state;
    std::vector<std::wstring> objects;
  };
  // Kind 2 leaves the values as they are, so nothing is asked of the server.
  const Case cases[] = {
      {true, 2, 0x111C, {L"P2/Product"}},
      {false, 2, 0, {L"P1/Product"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inMap);
    UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "<ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" />");
    TextItem item(frame);
    dtpLayerVersionMap layers;
    layers[c.inMap ? item.getLayerName() : L"elsewhere"].versionID = L"V2";
    const dtpZOLTObjectRef object(L"P2", L"Product");
    item.layerActionWithObject(object, layers, false, c.kind, false);
    EXPECT_EQ(item.fState, c.state);
    EXPECT_EQ(item.fNewObject, c.inMap ? object : dtpZOLTObjectRef());
    EXPECT_EQ(referencedObjects(item), c.objects);
  }
}

// A reference moves only if its type is PublicationSection and its ID maps to a different one. S1
// therefore appears twice with that type, in a table tag and in a reference, and once as a Product
// that must keep its ID.
TEST_F(TextFrameLayersTest, RelinkingMovesOnlyThePublicationSectionReferencesOfTheMap) {
  const std::string rest =
      " and <ZOLTREF A=\"Name\" O=\"S1\" OT=\"Product\" /> and "
      "<ZOLTREF A=\"Name\" O=\"S2\" OT=\"PublicationSection\" /> and "
      "<ZOLTREF A=\"Name\" O=\"S3\" OT=\"PublicationSection\" />";
  UIDRef frame = textFrame(PMRect(0, 0, 900, 60), "<ZOLTTABLE O=\"S1\" OT=\"PublicationSection\" TT=\"T7\" />"
                                                  "<ZOLTREF A=\"Name\" O=\"S1\" OT=\"PublicationSection\" />" +
                                                      rest);
  TextItem item(frame);
  // S2 maps onto itself and S3 is not in the map: both stay as they are.
  item.relinkDocument({{L"S1", L"S9"}, {L"S2", L"S2"}}, dtpRelinkMap(), dtpUpdateOptions());
  // Tags written as text are rewritten as text, whatever their kind; nothing
  // is placed for them.
  EXPECT_EQ(text(frame), "<ZOLTTABLE O=\"S9\" OT=\"PublicationSection\" TT=\"T7\" />"
                         "<ZOLTREF A=\"Name\" O=\"S9\" OT=\"PublicationSection\" />" +
                             rest);
  // The table tag is read as a reference too, which is why S9 comes twice at the head of the list.
  EXPECT_EQ(referencedObjects(item),
            (std::vector<std::wstring>{L"S9/PublicationSection", L"S9/PublicationSection", L"S1/Product",
                                       L"S2/PublicationSection", L"S3/PublicationSection"}));
}

namespace {
// A text reference that notes how it is processed.
class NotingRef : public dtpTextRef {
 public:
  using dtpTextRef::dtpTextRef;
  // The state is copied during the call because replaceRef has set it back to 0 by the time it
  // returns. The cast holds only for a TextItem, so the reference must not be processed with a
  // plain page item. Returning true reports success without placing anything.
  bool process(dtpZOLTTextIterator* /*iterator*/, dtpPageItemText* item, bool flag) override {
    processed = true;
    continuing = flag;
    state = static_cast<TextItem*>(item)->fState;
    return true;
  }
  bool processed = false;
  // It starts as true so that a reference that was never processed cannot pass for one processed
  // as not continuing.
  bool continuing = true;
  uint32_t state = 0;
};
}  // namespace

// The reference sees 0x20 in the item's state while it is processed, and 0x420 when erasing is
// asked for as well, so erasing adds 0x400. These bits last only for the call.
TEST_F(TextFrameLayersTest, AReplacedReferenceNamingAnObjectIsProcessedForcedAndNotContinuing) {
  struct Case {
    bool erase;
    uint32_t state;
  };
  const Case cases[] = {{false, 0x20}, {true, 0x420}};
  for (const Case& c : cases) {
    UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "<ZOLTREF A=\"a\" O=\"P1\" OT=\"Product\" /> tail");
    TextItem item(frame);
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(item.getTextHelper());
    ASSERT_NE(iterator, nullptr);
    // The iterator has to stand on the tag before the reference is built from it and replaced.
    ASSERT_NE(iterator->next(), dtpZOLTTextIterator::kNoTag);
    NotingRef ref(*iterator, nullptr);
    item.replaceRef(*iterator, ref, c.erase);
    EXPECT_TRUE(ref.processed) << c.erase;
    EXPECT_FALSE(ref.continuing) << c.erase;
    EXPECT_EQ(ref.state, c.state) << c.erase;
    EXPECT_EQ(item.fState, 0u) << c.erase;
  }
}

// The objects of a frame are collected table frame by table frame: a table of
// the story that is not composed has no frame and is no fault.
TEST_F(TextFrameLayersTest, CollectingObjectsPassesATableWithoutFramesSilently) {
  const UIDRef frame = textFrame(PMRect(0, 0, 600, 30), "<ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" />\rb");
  const UIDRef overset = zhost::TextTables::insertTable(zhost::Text::story(frame), endOf(frame, "b"), 40, 1, 20, 100);
  ASSERT_TRUE(overset.GetDataBase());
  // This makes sure that the test meets its case: the table exists in the story, yet its layout
  // has no frame to walk over.
  ASSERT_EQ(InterfacePtr<ITableLayout>(overset, PMIID(ITableLayout::kDefaultIID))->GetFrameCount(), 0);
  TextItem item(frame);
  // Taking the log here discards what the setup wrote, so the check at the end sees only messages
  // from collecting the objects.
  takeLog();
  std::set<dtpZOLTObjectRef> objects;
  item.collectObjectRefs(objects);
  EXPECT_EQ(objects, (std::set<dtpZOLTObjectRef>{dtpZOLTObjectRef(L"P1", L"Product")}));
  const std::string log = takeLog();
  EXPECT_EQ(log.find("tableFrame"), std::string::npos) << log;
}
