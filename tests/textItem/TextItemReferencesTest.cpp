// The text item's reference factory over real stories, the pending changes it
// applies to references, and the search for the tag that covers a range.

#include <map>

#include "TextItemFixture.h"
#include "dtpPlaceData.h"
#include "dtpRef.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
using Attributes = std::map<std::wstring, std::wstring>;

// Both references share the type Product and differ in the id alone, so a case that tells them
// apart does so by P1 against P2.
const dtpZOLTObjectRef kPlaced(L"P1", L"Product");
const dtpZOLTObjectRef kOther(L"P2", L"Product");

// Builds a detached element, which the tests hand to markRange to tag a stretch of a story or to a
// dtpVersionedRef as its starting attributes.
dtpXMLElement tag(const std::wstring& name, const Attributes& attributes = {}) {
  dtpXMLElement element;
  element.setName(name);
  element.attributes = attributes;
  return element;
}

// The first tag of the item's story.
std::unique_ptr<dtpZOLTTextIterator> firstTag(dtpPageItemText& item) {
  // The iterator comes back already advanced by one next(), so callers can read its name and state
  // at once. Null means either that no iterator could be made or that the story holds no tag,
  // hence the ASSERT_TRUE in the callers.
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(item.getTextHelper());
  if (iterator && iterator->next() == dtpZOLTTextIterator::kNoTag) return nullptr;
  return iterator;
}
}  // namespace

class TextItemReferencesTest : public TextItemTest {
 protected:
  // A frame whose placement record names kPlaced.
  UIDRef placedFrame(const std::string& text) {
    UIDRef frame = textFrame(PMRect(0, 0, 600, 120), text);
    placeRecord(frame, kPlaced);
    return frame;
  }
};

// Runs createRef on one textual tag per row. kNone passes a null options pointer, so nothing is
// restricted; the other values restrict to kPlaced or kOther, with or without forcedAttribGroups.
TEST_F(TextItemReferencesTest, UpdateOptionsLeaveOutTheTagsOfOtherObjectsAndGroupsUnlessAsked) {
  enum Options { kNone, kSameObject, kOtherObject, kSameObjectWithGroups, kOtherObjectWithGroups };
  struct Case {
    std::string tag;
    Options options;
    bool made;
  };
  // A ZOLTREPEAT is matched by its own O. A ZOLTTABLE names no object, so P1 can come just from
  // the frame's placement record: made for kPlaced, left out for kOther. A ZOLTGROUP under a
  // restriction needs both forcedAttribGroups and the matching object. ZOLTCOND is made even for
  // kOther, and ZOLTOTHER gets no reference even without options.
  const Case cases[] = {
      {"<ZOLTREPEAT O=\"P1\" OT=\"Product\">x</ZOLTREPEAT>", kNone, true},
      {"<ZOLTREPEAT O=\"P1\" OT=\"Product\">x</ZOLTREPEAT>", kSameObject, true},
      {"<ZOLTREPEAT O=\"P1\" OT=\"Product\">x</ZOLTREPEAT>", kOtherObject, false},
      {"<ZOLTGROUP AG=\"g\"></ZOLTGROUP>", kNone, true},
      {"<ZOLTGROUP AG=\"g\"></ZOLTGROUP>", kSameObject, false},
      {"<ZOLTGROUP AG=\"g\"></ZOLTGROUP>", kSameObjectWithGroups, true},
      {"<ZOLTGROUP AG=\"g\"></ZOLTGROUP>", kOtherObjectWithGroups, false},
      {"<ZOLTTABLE TT=\"t\"></ZOLTTABLE>", kNone, true},
      {"<ZOLTTABLE TT=\"t\"></ZOLTTABLE>", kSameObject, true},
      {"<ZOLTTABLE TT=\"t\"></ZOLTTABLE>", kOtherObject, false},
      {"<ZOLTCOND RA=\"1\">x</ZOLTCOND>", kOtherObject, true},
      {"<ZOLTOBJ O=\"P2\" OT=\"Product\">x</ZOLTOBJ>", kOtherObject, true},
      {"<ZOLTAGOBJ O=\"P2\" OT=\"Product\" A=\"a\">x</ZOLTAGOBJ>", kOtherObject, true},
      {"<ZOLTOTHER A=\"a\" />", kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag + " options " + std::to_string(c.options));
    // Declared before the item, which is given its address, so the options outlive the item within
    // the loop body.
    dtpUpdateOptions options;
    options.allAttr = true;
    options.forcedAttribGroups = c.options == kSameObjectWithGroups || c.options == kOtherObjectWithGroups;
    // The conditional covers the whole ||, so both kOther options pick kOther and the rest pick
    // kPlaced. For kNone the value has no effect, because the item receives null.
    options.objectRestriction = c.options == kOtherObject || c.options == kOtherObjectWithGroups ? kOther : kPlaced;
    TextItem item(placedFrame("ab" + c.tag + "cd"), c.options == kNone ? nullptr : &options);
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag(item);
    ASSERT_TRUE(iterator);
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = item.createRef(*iterator, skipped, nullptr);
    EXPECT_EQ(bool(ref), c.made);
    if (ref) {
      EXPECT_EQ(ref->name, iterator->name);
    }
    // A tag written as text is never reported as a skipped element.
    EXPECT_FALSE(skipped);
  }
}

// Unlike a tag written as text, an element put on the story with markRange sets the skipped flag
// when the restriction leaves it out. The caller can then tell "left out, go on inside it" from a
// plain missing reference.
TEST_F(TextItemReferencesTest, ALeftOutHostTaggedElementIsReportedSoItsContentCanBeWalked) {
  dtpUpdateOptions options;
  options.objectRestriction = kOther;
  UIDRef frame = placedFrame("abcdef");
  TextItem item(frame, &options);
  // The range 2 to 4 wraps "cd" of "abcdef". The element names P1 while the options restrict to
  // P2, which is what gets it left out.
  ASSERT_TRUE(item.getTextHelper()->markRange(tag(L"ZOLTREPEAT", {{L"O", L"P1"}, {L"OT", L"Product"}}), 2, 4));
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag(item);
  ASSERT_TRUE(iterator);
  ASSERT_EQ(iterator->getState(), dtpZOLTTextIterator::kHostTag);
  bool skipped = false;
  EXPECT_FALSE(item.createRef(*iterator, skipped, nullptr));
  EXPECT_TRUE(skipped);

  // The same element kept: made with its parent, nothing reported.
  TextItem unrestricted(frame);
  // The mark lives in the story, not in the item, so a second item over the same frame finds it
  // again, this time without options.
  iterator = firstTag(unrestricted);
  dtpVersionedRef parent(nullptr);
  // The earlier call left the flag true. Resetting it keeps the last check from depending on
  // whether createRef clears it.
  skipped = false;
  std::unique_ptr<dtpRef> ref = unrestricted.createRef(*iterator, skipped, &parent);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->getParent(), &parent);
  EXPECT_EQ(ref->attributes, (Attributes{{L"O", L"P1"}, {L"OT", L"Product"}}));
  EXPECT_FALSE(skipped);
}

// performAction edits the attributes of a reference according to fState and returns whether
// anything really changed, so a set bit that finds nothing to do yields false.
TEST_F(TextItemReferencesTest, PendingChangesAreWrittenByTheBitsOfTheStateWord) {
  using Bits = dtpPageItemText;
  struct Case {
    const char* what;
    uint32_t state;
    Attributes before;
    Attributes after;
    bool changed;
  };
  // A context is written to VC, but an existing C already counts as one: without kForceContext it
  // blocks the write, and with it VC is added while C stays. A forced workspace replaces W in
  // place. The last row fixes the order: clearing first removes C=c0, so the set finds no context
  // and writes VC=c1. Setting first would be blocked by C, and the clear would then leave nothing.
  const Case cases[] = {
      {"nothing pending", 0, {{L"C", L"c0"}}, {{L"C", L"c0"}}, false},
      {"context where none is", Bits::kSetContext, {}, {{L"VC", L"c1"}}, true},
      {"context kept where one is", Bits::kSetContext, {{L"C", L"c0"}}, {{L"C", L"c0"}}, false},
      {"context forced", Bits::kSetContext | Bits::kForceContext, {{L"C", L"c0"}}, {{L"C", L"c0"}, {L"VC", L"c1"}},
       true},
      {"workspace where none is", Bits::kSetWorkspace, {}, {{L"W", L"w1"}}, true},
      {"workspace kept where one is", Bits::kSetWorkspace, {{L"W", L"w0"}}, {{L"W", L"w0"}}, false},
      {"workspace forced", Bits::kSetWorkspace | Bits::kForceContext, {{L"W", L"w0"}}, {{L"W", L"w1"}}, true},
      {"version", Bits::kSetVersion, {{L"C", L"c0"}}, {{L"C", L"c0"}, {L"VO", L"v1"}}, true},
      {"version already set", Bits::kSetVersion, {{L"VO", L"v1"}}, {{L"VO", L"v1"}}, false},
      {"context cleared", Bits::kClearContext, {{L"C", L"c0"}, {L"W", L"w0"}}, {{L"W", L"w0"}}, true},
      {"version cleared", Bits::kClearVersion, {{L"VO", L"v0"}, {L"W", L"w0"}}, {{L"W", L"w0"}}, true},
      {"cleared and set again", Bits::kClearContext | Bits::kSetContext, {{L"C", L"c0"}}, {{L"VC", L"c1"}}, true},
  };
  TextItem item(textFrame(PMRect(0, 0, 120, 60)));
  // The pending values stay the same for the whole table; a row varies just the state bits and the
  // starting attributes.
  item.fContext = dtpContextID(L"c1");
  item.fWorkspace = dtpWorkspaceID(L"w1");
  item.fVersion = L"v1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item.fState = c.state;
    // A fresh reference per row, since performAction changes it in place.
    dtpVersionedRef ref(tag(L"ZOLTREF", c.before), nullptr);
    EXPECT_EQ(item.performAction(&ref, false), c.changed);
    EXPECT_EQ(ref.attributes, c.after);
  }
  // The state still holds the clear and set bits of the last row, so false here comes from the
  // null reference and not from an empty state.
  EXPECT_FALSE(item.performAction(nullptr, false));
}

// Tags written as text take up story positions with their markup, so the expected offsets can be
// counted from the strings.
TEST_F(TextItemReferencesTest, TheInnermostTagCoveringARangeIsFound) {
  const std::string inner = "<ZOLTREPEAT O=\"P1\" OT=\"Product\">x</ZOLTREPEAT>";
  const std::string outer = "<ZOLTCOND RA=\"1\">ab" + inner + "cd</ZOLTCOND>";
  UIDRef frame = textFrame(PMRect(0, 0, 600, 120), "12" + outer + "34");
  TextItem item(frame);
  // The leading "12" puts the outer tag at 2. Its opening markup is 17 characters long, so "ab"
  // covers 19 to 21 and the inner tag begins at 21.
  const int64_t outerStart = 2, outerEnd = outerStart + int64_t(outer.size());
  const int64_t innerStart = startOf(frame, inner), innerEnd = endOf(frame, inner);
  struct Case {
    const char* what;
    int64_t start, end;
    std::wstring name;
    int64_t tagStart;
  };
  // A range inside the markup counts as covered: innerStart + 3 to + 5 lies within the name of the
  // opening tag. A tag must hold the whole range, so one position past outerEnd already finds
  // nothing. A tagStart of -1 marks the rows that expect no tag.
  const Case cases[] = {
      {"the inner tag", innerStart, innerEnd, L"ZOLTREPEAT", innerStart},
      {"inside the inner tag", innerStart + 3, innerStart + 5, L"ZOLTREPEAT", innerStart},
      {"the outer content beside it", outerStart + 17, outerStart + 19, L"ZOLTCOND", outerStart},
      {"the outer tag", outerStart, outerEnd, L"ZOLTCOND", outerStart},
      {"reaching past the outer tag", outerStart, outerEnd + 1, L"", -1},
      {"before every tag", 0, 1, L"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The search takes over the iterator it is given, so each row passes a new one that starts
    // from the beginning of the story.
    std::unique_ptr<dtpZOLTTextIterator> found =
        item.findTagCovering(inZOLTPageFactory::createTextIterator(item.getTextHelper()), c.start, c.end);
    if (c.tagStart < 0) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, c.name);
    EXPECT_EQ(found->getTagStart(), c.tagStart);
  }
  EXPECT_FALSE(item.findTagCovering(nullptr, 0, 1));
}

TEST_F(TextItemReferencesTest, APlaceEntryMakesTheReferenceOfItsTextTypeOrOfTheRequestsKind) {
  struct Case {
    int32_t textType;
    int32_t kind;
    std::wstring name;  // empty: no reference
  };
  // A text type other than 0 decides the name by itself: 1 with kind 2 gives ZOLTREF, though kind
  // 2 alone gives no reference. With type 0 the request's kind chooses: 0 is ZOLTREPEAT, 1 is
  // ZOLTCOND.
  const Case cases[] = {
      {1, 2, L"ZOLTREF"},  {6, 2, L"ZOLTREF"},    {8, 0, L"ZOLTREF"}, {7, 1, L"ZOLTGROUP"},
      {3, 0, L"ZOLTTABLE"}, {0, 0, L"ZOLTREPEAT"}, {0, 1, L"ZOLTCOND"}, {0, 2, L""},
  };
  TextItem item(textFrame(PMRect(0, 0, 120, 60)));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.textType) + "/" + std::to_string(c.kind));
    dtpPlaceData placeData;
    placeData.setTextRefKind(c.kind);
    placeData.addAttribPlace(kPlaced, dtpAttribID(L"a1"), c.textType);
    std::unique_ptr<dtpRef> ref = item.createRefFromPlaceData(placeData);
    // A null reference is read as an empty name, so the row without a reference goes through the
    // same comparison.
    EXPECT_EQ(ref ? ref->name : L"", c.name);
    if (ref) {
      EXPECT_EQ(ref->getParent(), nullptr);
    }
  }
}

// update() turns options and link data into the state bits that performAction later reads.
TEST_F(TextItemReferencesTest, AnUpdateRecordsWhatItChangesFromItsOptionsAndTheLinkData) {
  using Bits = dtpPageItemText;
  struct Case {
    const char* what;
    int32_t versionChange;
    bool versioned, dontUpdateValue, allTable, tryTableContent;
    uint32_t state;
  };
  // allTable asks for whole tables unless tryTableContent is also set, which cancels the bit. A
  // version change needs both the option and a version in the link data; either alone leaves the
  // state 0. When both are there, kForceContext joins the set bits, so contexts and workspaces
  // already on a reference do not block the new ones.
  const Case cases[] = {
      {"plain", 0, true, false, false, false, 0},
      {"values kept", 0, false, true, false, false, Bits::kDontUpdateValue},
      {"tables whole", 0, false, false, true, false, Bits::kFullTableUpdate},
      {"table content tried", 0, false, false, true, true, 0},
      {"a version change without a version", 1, false, false, false, false, 0},
      {"a version change",
       1,
       true,
       false,
       false,
       false,
       Bits::kSetVersion | Bits::kForceContext | Bits::kSetContext | Bits::kSetWorkspace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDRef frame = textFrame(PMRect(0, 0, 120, 60), "ab");
    if (c.versioned) {
      // Written to the frame before the item updates from it: MO becomes fVersion, C fContext and
      // W fWorkspace.
      dtpZOLTPageItemDataHolder linkData;
      linkData.MO = L"v1";
      linkData.C = dtpContextID(L"c1");
      linkData.W = dtpWorkspaceID(L"w1");
      inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData);
    }
    dtpUpdateOptions options;
    options.versionChange = c.versionChange;
    options.dontUpdateValue = c.dontUpdateValue;
    options.allTable = c.allTable;
    options.tryTableContent = c.tryTableContent;
    TextItem item(frame);
    item.update(options);
    EXPECT_EQ(item.fState, c.state);
    // The options are local to this loop pass, so the item must not keep hold of them once
    // update() returns.
    EXPECT_FALSE(item.hasUpdateOptions());
    if (c.state & Bits::kSetVersion) {
      EXPECT_EQ(item.fVersion, L"v1");
      EXPECT_EQ(item.fContext, dtpContextID(L"c1"));
      EXPECT_EQ(item.fWorkspace, dtpWorkspaceID(L"w1"));
    }
  }
}

TEST_F(TextItemReferencesTest, TagsNestedBeyondTheBoundAreNotSearched) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 120), "ab");
  TextItem item(frame);
  // Twenty levels more than the bound, so the innermost tags lie out of reach of the search.
  const int levels = int(dtpPageItemText::kMaxTagDepth) + 20;
  // Each mark adds one marker at either end, so the story grows by two and the next range, from 0
  // to 2 + 2 * i, wraps all earlier marks. The last mark is therefore the outermost, and the
  // opening markers fill positions 0 to levels - 1.
  for (int i = 0; i < levels; ++i)
    ASSERT_TRUE(item.getTextHelper()->markRange(tag(L"ZOLTCOND"), 0, 2 + 2 * i));
  // "ab" sits behind one marker per level.
  std::unique_ptr<dtpZOLTTextIterator> found =
      item.findTagCovering(inZOLTPageFactory::createTextIterator(item.getTextHelper()), levels, levels + 2);
  ASSERT_TRUE(found);
  // The search stops at the deepest tag within the bound rather than failing. With 256 levels the
  // tags starting at 0 to 255 are searched, so the result starts at 255, although the innermost
  // tag around "ab" starts at 275.
  EXPECT_EQ(found->getTagStart(), int64_t(dtpPageItemText::kMaxTagDepth) - 1);
  EXPECT_TRUE(logged("Story tags nested deeper than 256 are not searched"));
}
