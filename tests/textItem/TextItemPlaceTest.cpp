// Placing into text frames and letting the content run on through a thread:
// the resume index handed from frame to frame, counting what references left,
// and copying text between frames. Every pass runs on real stories.

#include <map>
#include <set>

#include "HostTesting.h"
#include "ITextModelCmds.h"
#include "TextItemFixture.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaceData.h"
#include "dtpTable.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
std::string ref(const std::string& attribute, const std::string& more = "") {
  return "<ZOLTREF A=\"" + attribute + "\" " + more + "/>";
}
// A placing pass gives every reference without a workspace that of the
// frame's link data, the main one when none is stored.
std::string placedRef(const std::string& attribute) { return ref(attribute, "W=\"Main\" "); }
}  // namespace

class TextItemPlaceTest : public TextItemTest {
 protected:
  // Two linked frames, 40 characters wide and two lines high each, holding
  // one tag per line: a1 and the line "x" in the first, a2 and a3 in the
  // second, a4 and a5 overset.
  void makeThread() {
    first = textFrame(PMRect(0, 0, 240, 24),
                      ref("a1") + "\rx\r" + ref("a2") + "\r" + ref("a3") + "\r" + ref("a4") + "\r" + ref("a5"));
    second = textFrame(PMRect(0, 100, 240, 124));
    ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(first), zhost::Text::multiColumnItem(second)));
  }
  // The story's length without its final return.
  int64_t storyEnd() const { return int64_t(text(first).size()); }

  UIDRef first, second;
};

TEST_F(TextItemPlaceTest, EachFrameOfAThreadResumesWhereThePreviousOneStopped) {
  makeThread();
  TextItem head(first);
  head.processFromIndex(2);
  // The first frame ends after its last tag.
  EXPECT_EQ(head.fProcessToIndex, endOf(first, ref("a1")));

  struct Case {
    int mode;
    int64_t resumeAt;
  };
  // Frames that stop at the frame's end leave the overset tags for later;
  // processing everything runs to the story's end.
  const Case cases[] = {{2, endOf(first, ref("a3"))}, {0, storyEnd()}, {1, storyEnd()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TextItem next(second);
    next.fProcessToIndex = head.fProcessToIndex;
    next.processFromIndex(c.mode);
    EXPECT_EQ(next.fProcessToIndex, c.resumeAt);
  }
}

TEST_F(TextItemPlaceTest, LeftOutHostTaggedElementsCountAsContent) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 120), "ab" + ref("a1") + "cdef<ZOLTREPEAT O=\"P1\" OT=\"Product\">x</ZOLTREPEAT>");
  placeRecord(frame, dtpZOLTObjectRef(L"P1", L"Product"));
  dtpUpdateOptions options;
  options.allAttr = true;
  options.objectRestriction = dtpZOLTObjectRef(L"P2", L"Product");
  TextItem item(frame, &options);
  const int64_t cd = endOf(frame, ref("a1"));
  dtpXMLElement repeat;
  repeat.setName(L"ZOLTREPEAT");
  ASSERT_TRUE(item.getTextHelper()->markRange(repeat, cd, cd + 2));
  // The marked element and the text-form repeat are both left out; only the
  // element counts, as its tagging stays in the story.
  EXPECT_EQ(item.processRange(0, int64_t(text(frame).size())), 1);
  EXPECT_EQ(item.processFromIndex(0), 1);
}

TEST_F(TextItemPlaceTest, LeftOutElementsNestedBeyondTheBoundAreNotWalked) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 120), "ab");
  placeRecord(frame, dtpZOLTObjectRef(L"P1", L"Product"));
  dtpUpdateOptions options;
  options.allAttr = true;
  options.objectRestriction = dtpZOLTObjectRef(L"P2", L"Product");
  TextItem item(frame, &options);
  const int levels = int(dtpPageItemText::kMaxTagDepth) + 1;
  dtpXMLElement repeat;
  repeat.setName(L"ZOLTREPEAT");
  for (int i = 0; i < levels; ++i) ASSERT_TRUE(item.getTextHelper()->markRange(repeat, 0, 2 + 2 * i));
  takeLog();
  // Each level counts once; the walk stops one level short of the bound.
  EXPECT_EQ(item.processRange(0, int64_t(text(frame).size())), int(dtpPageItemText::kMaxTagDepth));
  const std::string log = takeLog();
  const std::string line = "Story tags nested deeper than 256 are not walked";
  const std::size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

TEST_F(TextItemPlaceTest, TextCopiedFromAnotherFrameTakesTheAskedRangeWithinTheSourceStory) {
  const std::string source = "abc" + ref("a1") + "def";
  const int64_t length = int64_t(source.size());
  struct Case {
    const char* what;
    int64_t start, end;
    std::string copied;
  };
  const Case cases[] = {
      {"no range: the whole frame", -1, 5, source},
      {"a range", 3, 3 + int64_t(ref("a1").size()), ref("a1")},
      {"a start beyond the story", length + 5, 2, "ab"},
      {"an end beyond the story", 3, length + 5, ref("a1") + "def"},
      {"an end before the start", 3, 1, ref("a1") + "def"},
      {"an end at the start", 2, 2, source.substr(2)},
      {"an empty source", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextItem from(textFrame(PMRect(0, 0, 600, 60), c.copied.empty() ? "" : source));
    UIDRef targetFrame = textFrame(PMRect(0, 100, 600, 160), "xy");
    TextItem target(targetFrame);
    dtpPlaceData placeData;
    EXPECT_TRUE(target.insertTextFrom(&from, placeData, c.start, c.end));
    std::string placed = c.copied;
    if (const std::size_t at = placed.find(ref("a1")); at != std::string::npos)
      placed.replace(at, ref("a1").size(), placedRef("a1"));
    EXPECT_EQ(text(targetFrame), "xy" + placed);
    EXPECT_EQ(target.fState, 0u);
  }
}

class TextItemTemplateTest : public TextItemPlaceTest {
 protected:
  // Three linked frames of two lines each; the story fills the first two.
  void makeTemplateThread(bool deleteFirst, bool deleteOthers) {
    frames = {textFrame(PMRect(0, 0, 240, 24), ref("a1") + "\rx\r" + ref("a2") + "\r" + ref("a3")),
              textFrame(PMRect(0, 100, 240, 124)), textFrame(PMRect(0, 200, 240, 224))};
    for (std::size_t i = 1; i < frames.size(); ++i)
      ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(frames[i - 1]), zhost::Text::multiColumnItem(frames[i])));
    for (std::size_t i = 0; i < frames.size(); ++i) {
      dtpZOLTPageItemDataHolder linkData;
      linkData.D = i == 0 ? deleteFirst : deleteOthers;
      inZOLTPageItemHelper(frames[i]).setZOLTPageItemData(linkData);
    }
    first = frames[0];
  }
  dtpTemplateItemIDMap mapOf(const std::vector<TextItem*>& items) {
    dtpTemplateItemIDMap map;
    for (TextItem* item : items) map[dtpPageItemIDData(item)].item = item;
    return map;
  }

  std::vector<UIDRef> frames;
};

TEST_F(TextItemTemplateTest, AThreadIsPlacedOnceFrameByFrameFromWhereThePreviousFrameStopped) {
  makeTemplateThread(false, false);
  TextItem head(frames[0]), middle(frames[1]), tail(frames[2]);
  dtpTemplateItemIDMap map = mapOf({&head, &middle, &tail});
  dtpPlaceData placeData;
  int mounted = -1;
  EXPECT_EQ(head.applyToTemplate(placeData, false, map, &mounted, nullptr), 1);
  EXPECT_EQ(mounted, 0);
  EXPECT_EQ(text(first), placedRef("a1") + "\rx\r" + placedRef("a2") + "\r" + placedRef("a3"));
  // Every frame but the last stops at its end; the last runs to the story's end.
  EXPECT_EQ(head.fProcessToIndex, endOf(first, placedRef("a1")));
  EXPECT_EQ(middle.fProcessToIndex, endOf(first, placedRef("a3")));
  EXPECT_EQ(tail.fProcessToIndex, int64_t(text(first).size()));
  for (const auto& [id, entry] : map) {
    EXPECT_FALSE(entry.present);
    EXPECT_EQ(entry.result, 1);
  }

  // A later frame of the thread answers what was stored for it.
  middle.fProcessToIndex = -7;
  EXPECT_EQ(middle.applyToTemplate(placeData, false, map, nullptr, nullptr), 1);
  EXPECT_EQ(middle.fProcessToIndex, -7);
  EXPECT_TRUE(middle.getPageItemHelper());
}

// The item placing its own frame keeps the placing state, also when its frame
// is missing from the map: a later adjust of this item places on with it.
TEST_F(TextItemTemplateTest, AnItemMissingFromTheMapPlacesItsOwnFrameItself) {
  makeTemplateThread(false, false);
  TextItem head(frames[0]), middle(frames[1]);
  dtpTemplateItemIDMap map = mapOf({&head});
  dtpPlaceData placeData;
  placeData.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(middle.applyToTemplate(placeData, false, map, nullptr, nullptr), 1);
  EXPECT_EQ(middle.fNewObject, dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(middle.fState & dtpPageItemText::kSetObject, dtpPageItemText::kSetObject);
  // The head is the map's own item and takes the state too; the frames are all placed.
  EXPECT_EQ(head.fNewObject, dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(map.size(), frames.size());
  for (const auto& [id, entry] : map) EXPECT_FALSE(entry.present);
}

TEST_F(TextItemPlaceTest, APlacementRecordsTheObjectAndTheContextVersionAndWorkspaceOfTheLinkData) {
  using Bits = dtpPageItemText;
  const uint32_t all = Bits::kSetContext | Bits::kSetWorkspace | Bits::kSetObject | Bits::kSetVersion;
  struct Case {
    const char* what;
    dtpZOLTPageItemDataHolder linkData;
    std::wstring placeWorkspace;
    bool forceUpdate, forceUpdate2;
    uint32_t state;
    std::wstring context, version, workspace;
  };
  dtpZOLTPageItemDataHolder full;
  full.C = dtpContextID(L"c1");
  full.MC = dtpContextID(L"m1");
  full.MO = L"v1";
  full.W = dtpWorkspaceID(L"w1");
  dtpZOLTPageItemDataHolder versionContextOnly;
  versionContextOnly.MC = dtpContextID(L"m1");
  versionContextOnly.versions = {L"v2"};
  const Case cases[] = {
      {"the link data's", full, L"", false, false, all, L"c1", L"v1", L"w1"},
      {"the place data's workspace first", full, L"w2", false, false, all, L"c1", L"v1", L"w2"},
      {"the version context and the one version of the set", versionContextOnly, L"", false, false, all, L"m1", L"v2",
       L"Main"},
      {"nothing stored: the main workspace", {}, L"", false, false, all, L"", L"", L"Main"},
      {"forced", full, L"", true, false, all | Bits::kForcedUpdate, L"c1", L"v1", L"w1"},
      {"values kept", full, L"", false, true, all | Bits::kDontUpdateValue, L"c1", L"v1", L"w1"},
      {"forced wins over values kept", full, L"", true, true, all | Bits::kForcedUpdate, L"c1", L"v1", L"w1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDRef frame = textFrame(PMRect(0, 0, 120, 60));
    inZOLTPageItemHelper(frame).setZOLTPageItemData(c.linkData);
    TextItem item(frame);
    dtpPlaceData placeData;
    placeData.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
    placeData.setWorkspaceID(dtpWorkspaceID(c.placeWorkspace));
    placeData.setForceUpdate(c.forceUpdate);
    placeData.setForceUpdate2(c.forceUpdate2);
    item.setStateFromPlaceData(placeData);
    EXPECT_EQ(item.fState, c.state);
    EXPECT_EQ(item.fNewObject, dtpZOLTObjectRef(L"P1", L"Product"));
    EXPECT_EQ(item.fContext, dtpContextID(c.context));
    EXPECT_EQ(item.fVersion, c.version);
    EXPECT_EQ(item.fWorkspace, dtpWorkspaceID(c.workspace));
    EXPECT_EQ(item.isForcedUpdate(), c.forceUpdate);
    EXPECT_EQ(item.isDontUpdateValue(), c.forceUpdate2 && !c.forceUpdate);
  }
}

TEST_F(TextItemTemplateTest, PlacedReferencesTakeTheObjectAndWhatTheirTagsLackOfTheFramesVersion) {
  // The second tag has a context and a workspace of its own, which stay.
  const std::string story = ref("a1") + "<ZOLTREF A=\"a2\" C=\"c0\" W=\"w0\" />";
  struct Case {
    const char* what;
    bool versioned;
    std::wstring placeWorkspace;
    std::string placed;
  };
  const Case cases[] = {
      {"the frame's version",
       true,
       L"",
       "<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" VC=\"c1\" VO=\"v1\" W=\"w1\" />"
       "<ZOLTREF A=\"a2\" C=\"c0\" O=\"P1\" OT=\"Product\" VO=\"v1\" W=\"w0\" />"},
      {"the place data's workspace",
       true,
       L"w2",
       "<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" VC=\"c1\" VO=\"v1\" W=\"w2\" />"
       "<ZOLTREF A=\"a2\" C=\"c0\" O=\"P1\" OT=\"Product\" VO=\"v1\" W=\"w0\" />"},
      // Empty link data sets nothing but the main workspace.
      {"a frame without version",
       false,
       L"",
       "<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" W=\"Main\" />"
       "<ZOLTREF A=\"a2\" C=\"c0\" O=\"P1\" OT=\"Product\" W=\"w0\" />"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto versionedFrame = [&](const std::string& content) {
      UIDRef frame = textFrame(PMRect(0, 0, 600, 60), content);
      if (c.versioned) {
        dtpZOLTPageItemDataHolder linkData;
        linkData.C = dtpContextID(L"c1");
        linkData.MO = L"v1";
        linkData.W = dtpWorkspaceID(L"w1");
        inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData);
      }
      return frame;
    };
    dtpPlaceData placeData;
    placeData.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
    placeData.setWorkspaceID(dtpWorkspaceID(c.placeWorkspace));

    UIDRef copied = versionedFrame("xy");
    TextItem target(copied);
    TextItem source(textFrame(PMRect(0, 100, 600, 160), story));
    EXPECT_TRUE(target.insertTextFrom(&source, placeData, -1, -1));
    EXPECT_EQ(text(copied), "xy" + c.placed);

    UIDRef templated = versionedFrame(story);
    TextItem item(templated);
    dtpTemplateItemIDMap map = mapOf({&item});
    EXPECT_EQ(item.applyToTemplate(placeData, false, map, nullptr, nullptr), 1);
    EXPECT_EQ(text(templated), c.placed);
  }
}

TEST_F(TextItemTemplateTest, EmptyFramesThatMayGoAreDeletedUnlessTheyShowCarriedText) {
  struct Case {
    const char* what;
    bool deleteFirst, deleteOthers;
    std::vector<int> results;
  };
  // Nothing is placed in these frames: the first shows the story's start, the
  // second text carried from the first, the third nothing.
  const Case cases[] = {
      {"none may go", false, false, {1, 1, 1}},
      {"the later ones may go", false, true, {1, 1, 2}},
      {"all may go", true, true, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeTemplateThread(c.deleteFirst, c.deleteOthers);
    std::vector<std::unique_ptr<TextItem>> items;
    for (const UIDRef& frame : frames) items.push_back(std::make_unique<TextItem>(frame));
    dtpTemplateItemIDMap map = mapOf({items[0].get(), items[1].get(), items[2].get()});
    dtpPlaceData placeData;
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->applyToTemplate(placeData, false, map, nullptr, nullptr), c.results[i]);
      // A frame placed as 2 is gone, its wrapper left without helpers.
      EXPECT_EQ(frames[i].ExistsInDB(), c.results[i] != 2);
      EXPECT_EQ(items[i]->getTextHelper() == nullptr, c.results[i] == 2);
    }
  }
}

TEST_F(TextItemPlaceTest, EntriesWithoutObjectGoInAsTagsAtThePointOfThePlaceData) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "abcdef");
  TextItem item(frame);
  dtpPlaceData placeData;
  placeData.resetWithContext(dtpContextID(L"c1"));
  placeData.setTextRefKind(0);
  for (int i = 0; i < 3; ++i) placeData.addObjectPlace(dtpZOLTObjectRef());
  placeData.addVersionID(L"v1");
  // The third character of the first line; the x and y given are not used.
  placeData.setMountPosition(3 * 6 + 1, 6);
  EXPECT_TRUE(item.place(placeData, 500, 50));
  const std::string tag = "<ZOLTREPEAT C=\"c1\" >";
  EXPECT_EQ(text(frame), "abc" + tag + tag + tag + "def");
  EXPECT_EQ(placeData.getCurrentIndex(), 0u);
  EXPECT_EQ(item.fState, 0u);
  EXPECT_EQ(item.getZOLTPageItemData().versions, (std::set<std::wstring>{L"v1"}));

  // Entries no reference class takes place nothing.
  dtpPlaceData none;
  none.addObjectPlace(dtpZOLTObjectRef());
  EXPECT_FALSE(item.place(none, 0, 0));
  EXPECT_FALSE(item.placeAt(none, 0));
  EXPECT_EQ(text(frame), "abc" + tag + tag + tag + "def");
}

TEST_F(TextItemPlaceTest, AnEntryTheStoryRefusesIsNotReportedAsPlaced) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "abcdef");
  TextItem item(frame);
  // The story takes no more text: its editing commands are gone.
  zhost::testing::removeInterface(zhost::Text::story(frame), PMIID(ITextModelCmds::kDefaultIID));
  dtpPlaceData placeData;
  placeData.setTextRefKind(0);
  placeData.addObjectPlace(dtpZOLTObjectRef());
  placeData.setMountPosition(3 * 6 + 1, 6);
  EXPECT_FALSE(item.place(placeData, 0, 0));
  EXPECT_EQ(text(frame), "abcdef");
  EXPECT_EQ(item.fState, 0u);
}

TEST_F(TextItemPlaceTest, AnEntryNamingAnObjectIsReportedPlacedOnlyWhenTheStoryShowsIt) {
  const dtpZOLTObjectRef product(L"P1", L"Product");
  using Key = dtpObjectRetrievalInterface::CacheKey;
  auto fileValue = [&](const std::wstring& attribute, const std::wstring& text) {
    dtpObjectRetrievalInterface::getInstance()
        .fAttrCache[Key(dtpContextID(L"c1"), dtpWorkspaceID(), product, dtpAttribID(attribute), L"", L"")] =
        dtpAttributeValue(dtpAttribID(attribute), text, L"");
  };
  struct Case {
    const char* what;
    int textType;  // 0: an object entry, made a repeat or a condition by the kind
    int kind;
    std::wstring attribute;
    bool refuses;  // the story takes no more text
    bool placed;
    std::string shows;  // a part of the story afterwards
    int updates;  // of texts and tables
  };
  const Case cases[] = {
      {"a value refused by the story", 1, 2, L"Name", true, false, "abcdef", 0},
      {"a reference without a value yet, refused by the story", 1, 2, L"Empty", true, false, "abcdef", 0},
      {"a value the story takes", 1, 2, L"Name", false, true, "Bolt M6", 1},
      {"a reference without a value yet, the story takes its tag", 1, 2, L"Empty", false, true, "<ZOLTREF A=\"Empty\"",
       1},
      // Lists and conditions expand from their tags in the story; a new one
      // has none there and puts nothing in.
      {"an attribute group", 7, 2, L"Logistics", false, false, "abcdef", 0},
      {"a repeat", 0, 0, L"", false, false, "abcdef", 0},
      {"a condition", 0, 1, L"", false, false, "abcdef", 0},
      {"a table without a value yet, refused by the story", 3, 2, L"Parts", true, false, "abcdef", 0},
      {"a table without a value yet, the story takes its tag", 3, 2, L"Parts", false, true, "<ZOLTTABLE", 1},
      {"a table the story takes", 3, 2, L"Specifications", false, true, "M6", 1},
      {"a table the story refuses", 3, 2, L"Specifications", true, false, "abcdef", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpObjectRetrievalInterface::resetForTesting();
    dtpUpdateCounts::resetForTesting();
    fileValue(L"Name", L"Bolt M6");
    dtpObjectRetrievalInterface::getInstance().fAttrGroupCache[Key(dtpContextID(L"c1"), dtpWorkspaceID(),
                                                                   product, dtpAttribID(L"Logistics"), L"", L"")] =
        {dtpAttribID(L"Logistics"), {dtpAttributeValue(dtpAttribID(L"Name"), L"Bolt M6", L"")}};
    dtpTable table;
    table.fColumns.resize(1);
    table.fRows.emplace_back();
    table.fRows.back().fCells.emplace_back();
    table.fRows.back().fCells.back().fContent = L"M6";
    dtpObjectRetrievalInterface::getInstance().fTableCache[Key(dtpContextID(L"c1"), dtpWorkspaceID(), product,
                                                               dtpAttribID(L"Specifications"), L"", L"")] = table;
    UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "abcdef");
    TextItem item(frame);
    if (c.refuses) zhost::testing::removeInterface(zhost::Text::story(frame), PMIID(ITextModelCmds::kDefaultIID));
    dtpPlaceData placeData;
    placeData.resetWithContext(dtpContextID(L"c1"));
    placeData.setTextRefKind(c.kind);
    if (c.textType == 0)
      placeData.addObjectPlace(product);
    else
      placeData.addAttribPlace(product, dtpAttribID(c.attribute), c.textType);
    placeData.setMountPosition(3 * 6 + 1, 6);
    EXPECT_EQ(item.place(placeData, 0, 0), c.placed);
    EXPECT_NE(text(frame).find(c.shows), std::string::npos) << text(frame);
    if (!c.placed) {
      EXPECT_EQ(text(frame), "abcdef");
    }
    const dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
    EXPECT_EQ(counts.getCount(dtpUpdateCounts::kTextUpdate) + counts.getCount(dtpUpdateCounts::kTableUpdate),
              c.updates);
    EXPECT_EQ(item.fState, 0u);
  }
  dtpObjectRetrievalInterface::resetForTesting();
  dtpUpdateCounts::resetForTesting();
}

TEST_F(TextItemPlaceTest, AnItemOfAClosedDocumentChangesNothing) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "ab" + ref("a1") + "cd");
  TextItem item(frame);
  TextItem source(textFrame(PMRect(0, 100, 600, 160), "xyz"));
  item.fProcessToIndex = 3;
  zhost::Documents::close(doc->db());
  dtpPlaceData placeData;
  placeData.setTextRefKind(0);
  placeData.addObjectPlace(dtpZOLTObjectRef());
  EXPECT_FALSE(item.place(placeData, 0, 0));
  EXPECT_EQ(item.processRange(0, 10), 0);
  EXPECT_EQ(item.processFromIndex(0), 0);
  EXPECT_FALSE(item.findTagCovering(inZOLTPageFactory::createTextIterator(item.getTextHelper()), 2, 4));
  EXPECT_TRUE(item.isPlaceComplete());
  EXPECT_FALSE(item.adjust(nullptr, 500));
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // The story could not be read: the iterator says so.
  EXPECT_TRUE(logged("createIterator, textModel"));

  // Without helpers every pass answers neutral.
  dtpPageItemText bare;
  EXPECT_FALSE(bare.place(placeData, 0, 0));
  EXPECT_FALSE(bare.placeAt(placeData, 0));
  EXPECT_EQ(bare.processFromIndex(2), 0);
  EXPECT_EQ(bare.processRange(0, 1), 0);
  EXPECT_FALSE(bare.insertTextFrom(&source, placeData, -1, -1));
  EXPECT_FALSE(bare.insertTextAt(L"x", 0, 0));
  EXPECT_EQ(bare.getOversetState(), 0);
  EXPECT_EQ(bare.getUsedWidth(), 0.0);
  EXPECT_TRUE(bare.getPageItemDataList().empty());
}

TEST_F(TextItemPlaceTest, AFrameFittedToItsTextGrowsTowardsTheLimitAndKeepsWhatItNeeds) {
  struct Case {
    const char* what;
    double limit;
    bool changed;
    double bottom;
  };
  // Five lines of text in a frame one line high.
  const Case cases[] = {
      {"a limit at the top", 0.000005, false, 12},
      {"a limit too short for the text", 36, true, 36},
      {"room for all of it", 120, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDRef frame = textFrame(PMRect(0, 0, 120, 12), "l1\rl2\rl3\rl4\rl5");
    dtpZOLTPageItemDataHolder linkData;
    linkData.FH = true;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData);
    TextItem item(frame);
    double bottom = -1;
    EXPECT_EQ(item.adjust(&bottom, c.limit), c.changed);
    EXPECT_EQ(zhost::Layout::pasteboardBounds(frame).Bottom(), c.bottom);
    if (c.changed) {
      EXPECT_EQ(bottom, c.bottom);
    }
  }
  EXPECT_TRUE(logged("Not adjusting t: 0.000000, oldBottom: 12.000000, pLimit 0.000005"));

  // The last frame of a thread whose text all shows in the first keeps its size.
  UIDRef head = textFrame(PMRect(0, 0, 120, 60), "l1\rl2");
  UIDRef tail = textFrame(PMRect(0, 100, 120, 112));
  ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(head), zhost::Text::multiColumnItem(tail)));
  dtpZOLTPageItemDataHolder linkData;
  linkData.FH = true;
  inZOLTPageItemHelper(tail).setZOLTPageItemData(linkData);
  TextItem item(tail);
  EXPECT_FALSE(item.adjust(nullptr, 200));
  EXPECT_EQ(zhost::Layout::pasteboardBounds(tail).Bottom(), 112);
}

TEST_F(TextItemTemplateTest, FinishingASectionHandsTheTemplateFrameOverToItsFirstCopy) {
  UIDRef templateFrame = textFrame(PMRect(0, 0, 240, 24), "t");
  UIDRef copyFrame = textFrame(PMRect(0, 100, 240, 124), "c");
  TextItem item(templateFrame);
  TextItem copy(copyFrame);
  copy.fProcessToIndex = 5;
  copy.fState = dtpPageItemText::kSetVersion;
  copy.fVersion = L"v1";
  item.addMountedItem(&copy);
  item.finishTemplateSection();
  EXPECT_FALSE(templateFrame.ExistsInDB());
  EXPECT_TRUE(item.isSameItem(&copy));
  EXPECT_EQ(item.fProcessToIndex, 5);
  EXPECT_EQ(item.fState, dtpPageItemText::kSetVersion);
  EXPECT_EQ(item.fVersion, L"v1");
  EXPECT_EQ(text(copyFrame), "c");
}
