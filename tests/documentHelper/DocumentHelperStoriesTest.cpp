// The document's stories through the document helper: composing them all at
// once, sweeping away stories no frame shows while Shift is held, and the
// document name in composed form.

#include "DocumentHelperFixture.h"
#include "IIDXMLElement.h"
#include "IStoryList.h"
#include "ITaggedText.h"
#include "ITextFrame.h"
#include "KeyboardUtils.h"
#include "WideString.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageItemHelper.h"

using layoutfixture::Doc;

namespace {
// Supplies the two kinds of story the tests tell apart, those shown by a frame and those shown by
// none, and a check for text that still waits to be composed.
class DocumentHelperStories : public DocumentHelperTest {
 protected:
  static UIDRef textFrame(const Doc& doc, const PMRect& bounds) {
    return zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), bounds);
  }
  // A story of its own, shown by no frame, as an import of tagged text makes it.
  static UIDRef importedStory(const Doc& doc, const std::string& text) {
    InterfacePtr<IImportProvider> provider(CreateObject2<IImportProvider>(ClassID(kTaggedTextImportProviderBoss)));
    // Tagged text has to open with a line naming its encoding and platform; the text of the story
    // follows after the carriage return.
    std::string bytes = "<ASCII-MAC>\r" + text;
    // The stream reads from the memory of bytes, which is declared before it and so outlives it.
    auto stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    UIDRef story;
    EXPECT_EQ(provider->ImportThis(doc.db(), stream.get(), 0, &story, 0, 0), kSuccess);
    return story;
  }
  static bool damaged(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
    InterfacePtr<ITextParcelList> parcels(model->QueryTextParcelList(0));
    // Looks at the first parcel list of the story, which is enough for the single-frame stories
    // used here.
    return parcels->GetIsDamaged();
  }
};
}  // namespace

TEST_F(DocumentHelperStories, RecomposingTheDocumentComposesEveryStory) {
  Doc doc = makeDocument({1});
  UIDRef a = textFrame(doc, PMRect(0, 0, 120, 48)), b = textFrame(doc, PMRect(0, 100, 120, 148));
  UIDRef storyA = zhost::Text::story(a), storyB = zhost::Text::story(b);
  ASSERT_TRUE(zhost::Text::insert(storyA, 0, std::string("one two three four five six")));
  ASSERT_TRUE(zhost::Text::insert(storyB, 0, std::string("seven")));
  // A story without a frame is present as well, so recomposing has to cope with one.
  importedStory(doc, "loose");
  // Narrower frames leave both stories to be composed again.
  ASSERT_TRUE(inZOLTPageItemHelper(a).setLocation(PMRect(0, 0, 60, 48)));
  ASSERT_TRUE(inZOLTPageItemHelper(b).setLocation(PMRect(0, 100, 60, 148)));
  // Both stories must be damaged beforehand, or finding them undamaged later would prove nothing.
  ASSERT_TRUE(damaged(storyA));
  ASSERT_TRUE(damaged(storyB));
  // Recomposing changes no content the user could take back, so the undo count must be the same
  // afterwards.
  int32 entries = zhost::CommandProcessor::undoCount();

  inZOLTDocumentHelper helper(doc.ref);
  helper.recomposeDocument();
  EXPECT_FALSE(damaged(storyA));
  EXPECT_FALSE(damaged(storyB));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries);
  // The composed state is the one a query would have found: four lines of 10 characters.
  InterfacePtr<IMultiColumnTextFrame> columns(zhost::Text::multiColumnItem(a), PMIID(IMultiColumnTextFrame::kDefaultIID));
  // The text has 27 characters and the story's closing return makes 28, so the narrowed frame
  // still holds all of it.
  EXPECT_EQ(columns->TextSpan(), 28);

  // With the interface gone the call must return and name what it lacked in the log.
  zhost::testing::removeInterface(doc.ref, PMIID(IGlobalRecompose::kDefaultIID));
  takeLog();
  helper.recomposeDocument();
  EXPECT_NE(takeLog().find("globalRecompose"), std::string::npos);
}

TEST_F(DocumentHelperStories, TidyingWithShiftHeldDeletesStoriesNoFrameShows) {
  Doc doc = makeDocument({1});
  UIDRef shown = zhost::Text::story(textFrame(doc, PMRect(0, 0, 120, 48)));
  UIDRef first = importedStory(doc, "first"), second = importedStory(doc, "second");
  UIDRef rootRef = ::GetUIDRef(InterfacePtr<IIDXMLElement>(
      InterfacePtr<IXMLUtils>(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))))
          ->QueryRootElement(doc.db())));
  // An element without content under the root, which tidyTags removes with or without Shift.
  UIDRef emptyRef = zhost::XMLElements::create(doc.db(), rootRef.GetUID(), "ZOLTREF");
  inZOLTDocumentHelper helper(doc.ref);

  // Without Shift only the tags go.
  helper.tidyTags();
  EXPECT_FALSE(doc.db()->IsValidUID(emptyRef.GetUID()));
  EXPECT_TRUE(first.ExistsInDB());
  EXPECT_TRUE(second.ExistsInDB());

  // Shift stays held for the rest of the test, so each later tidyTags also sweeps stories.
  zhost::testing::setShiftKeyHeld(true);
  // An aborted sweep must bring the stories back. The next call then finds both again and deletes
  // them in one undo entry, sparing the story a frame shows.
  abortAfter([&] { helper.tidyTags(); });
  EXPECT_TRUE(first.ExistsInDB());
  EXPECT_EQ(undoEntriesOf([&] { helper.tidyTags(); }), 1);
  EXPECT_FALSE(first.ExistsInDB());
  EXPECT_FALSE(second.ExistsInDB());
  EXPECT_TRUE(shown.ExistsInDB());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_TRUE(first.ExistsInDB());
  EXPECT_TRUE(second.ExistsInDB());

  // Without the story list the sweep stops with a report; the tags were tidied first.
  UIDRef again = zhost::XMLElements::create(doc.db(), rootRef.GetUID(), "ZOLTREF");
  zhost::testing::removeInterface(doc.ref, PMIID(IStoryList::kDefaultIID));
  takeLog();
  helper.tidyTags();
  EXPECT_NE(takeLog().find("storyList"), std::string::npos);
  EXPECT_FALSE(doc.db()->IsValidUID(again.GetUID()));
  EXPECT_TRUE(first.ExistsInDB());
}

// The names follow Unicode canonical composition. Marks join their letter one after another: A
// with ring becomes one character, which then takes the acute to give U+01FA. The Hangul jamo
// compose by arithmetic: first lead, first vowel and first trailing consonant give U+AC00 + 1 =
// U+AC01.
TEST_F(DocumentHelperStories, DocumentNameComesInComposedForm) {
  struct Case {
    const char* name;
    std::u16string given, expected;
  };
  const Case cases[] = {
      {"letter and mark", u"Cafe\u0301 Ko\u0308ln", u"Caf\u00E9 K\u00F6ln"},
      {"two marks in turn", u"A\u030A\u0301 a\u0323\u0302", u"\u01FA \u1EAD"},
      {"a mark blocked by one of its class", u"a\u0302\u0302", u"\u00E2\u0302"},
      {"a mark with no letter before it", u"\u0301a", u"\u0301a"},
      {"Hangul jamo", u"\u1100\u1161\u11A8", u"\uAC01"},
      {"already composed, and beyond the plane", u"K\u00F6ln \U0001F600", u"K\u00F6ln \U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc doc = Doc{zhost::Documents::newDocument(PMString(WideString(c.given)).GetUTF8String())};
    inZOLTDocumentHelper helper(doc.ref);
    // Comparing UTF-16 units keeps composed and decomposed spellings apart, although both look the
    // same on screen.
    EXPECT_EQ(WideString(toPMString(helper.getDocumentName())).units(), c.expected);
  }
}
