// Frames a story runs through: the next part made when a frame is full, the
// parts of a thread, linking and unlinking, duplicates of threaded frames, and
// an index imported into a tagged range from the process folder's "tmp".

#include <map>

#include "IPageItems.h"
#include "IXMLUtils.h"
#include "IinZOLTPageItemData.h"
#include "TextHelperFixture.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "TextTestData.h"

namespace {
using Helper = inZOLTPageItemTextHelper;

// Lists the thread in the order the helper reports it, so comparing with a fixed list checks order
// and duplicates at once. The UIDs are copied because the parts belong to a temporary list.
std::vector<UID> partUIDs(Helper& helper) {
  std::vector<UID> uids;
  for (const dtpPageItemIDData& part : helper.getParts()) uids.push_back(part.getUIDRef()->GetUID());
  return uids;
}

std::pair<int64_t, int64_t> shown(Helper& helper) {
  // Starting at -1 makes a range that was never filled differ from an empty one at 0.
  int64_t start = -1, end = -1, storyEnd = -1;
  helper.getTextRange(start, end, storyEnd);
  return {start, end};
}

UIDRef hostItem(const dtpPageItem* item) {
  // An item handled by another kind of helper gives an empty reference instead of a bad cast.
  auto* helper = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
  return helper ? helper->getUIDRef() : UIDRef();
}

// The item's index among its parent's children (0 is the back).
int32 stackIndex(const UIDRef& item) {
  InterfacePtr<IHierarchy> hier(item);
  InterfacePtr<IHierarchy> parent(hier->QueryParent());
  return parent->GetChildIndex(item.GetUID());
}

int32 pageIndex(const UIDRef& item) { return inZOLTPageItemHelper(item).getPageIndex(); }

// The index counts story characters, and the markers of tagged ranges take up positions too. Text
// outside all other tagged ranges answers with the root element, named "Story".
dtpXMLElement frameElementAt(const UIDRef& frame, TextIndex index) {
  InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
  InterfacePtr<IIDXMLElement> element(utils->GetElementAt(zhost::Text::story(frame), index).Instantiate());
  return inZOLTLogicUtils::makeXMLElement(element);
}

dtpXMLElement frameTag(const std::wstring& name, const std::map<std::wstring, std::wstring>& attributes = {}) {
  dtpXMLElement element;
  element.setName(name);
  for (const auto& [key, value] : attributes) element.setAttribute(key, value);
  return element;
}
}  // namespace

class TextFrameLinksTest : public TextHelperTest {
 protected:
  std::filesystem::path importFile() const { return processFolder() / "tmp" / "indexImport.xml"; }
  bool exists(const UIDRef& item) const { return item.GetDataBase()->IsValidUID(item.GetUID()); }
  // The story's text with the markers of tagged ranges left out.
  static std::string withoutMarkers(const UIDRef& frame) {
    std::string all = text(frame);
    // The search goes on from the place of the removal and not behind it, so two markers in a row
    // are both found.
    for (size_t at = all.find("\xEF\xBB\xBF"); at != std::string::npos; at = all.find("\xEF\xBB\xBF", at))
      all.erase(at, 3);
    return all;
  }
};

TEST_F(TextFrameLinksTest, ASplitPartContinuesTheStoryDirectlyBehindItsSource) {
  UIDRef source = textFrame(PMRect(10, 20, 70, 44), kSixParagraphs);
  // Made after the source and so in front of it. It shows below whether the new part went directly
  // behind the source or somewhere else.
  UIDRef above = doc->frame(PMRect(200, 20, 260, 80));
  ASSERT_EQ(stackIndex(source), 0);
  Helper helper(source);
  int32 before = undoCount();
  bool hasContent = false;
  std::unique_ptr<dtpPageItem> part;
  {
    inZOLTCommandSequence sequence(PMString("split"), false);
    // The two numbers are the top and bottom of the new part. Left and right, 10 and 70, come from
    // the source.
    part.reset(helper.createSplitPart(false, &hasContent, 100, 124));
  }
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(hasContent);
  UIDRef next = hostItem(part.get());
  EXPECT_EQ(bounds(next), PMRect(10, 100, 70, 124));
  // The copy's own text went: the thread shows the story once, two lines a frame.
  EXPECT_EQ(text(source), kSixParagraphs);
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{source.GetUID(), next.GetUID()}));
  // Each paragraph takes three characters with its return, so the two lines of the source cover
  // positions 0 to 5 and its range ends at 6. The part shows the next two lines and ends at 12.
  EXPECT_EQ(shown(helper), std::make_pair(int64_t(0), int64_t(6)));
  Helper nextHelper(next);
  EXPECT_EQ(nextHelper.getLastShownTextIndex(), 12);
  // The part was put in at the source's old place at the back, which moved the source to 1 and the
  // other frame to 2.
  EXPECT_EQ(stackIndex(next), 0);
  EXPECT_EQ(stackIndex(source), 1);
  EXPECT_EQ(stackIndex(above), 2);
  EXPECT_TRUE(logged("createSplitPart - GetIsEmpty()=false. frameStart=0, frameEnd=6"));

  // Copying, emptying, linking and placing the part form one step in the caller's sequence, so a
  // single undo removes the part and leaves the source as it was.
  ASSERT_EQ(undoCount(), before + 1);
  undo();
  EXPECT_FALSE(exists(next));
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{source.GetUID()}));
  EXPECT_EQ(text(source), kSixParagraphs);
}

TEST_F(TextFrameLinksTest, AProbeOrAnEmptySourceLeavesNoPartBehind) {
  struct Case {
    const char* name;
    PMRect source;
    // A probe only asks whether there is content to split; it answers through the flag and makes
    // nothing.
    bool probe;
    bool hasContent;
  };
  // A frame less than one line deep shows nothing: all its text flows on.
  for (const Case& c : {Case{"probe", PMRect(10, 20, 70, 44), true, true},
                        Case{"empty source", PMRect(10, 220, 70, 230), false, false}}) {
    SCOPED_TRACE(c.name);
    UIDRef source = textFrame(c.source, kSixParagraphs);
    Helper helper(source);
    int32 items = InterfacePtr<IHierarchy>(doc->spreadLayer())->GetChildCount();
    // Set to the opposite of the expected answer, so the check fails if the call leaves the flag
    // alone.
    bool hasContent = !c.hasContent;
    EXPECT_EQ(helper.createSplitPart(c.probe, &hasContent, 400, 424), nullptr);
    EXPECT_EQ(hasContent, c.hasContent);
    // The same number of children on the layer shows that no copy was left behind, not even one
    // outside the thread.
    EXPECT_EQ(InterfacePtr<IHierarchy>(doc->spreadLayer())->GetChildCount(), items);
    EXPECT_EQ(partUIDs(helper), (std::vector<UID>{source.GetUID()}));
    EXPECT_EQ(text(source), kSixParagraphs);
    EXPECT_TRUE(logged("createSplitPart - no content so ignored"));
  }
}

TEST_F(TextFrameLinksTest, WithoutCopiesAPartIsANewFrameWithTheSourcesColumns) {
  UIDRef source = textFrame(PMRect(10, 20, 142, 44), kSixParagraphs, textColumns(2, 6));
  // Without this interface the host cannot copy items, which forces the way that makes a new frame
  // and gives it the source's column count and gutter.
  zhost::testing::removeInterfaceFromClass(ClassID(kDataExchangeHandlerBoss),
                                           PMIID(IDataExchangeHandler::kDefaultIID));
  // The content flag is optional: null is accepted when the caller does not need the answer.
  std::unique_ptr<dtpPageItem> part(Helper(source).createSplitPart(false, nullptr, 100, 124));
  ASSERT_NE(part, nullptr);
  UIDRef next = hostItem(part.get());
  EXPECT_EQ(bounds(next), PMRect(10, 100, 142, 124));
  // Column settings are read from the multi-column item, not from the frame.
  InterfacePtr<ITextColumnSizer> columns(zhost::Text::multiColumnItem(next), PMIID(ITextColumnSizer::kDefaultIID));
  EXPECT_EQ(columns->GetNumberOfColumns(), 2);
  EXPECT_DOUBLE_EQ(columns->GetGutter(), 6);
  Helper helper(source);
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{source.GetUID(), next.GetUID()}));
  // Two columns of two lines each side: the new part shows the rest, final return included.
  EXPECT_EQ(Helper(next).getLastShownTextIndex(), 18);
}

TEST_F(TextFrameLinksTest, PartsListEachPageItemOfTheThreadOnce) {
  // This frame has two columns but is one page item, so it may appear only once in the parts.
  UIDRef wide = textFrame(PMRect(10, 20, 142, 44), kSixParagraphs, textColumns(2, 12));
  UIDRef next = textFrame(PMRect(10, 100, 70, 124));
  UIDRef last = textFrame(PMRect(10, 200, 70, 224));
  ASSERT_TRUE(zhost::Text::link(wide, next));
  ASSERT_TRUE(zhost::Text::link(next, last));
  std::vector<UID> thread{wide.GetUID(), next.GetUID(), last.GetUID()};
  // Asked from the first, middle or last frame, the helper has to give the same list from the
  // start of the thread.
  for (const UIDRef& frame : {wide, next, last}) {
    Helper helper(frame);
    EXPECT_EQ(partUIDs(helper), thread);
  }
  // An item without text gives an empty list, not a list with itself in it.
  Helper graphic(doc->frame(PMRect(300, 20, 360, 80)));
  EXPECT_TRUE(graphic.getParts().empty());
}

TEST_F(TextFrameLinksTest, LinkingAndUnlinkingMoveTextBetweenStoriesAndUndo) {
  UIDRef a = textFrame(PMRect(10, 20, 70, 44), "ab");
  UIDRef b = textFrame(PMRect(10, 100, 70, 124), "cd");
  // Links are made between the multi-column items, not the page items, so their UIDs are needed
  // here.
  UID aContent = zhost::Text::multiColumnItem(a).GetUID();
  UID bContent = zhost::Text::multiColumnItem(b).GetUID();
  Helper helper(a);
  int32 before = undoCount();
  {
    inZOLTCommandSequence sequence(PMString("link"), false);
    // The first UID is the frame that comes before and the second the one that follows; the last
    // argument chooses between linking and unlinking.
    Helper::alterFrameLink(doc->db(), aContent, bContent, true);
  }
  // b's text follows a's as a paragraph of its own.
  EXPECT_EQ(text(a), "ab\rcd");
  EXPECT_EQ(story(a), story(b));
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{a.GetUID(), b.GetUID()}));

  {
    inZOLTCommandSequence sequence(PMString("unlink"), false);
    Helper::alterFrameLink(doc->db(), aContent, bContent, false);
  }
  // Unlinking is not the reverse of linking: the joined text stays with the first frame, and the
  // second is left with an empty story. Only the two undo steps below bring "cd" back to its own
  // frame.
  EXPECT_EQ(text(a), "ab\rcd");
  EXPECT_EQ(text(b), "");
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{a.GetUID()}));

  ASSERT_EQ(undoCount(), before + 2);
  undo();
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{a.GetUID(), b.GetUID()}));
  undo();
  EXPECT_EQ(text(a), "ab");
  EXPECT_EQ(text(b), "cd");

  // Unlinking frames that do not follow each other changes nothing.
  Helper::alterFrameLink(doc->db(), aContent, bContent, false);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(text(a), "ab");
  EXPECT_EQ(text(b), "cd");
}

TEST_F(TextFrameLinksTest, ASingleFrameIsDuplicatedWithItsTextAndLinkData) {
  UIDRef frame = textFrame(PMRect(10, 20, 70, 80), "ab\rcd");
  dtpZOLTPageItemDataHolder data;
  data.A.setSourceRefID(L"REF", L"");
  InterfacePtr<IinZOLTPageItemData>(frame)->setPageItemData(data);
  Helper helper(frame);
  // Tagging "ab" puts a marker on each side of it, so the source story holds two characters more
  // than the copy will.
  ASSERT_TRUE(helper.markRange(frameTag(L"ZOLTREF"), 0, 2));
  std::unique_ptr<dtpPageItem> copy(helper.duplicate());
  ASSERT_NE(copy, nullptr);
  UIDRef copied = hostItem(copy.get());
  EXPECT_NE(copied, frame);
  EXPECT_EQ(bounds(copied), bounds(frame));
  // The copy's story is its own; the host copies text without its tags.
  EXPECT_NE(story(copied), story(frame));
  EXPECT_EQ(text(copied), "ab\rcd");
  // The first marker is at 0, so position 1 is the "a". The source keeps its tag although the copy
  // comes without one.
  EXPECT_EQ(frameElementAt(frame, 1).name, L"ZOLTREF");
  // The link data belongs to the page item and is carried over, unlike the tag in the text.
  EXPECT_TRUE(InterfacePtr<IinZOLTPageItemData>(copied)->getPageItemData() == data);
  EXPECT_TRUE(logged("Frame has 1 linked parts."));
}

TEST_F(TextFrameLinksTest, ADuplicateOfAThreadOnOnePageIsItsFirstPartAlone) {
  UIDRef first = textFrame(PMRect(10, 20, 70, 44), kSixParagraphs);
  UIDRef last = textFrame(PMRect(10, 100, 70, 124));
  ASSERT_TRUE(zhost::Text::link(first, last));
  // The helper works on the last frame, yet the copy is made from the first, so it does not matter
  // which part of the thread the caller holds.
  Helper helper(last);
  std::unique_ptr<dtpPageItem> copy(helper.duplicate());
  ASSERT_NE(copy, nullptr);
  UIDRef copied = hostItem(copy.get());
  EXPECT_EQ(bounds(copied), bounds(first));
  Helper copyHelper(copied);
  EXPECT_EQ(partUIDs(copyHelper), (std::vector<UID>{copied.GetUID()}));
  // The copy holds the whole story although its frame has room for two lines; the rest is overset.
  EXPECT_EQ(text(copied), kSixParagraphs);
  // The thread is whole again.
  EXPECT_EQ(partUIDs(helper), (std::vector<UID>{first.GetUID(), last.GetUID()}));
  // There is room for two lines from position 6, but the range of the last frame runs to 17, the
  // end of the text before the final return. Overset text therefore counts as part of it.
  EXPECT_EQ(shown(helper), std::make_pair(int64_t(6), int64_t(17)));
  EXPECT_TRUE(logged("Frame has 2 linked parts."));
}

TEST_F(TextFrameLinksTest, ADuplicateOfAThreadAcrossPagesGoesToTheLastPageAsTallAsTheThread) {
  zhost::Documents::addSpread(doc->db());
  UIDRef first = textFrame(PMRect(10, 20, 70, 44), kSixParagraphs);
  UIDRef middle = textFrame(PMRect(10, 100, 70, 124));
  UIDRef last = zhost::Text::createTextFrame(doc->spreadLayer(1), PMRect(-100, -300, -40, -270));
  ASSERT_TRUE(zhost::Text::link(first, middle));
  ASSERT_TRUE(zhost::Text::link(middle, last));
  // The copy's place depends on the pages of the first and last part, so both are checked before
  // duplicating.
  ASSERT_EQ(pageIndex(first), 0);
  ASSERT_EQ(pageIndex(last), 1);
  int32 before = undoCount();
  std::unique_ptr<dtpPageItem> copy;
  {
    inZOLTCommandSequence sequence(PMString("duplicate"), false);
    copy.reset(Helper(first).duplicate());
  }
  ASSERT_NE(copy, nullptr);
  UIDRef copied = hostItem(copy.get());
  EXPECT_EQ(pageIndex(copied), 1);
  // Where the first part lies on its page, 24 + 24 + 30 high.
  PMRect page0 = bounds(doc->at(InterfacePtr<IPageList>(doc->doc)->GetNthPageUID(0)));
  PMRect page1 = bounds(doc->at(InterfacePtr<IPageList>(doc->doc)->GetNthPageUID(1)));
  // The first part's distance from the corner of its page is carried over to the last page. The
  // width stays 60, and the bottom is the new top plus the 78 of all three parts.
  PMRect expected(10 - page0.Left() + page1.Left(), 20 - page0.Top() + page1.Top(), 70 - page0.Left() + page1.Left(),
                  20 - page0.Top() + page1.Top() + 78);
  EXPECT_EQ(bounds(copied), expected);
  EXPECT_EQ(text(copied), kSixParagraphs);
  Helper helper(first);
  EXPECT_EQ(helper.getParts().size(), 3u);
  // Made, moved and sized in one step.
  ASSERT_EQ(undoCount(), before + 1);
  undo();
  EXPECT_FALSE(exists(copied));
  // The thread still has its three parts: undoing removes the copy without touching the links of
  // the source.
  EXPECT_EQ(helper.getParts().size(), 3u);
}

TEST_F(TextFrameLinksTest, AnIndexFillsItsTaggedRangeFromTheImportFile) {
  struct Case {
    const char* name;
    const wchar_t* existingTag;  // null: the range is not tagged yet
    bool taggedStory;            // "cd" at the story's end is tagged
  };
  const std::wstring xml =
      L"<AlphaIndex>\r\n\t<Entry>Apple<PageNumber>3</PageNumber></Entry>\r\n\t"
      L"<Entry>Pear<PageNumber>7</PageNumber></Entry>\r\n</AlphaIndex>";
  for (const Case& c : {Case{"untagged", nullptr, false}, Case{"untagged in a tagged story", nullptr, true},
                        Case{"tagged AlphaIndex", L"AlphaIndex", false}, Case{"tagged otherwise", L"ZOLTREF", true}}) {
    SCOPED_TRACE(c.name);
    UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "ab-old-cd");
    Helper helper(frame);
    // The end of the story is tagged first. Tagging 2 to 7 before it would add two markers and
    // move "cd" away from 7 to 9.
    if (c.taggedStory) { ASSERT_TRUE(helper.markRange(frameTag(L"ZOLTREF"), 7, 9)); }
    // "-old-" is replaced: the range [2, 7) untagged, [2, 9) with both markers once tagged.
    int64_t start = 2, end = 7;
    if (c.existingTag) {
      ASSERT_TRUE(helper.markRange(frameTag(c.existingTag), 2, 7));
      end = 9;
    }
    dtpXMLElement index = frameTag(L"ZOLTINDEX", {{L"ID", L"42"}});
    // The range has to cover both markers when it is already tagged. Tagged or not, the result is
    // the same: old text and old tag are replaced by the given element.
    EXPECT_TRUE(helper.insertIndexExport(xml, index, start, end));
    // The file is not a plain copy of the text given. A tab is put in front of each page number,
    // and the white space just inside the root element is removed, while the break between the
    // entries stays.
    EXPECT_EQ(readFile(importFile()),
              "<AlphaIndex><Entry>Apple<PageNumber>\t3</PageNumber></Entry>\r\n\t"
              "<Entry>Pear<PageNumber>\t7</PageNumber></Entry></AlphaIndex>");
    // The line break between the entries arrives as one return followed by the tab, and the text
    // on both sides of the range is kept.
    EXPECT_EQ(withoutMarkers(frame), "abApple\t3\r\tPear\t7cd");
    dtpXMLElement element = frameElementAt(frame, 2);
    // The root of the file is named differently: after the import the element takes the name and
    // the attributes of the one given.
    EXPECT_EQ(element.name, L"ZOLTINDEX");
    EXPECT_EQ(element.getAttributeRef(L"ID"), L"42");
    // Text in front of the range still belongs to the root element, so the new tag did not spread
    // beyond it.
    EXPECT_EQ(frameElementAt(frame, 0).name, L"Story");
  }
}

TEST_F(TextFrameLinksTest, BadIndexInputAnswersFalseAndKeepsTheStory) {
  struct Case {
    const char* name;
    std::wstring xml;
    int64_t start, end;
  };
  // The story is "abc" <marker> "de" <marker> "f".
  for (const Case& c : {Case{"empty", L"", 2, 4}, Case{"reversed", L"<AlphaIndex>x</AlphaIndex>", 2, 1},
                        Case{"negative", L"<AlphaIndex>x</AlphaIndex>", -1, 2},
                        Case{"cutting an element", L"<AlphaIndex>x</AlphaIndex>", 1, 5}}) {
    SCOPED_TRACE(c.name);
    UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcdef");
    Helper helper(frame);
    ASSERT_TRUE(helper.markRange(frameTag(L"ZOLTREF"), 3, 5));
    // Taken after tagging, so the comparison covers the markers as well as the letters.
    std::string before = text(frame);
    EXPECT_FALSE(helper.insertIndexExport(c.xml, frameTag(L"ZOLTINDEX"), c.start, c.end));
    EXPECT_EQ(text(frame), before);
    // Position 4 is the "d" inside the tagged range, which must keep its element after a refusal.
    EXPECT_EQ(frameElementAt(frame, 4).name, L"ZOLTREF");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }

  // The import fails after the range was emptied; the caller's sequence restores it.
  UIDRef frame = textFrame(PMRect(10, 220, 190, 400), "abcdef");
  Helper helper(frame);
  {
    inZOLTCommandSequence sequence(PMString("index"), true);
    // The entry is never closed, so the file is written but cannot be parsed. That is found only
    // after the old text was removed.
    EXPECT_FALSE(helper.insertIndexExport(L"<AlphaIndex><Entry>x</AlphaIndex>", frameTag(L"ZOLTINDEX"), 2, 4));
  }
  // Read after the block, when the sequence has ended and taken back the removal.
  EXPECT_EQ(text(frame), "abcdef");

  Helper graphic(doc->frame(PMRect(300, 20, 360, 80)));
  // The index text is well formed here, so the refusal comes from the item having no story.
  EXPECT_FALSE(graphic.insertIndexExport(L"<AlphaIndex/>", frameTag(L"ZOLTINDEX"), 0, 1));
  EXPECT_TRUE(logged("thisModel"));
}

// The imported index keeps its tag when the given element's name cannot be
// set: the import stands, and no step reports the refused name.
TEST_F(TextFrameLinksTest, AnIndexWhoseElementNameIsRefusedKeepsItsImportWithoutAnAlert) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "ab-old-cd");
  Helper helper(frame);
  zhost::testing::clearAlerts();
  EXPECT_TRUE(helper.insertIndexExport(L"<AlphaIndex>new</AlphaIndex>", frameTag(L""), 2, 7));
  EXPECT_EQ(withoutMarkers(frame), "abnewcd");
  // The element was named after the root of the imported file, and that name stays when the given
  // one cannot be set.
  EXPECT_EQ(frameElementAt(frame, 2).name, L"AlphaIndex");
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// The import file is made afresh: a link put at its name is replaced, and
// whatever it points to keeps its bytes.
TEST_F(TextFrameLinksTest, AnImportFileNameHoldingALinkIsReplacedNotWrittenThrough) {
  const std::filesystem::path victim = root / "victim.xml";
  std::ofstream(victim) << "victim";
  // The folder has to exist before a link can be put into it, since the import has not run yet.
  std::filesystem::create_directories(importFile().parent_path());
  std::filesystem::create_symlink(victim, importFile());
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "ab-old-cd");
  Helper helper(frame);
  EXPECT_TRUE(helper.insertIndexExport(L"<AlphaIndex>new</AlphaIndex>", frameTag(L"ZOLTINDEX"), 2, 7));
  EXPECT_EQ(readFile(victim), "victim");
  // symlink_status() looks at the entry itself. A call that follows links would report a regular
  // file for the link as well and prove nothing.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(importFile())));
  EXPECT_EQ(readFile(importFile()), "<AlphaIndex>new</AlphaIndex>");
  EXPECT_EQ(withoutMarkers(frame), "abnewcd");
}

// Nothing can be written where the import file belongs: the import reads what
// stands there, fails, and the range is left emptied for the caller's sequence.
TEST_F(TextFrameLinksTest, AnImportFileThatCannotBeWrittenImportsNothing) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "ab-old-cd");
  Helper helper(frame);
  // A folder under the name of the import file keeps any file from being written there.
  std::filesystem::create_directories(importFile());
  EXPECT_FALSE(helper.insertIndexExport(L"<AlphaIndex>new</AlphaIndex>", frameTag(L"ZOLTINDEX"), 2, 7));
  // "-old-" is gone because the range is emptied before the import. This test opens no sequence
  // around the call, so nothing puts the text back.
  EXPECT_EQ(withoutMarkers(frame), "abcd");
  // The range was tagged for the import beforehand, and the failure leaves that tag in the story.
  EXPECT_EQ(frameElementAt(frame, 2).name, L"AlphaIndex");
  // Clears any error code the failed import left, so it cannot affect the tear-down or the next
  // test.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
