// Lists of entries in host stories: attribute groups and repeats expanded from
// their template, brought in line with a changed server list, collapsed and
// expanded again; conditions hiding their text and putting it back.
// Server lists are filed in the object caches so that a test can change them
// between two passes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../placement/QueryDump.h"
#include "../support/FrameUpdateEntries.h"
#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "../support/StoryText.h"
#include "ITextFrame.h"
#include "dtpFrameUpdateData.h"
#include "dtpObjectDetail.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemText.h"
#include "dtpQueryHolder.h"
#include "dtpRepeatRef.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
using Key = dtpObjectRetrievalInterface::CacheKey;

// The tags below spell out the same context, workspace and object as these constants. A value
// filed under a key built from them is therefore the one a pass looks up for such a tag, so both
// have to change together.
const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");
const dtpZOLTObjectRef kProduct(L"P-1", L"Product");
// Only the opening tag. Each test adds its own template and the closing tag. The RS text is what
// the tests expect between two entries and nowhere else.
const std::wstring kGroupTag =
    L"<ZOLTGROUP AG=\"Logistics\" C=\"EN\" O=\"P-1\" OT=\"Product\" RS=\"; \" W=\"Main\">";
const std::wstring kRepeatTag = L"<ZOLTREPEAT C=\"EN\" NF=\"Parts\" O=\"P-1\" OT=\"Product\" RS=\"; \" W=\"Main\">";

// Files the whole group anew, each attribute with its id plus "-value" as its value. An empty list
// still files a group, one without entries, which is how the tests make a group collapse.
void fileGroup(const std::vector<std::wstring>& attributes) {
  dtpObjectRetrievalInterface::AttributeGroupValue group{dtpAttribID(L"Logistics"), {}};
  for (const std::wstring& id : attributes) {
    dtpAttributeValue value;
    value.attribID = dtpAttribID(id);
    value.values = {id + L"-value"};
    group.second.push_back(value);
  }
  // The group's name takes the attribute's place in the key. The assignment replaces the list
  // filed before, so the next pass works with the new one.
  dtpObjectRetrievalInterface::getInstance()
      .fAttrGroupCache[Key(kContext, kWorkspace, kProduct, dtpAttribID(L"Logistics"), L"", L"")] = group;
}

// A value of the product's attribute; an empty text files no value.
void fileValue(const std::wstring& attribute, const std::wstring& text) {
  // The key is present in the cache for an empty text too. Only the value filed under it is then a
  // default one.
  const Key key(kContext, kWorkspace, kProduct, dtpAttribID(attribute), L"", L"");
  dtpObjectRetrievalInterface::getInstance().fAttrCache[key] =
      text.empty() ? dtpAttributeValue() : dtpAttributeValue(dtpAttribID(attribute), text, L"");
}
// A complete reference that names its object itself, so it can stand outside a group or repeat.
// The references in the templates leave the object out and get it from their entry.
std::wstring valueTag(const std::wstring& attribute) {
  return L"<ZOLTREF A=\"" + attribute + L"\" C=\"EN\" O=\"P-1\" OT=\"Product\" W=\"Main\" />";
}

// Files the objects in the order given, which is the order a first expansion shows them in. The
// inner key is built from "Parts", the name the NF attribute of kRepeatTag carries, and the two
// must agree for the repeat to find its list.
void fileObjects(const std::vector<std::wstring>& ids) {
  std::vector<dtpObjectDetail> objects;
  for (const std::wstring& id : ids) {
    dtpObjectDetail detail;
    detail.objectRef = dtpZOLTObjectRef(id, L"Part");
    objects.push_back(detail);
  }
  dtpObjectRetrievalInterface::getInstance()
      .fRefObjectCache[Key(kContext, kWorkspace, kProduct, dtpAttribID(), L"", L"")]
                      [dtpAttribID::pseudoChildrenAttribID(L"Parts").getSourceRefID()] = objects;
}

// Holds one document, the frame of the latest story and the page item of the latest pass. The
// calls go in this order: file the server lists, story(), pass(), then the readers. Except for
// text(), which reads the frame, the readers of the story work through the item's text helper and
// need a pass first.
class GroupRefsTest : public LogFileTest {
 protected:
  GroupRefsTest() : LogFileTest("zoltgroups", "groups", {{"dtpRef", "error"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    // The caches and the counters are shared by the whole process, so whatever an earlier test
    // filed or counted would show up in this one.
    dtpObjectRetrievalInterface::resetForTesting();
    dtpUpdateCounts::resetForTesting();
    doc = std::make_unique<PageItemDocument>("groups");
  }
  void TearDown() override {
    // The item goes first because its helpers were made for a frame inside the document.
    item.reset();
    doc.reset();
    dtpObjectRetrievalInterface::resetForTesting();
    LogFileTest::TearDown();
  }

  // Makes a new frame in the same document at every call, so a loop over cases starts each one
  // with a fresh story. The item still belongs to the old frame until the next pass().
  void story(const std::wstring& text) {
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(10, 20, 590, 700), {});
    zhost::Text::insert(zhost::Text::story(frame), 0, narrow(text));
  }
  // One pass over the story, with the options given (none: a plain pass).
  void pass(const dtpUpdateOptions* options = nullptr) {
    // Every pass builds a new item on the same frame. What a second pass knows of the first is
    // therefore what the story and the shared caches hold, not state left in the item.
    item = std::make_unique<dtpPageItemText>(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame),
                                             options);
    item->processInReverse();
  }
  std::string text() const {
    return shownStoryText(frame);
  }
  // A negative bound leaves the iterator's own limit in place, while 0 is set like any other
  // position. Calling it before the first pass() would dereference an empty item.
  std::unique_ptr<dtpZOLTTextIterator> iterator(int64_t start = -1, int64_t end = -1) {
    std::unique_ptr<dtpZOLTTextIterator> it = inZOLTPageFactory::createTextIterator(item->getTextHelper());
    if (start >= 0) it->setStart(start);
    if (end >= 0) it->setEnd(end);
    return it;
  }
  // The first tag of the story and, for a host element, its entries by the
  // attribute at key.
  struct List {
    int state = dtpZOLTTextIterator::kNoTag;
    // The DELT attribute of the tag, where a collapsed group or a hidden condition keeps its text.
    // The tests read an empty one as nothing hidden.
    std::wstring deleted;
    std::vector<std::wstring> keys;  // of the entries, in story order
    std::vector<std::string> between;  // the text between two entries
    std::string outside;               // the list's text before the first and after the last
  };
  // Looks at the first tag only, so the list under test has to come first in its story. For a tag
  // in text form it returns before reading entries, which leaves keys empty and state kTextTag.
  List list(const std::wstring& key) {
    List found;
    auto it = iterator();
    found.state = it->next();
    if (found.state == dtpZOLTTextIterator::kNoTag) return found;
    found.deleted = it->getAttributeRef(L"DELT");
    if (found.state != dtpZOLTTextIterator::kHostTag) return found;
    // contentStart and contentEnd count from the start of the tag, so getTagStart() is added to
    // get story positions.
    const int64_t start = it->getTagStart() + it->contentStart;
    // A second iterator, limited to the contents, keeps tags behind the list from being counted as
    // entries. It steps from entry to entry without going into them; tagsIn() does that by calling
    // itself.
    auto entries = iterator(start, it->getTagStart() + it->contentEnd);
    const int64_t end = it->getTagStart() + it->contentEnd;
    auto chars = [&](int64_t from, int64_t to) { return narrow(item->getTextHelper()->getTextChars(from, to)); };
    // Stays -1 until an entry is found, which sends the text before the first entry to outside
    // instead of between. For entries A and B with "; " between them, outside is empty and between
    // holds the one "; ".
    int64_t previousEnd = -1;
    while (entries->next() != dtpZOLTTextIterator::kNoTag) {
      found.keys.push_back(entries->getAttributeRef(key));
      if (previousEnd >= 0)
        found.between.push_back(chars(previousEnd, entries->getTagStart()));
      else
        found.outside += chars(start, entries->getTagStart());
      previousEnd = entries->getPosition();
    }
    // Without an entry nothing is added here, so outside is empty even if the list's contents hold
    // text.
    if (previousEnd >= 0) found.outside += chars(previousEnd, end);
    return found;
  }
  // Every tag of [start, end) and of the contents within, in story order: its
  // name and the attributes that say what it shows.
  void tagsIn(int64_t start, int64_t end, std::vector<std::string>& tags) {
    // Adds each tag before the tags in its contents, so an entry's marker comes directly before
    // the reference inside it. The results are appended to tags, which the caller passes in empty;
    // 0 and -1 cover the whole story.
    auto it = iterator(start, end);
    while (it->next() != dtpZOLTTextIterator::kNoTag) {
      tags.push_back(narrow(it->name + L" A=" + it->getAttributeRef(L"A") + L" O=" + it->getAttributeRef(L"O")));
      if (it->contentStart < it->contentEnd)
        tagsIn(it->getTagStart() + it->contentStart, it->getTagStart() + it->contentEnd, tags);
    }
  }
  // The total over all passes since the last reset, not the count of the latest pass.
  int count(dtpUpdateCounts::UpdateType type) const { return dtpUpdateCounts::getInstance().getCount(type); }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  std::unique_ptr<dtpPageItemText> item;
};

// The rebuild of groups is asked for either way. The parameter only chooses how: false keeps
// entries whose item is still listed, true reuses the entries in order for whatever the new list
// holds.
dtpUpdateOptions forcedGroups(bool forced) {
  dtpUpdateOptions options(forced);
  options.forcedAttribGroups = true;
  return options;
}

// The counterpart for repeats. A pass without it expands a repeat that is still a tag but leaves
// existing entries as they are.
dtpUpdateOptions repeatArea(bool forced) {
  dtpUpdateOptions options(forced);
  options.repeatArea = true;
  return options;
}
}  // namespace

TEST_F(GroupRefsTest, GroupExpandsOneEntryPerValueBetweenSeparators) {
  fileGroup({L"Weight", L"EAN", L"Colour"});
  story(L"a" + kGroupTag + L"[<ZOLTREF A=\"Weight\" />]</ZOLTGROUP>b");
  // The template names Weight in its reference, yet the keys expected below are those of the filed
  // group, because list() reads the marker around each entry and not the reference inside it.
  const dtpUpdateOptions options = forcedGroups(false);
  pass(&options);
  const List expanded = list(L"A");
  ASSERT_EQ(expanded.state, dtpZOLTTextIterator::kHostTag);
  EXPECT_EQ(expanded.keys, (std::vector<std::wstring>{L"Weight", L"EAN", L"Colour"}));
  EXPECT_EQ(expanded.between, (std::vector<std::string>{"; ", "; "}));
  EXPECT_EQ(expanded.outside, "");
  // The tag with its template and the return inserted behind it are gone.
  const std::string shown = text();
  EXPECT_EQ(shown.front(), 'a');
  EXPECT_EQ(shown.back(), 'b');
  EXPECT_EQ(shown.find("ZOLTGROUP"), std::string::npos);
  EXPECT_EQ(shown.find('\r'), std::string::npos);
  // A first expansion is not counted as an update. The update counts in the next test rely on
  // this, as they cover the expanding pass too.
  EXPECT_EQ(count(dtpUpdateCounts::kAttributeGroupUpdate), 0);
}

TEST_F(GroupRefsTest, EntriesFollowTheChangedServerList) {
  struct Case {
    const char* what;
    std::vector<std::wstring> before, after;
    bool forced;
    // Never empty in these cases: the number of separators expected is keys.size() - 1, which
    // would wrap around at zero.
    std::vector<std::wstring> keys;
    // One for each entry reused, added or deleted. In the forced case from A, B to D, C, B, A, two
    // entries are reused and two appended, which makes 4. From A, B, C to C alone, one is reused
    // and two are deleted, which makes 3.
    int updates;
  };
  const Case cases[] = {
      {"same list: refreshed in place", {L"A", L"B", L"C"}, {L"A", L"B", L"C"}, false, {L"A", L"B", L"C"}, 0},
      {"one removed in the middle", {L"A", L"B", L"C"}, {L"A", L"C"}, false, {L"A", L"C"}, 1},
      {"the first removed", {L"A", L"B", L"C"}, {L"B", L"C"}, false, {L"B", L"C"}, 1},
      {"the last removed", {L"A", L"B", L"C"}, {L"A", L"B"}, false, {L"A", L"B"}, 1},
      {"one replaced: the stale entry is reused", {L"A", L"B", L"C"}, {L"A", L"D", L"C"}, false,
       {L"A", L"D", L"C"}, 1},
      {"two added at the end", {L"A", L"B"}, {L"A", L"B", L"C", L"D"}, false, {L"A", L"B", L"C", L"D"}, 2},
      {"forced: entries reused in order, the rest appended", {L"A", L"B"}, {L"D", L"C", L"B", L"A"}, true,
       {L"D", L"C", L"B", L"A"}, 4},
      {"forced: surplus entries deleted", {L"A", L"B", L"C"}, {L"C"}, true, {L"C"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counts would otherwise add up over the cases.
    dtpUpdateCounts::resetForTesting();
    fileGroup(c.before);
    story(L"a" + kGroupTag + L"[<ZOLTREF A=\"Weight\" />]</ZOLTGROUP>b");
    const dtpUpdateOptions expand = forcedGroups(false);
    pass(&expand);
    ASSERT_EQ(list(L"A").keys, c.before);
    fileGroup(c.after);
    const dtpUpdateOptions update = forcedGroups(c.forced);
    pass(&update);
    const List rebuilt = list(L"A");
    EXPECT_EQ(rebuilt.keys, c.keys);
    // One separator between two entries, none before the first or after the last.
    EXPECT_EQ(rebuilt.between, std::vector<std::string>(c.keys.size() - 1, "; "));
    // Catches a separator left behind when the first or the last entry is removed, which the check
    // of the text between entries cannot see.
    EXPECT_EQ(rebuilt.outside, "");
    EXPECT_EQ(text().front(), 'a');
    EXPECT_EQ(text().back(), 'b');
    EXPECT_EQ(count(dtpUpdateCounts::kAttributeGroupUpdate), c.updates);
  }
}

TEST_F(GroupRefsTest, AppendedEntriesCopyTheFirstEntryAsItStandsAfterItsRefreshOrReuse) {
  // Each entry shows its attribute's value through a reference to the
  // entry's attribute; the first entry's length changes in the rebuild that
  // appends copies of it.
  struct Case {
    const char* what;
    std::vector<std::wstring> before, after;
    bool forced;
    std::vector<std::pair<std::wstring, std::wstring>> changedValues;  // before the rebuild
    // Not always the server's order, since without force a kept entry stays where it is. From A, B
    // to B, Clonger, D, the entry of B stays, the stale one of A is reused for Clonger and D is
    // appended, giving Clonger, B, D.
    std::vector<std::wstring> shown;                                   // the entries in story order
  };
  const Case cases[] = {
      {"the first entry reused for a longer item", {L"A", L"B"}, {L"Dlonger", L"C", L"B", L"A"}, true, {},
       {L"Dlonger", L"C", L"B", L"A"}},
      {"the first entry reused for a shorter item", {L"Along", L"B"}, {L"D", L"C", L"B", L"Along"}, true, {},
       {L"D", L"C", L"B", L"Along"}},
      {"the first entry reused for an item of equal length", {L"A", L"B"}, {L"D", L"C", L"B", L"A"}, true, {},
       {L"D", L"C", L"B", L"A"}},
      {"the first entry refreshed to a longer value", {L"A", L"B"}, {L"A", L"B", L"C"}, false,
       {{L"A", L"A-a-much-longer-value"}}, {L"A", L"B", L"C"}},
      {"the first entry refreshed to a shorter value", {L"A", L"B"}, {L"A", L"B", L"C"}, false, {{L"A", L"a"}},
       {L"A", L"B", L"C"}},
      {"the first item removed: its entry reused for a longer one", {L"A", L"B"}, {L"B", L"Clonger", L"D"}, false,
       {}, {L"Clonger", L"B", L"D"}},
      {"the first item moved behind the others", {L"A", L"B"}, {L"B", L"Clonger", L"A"}, false,
       {{L"A", L"A-a-much-longer-value"}}, {L"A", L"B", L"Clonger"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpObjectRetrievalInterface::resetForTesting();
    // Holds the text each item should show. The items of both lists are filed before the first
    // pass, so an appended entry finds its value as well.
    std::map<std::wstring, std::wstring> values;
    for (const std::vector<std::wstring>* ids : {&c.before, &c.after})
      for (const std::wstring& id : *ids) values[id] = id + L"-value";
    for (const auto& [id, value] : values) fileValue(id, value);
    fileGroup(c.before);
    // The reference names neither a real attribute nor an object. Both come from the entry's
    // marker, so a copied entry that kept the first one's item would show the wrong value.
    story(L"a" + kGroupTag + L"[<ZOLTREF A=\"vemra.pseudoAttrValue\" C=\"EN\" W=\"Main\" />]</ZOLTGROUP>b");
    const dtpUpdateOptions expand = forcedGroups(false);
    pass(&expand);
    ASSERT_EQ(list(L"A").keys, c.before);

    // Changes the expected text and the filed value in one step, so the two cannot drift apart.
    for (const auto& [id, value] : c.changedValues) fileValue(id, values[id] = value);
    fileGroup(c.after);
    const dtpUpdateOptions update = forcedGroups(c.forced);
    pass(&update);

    // Whole entries between the separators, each showing its own value...
    std::vector<std::string> entries;
    // Each element shows as a bar at its start and its end: the outer pair is the entry's marker,
    // the inner pair its reference. A story with A and B reads "a||[|A-value|]|; |[|B-value|]||b",
    // where the bars next to a and b belong to the group.
    for (const std::wstring& id : c.shown) entries.push_back("|[|" + narrow(values[id]) + "|]|");
    std::string expected = "a|";
    for (std::size_t i = 0; i < entries.size(); ++i) expected += (i ? "; " : "") + entries[i];
    EXPECT_EQ(text(), expected + "|b");
    // ...through a marker and a reference both naming the entry's item.
    std::vector<std::string> tags, expectedTags{"ZOLTGROUP A= O=P-1"};
    for (const std::wstring& id : c.shown) {
      expectedTags.push_back("ZOLTAGOBJ A=" + narrow(id) + " O=P-1");
      expectedTags.push_back("ZOLTREF A=" + narrow(id) + " O=P-1");
    }
    tagsIn(0, -1, tags);
    EXPECT_EQ(tags, expectedTags);
  }
}

TEST_F(GroupRefsTest, AnEntryListLeftAloneWithoutTheRebuildAsked) {
  fileGroup({L"A", L"B"});
  story(kGroupTag + L"[<ZOLTREF A=\"Weight\" />]</ZOLTGROUP>");
  const dtpUpdateOptions expand = forcedGroups(false);
  pass(&expand);
  // The new list has no item in common with the story, so a rebuild of any kind would change the
  // keys.
  fileGroup({L"C"});
  // A plain pass refreshes the values of the entries there are.
  pass();
  EXPECT_EQ(list(L"A").keys, (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(GroupRefsTest, EmptyGroupCollapsesAndExpandsAgain) {
  struct Case {
    const char* what;
    std::wstring deleteRange;
    int state;  // of the group after the collapse
    bool deleted;
  };
  const Case cases[] = {
      {"no delete range: back in text form", L"", dtpZOLTTextIterator::kTextTag, false},
      {"with a delete range: an empty element keeping the text", L" DB=\"1\" DA=\"1\"",
       dtpZOLTTextIterator::kHostTag, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fileGroup({L"A", L"B"});
    std::wstring tag = kGroupTag;
    // Puts the attributes in front of the closing ">" of the tag. An empty range leaves the tag
    // unchanged.
    tag.insert(tag.size() - 1, c.deleteRange);
    // The template's own text holds markup characters, kept as text.
    story(L"x" + tag + L"[v<0x0041>]</ZOLTGROUP>y");
    const dtpUpdateOptions options = forcedGroups(false);
    pass(&options);
    ASSERT_EQ(list(L"A").keys.size(), 2u);

    // The group stays filed but has no entries left, which is what makes the next pass collapse
    // it.
    fileGroup({});
    pass(&options);
    const List collapsed = list(L"A");
    EXPECT_EQ(collapsed.state, c.state);
    EXPECT_EQ(!collapsed.deleted.empty(), c.deleted);
    EXPECT_TRUE(collapsed.keys.empty());
    if (c.deleted) {
      // The neighbours went with it, kept with the escaped tags.
      EXPECT_EQ(text(), "||");
      EXPECT_NE(collapsed.deleted.find(L"\\<ZOLTGROUP"), std::wstring::npos);
    }

    fileGroup({L"C"});
    // The story is checked only after two passes; what it holds after the first is left open. Both
    // cases must end alike, with the neighbours x and y back in place even where the collapse had
    // taken them along.
    pass(&options);
    pass(&options);
    const List again = list(L"A");
    EXPECT_EQ(again.state, dtpZOLTTextIterator::kHostTag);
    EXPECT_EQ(again.keys, std::vector<std::wstring>{L"C"});
    EXPECT_NE(text().find("<0x0041>]"), std::string::npos) << text();
    EXPECT_EQ(text().front(), 'x');
    EXPECT_EQ(text().back(), 'y');
  }
}

TEST_F(GroupRefsTest, RepeatExpandsOneEntryPerObjectAndFollowsTheList) {
  fileObjects({L"P1", L"P2", L"P3"});
  story(L"a" + kRepeatTag + L"[v]</ZOLTREPEAT>b");
  // A plain pass is enough to expand a repeat, unlike the groups above, which are expanded with
  // the group option set.
  pass();
  const List expanded = list(L"O");
  ASSERT_EQ(expanded.state, dtpZOLTTextIterator::kHostTag);
  EXPECT_EQ(expanded.keys, (std::vector<std::wstring>{L"P1", L"P2", L"P3"}));
  EXPECT_EQ(expanded.between, (std::vector<std::string>{"; ", "; "}));

  // Without a repeat-area update the entries stay as they are.
  fileObjects({L"P3", L"P4"});
  pass();
  EXPECT_EQ(list(L"O").keys.size(), 3u);

  // P3 is in both lists and keeps its entry. P1 and P2 are stale and only P4 is new, so one of
  // them is reused and the other deleted: P4, P3 in the story, and 2 updates.
  const dtpUpdateOptions update = repeatArea(false);
  pass(&update);
  const List rebuilt = list(L"O");
  // P1 is reused for P4, P2 goes with the separator before it.
  EXPECT_EQ(rebuilt.keys, (std::vector<std::wstring>{L"P4", L"P3"}));
  EXPECT_EQ(rebuilt.between, std::vector<std::string>{"; "});
  EXPECT_EQ(count(dtpUpdateCounts::kRepeatAreaUpdate), 2);
  // Changes to a repeat are counted under their own type only.
  EXPECT_EQ(count(dtpUpdateCounts::kAttributeGroupUpdate), 0);
}

TEST_F(GroupRefsTest, AppendedRepeatEntriesCopyTheFirstEntryAsItStandsAfterItsRefreshOrReuse) {
  // Each entry shows the name of its object through a reference that takes
  // the object from the entry's marker.
  struct Case {
    const char* what;
    std::vector<std::wstring> before, after;
    bool forced;
    std::vector<std::pair<std::wstring, std::wstring>> changedNames;  // before the rebuild
    std::vector<std::wstring> shown;                                  // the entries in story order
  };
  const Case cases[] = {
      {"the first entry refreshed to a longer name", {L"P1", L"P2"}, {L"P1", L"P2", L"P3"}, false,
       {{L"P1", L"a much longer name"}}, {L"P1", L"P2", L"P3"}},
      {"the first entry reused for an object with a shorter name", {L"P1", L"P2"}, {L"P4", L"P3", L"P2"}, true,
       {{L"P4", L"x"}}, {L"P4", L"P3", L"P2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpObjectRetrievalInterface::resetForTesting();
    std::map<std::wstring, std::wstring> names;
    // Files the name under the part itself, not under the product as fileValue() does, because the
    // reference in an entry asks for the object of that entry. The name is also noted for the
    // expected text.
    auto fileName = [&](const std::wstring& id, const std::wstring& name) {
      names[id] = name;
      dtpObjectRetrievalInterface::getInstance().fAttrCache[Key(kContext, kWorkspace, dtpZOLTObjectRef(id, L"Part"),
                                                                dtpAttribID(L"Name"), L"", L"")] =
          dtpAttributeValue(dtpAttribID(L"Name"), name, L"");
    };
    for (const std::vector<std::wstring>* ids : {&c.before, &c.after})
      for (const std::wstring& id : *ids) fileName(id, L"name of " + id);
    fileObjects(c.before);
    story(L"a" + kRepeatTag + L"[<ZOLTREF A=\"Name\" C=\"EN\" W=\"Main\" />]</ZOLTREPEAT>b");
    pass();
    ASSERT_EQ(list(L"O").keys, c.before);

    for (const auto& [id, name] : c.changedNames) fileName(id, name);
    fileObjects(c.after);
    const dtpUpdateOptions update = repeatArea(c.forced);
    pass(&update);

    // In the forced case P1's entry is reused for P4, P2's for P3, and P2 is appended as a copy.
    // The story then reads "a||[|x|]|; |[|name of P3|]|; |[|name of P2|]||b".
    std::string expected = "a|";
    for (std::size_t i = 0; i < c.shown.size(); ++i)
      expected += (i ? "; |[|" : "|[|") + narrow(names[c.shown[i]]) + "|]|";
    EXPECT_EQ(text(), expected + "|b");
    std::vector<std::string> tags, expectedTags{"ZOLTREPEAT A= O=P-1"};
    for (const std::wstring& id : c.shown) {
      expectedTags.push_back("ZOLTOBJ A= O=" + narrow(id));
      expectedTags.push_back("ZOLTREF A=Name O=" + narrow(id));
    }
    tagsIn(0, -1, tags);
    EXPECT_EQ(tags, expectedTags);
  }
}

TEST_F(GroupRefsTest, RepeatLinesTakeTheStyleOfTheirNumber) {
  // A tag with all five styles set. Each case works on a repeat made from it and removes
  // attributes there, so the tag stays complete for the next case.
  const dtpXMLElement styled = [] {
    dtpXMLElement tag;
    tag.setName(L"ZOLTREPEAT");
    tag.setAttribute(L"L1S", L"first");
    tag.setAttribute(L"OLS", L"odd");
    tag.setAttribute(L"ELS", L"even");
    tag.setAttribute(L"LLOS", L"lastOdd");
    tag.setAttribute(L"LLES", L"lastEven");
    return tag;
  }();
  struct Case {
    const char* what;
    std::vector<std::wstring> removed;
    std::size_t count;
    std::vector<std::wstring> styles;
  };
  // Lines are numbered from 1, so index 0 is odd. With five lines the last is odd and takes
  // lastOdd, with four it is even and takes lastEven. A single line is first and last at once: the
  // first style wins, then lastOdd, then plain odd.
  const Case cases[] = {
      {"five lines", {}, 5, {L"first", L"even", L"odd", L"even", L"lastOdd"}},
      {"four lines", {}, 4, {L"first", L"even", L"odd", L"lastEven"}},
      {"one line", {}, 1, {L"first"}},
      {"one line without a first style", {L"L1S"}, 1, {L"lastOdd"}},
      {"one line with the odd style alone", {L"L1S", L"LLOS"}, 1, {L"odd"}},
      {"two lines without a last even style", {L"LLES"}, 2, {L"first", L"even"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpRepeatRef repeat(styled, nullptr);
    for (const std::wstring& key : c.removed) repeat.removeAttribute(key);
    std::vector<std::wstring> styles;
    // Both arguments are indexes from zero, the second being that of the last line and not the
    // number of lines.
    for (std::size_t i = 0; i < c.count; ++i) styles.push_back(repeat.chooseLineStyle(i, c.count - 1));
    EXPECT_EQ(styles, c.styles);
  }
}

TEST_F(GroupRefsTest, ConditionHidesItsTextWhileAReferenceIsEmptyAndPutsItBack) {
  struct Case {
    const char* what;
    std::wstring attributes;
    bool hides;
    // The bars are the condition's two markers. In the second case x and y are hidden as well, so
    // nothing else remains. Not used where the condition never hides.
    std::string hidden;  // the story while hidden
  };
  const Case cases[] = {
      {"hides and shows the default text", L" RA=\"1\" TF=\"-\"", true, "x|-|y"},
      {"hides with its neighbours", L" DA=\"1\" DB=\"1\" RA=\"1\"", true, "||"},
      {"without RA it never hides", L"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The group inside the condition has no entries, which makes it the empty reference the
    // condition reacts to.
    fileGroup({});
    story(L"x<ZOLTCOND" + c.attributes + L">(" + kGroupTag + L"[v]</ZOLTGROUP>)</ZOLTCOND>y");
    const dtpUpdateOptions options = forcedGroups(false);
    pass(&options);
    auto it = iterator();
    // Stops the test here if no tag is left, since the name and attributes read next need one.
    ASSERT_NE(it->next(), dtpZOLTTextIterator::kNoTag);
    EXPECT_EQ(it->name, L"ZOLTCOND");
    const std::wstring deleted = it->getAttributeRef(L"DELT");
    if (c.hides) {
      EXPECT_EQ(text(), c.hidden);
      // The whole stretch is kept with the condition's own tags, escaped.
      EXPECT_NE(deleted.find(L"\\<ZOLTCOND"), std::wstring::npos);
      EXPECT_NE(deleted.find(L"\\</ZOLTCOND\\>"), std::wstring::npos);
    } else {
      EXPECT_TRUE(deleted.empty());
      EXPECT_NE(text().find('('), std::string::npos);
    }

    // Values on the server: the stretch is back, with the group expanded.
    fileGroup({L"A"});
    pass(&options);
    pass(&options);
    const std::string shown = text();
    EXPECT_NE(shown.find('('), std::string::npos);
    EXPECT_NE(shown.find(')'), std::string::npos);
    EXPECT_EQ(shown.find("ZOLTCOND"), std::string::npos);
    EXPECT_EQ(shown.front(), 'x');
    EXPECT_EQ(shown.back(), 'y');
  }
}

TEST_F(GroupRefsTest, AHiddenConditionKeepsItsReferencesAndIsCheckedThroughThem) {
  fileValue(L"Weight", L"1.8 kg");
  // One empty reference is enough to hide the stretch, although Weight has a value.
  fileValue(L"EAN", L"");
  story(L"x<ZOLTCOND RA=\"1\" TF=\"-\">(" + valueTag(L"Weight") + L" " + valueTag(L"EAN") + L")</ZOLTCOND>y");
  pass();
  ASSERT_EQ(text(), "x|-|y");
  // The reference that showed its value is kept as a tag, not as its value.
  EXPECT_EQ(list(L"A").deleted,
            L"\\<ZOLTCOND RA=\"1\" TF=\"-\" \\>(\\<ZOLTREF A=\"Weight\" C=\"EN\" O=\"P-1\" OT=\"Product\" "
            L"PV=\"1.8 kg\" W=\"Main\" /\\> \\<ZOLTREF A=\"EAN\" C=\"EN\" O=\"P-1\" OT=\"Product\" W=\"Main\" "
            L"/\\>)\\</ZOLTCOND\\>");

  // The check of the frame registers the hidden references' queries and
  // compares their values: up to date while all of them stay empty.
  fileValue(L"Weight", L"");
  dtpQueryHolder holder;
  dtpFrameUpdateData record = item->getUpdateData(holder, false);
  const std::vector<std::string> queries = dumpQueries(holder.getQueries());
  // Both references ask for the same object in the same context and workspace, so they share one
  // query.
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_NE(queries[0].find("EN Main P-1/Product"), std::string::npos) << queries[0];
  EXPECT_NE(queries[0].find("a:EAN"), std::string::npos) << queries[0];
  auto conditions = frameUpdateEntries(record, dtpFrameUpdateItem::kCondRef);
  ASSERT_EQ(conditions.size(), 1u);
  // Bound by reference, so the comparison below works on the entry of the record itself and not on
  // a copy.
  auto& [key, hidden] = conditions.front();
  EXPECT_EQ(key.context, kContext);
  EXPECT_EQ(key.workspace, kWorkspace);
  EXPECT_EQ(key.object, kProduct);
  EXPECT_TRUE(item->compareFrameUpdateDataWithDB(record, hidden, dtpObjectDetail(), false));
  // Both attributes are named, although only Weight's value has changed since the pass and EAN was
  // empty all along.
  EXPECT_EQ(hidden.changedAttributes, (std::set<dtpAttribID>{dtpAttribID(L"Weight"), dtpAttribID(L"EAN")}));
  // One value arriving is enough to make the frame out of date, even though Weight is still empty.
  fileValue(L"EAN", L"4006381333931");
  EXPECT_FALSE(item->compareFrameUpdateDataWithDB(record, hidden, dtpObjectDetail(), false));

  // With every value there, the stretch is back and its references follow the server.
  fileValue(L"Weight", L"1.8 kg");
  pass();
  pass();
  // Changed only once the stretch is back, to show that the restored references are live and not
  // just the text they had when they were hidden.
  fileValue(L"Weight", L"2.0 kg");
  pass();
  EXPECT_EQ(text(), "x|(|2.0 kg| |4006381333931|)|y");
}
