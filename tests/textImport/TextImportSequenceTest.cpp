// Text inserted into a story through the text helpers: plain text with one
// insert, tagged text through the host's import into a story of its own that
// is pasted at the position, undone as one step or not at all.

#include <gtest/gtest.h>

#include "HostTesting.h"
#include "IIDXMLElement.h"
#include "IInlineCmds.h"
#include "ILayout.h"
#include "ITextModelCmds.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "ProgressBar.h"
#include "TextImportFixture.h"
#include "dtpXMLElement.h"
#include "inZOLTSetTTExportPrefsCmd.h"
#include "inZOLTTextImportCmd.h"

namespace {
// The sequence with the length it reports.
class ImportHelper : public inZOLTPageItemTextHelper {
 public:
  using inZOLTPageItemTextHelper::inZOLTPageItemTextHelper;
  using inZOLTPageItemBaseTextHelper::textImportSequence;
};

// Adds the text helper under test to the fixture's frame. The helper is made after the document
// and released before it, as it works on a frame inside that document.
class TextImportSequenceTest : public TextImportTest {
 protected:
  void SetUp() override {
    TextImportTest::SetUp();
    helper = std::make_unique<ImportHelper>(frame);
  }
  void TearDown() override {
    helper.reset();
    TextImportTest::TearDown();
  }
  // The text with the paragraph style, from a story of its own, undo history emptied of it.
  void given(const std::string& content, UID style = kInvalidUID) {
    zhost::Text::insert(story, 0, content);
    // The total length includes the story's final return, so the last paragraph is styled to its
    // end.
    if (style != kInvalidUID)
      zhost::Text::applyStyle(story, 0, model()->TotalLength(), style, ClassID(kParaAttrStrandBoss));
  }
  // Returns the sequence's success and hands its count through by reference, so a test can preset
  // the count and see whether it was written.
  bool import(int64_t position, const std::wstring& tagged, uint64_t& count, bool plainOnly = false) {
    return helper->textImportSequence(position, tagged, plainOnly, count);
  }
  // Encoding and tag form as the session's workspace holds them now. The tests expect (0, 0) when
  // an import has put them back and (1, 1) while the import's own settings are in force.
  static std::pair<int32, int32> exportPreferences() {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<ITaggedTextExportPreferences> preferences(workspace,
                                                            PMIID(ITaggedTextExportPreferences::kDefaultIID));
    return {preferences->GetEncoding(), preferences->GetTagForm()};
  }

  std::unique_ptr<ImportHelper> helper;
};

TEST_F(TextImportSequenceTest, PlainTextGoesInWithOneInsert) {
  given("0123");
  // Escapes are resolved and the final "\r\n" shrinks to "\r", so the first text inserts "ab<c\r"
  // and counts 5. With plainOnly nothing is converted: "x", the ten characters of the tag, "y" and
  // both line end characters make 14.
  const struct {
    std::wstring text;
    bool plainOnly;
    std::string story;
    uint64_t count;
  } cases[] = {
      {L"ab\\<c\r\n", false, "01ab<c\r23", 5},
      // Markup asked to go in as text keeps its escapes.
      {L"x<cstyle:B>y\r\n", true, "01x<cstyle:B>y\r\n23", 14},
      // The story counts UTF-16 units: a character beyond U+FFFF takes two.
      {L"a\U0001F600b", false, "01a\xF0\x9F\x98\x80" "b23", 4},
      {L"<\U0001F600>", true, "01<\xF0\x9F\x98\x80>23", 4},
  };
  for (const auto& c : cases) {
    int32 entries = undoCount();
    uint64_t count = 0;
    EXPECT_TRUE(import(2, c.text, count, c.plainOnly));
    EXPECT_EQ(text(), c.story);
    EXPECT_EQ(count, c.count);
    // One undo entry per insert; undoing it at the end of the loop gives the next case "0123"
    // again.
    EXPECT_EQ(undoCount(), entries + 1);
    EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Typing");
    zhost::CommandProcessor::undo();
  }
  // Plain text does not go through the tagged import, so the export preferences stay as they were.
  EXPECT_EQ(exportPreferences(), std::make_pair(0, 0));
}

TEST_F(TextImportSequenceTest, EmptyTextChangesNothing) {
  given("ab");
  uint64_t count = 7;
  EXPECT_TRUE(import(1, L"", count));
  // Empty text succeeds without writing the count: the preset 7 survives.
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(text(), "ab");
}

TEST_F(TextImportSequenceTest, TaggedTextIsPastedAtThePositionAndUndoneAsOneStep) {
  UID body = paraStyle("Body");
  given("0123456789ABCDEF", body);
  // Counted before the import, so that a temporary story left in the document or an additional
  // undo entry shows afterwards.
  const int32 stories = countOf(kTextStoryBoss), entries = undoCount();
  uint64_t count = 0;
  ASSERT_TRUE(import(10, L"<pstyle:Body>Hello", count));
  EXPECT_EQ(text(), "0123456789HelloABCDEF");
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(countOf(kTextStoryBoss), stories);
  // Index 12 lies within "Hello", which takes up 10 to 14.
  EXPECT_EQ(styleNameAt(12, kParaAttrStrandBoss), "Body");
  EXPECT_EQ(exportPreferences(), std::make_pair(0, 0));
  ASSERT_EQ(undoCount(), entries + 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Import Text");
  zhost::CommandProcessor::undo();
  EXPECT_EQ(text(), "0123456789ABCDEF");
}

TEST_F(TextImportSequenceTest, TaggedTextGoesInWithoutAProgressBarWhichReturnsAfterwards) {
  given("0123");
  // Only the difference matters, as the list may already hold bars.
  const std::size_t bars = zhost::testing::progressBars().size();
  uint64_t count = 0;
  ASSERT_TRUE(import(2, L"<cstyle:B>ab<cstyle:>", count));
  EXPECT_EQ(text(), "01ab23");
  EXPECT_EQ(zhost::testing::progressBars().size(), bars) << "the host's import showed its progress bar";
  { RangeProgressBar later(PMString("later"), 0, 1); }
  // A bar made after the import is shown again, so the suppression ended with the import.
  EXPECT_EQ(zhost::testing::progressBars().size(), bars + 1);
}

TEST_F(TextImportSequenceTest, TaggedTextTakesTheParagraphAndCharacterContext) {
  UID p = paraStyle("P");
  UID em = charStyle("Em");
  given("abcd", p);
  // No pstyle in the text, so the pasted part has to take P from the paragraph around it. Inserted
  // at 2, "x" stands at 2, "y" at 3 with Em, and "z" at 4 without a character style.
  ASSERT_TRUE(helper->insertText(L"x<cstyle:Em>y<cstyle:>z caf<0x00E9> \\<b\\> a\\\\b", 2, false));
  EXPECT_EQ(text(), "abxyz caf\xC3\xA9 <b> a\\bcd");
  EXPECT_EQ(styleNameAt(2, kParaAttrStrandBoss), "P");
  // The total length counts the final return, so two less is the index of the last visible
  // character, the "d".
  EXPECT_EQ(styleNameAt(model()->TotalLength() - 2, kParaAttrStrandBoss), "P");
  EXPECT_EQ(styleAt(2, kCharAttrStrandBoss), kInvalidUID);
  EXPECT_EQ(styleAt(3, kCharAttrStrandBoss), em);
  EXPECT_EQ(styleAt(4, kCharAttrStrandBoss), kInvalidUID);
}

TEST_F(TextImportSequenceTest, NestedCharacterStylesStyleAsNested) {
  UID a = charStyle("A"), b = charStyle("B");
  given("[]");
  // The flattening closes A before B and opens it again for "c"; without that, "c" at index 3
  // would lose its style. The bracket at 4 shows that nothing runs on past the pasted text.
  ASSERT_TRUE(helper->insertText(L"<cstyle:A>a<cstyle:B>b<cstyle:>c<cstyle:>", 1, false));
  EXPECT_EQ(text(), "[abc]");
  EXPECT_EQ(styleAt(1, kCharAttrStrandBoss), a);
  EXPECT_EQ(styleAt(2, kCharAttrStrandBoss), b);
  EXPECT_EQ(styleAt(3, kCharAttrStrandBoss), a);
  EXPECT_EQ(styleAt(4, kCharAttrStrandBoss), kInvalidUID);
}

TEST_F(TextImportSequenceTest, ParagraphsOfTheTextKeepTheirStyles) {
  UID p = paraStyle("P");
  paraStyle("Head");
  given("start\rend", p);
  // Position 6 is the start of "end". "Title" and its return then fill 6 to 11, so index 12 is the
  // start of "body end", which has P again.
  ASSERT_TRUE(helper->insertText(L"<pstyle:Head>Title\r<pstyle:P>body ", 6, false));
  EXPECT_EQ(text(), "start\rTitle\rbody end");
  EXPECT_EQ(styleNameAt(0, kParaAttrStrandBoss), "P");
  EXPECT_EQ(styleNameAt(6, kParaAttrStrandBoss), "Head");
  EXPECT_EQ(styleNameAt(12, kParaAttrStrandBoss), "P");
}

TEST_F(TextImportSequenceTest, HyperlinksArriveInTheDocumentsTable) {
  given("ab");
  charStyle("Link");
  ASSERT_TRUE(helper->insertText(
      L"<VEMRAHyperlink target=\"http://z.example/a?b=c\" style=\"&lt;CharStyleRef:Link&gt;\">Go</VEMRAHyperlink>!",
      1, false));
  EXPECT_EQ(text(), "aGo!b");
  InterfacePtr<IHyperlinkTable> table(doc->doc, PMIID(IHyperlinkTable::kDefaultIID));
  ASSERT_EQ(table->GetHyperlinkCount(), 1);
  ASSERT_EQ(table->GetDestinationCount(), 1);
  // The address arrives without the backslashes the merge put in for the import.
  EXPECT_EQ(table->GetNthDestination(0).url.GetUTF8String(), "http://z.example/a?b=c");
  EXPECT_EQ(table->GetNthHyperlink(0).name.GetUTF8String(), "Go-1");
  EXPECT_EQ(styleNameAt(1, kCharAttrStrandBoss), "Link");
  // A second import numbers its links above the table's.
  const int32 key = table->GetUniqueKeyValue();
  ASSERT_TRUE(helper->insertText(L"<VEMRAHyperlink target=\"http://y\">Two</VEMRAHyperlink>", 0, false));
  EXPECT_EQ(table->GetNthHyperlink(1).name.GetUTF8String(), "Two-" + std::to_string(key + 1));
}

TEST_F(TextImportSequenceTest, BadTaggedTextLeavesTheStoryAsItWas) {
  given("ab");
  const int32 stories = countOf(kTextStoryBoss), entries = undoCount();
  // One text has a tag the import does not know, the other the object replacement character U+FFFC
  // inside a style.
  const std::wstring texts[] = {L"<cstyle:Bold>a<unknowntag:x>b", L"<cstyle:A>a\uFFFCb"};
  for (const std::wstring& bad : texts) {
    uint64_t count = 0;
    EXPECT_FALSE(import(1, bad, count)) << std::string(bad.begin(), bad.end());
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(countOf(kTextStoryBoss), stories);
    EXPECT_EQ(undoCount(), entries);
    // The failure is reported by the return value, and the global error code is left clear for the
    // commands that follow.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
  EXPECT_EQ(exportPreferences(), std::make_pair(0, 0));
  EXPECT_FALSE(zhost::testing::alerts().empty());
  uint64_t count = 0;
  // Position 5 lies beyond the story, which is "ab" and its final return; tagged and plain text
  // are both refused there.
  EXPECT_FALSE(import(5, L"<cstyle:B>x", count));
  EXPECT_FALSE(import(5, L"x", count));
  EXPECT_EQ(text(), "ab");
}

TEST_F(TextImportSequenceTest, UnknownParagraphStyleIsReportedAndMade) {
  given("ab\rcd");
  // An unknown style does not stop the import: it is created and reported in an alert, and only
  // the paragraph that takes the text gets it.
  ASSERT_TRUE(helper->insertText(L"<pstyle:Nope>x", 3, false));
  EXPECT_EQ(text(), "ab\rxcd");
  EXPECT_EQ(styleNameAt(3, kParaAttrStrandBoss), "Nope");
  EXPECT_NE(styleNameAt(0, kParaAttrStrandBoss), "Nope");
  ASSERT_FALSE(zhost::testing::alerts().empty());
  EXPECT_NE(zhost::testing::alerts().front().text.find("Paragraph style not found"), std::string::npos);
}

TEST_F(TextImportSequenceTest, StageFailingAfterTheImportUndoesEverything) {
  given("ab");
  const int32 stories = countOf(kTextStoryBoss), entries = undoCount();
  // The delete goes missing first, then the paste as well.
  const uint32 commands[] = {kDeleteTextCmdBoss, kPasteTextCmdBoss};
  for (uint32 cls : commands) {
    // The removal lasts into the next round, so the second one runs with both commands gone.
    // Either way the temporary story and the preferences have to be back to their state before the
    // call, with no undo entry left.
    zhost::testing::removeInterfaceFromClass(ClassID(cls), PMIID(ICommand::kDefaultIID));
    EXPECT_FALSE(helper->insertText(L"<cstyle:B>xyz", 1, false)) << cls;
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(countOf(kTextStoryBoss), stories);
    EXPECT_EQ(undoCount(), entries);
    EXPECT_EQ(exportPreferences(), std::make_pair(0, 0));
  }
}

TEST_F(TextImportSequenceTest, TextWithoutCharactersInsertsNothing) {
  given("ab");
  uint64_t count = 9;
  EXPECT_TRUE(import(1, L"<cstyle:A><cstyle:>", count));
  // Unlike empty text, markup without characters does write the count: the preset 9 becomes 0.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(text(), "ab");
}

TEST_F(TextImportSequenceTest, DynamicSettingsKeepPreferencesAndReplaceTheLastStyle) {
  setDynamic("leaveTaggedTextSet", "0");
  given("ab");
  ASSERT_TRUE(helper->insertText(L"<cstyle:X>x", 1, false));
  // With leaveTaggedTextSet at "0" the import's preferences stay in force instead of being put
  // back.
  EXPECT_EQ(exportPreferences(), std::make_pair(1, 1));

  // Writes the options file anew, so the setting from the first half no longer applies.
  setDynamic("replaceStyleOverrides", "1");
  UID q = paraStyle("Q");
  ASSERT_TRUE(helper->insertText(L"c\rd<pstyle:Q>e", 0, false));
  EXPECT_EQ(text().substr(0, 5), "c\rdea");
  // Index 2 is the "d", which stands before the Q tag: the last paragraph style of the text is
  // applied to its whole final paragraph.
  EXPECT_EQ(styleAt(2, kParaAttrStrandBoss), q);
}

TEST_F(TextImportSequenceTest, MarkedTaggedTextIsTaggedOverWhatWasInserted) {
  given("ab");
  dtpXMLElement tag;
  tag.name = L"ZOLTREF";
  tag.attributes[L"id"] = L"7";
  ASSERT_TRUE(helper->insertMarkedText(L"<cstyle:B>xyz", tag, 1));
  // The marks on both sides are U+FEFF, three bytes each in UTF-8. The literal is split before "b"
  // because "b" is a hex digit and would be read into the escape.
  EXPECT_EQ(text(), "a\xEF\xBB\xBFxyz\xEF\xBB\xBF" "b");
  // Plain text with a character beyond U+FFFF is marked whole.
  ASSERT_TRUE(helper->insertMarkedText(L"\U0001F600z", tag, 0));
  // Eleven bytes: three for each mark, four for the character beyond U+FFFF and one for "z".
  EXPECT_EQ(text().substr(0, 11), "\xEF\xBB\xBF\xF0\x9F\x98\x80z\xEF\xBB\xBF");
}

TEST_F(TextImportSequenceTest, ParagraphStyleAndBreakCharacters) {
  given("abc");
  int32 entries = undoCount();
  // An invalid style counts as nothing to do: success, and no undo entry. A missing model is a
  // failure.
  EXPECT_TRUE(inZOLTPageItemBaseTextHelper::setParaStyle(model(), 1, kInvalidUID));
  EXPECT_EQ(undoCount(), entries);
  EXPECT_FALSE(inZOLTPageItemBaseTextHelper::setParaStyle(nullptr, 1, paraStyle("P")));

  helper->addBreakChar(1, 0);
  EXPECT_EQ(text(), "a\x1D" "bc");
  EXPECT_EQ(undoCount(), entries + 1);
  // A position outside the story is ignored, and no error code is left behind.
  helper->addBreakChar(99, 0);
  EXPECT_EQ(text(), "a\x1D" "bc");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}
}  // namespace

namespace {
TEST_F(TextImportSequenceTest, BreakCharacterCommandByKind) {
  zhost::Text::insert(story, 0, std::string("ab"));
  // The kind picks the character: 0x1C for column, 0x1D for frame, 0x1E for page. Position 2, just
  // before the final return, is still accepted; 3 is refused, and so is an unknown kind.
  const struct {
    int32 kind;
    TextIndex at;
    ErrorCode code;
    std::string text;
  } cases[] = {
      {kColumnBreakKind, 1, kSuccess, "a\x1C" "b"},
      {kFrameBreakKind, 2, kSuccess, "ab\x1D"},
      {kPageBreakKind, 0, kSuccess, "\x1E" "ab"},
      {3, 1, kOutOfRangeError, "ab"},
      {kPageBreakKind, 3, kOutOfRangeError, "ab"},
  };
  for (const auto& c : cases) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kInsertBreakCharacterCmdBoss)));
    // Start and end are equal, so the range is an insertion point and replaces no text.
    InterfacePtr<IRangeData>(cmd, PMIID(IRangeData::kDefaultIID))->Set(c.at, c.at);
    InterfacePtr<IIntData>(cmd, PMIID(IID_IBREAKCHARDATA))->Set(c.kind);
    cmd->SetItemList(UIDList(story));
    const int32 entries = undoCount();
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), c.code) << c.kind;
    // Clears the error of a refused case, so that it does not carry over into the next command.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(text(), c.text) << c.kind;
    if (c.code == kSuccess) {
      EXPECT_EQ(undoCount(), entries + 1);
      zhost::CommandProcessor::undo();
      EXPECT_EQ(text(), "ab");
    }
  }
}
}  // namespace

// The import command changes the document of the story its data names; once
// that document is closed the command is refused before it runs.
TEST_F(TextImportSequenceTest, ImportCommandRunsOnTheDocumentOfItsTarget) {
  PageItemDocument other("other");
  const UIDRef otherStory = zhost::Text::story(zhost::Text::createTextFrame(other.spreadLayer(), PMRect(0, 0, 99, 99)));
  // The command's data works both ways: it takes the target story and, after a successful run,
  // names the story that was made. The database the command recorded as its own target is returned
  // separately.
  auto importInto = [](const UIDRef& target, IDataBase*& targetDB) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTTextImportCmdBoss));
    InterfacePtr<IinZOLTTextImportData> data(cmd, PMIID(IinZOLTTextImportData::kDefaultIID));
    data->setData(L"<UNICODE-MAC>\r\n<pstyle:>abc", target);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    targetDB = dynamic_cast<Command*>(cmd.get())->GetTarget();
    return std::make_pair(code, data->getTarget());
  };

  IDataBase* targetDB = nil;
  auto [code, made] = importInto(otherStory, targetDB);
  ASSERT_EQ(code, kSuccess);
  EXPECT_EQ(targetDB, other.db());
  EXPECT_EQ(made.GetDataBase(), other.db());
  // The import makes a new story in the target's document and leaves the target story itself
  // alone.
  EXPECT_NE(made, otherStory);
  EXPECT_EQ(zhost::Text::text(made).substr(0, 3), "abc");

  zhost::Documents::close(other.db());
  std::tie(code, made) = importInto(otherStory, targetDB);
  EXPECT_EQ(code, kClosedDocumentError);
  // The data still names the story passed in, which a run would have replaced.
  EXPECT_EQ(made, otherStory) << "the import ran";
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), "the command's target is a closed document");
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // The fixture's own document was open throughout and must not have received any text.
  EXPECT_EQ(text(), "");
}

// The export preferences belong to the session's workspace.
TEST_F(TextImportSequenceTest, ExportPreferencesCommandTargetsTheSessionWorkspace) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetTTExportPrefsCmdBoss));
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  // The saved values are members of the concrete class, out of reach through ICommand.
  auto* prefs = dynamic_cast<inZOLTSetTTExportPrefsCmd*>(cmd.get());
  EXPECT_EQ(prefs->GetTarget(), GetExecutionContextSession()->GetWorkspaceRef().GetDataBase());
  EXPECT_EQ(exportPreferences(), std::make_pair(1, 1));

  InterfacePtr<ICommand> back(CmdUtils::CreateCommand(kinZOLTSetTTExportPrefsCmdBoss));
  auto* restore = dynamic_cast<inZOLTSetTTExportPrefsCmd*>(back.get());
  // The same command class sets and restores. The first run keeps the earlier encoding and tag
  // form in the command object, so that object has to live until its values are copied into this
  // one.
  restore->restore = true;
  restore->savedEncoding = prefs->savedEncoding;
  restore->savedTagForm = prefs->savedTagForm;
  ASSERT_EQ(CmdUtils::ProcessCommand(back.get()), kSuccess);
  EXPECT_EQ(exportPreferences(), std::make_pair(0, 0));
}
