// Story references over host stories: the characters that go with an empty
// reference, its deleted text and their restore, the walk over nested
// references, and the processing of the tags of a range.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "../support/StoryText.h"
#include "HostTesting.h"
#include "ITextFrame.h"
#include "IinZOLTPageItemData.h"
#include "dtpFrameUpdateData.h"
#include "dtpPageItemText.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateOptions.h"
#include "dtpRef.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
using Attributes = std::map<std::wstring, std::wstring>;

dtpXMLElement tag(const std::wstring& name, const Attributes& attributes = {}) {
  dtpXMLElement element;
  element.setName(name);
  element.attributes = attributes;
  return element;
}

// Keeps its own tag, escaped, in front of its text when it is deleted, as a
// text reference does.
class KeptTagRef : public dtpRef {
 public:
  using dtpRef::dtpRef;
  std::wstring getOpenTagText() const override { return escapeTaggedText(getTagText()); }
  std::wstring getCloseTagText() const override { return std::wstring(); }
  bool isValid() const override { return true; }
};

// Keeps its opening and closing tag around its text, as a condition does.
class PairedRef : public KeptTagRef {
 public:
  using KeptTagRef::KeptTagRef;
  std::wstring getOpenTagText() const override { return escapeTaggedText(toString(1)); }
  std::wstring getCloseTagText() const override { return escapeTaggedText(toString(2)); }
};

class RefStoryTest : public LogFileTest {
 protected:
  RefStoryTest() : LogFileTest("zoltrefs", "refs", {{"dtpRef", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("refs");
  }
  void TearDown() override {
    items.clear();
    doc.reset();
    LogFileTest::TearDown();
  }

  // A text item over a new frame holding the text, with the given ranges of
  // it marked as host elements (from the last to the first, so that the
  // positions stay those of the plain text).
  dtpPageItemText& textItem(const std::string& text, const std::vector<std::pair<int64_t, dtpXMLElement>>& marks = {},
                            int64_t markLength = 1) {
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(10, 20, 590, 400), {});
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    items.push_back(std::make_unique<dtpPageItemText>(nullptr, new inZOLTPageItemTextHelper(frame), nullptr));
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
      EXPECT_TRUE(helper().markRange(mark->second, mark->first, mark->first + markLength));
    return *items.back();
  }
  dtpPageItemTextHelper& helper() { return *items.back()->getTextHelper(); }
  std::unique_ptr<dtpZOLTTextIterator> iterator() {
    return inZOLTPageFactory::createTextIterator(items.back()->getTextHelper());
  }
  // The story without its final return, markers shown as '|'.
  std::string storyText() const {
    return shownStoryText(frame);
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  std::vector<std::unique_ptr<dtpPageItemText>> items;
};
}  // namespace

TEST_F(RefStoryTest, DeleteRangeTakesTheNeighboursTheCountsAllow) {
  struct Case {
    const char* what;
    std::string text;  // the reference marks the 'X'
    Attributes attributes;
    bool found;
    int64_t start, end;  // in the marked story
  };
  // Marked, the 'X' takes three indices: its two markers and itself.
  const Case cases[] = {
      {"two before allowed, one there", "aX<ZOLTREF />", {{L"DB", L"2"}}, true, 0, 4},
      {"one on each side", "abXcd<ZOLTREF />", {{L"DB", L"1"}, {L"DA", L"1"}}, true, 1, 6},
      {"after: only up to the next tag", "Xc<ZOLTREF />", {{L"DA", L"5"}}, true, 0, 4},
      {"nothing allowed", "abXcd<ZOLTREF />", {}, false, 0, 0},
      {"counts below zero allow nothing", "abXcd<ZOLTREF />", {{L"DB", L"-3"}, {L"DA", L"-1"}}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t x = int64_t(c.text.find('X'));
    textItem(c.text, {{x, tag(L"ZOLTREF", c.attributes)}});
    auto it = iterator();
    ASSERT_EQ(it->next(), dtpZOLTTextIterator::kHostTag);
    const int64_t tagEnd = it->getPosition();
    KeptTagRef ref(*it, nullptr);
    int64_t start = 0, end = 0;
    EXPECT_EQ(ref.getDeleteRange(it.get(), start, end), c.found);
    if (c.found) {
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(end, c.end);
    }
    // The caller goes on behind the tag, whatever was looked at after it.
    EXPECT_EQ(it->getPosition(), tagEnd);
  }
}

TEST_F(RefStoryTest, EmptyReferenceLeavesWithItsNeighboursAndComesBack) {
  dtpPageItemText& item = textItem("abXcd", {{2, tag(L"ZOLTREF", {{L"DB", L"2"}, {L"DA", L"1"}})}});
  auto it = iterator();
  ASSERT_EQ(it->next(), dtpZOLTTextIterator::kHostTag);
  KeptTagRef ref(*it, nullptr);
  ASSERT_TRUE(ref.deleteRefText(it->getTagStart(), it.get(), &helper()));
  const std::wstring kept = L"ab\\<ZOLTREF DA=\"1\" DB=\"2\" /\\>Xc";
  EXPECT_EQ(ref.getTextDeleted(), kept);
  // An empty tag carrying the deleted text stays in their place.
  EXPECT_EQ(storyText(), "||d");
  auto hidden = iterator();
  ASSERT_EQ(hidden->next(), dtpZOLTTextIterator::kHostTag);
  EXPECT_EQ(hidden->getAttributeRef(L"DELT"), kept);
  // Deleted already: nothing more goes.
  EXPECT_TRUE(ref.deleteRefText(hidden->getTagStart(), hidden.get(), &helper()));
  EXPECT_EQ(storyText(), "||d");

  // The next pass meets the hidden tag and puts the text back; the caller's
  // iterator then meets the restored tag itself.
  KeptTagRef restoring(*hidden, nullptr);
  ASSERT_TRUE(restoring.restoreTextDeleted(hidden.get(), hidden->getTagStart(), &item, false));
  EXPECT_EQ(storyText(), "ab<ZOLTREF DA=\"1\" DB=\"2\" />Xcd");
  EXPECT_FALSE(restoring.hasAttribute(L"DELT"));
  ASSERT_EQ(hidden->next(), dtpZOLTTextIterator::kTextTag);
  EXPECT_EQ(hidden->getTagStart(), 2);
  EXPECT_EQ(hidden->getAttributeRef(L"DB"), L"2");
  // Nothing is kept any more, so there is nothing to restore.
  EXPECT_FALSE(restoring.restoreTextDeleted(hidden.get(), 0, &item, false));
}

TEST_F(RefStoryTest, OnlyAnEmptyReferenceWithADeleteRangeLeaves) {
  struct Case {
    const char* what;
    Attributes attributes;
    bool content;
    bool helper;
    std::wstring kept;  // empty: nothing deleted, the call answers false
    bool paired = false;
  };
  const Case cases[] = {
      {"one character before, two allowed", {{L"DB", L"2"}}, false, true, L"x\\<ZOLTREF DB=\"2\" /\\>X"},
      {"tags around the text, one neighbour each side",
       {{L"DB", L"1"}, {L"DA", L"1"}},
       false,
       true,
       L"x\\<ZOLTREF DA=\"1\" DB=\"1\" \\>X\\</ZOLTREF\\>y",
       true},
      {"a default text is shown instead", {{L"DB", L"2"}, {L"TF", L"-"}}, false, true, L""},
      {"a reference with content stays", {{L"DB", L"2"}}, true, true, L""},
      {"no delete range", {}, false, true, L""},
      {"a count below zero deletes nothing", {{L"DB", L"-1"}}, false, true, L""},
      {"no text helper", {{L"DB", L"2"}}, false, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    textItem("xXyz", {{1, tag(L"ZOLTREF", c.attributes)}});
    auto it = iterator();
    ASSERT_EQ(it->next(), dtpZOLTTextIterator::kHostTag);
    std::unique_ptr<dtpRef> ref = c.paired ? std::unique_ptr<dtpRef>(new PairedRef(*it, nullptr))
                                           : std::unique_ptr<dtpRef>(new KeptTagRef(*it, nullptr));
    ref->setContentFlag(c.content);
    EXPECT_EQ(ref->deleteRefText(it->getTagStart(), it.get(), c.helper ? &helper() : nullptr), !c.kept.empty());
    EXPECT_EQ(ref->getTextDeleted(), c.kept);
    EXPECT_EQ(storyText(), c.kept.empty() ? "x|X|yz" : c.paired ? "||z" : "||yz");
  }
}

TEST_F(RefStoryTest, NeighboursThatReadAsMarkupComeBackAsTheyWere) {
  // A reference with no tag text of its own, as a table reference.
  class BareRef : public dtpRef {
   public:
    using dtpRef::dtpRef;
    std::wstring getOpenTagText() const override { return std::wstring(); }
    std::wstring getCloseTagText() const override { return std::wstring(); }
    bool isValid() const override { return true; }
  };
  struct Case {
    std::string text;  // the reference marks the 'X'
    const wchar_t* before;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"a<Xcd", L"2", L"1"},
      {"abX>\\d", L"1", L"2"},
      {"<0x0041>Xz", L"8", L"1"},
      {"a\\<Xb", L"2", L"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int64_t x = int64_t(c.text.find('X'));
    dtpPageItemText& item = textItem(c.text, {{x, tag(L"ZOLTREF", {{L"DB", c.before}, {L"DA", c.after}})}});
    auto it = iterator();
    ASSERT_EQ(it->next(), dtpZOLTTextIterator::kHostTag);
    BareRef ref(*it, nullptr);
    ASSERT_TRUE(ref.deleteRefText(it->getTagStart(), it.get(), &helper()));
    auto hidden = iterator();
    ASSERT_EQ(hidden->next(), dtpZOLTTextIterator::kHostTag);
    BareRef restoring(*hidden, nullptr);
    ASSERT_TRUE(restoring.restoreTextDeleted(hidden.get(), hidden->getTagStart(), &item, false));
    EXPECT_EQ(storyText(), c.text);
  }
}

TEST_F(RefStoryTest, RestoredTextProcessedAtOnceIsPassedByTheCaller) {
  dtpPageItemText& item = textItem("ad<ZOLTREF A=\"1\" />", {{1, tag(L"ZOLTREF", {{L"DELT", L"bc"}})}}, 0);
  ASSERT_EQ(storyText(), "a||d<ZOLTREF A=\"1\" />");
  auto it = iterator();
  ASSERT_EQ(it->next(), dtpZOLTTextIterator::kHostTag);
  KeptTagRef ref(*it, nullptr);
  ASSERT_TRUE(ref.restoreTextDeleted(it.get(), it->getTagStart(), &item, true));
  EXPECT_EQ(storyText(), "abcd<ZOLTREF A=\"1\" />");
  // The restored text held no tag with content.
  EXPECT_FALSE(ref.getContentFlag());
  ASSERT_EQ(it->next(), dtpZOLTTextIterator::kTextTag);
  EXPECT_EQ(it->getTagStart(), 4);
  EXPECT_EQ(it->getCharsBeforeTag(), 1);
}

namespace {
// One visit as the outermost reference receives it.
struct Visit {
  std::wstring name;
  std::wstring id;  // the child's "O"
  int64_t start, end;
  bool operator==(const Visit&) const = default;
};

// Records the visits that reach it, instead of acting on them.
class VisitRecorder : public KeptTagRef {
 public:
  using KeptTagRef::KeptTagRef;
  void visitChild(dtpZOLTTextIterator*, dtpPageItemText*, dtpRef* child, int64_t start, int64_t end) override {
    visits.push_back({child->name, child->getAttributeRef(L"O"), start, end});
  }
  std::vector<Visit> visits;
};
}  // namespace

TEST_F(RefStoryTest, WalkVisitsNestedReferencesInnermostFirst) {
  // Nested tags are met by the walk of the tag around them; a tag no class
  // takes is passed over.
  const std::string inner = "<ZOLTCOND O=\"c\">b<ZOLTOBJ O=\"1\" />c</ZOLTCOND>";  // 46 characters
  dtpPageItemText& item = textItem("<ZOLTCOND>a" + inner + "d<ZOLTOBJ O=\"2\" />e<ZOLTNONE />f</ZOLTCOND>");
  auto it = iterator();
  ASSERT_EQ(it->next(), dtpZOLTTextIterator::kTextTag);
  VisitRecorder outer(*it, nullptr);
  outer.walkRange(it.get(), &item);
  const std::vector<Visit> expected = {
      {L"ZOLTOBJ", L"1", 28, 45}, {L"ZOLTCOND", L"c", 11, 57}, {L"ZOLTOBJ", L"2", 58, 75}};
  EXPECT_EQ(outer.visits, expected);

  // A self-closing tag has no content to walk.
  textItem("<ZOLTREF A=\"1\" />");
  auto single = iterator();
  ASSERT_EQ(single->next(), dtpZOLTTextIterator::kTextTag);
  VisitRecorder leaf(*single, nullptr);
  leaf.walkRange(single.get(), items.back().get());
  EXPECT_TRUE(leaf.visits.empty());
}

TEST_F(RefStoryTest, WalkCountsAHostTagLeftOutByTheUpdateAsContent) {
  const dtpUpdateOptions nothingIncluded;
  struct Case {
    const char* what;
    bool hostTagged;
    const dtpUpdateOptions* options;
    std::size_t visits;
    bool content;
  };
  const Case cases[] = {
      {"host tag kept", true, nullptr, 1, false},
      {"host tag left out", true, &nothingIncluded, 0, true},
      {"text tag left out", false, &nothingIncluded, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.hostTagged)
      textItem("<ZOLTCOND>aXb</ZOLTCOND>", {{11, tag(L"ZOLTREF", {{L"A", L"1"}})}});
    else
      textItem("<ZOLTCOND>a<ZOLTREF A=\"1\" />b</ZOLTCOND>");
    dtpPageItemText item(nullptr, helper().clone(), c.options);
    auto it = iterator();
    ASSERT_EQ(it->next(), dtpZOLTTextIterator::kTextTag);
    VisitRecorder outer(*it, nullptr);
    outer.walkRange(it.get(), &item);
    EXPECT_EQ(outer.visits.size(), c.visits);
    EXPECT_EQ(outer.getContentFlag(), c.content);
  }
}

namespace {
// Says which pass a visit handed it.
class Probe : public KeptTagRef {
 public:
  using KeptTagRef::KeptTagRef;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>&, dtpZOLTTextIterator*, dtpPageItemText*) override {
    calls += "collect ";
  }
  void addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) override { calls += "query "; }
  void getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int64_t tagStart,
                     bool writeBack) override {
    calls += "update@" + std::to_string(tagStart) + (writeBack ? "w " : " ");
  }
  std::string calls;
};

// Its walk context set from outside a walk.
class Outermost : public KeptTagRef {
 public:
  using KeptTagRef::KeptTagRef;
  void setWalkContext(std::set<dtpZOLTObjectRef>* refs, dtpQueryHolder* queries, dtpFrameUpdateData* update,
                      bool writeBack) {
    fObjectRefs = refs;
    fQueryHolder = queries;
    fFrameUpdateData = update;
    fWriteBack = writeBack;
  }
};
}  // namespace

TEST(dtpRef, VisitsActOnTheOutermostReferencesWalkContext) {
  std::set<dtpZOLTObjectRef> refs;
  dtpQueryHolder queries;
  dtpFrameUpdateData update;
  struct Case {
    const char* what;
    bool collect, query, frame, writeBack;
    std::string calls;
  };
  const Case cases[] = {
      {"no walk context", false, false, false, false, ""},
      {"collecting objects", true, false, false, false, "collect "},
      {"registering queries", true, true, false, false, "query "},
      {"update data", true, true, true, true, "update@5w "},
      {"frame update data alone", false, false, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outermost outer(tag(L"ZOLTCOND"), nullptr);
    Outermost middle(tag(L"ZOLTCOND"), &outer);
    Probe child(tag(L"ZOLTOBJ"), &middle);
    outer.setWalkContext(c.collect ? &refs : nullptr, c.query ? &queries : nullptr, c.frame ? &update : nullptr,
                         c.writeBack);
    // The middle reference's own context never counts.
    middle.setWalkContext(&refs, &queries, &update, false);
    middle.visitChild(nullptr, nullptr, &child, 5, 9);
    EXPECT_EQ(child.calls, c.calls);
  }
}

namespace {
// A child whose tag says how its processing goes: "P" 0 fails, "C" 0 stays
// incomplete, "H" 1 leaves content. Its tag's "N" goes into the log when it
// is processed and when it is deleted.
class ScriptedChild : public KeptTagRef {
 public:
  ScriptedChild(const dtpXMLElement& element, dtpRef* parent, std::vector<std::wstring>& log)
      : KeptTagRef(element, parent), fLog(log) {}
  ~ScriptedChild() override { fLog.push_back(L"~" + getAttributeRef(L"N")); }
  bool process(dtpZOLTTextIterator*, dtpPageItemText*, bool) override {
    fLog.push_back(getAttributeRef(L"N"));
    setContentFlag(getAttributeRef(L"H") == L"1");
    return getAttributeRef(L"P") != L"0";
  }
  bool isPlaceComplete() const override { return getAttributeRef(L"C") != L"0"; }

 private:
  std::vector<std::wstring>& fLog;
};

// Makes a scripted child of every "ZOLTTEST" tag, which the factory leaves out.
class ScriptedParent : public KeptTagRef {
 public:
  // The log outlives the parent, whose pending child logs its deletion.
  explicit ScriptedParent(std::vector<std::wstring>& log) : KeptTagRef(tag(L"ZOLTCOND"), nullptr), fLog(log) {}
  bool processChildRef(std::unique_ptr<dtpRef>& child, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                       bool skipped) override {
    if (!child && iterator->name == L"ZOLTTEST") child = std::make_unique<ScriptedChild>(*iterator, this, fLog);
    return dtpRef::processChildRef(child, iterator, item, skipped);
  }

 private:
  std::vector<std::wstring>& fLog;
};

std::string scripted(const std::string& n, const std::string& more = "") {
  return "<ZOLTTEST N=\"" + n + "\" " + more + "/>";
}
}  // namespace

TEST_F(RefStoryTest, ProcessRangeStopsAtAFailureOrAnIncompleteChild) {
  using Log = std::vector<std::wstring>;
  struct Case {
    const char* what;
    std::string text;
    bool result;
    Log log;
    std::wstring pending;  // "N" of the pending child
    bool content;
  };
  const Case cases[] = {
      {"every tag processed", scripted("1") + "x" + scripted("2", "H=\"1\" "), true,
       {L"1", L"~1", L"2", L"~2"}, L"", true},
      {"a failure stops", scripted("1", "P=\"0\" ") + scripted("2"), false, {L"1", L"~1"}, L"", false},
      {"an incomplete child stops and is kept", scripted("1", "C=\"0\" ") + scripted("2"), true, {L"1"}, L"1",
       false},
      {"no tags", "plain", true, {}, L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPageItemText& item = textItem(c.text);
    Log log;
    ScriptedParent parent(log);
    EXPECT_EQ(parent.processRange(0, int64_t(c.text.size()), &item), c.result);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(parent.getPendingChild() ? parent.getPendingChild()->getAttributeRef(L"N") : L"", c.pending);
    EXPECT_EQ(parent.isPlaceComplete(), c.pending.empty());
    EXPECT_EQ(parent.getContentFlag(), c.content);
  }
}

TEST_F(RefStoryTest, ProcessRangeKeepsToItsRangeAndReplacesThePendingChild) {
  const std::string first = scripted("1", "C=\"0\" "), second = scripted("2", "C=\"0\" ");
  dtpPageItemText& item = textItem(first + "--" + second + scripted("3"));
  std::vector<std::wstring> log;
  ScriptedParent parent(log);
  ASSERT_TRUE(parent.processRange(0, int64_t(first.size()), &item));
  // A later range: its incomplete child takes the place of the first one.
  const int64_t secondStart = int64_t(first.size()) + 2;
  ASSERT_TRUE(parent.processRange(secondStart, secondStart + int64_t(second.size()), &item));
  EXPECT_EQ(log, (std::vector<std::wstring>{L"1", L"2", L"~1"}));
  EXPECT_EQ(parent.getPendingChild()->getAttributeRef(L"N"), L"2");
}

TEST_F(RefStoryTest, ProcessRangeNeedsATextItem) {
  std::vector<std::wstring> log;
  ScriptedParent parent(log);
  zhost::testing::clearAlerts();
  EXPECT_FALSE(parent.processRange(0, 10, nullptr));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(zhost::testing::alerts().front().text.find("dtpRef::processRange - invalid argument(s)"),
            std::string::npos);

  // An item without text holds no tags: nothing is processed.
  dtpPageItemText withoutHelper;
  EXPECT_TRUE(parent.processRange(0, 10, &withoutHelper));
  EXPECT_TRUE(log.empty());
}

namespace {
// A text item with changes pending for the references of a pass.
class PendingItem : public dtpPageItemText {
 public:
  PendingItem(const std::wstring& version, const dtpZOLTObjectRef& object) {
    fState = 0x10 | 0x4;
    fVersion = version;
    fNewObject = object;
  }
};

// A versioned reference that takes objects.
class ObjectRef : public dtpVersionedRef {
 public:
  using dtpVersionedRef::dtpVersionedRef;
  bool setObjectRef(const dtpZOLTObjectRef& ref) override {
    if (ref == getObjectRef()) return false;
    setObjectRefAttributes(L"O", L"OT", ref);
    return true;
  }
  dtpZOLTObjectRef getObjectRef() const override { return getObjectRefFromAttributes(L"O", L"OT"); }
};

// Retargets what passes through it, as list entries do.
class Entry : public KeptTagRef {
 public:
  using KeptTagRef::KeptTagRef;
  bool performAction(dtpPageItemText* item, dtpRef* ref, int flags) override {
    ref->setAttribute(L"A", L"entry");
    return dtpRef::performAction(item, ref, flags);
  }
};
}  // namespace

TEST(dtpRef, ActionsClimbToTheOutermostReferenceWhichLetsTheItemApplyThem) {
  using Attributes = std::map<std::wstring, std::wstring>;
  struct Case {
    const char* what;
    bool withItem;
    int flags;
    bool changed;
    Attributes after;
  };
  const Case cases[] = {
      {"version and object", true, 0, true, {{L"A", L"entry"}, {L"VO", L"v2"}, {L"O", L"9"}, {L"OT", L"Product"}}},
      {"the object kept", true, dtpRef::kKeepObject, true, {{L"A", L"entry"}, {L"VO", L"v2"}}},
      {"no item: nothing applied", false, 0, false, {{L"A", L"entry"}, {L"VO", L"v1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PendingItem item(L"v2", dtpZOLTObjectRef(L"9", L"Product"));
    KeptTagRef outer(tag(L"ZOLTREPEAT"), nullptr);
    Entry entry(tag(L"ZOLTOBJ"), &outer);
    ObjectRef target(tag(L"ZOLTREF", {{L"VO", L"v1"}}), &entry);
    EXPECT_EQ(target.performAction(c.withItem ? &item : nullptr, &target, c.flags), c.changed);
    EXPECT_EQ(target.attributes, c.after);
  }
}

TEST_F(RefStoryTest, ProcessRangeStopsInOversetTextOfAFrameThatGrowsWithIt) {
  // Two lines fit; the second tag stands on the fourth.
  const std::string text = scripted("1") + "\r\r\r" + scripted("2");
  for (bool growing : {false, true}) {
    SCOPED_TRACE(growing ? "grows with its text" : "fixed height");
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(10, 20, 590, 44), {});
    zhost::Text::insert(zhost::Text::story(frame), 0, text);
    InterfacePtr<IinZOLTPageItemData> itemData(frame);
    itemData->setPageItemData(dtpZOLTPageItemDataHolder());
    itemData->setHeightToContentFlag(growing);
    dtpPageItemText item(nullptr, new inZOLTPageItemTextHelper(frame), nullptr);

    std::vector<std::wstring> log;
    ScriptedParent parent(log);
    EXPECT_EQ(parent.processRange(0, int64_t(text.size()), &item), !growing);
    const std::vector<std::wstring> processed =
        growing ? std::vector<std::wstring>{L"1", L"~1"} : std::vector<std::wstring>{L"1", L"~1", L"2", L"~2"};
    EXPECT_EQ(log, processed);
  }
}
