// Story text read back in the tagged-text notation, the tags around a
// position, and paragraph styles by name (made when missing). Reading never
// changes the story, the undo history or the session's export preferences.

#include <fstream>

#include "ISession.h"
#include "ITaggedText.h"
#include "LogicEventObserver.h"
#include "TextHelperFixture.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTCompatUtils.h"

namespace {
using Helper = inZOLTPageItemTextHelper;

// "Title" in Heading; "Some bold <téxt>" in Group:Body with Strong on "bold"
// and local overrides on "Some"; "la", an anchored item, "st" and a text that
// looks like a character tag in the default style.
class TextFormatTest : public TextHelperTest {
 protected:
  // Builds the story all tests here read. Styles, overrides and the anchor are applied by
  // position, so changing the text moves the numbers used in the case tables below.
  void SetUp() override {
    TextHelperTest::SetUp();
    InterfacePtr<IDocument> document(doc->doc);
    workspace = UIDRef(doc->db(), document->GetDocWorkSpace());
    heading = zhost::Documents::addParagraphStyle(workspace, {}, "Heading");
    body = zhost::Documents::addParagraphStyle(workspace, {"Group"}, "Body");
    UID strong = zhost::Text::addCharacterStyle(workspace, {}, "Strong");
    frame = textFrame(PMRect(10, 20, 400, 200));
    // Before the anchor goes in, "Title" is at 0 to 4 with its return at 5, "Some" at 6 to 9,
    // "bold" at 11 to 14, the bracketed word at 16 to 21 with the return at 22, and "last" at 23
    // to 26.
    ASSERT_TRUE(zhost::Text::insert(story(frame), 0, std::u16string(u"Title\rSome bold <t\u00e9xt>\rlast \\<0x0041>")));
    // The anchor takes position 25 between "la" and "st" and moves what follows by one. The
    // backslash is then at 29, the closing bracket at 37 and the story's final return at 38.
    ASSERT_TRUE(zhost::Text::insertAnchor(story(frame), 25, doc->frame(PMRect(300, 300, 310, 310)).GetUID()));
    // The numbers are a start and a length. One character is enough for a paragraph style, which
    // goes to the whole paragraph, whereas the character style below needs all four letters of
    // "bold".
    zhost::Text::applyStyle(story(frame), 0, 1, heading, ClassID(kParaAttrStrandBoss));
    zhost::Text::applyStyle(story(frame), 6, 1, body, ClassID(kParaAttrStrandBoss));
    zhost::Text::applyStyle(story(frame), 11, 4, strong, ClassID(kCharAttrStrandBoss));
    zhost::Text::applyOverrides(story(frame), 6, 4,
                                {{ClassID(kTextAttrPointSizeBoss), AttributeValue::Real(14)},
                                 {ClassID(kTextAttrUnderlineBoss), AttributeValue::Bool(true)}},
                                ClassID(kCharAttrStrandBoss));
    // Taken after the last change to the story, as the state a read has to leave behind.
    storyText = text(frame);
    zhost::testing::clearAlerts();
  }

  // Encoding and tag form, in this order. They belong to the session's workspace and not to the
  // document, so a change left behind would reach later exports of other documents too.
  static std::pair<int32, int32> exportPreferences() {
    InterfacePtr<ITaggedTextExportPreferences> prefs(GetExecutionContextSession()->GetWorkspaceRef(),
                                                     PMIID(ITaggedTextExportPreferences::kDefaultIID));
    return {prefs->GetEncoding(), prefs->GetTagForm()};
  }
  // Nothing a read may change.
  void expectUntouched(int32 undoEntries) {
    EXPECT_EQ(text(frame), storyText);
    EXPECT_EQ(undoCount(), undoEntries);
    // Zero and zero are the values in force before a read. Reading switches them for the export
    // and has to put them back.
    EXPECT_EQ(exportPreferences(), std::make_pair(int32(0), int32(0)));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
  // Counts style entries at every depth, so styles inside groups are included. The tests only
  // compare it with an earlier count, which makes the number of built-in styles irrelevant.
  int32 paragraphStyles() {
    InterfacePtr<IStyleGroupManager> table(workspace);
    UIDList styles(doc->db());
    table->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
    return styles.Length();
  }

  UIDRef workspace, frame;
  UID heading, body;
  std::string storyText;
};

struct FormattedCase {
  const char* name;
  // The range includes start and leaves out end, so 0 to 5 is "Title" without its return.
  int64_t start, end;
  const wchar_t* text;
  bool alert;
};

class FormattedTextTest : public TextFormatTest, public ::testing::WithParamInterface<FormattedCase> {};

TEST_P(FormattedTextTest, ReadsTheRangeAsTaggedText) {
  Helper helper(frame);
  // Counted before the read, since exporting must not add an undo step of its own.
  int32 before = undoCount();
  EXPECT_EQ(helper.getText(GetParam().start, GetParam().end, true), GetParam().text);
  EXPECT_EQ(zhost::testing::alerts().size(), GetParam().alert ? 1u : 0u);
  expectUntouched(before);
}

// A negative start counts as 0, so -3 to 2 gives "Ti". Empty and reversed ranges give an empty
// text silently, while 30 to 50 runs past the final return at 38 and also raises an alert. A
// return is written as a line break of two characters. Brackets and backslashes of the story are
// escaped, so the text at 29 to 37 cannot be taken for a character code when it is imported again.
INSTANTIATE_TEST_SUITE_P(
    TextFormat, FormattedTextTest,
    ::testing::Values(
        // Up to a paragraph end: the text goes on with the next paragraph's style.
        FormattedCase{"ParagraphUpToItsEnd", 0, 6, L"<pstyle:Heading>Title\r\n<pstyle:Body>", false},
        FormattedCase{"InsideAParagraph", 0, 5, L"<pstyle:Heading>Title", false},
        FormattedCase{"OverridesAreNotWritten", 6, 10, L"<pstyle:Group\\:Body>Some", false},
        FormattedCase{"CharacterStyle", 11, 15, L"<pstyle:Group\\:Body><cstyle:Strong>bold<cstyle:>", false},
        FormattedCase{"EscapesAndCharacterCodes", 16, 22, L"<pstyle:Group\\:Body>\\<t\u00e9xt\\>", false},
        FormattedCase{"AcrossParagraphs", 20, 25,
                      L"<pstyle:Group\\:Body>t\\>\r\n<pstyle:[Basic Paragraph]>la", false},
        FormattedCase{"AnchorsAreLeftOut", 23, 28, L"<pstyle:[Basic Paragraph]>last", false},
        FormattedCase{"TextLikeACharacterTagStaysText", 29, 38, L"<pstyle:[Basic Paragraph]>\\\\\\<0x0041\\>", false},
        FormattedCase{"NegativeStartFromTheStoryStart", -3, 2, L"<pstyle:Heading>Ti", false},
        FormattedCase{"EmptyRange", 5, 5, L"", false},
        FormattedCase{"ReversedRange", 6, 2, L"", false},
        FormattedCase{"BeyondTheStory", 30, 50, L"", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFormatTest, PlainTextAndCharactersIgnoreTheFormatting) {
  Helper helper(frame);
  EXPECT_EQ(helper.getText(6, 22, false), L"Some bold <t\u00e9xt>");
  // The plain reading shows the anchor at 25 as an escaped code, while getTextChars() below gives
  // the bare replacement character. Only the latter keeps one character for each story position.
  EXPECT_EQ(helper.getText(23, 28, false), L"la&lt;FFCC&gt;st");
  EXPECT_EQ(helper.getTextChars(23, 28), L"la\uFFFCst");
  expectUntouched(undoCount());
}

TEST_F(TextFormatTest, TheExportKeepsItsStyleDefinitionsUnderTheUnicodeTag) {
  InterfacePtr<ITaggedTextExportPreferences> prefs(GetExecutionContextSession()->GetWorkspaceRef(),
                                                   PMIID(ITaggedTextExportPreferences::kDefaultIID));
  // getFormattedText() exports with whatever preferences are set, so the test sets encoding and
  // tag form itself. getText() does this on its own.
  prefs->SetEncoding(ITaggedTextExportPreferences::kASCII);
  prefs->SetTagForm(ITaggedTextExportPreferences::kShortTags);
  // The raw export starts with the encoding tag and the definitions of the styles used. For the
  // same range getText() gives only the last line, so it has cut these off.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getFormattedText(story(frame), 0, 5),
            L"<UNICODE-MAC>\r\n<dps:Heading>\r\n<pstyle:Heading>Title");
  // An empty story reference gives an empty text instead of an export.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getFormattedText(UIDRef(), 0, 5), L"");
  EXPECT_EQ(text(frame), storyText);
}

struct TagCase {
  const char* name;
  int64_t position;
  // When set, the paragraph style tag is left out of the tags before the position.
  bool strip;
  bool answer;
  const wchar_t* before;
  const wchar_t* after;
};

class TagFormattingTest : public TextFormatTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagFormattingTest, ReadsTheTagsAroundAPositionAndLeavesTheStory) {
  Helper helper(frame);
  int32 before = undoCount();
  // The starting value shows whether the call wrote to its outputs: a refused position leaves both
  // at "unset".
  std::wstring tagsBefore = L"unset", tagsAfter = L"unset";
  {
    // The sequence closes with the block, so the inserting and deleting of the marker counts as
    // one finished step when the undo entries are compared.
    inZOLTCommandSequence sequence(PMString("read"), false);
    EXPECT_EQ(helper.getTagFormatting(GetParam().position, tagsBefore, tagsAfter, GetParam().strip),
              GetParam().answer);
  }
  EXPECT_EQ(tagsBefore, GetParam().before);
  EXPECT_EQ(tagsAfter, GetParam().after);
  // A refused marker is reported once; nothing is read or deleted after it.
  EXPECT_EQ(zhost::testing::alerts().size(), GetParam().answer ? 0u : 1u);
  // The marker comes and goes within the caller's step, which undoes to the same story.
  ASSERT_EQ(undoCount(), before + (GetParam().answer ? 1 : 0));
  // A refused position made no step, and an undo here would take back part of the fixture's own
  // set-up.
  if (GetParam().answer) undo();
  expectUntouched(before);
}

// Position 12 lies inside "bold", so the character style opens before and closes after it; the
// paragraph style comes first unless it is stripped. Position 7 lies in "Some", which has a point
// size and underline of its own, but overrides are not written, so both sides stay empty.
INSTANTIATE_TEST_SUITE_P(
    TextFormat, TagFormattingTest,
    ::testing::Values(TagCase{"InsideACharacterStyle", 12, true, true, L"<cstyle:Strong>", L"<cstyle:>"},
                      TagCase{"WithTheParagraphStyle", 12, false, true, L"<pstyle:Group\\:Body><cstyle:Strong>",
                              L"<cstyle:>"},
                      TagCase{"PlainText", 7, true, true, L"", L""},
                      // The final return cannot be followed: nothing is inserted or deleted.
                      TagCase{"AtTheStoryEnd", 38, true, false, L"unset", L"unset"},
                      TagCase{"BeyondTheStory", 60, true, false, L"unset", L"unset"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFormatTest, ContentIsWrappedInTheTagsOfItsPlace) {
  Helper helper(frame);
  int32 before = undoCount();
  inZOLTCommandSequence sequence(PMString("read"), false);
  // A text of its own already names the paragraph style.
  std::wstring tagged = L"<pstyle:Heading>";
  // This form appends the content, wrapped in the tags found at position 12, to the text given.
  // That text is not empty, so no second paragraph tag is added.
  helper.getTagFormatting(tagged, L"new", 12);
  EXPECT_EQ(tagged, L"<pstyle:Heading><cstyle:Strong>new<cstyle:>");
  std::wstring fresh;
  // The empty text gets the paragraph style of position 12 in front of the character style.
  helper.getTagFormatting(fresh, L"new", 12);
  EXPECT_EQ(fresh, L"<pstyle:Group\\:Body><cstyle:Strong>new<cstyle:>");
  std::wstring outside = L"x";
  // Position 60 is beyond the story, so there are no tags to find and the content is appended
  // bare.
  helper.getTagFormatting(outside, L"new", 60);
  EXPECT_EQ(outside, L"xnew");
  // Ended by hand so that the step is complete before undo() is called; one undo then covers all
  // three calls.
  sequence.end();
  undo();
  expectUntouched(before);
}

TEST_F(TextFormatTest, ExportPreferencesAreRestoredUnlessAskedToStay) {
  Helper helper(frame);
  // The style behind a paragraph end cannot be read: the text so far, and the preferences back.
  zhost::testing::removeInterfaceFromClass(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID));
  // With the strand in place the same range ends in the tag of the next paragraph's style. Here
  // that tag is missing, and the text read before it is kept.
  EXPECT_EQ(helper.getText(0, 6, true), L"<pstyle:Heading>Title\r\n");
  EXPECT_EQ(exportPreferences(), std::make_pair(int32(0), int32(0)));

  std::string options = readFile(processFolder() / "inZOLTLogOptions.xml");
  // The option has to stand inside the root element, so it goes in just before the closing tag.
  options.insert(options.find("</dtpLogOptions>"), "<dtpDynamicConfig name=\"leaveTaggedTextSet\" value=\"1\" />\n");
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // options are loaded again.
  std::ofstream(processFolder() / "inZOLTLogOptions.xml") << options;
  dtpLog::getInstance().loadOptions(true);
  EXPECT_EQ(helper.getText(0, 5, true), L"<pstyle:Heading>Title");
  // The text is the same as without the option, but the values set for the export now remain in
  // the session.
  EXPECT_EQ(exportPreferences(), std::make_pair(int32(ITaggedTextExportPreferences::kASCII),
                                                int32(ITaggedTextExportPreferences::kShortTags)));
}

TEST_F(TextFormatTest, ParagraphStylesAreFoundOrMadeOnce) {
  int32 events = 0;
  // The observer calls through this variable, so each part of the test can put in its own handler
  // without registering again. It is declared before the observer and therefore outlives it.
  std::function<void(dtpZOLTLogicEvent&)> onEvent = [&](dtpZOLTLogicEvent&) { ++events; };
  LogicEventObserver observer([&](dtpZOLTLogicEvent& e) { onEvent(e); });
  InterfacePtr<IStyleGroupManager> styles(workspace);
  int32 before = paragraphStyles();

  // Existing styles, by name or by group path: no event, no alert.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getStyleUID(L"Heading", styles), heading);
  // The colon separates group and style here. In tagged text the same colon is written escaped.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getStyleUID(L"Group:Body", styles), body);
  EXPECT_EQ(events, 0);

  // A style that an event handler makes is taken as it is.
  UID made = kInvalidUID;
  // The handler makes the style while getStyleUID() is still waiting for the event to return, so
  // the name has to be looked up again afterwards.
  onEvent = [&](dtpZOLTLogicEvent& e) {
    ++events;
    EXPECT_EQ(e.getType(), dtpZOLTLogicEvent::kBeforeParagraphStyleCreation);
    EXPECT_EQ(e.getParagraphStyleName(), L"Scripted");
    EXPECT_EQ(e.getDocumentRef(), doc->doc);
    made = zhost::Documents::addParagraphStyle(workspace, {}, "Scripted");
  };
  // The handler fills this variable during the call. The macro takes it by reference, so the
  // comparison sees the new value.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getStyleUID(L"Scripted", styles), made);
  // Only the event before creation was sent: the style came from the handler, so no event after
  // creation follows.
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(zhost::testing::alerts().empty());

  // Otherwise a warning names it, and it is made empty, in the caller's step.
  std::vector<int32> seen;
  onEvent = [&](dtpZOLTLogicEvent& e) { seen.push_back(e.getType()); };
  int32 undoEntries = undoCount();
  UID caption = kInvalidUID;
  {
    inZOLTCommandSequence sequence(PMString("style"), false);
    caption = inZOLTPageItemBaseTextHelper::getStyleUID(L"Caption", styles);
    sequence.end();
  }
  ASSERT_NE(caption, kInvalidUID);
  EXPECT_EQ(seen, (std::vector<int32>{dtpZOLTLogicEvent::kBeforeParagraphStyleCreation,
                                      dtpZOLTLogicEvent::kAfterParagraphStyleCreation}));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kWarning);
  EXPECT_NE(zhost::testing::alerts()[0].text.find("Caption"), std::string::npos);
  InterfacePtr<ITextAttributes> captionValues(UIDRef(doc->db(), caption));
  // The new style sets no attributes and is based on no other style, so applying it brings in no
  // formatting values of its own.
  EXPECT_TRUE(captionValues->GetAttributes().empty());
  EXPECT_EQ(captionValues->GetBasedOn(), kInvalidUID);
  // Two more than at the start: "Scripted" from the handler and "Caption" made here.
  EXPECT_EQ(paragraphStyles(), before + 2);

  // Made once: found from then on, and applied by name.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getStyleUID(L"Caption", styles), caption);
  EXPECT_EQ(seen.size(), 2u);
  Helper helper(frame);
  // One character is enough again: the reading below finds the style on the whole paragraph.
  helper.applyStyle(L"Caption", 23, 24);
  EXPECT_EQ(helper.getText(23, 25, true), L"<pstyle:Caption>la");

  // Counting began after "Scripted" was made, so the two steps are making "Caption" and applying
  // it. They are undone in reverse, and "Scripted" stays as the one extra style.
  ASSERT_EQ(undoCount(), undoEntries + 2);
  undo();
  undo();
  EXPECT_EQ(paragraphStyles(), before + 1);
  EXPECT_EQ(helper.getText(23, 25, true), L"<pstyle:[Basic Paragraph]>la");

  // Without a style manager there is nowhere to look or to make a style, so the answer is the
  // invalid UID.
  EXPECT_EQ(inZOLTPageItemBaseTextHelper::getStyleUID(L"Caption", nullptr), kInvalidUID);
}
}  // namespace
