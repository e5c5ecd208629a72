// Tagged text imported into new stories and exported from ranges of stories,
// with the session's export preferences and the document's hyperlink table.
#include <gtest/gtest.h>

#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"

namespace {
// Writes the low byte first and no byte order mark. Without utf16 the high byte is dropped, so
// such texts must keep to characters below 0x100; the tests write others as codes like <0x00E9>.
std::string bytesOf(const std::u16string& text, bool utf16) {
  std::string out;
  for (char16_t c : text) {
    out += char(c & 0xFF);
    if (utf16) out += char(c >> 8);
  }
  return out;
}

// Collects what an export writes.
class Sink final : public IXferBytes {
 public:
  uint32 Read(void*, uint32) override { return 0; }
  // Accepts the full count every time, so an export never sees a short write. Seeking does
  // nothing, which means that the bytes are kept strictly in the order in which they were written.
  uint32 Write(void* buffer, uint32 count) override {
    bytes.append(static_cast<const char*>(buffer), count);
    return count;
  }
  uint32 Seek(int32, int32) override { return 0; }
  void Flush() override {}
  int32 GetStreamState() override { return 0; }
  void SetEndOfStream() override {}
  std::string bytes;
};

// Gives each test a new document. Imported stories belong to no frame, so the tests reach them
// through the UIDRef that the provider returns.
class TaggedTextProviders : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    fDoc = zhost::Documents::newDocument("tagged");
    fDB = fDoc.GetDataBase();
    InterfacePtr<IDocument> doc(fDoc, PMIID(IDocument::kDefaultIID));
    fWorkspace = UIDRef(fDB, doc->GetDocWorkSpace());
  }

  // The story imported from the text (written as UTF-16 or as bytes), or the
  // null reference with the error the provider answered.
  UIDRef import(const std::u16string& text, bool utf16 = true, ErrorCode* code = nullptr) {
    InterfacePtr<IImportProvider> provider(
        CreateObject2<IImportProvider>(ClassID(kTaggedTextImportProviderBoss)));
    // The stream reads straight from this string, so the string has to outlive it. As it is
    // declared first, it is destroyed last.
    const std::string bytes = bytesOf(text, utf16);
    auto stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    UIDRef story;
    const ErrorCode result = provider->ImportThis(fDB, stream.get(), 0, &story, 0, 0);
    // The story stays a null reference when the provider refuses the text, so callers can test its
    // database pointer.
    if (code) *code = result;
    return story;
  }

  std::string exportRange(const UIDRef& story, int32 start, int32 end, ErrorCode* code = nullptr,
                          const char* format = "InDesign Tagged Text") {
    InterfacePtr<IExportProvider> provider(
        CreateObject2<IExportProvider>(ClassID(kTaggedTextExportProviderBoss)));
    InterfacePtr<ITextTarget> target(CreateObject2<ITextTarget>(ClassID(kTextTargetBoss)));
    // The end is exclusive: 0 to 4 exports characters 0, 1, 2 and 3.
    target->SetRange(story, start, end);
    Sink sink;
    auto stream = StreamUtil::CreateXferBytesStreamWrite(&sink);
    InterfacePtr<IDocument> doc(fDoc, PMIID(IDocument::kDefaultIID));
    const ErrorCode result = provider->ExportToStream(stream.get(), doc, target, PMString(format), 0);
    if (code) *code = result;
    // The bytes are copied while the stream is still open, so the result holds only what the
    // provider had passed on by the time it returned.
    return sink.bytes;
  }

  // The preferences belong to the session's workspace and not to the document. Encoding 0 is
  // Unicode and 1 ASCII; tag form 0 is long and 1 short.
  static void setPreferences(int32 encoding, int32 tagForm) {
    InterfacePtr<ITaggedTextExportPreferences> prefs(GetExecutionContextSession()->GetWorkspaceRef(),
                                                     PMIID(ITaggedTextExportPreferences::kDefaultIID));
    prefs->SetEncoding(encoding);
    prefs->SetTagForm(tagForm);
  }

  // Gives the full path, with U+E00B between a group and the style's name, or an empty string
  // where the strand has no style, as for characters without a character style.
  std::string styleAt(const UIDRef& story, int32 at, bool paragraph) {
    InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(model->QueryStrand(
        ClassID(paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    InterfacePtr<IStyleGroupHierarchy> style(fDB, strand->GetStyleUID(at), PMIID(IStyleGroupHierarchy::kDefaultIID));
    return style ? style->GetFullPath().GetUTF8String() : "";
  }

  std::string text(const UIDRef& story) { return zhost::Text::text(story); }

  UIDRef fDoc;
  IDataBase* fDB = nullptr;
  UIDRef fWorkspace;
};
}  // namespace

// The story has a final return of its own after the imported text. That gives "Head" two returns
// after it: the one at 14 from the text and the one at 15 that ends the empty last paragraph. Body
// exists before the import, while Bold and Group\:Head have to be made by it.
TEST_F(TaggedTextProviders, ImportMakesAStoryWithItsStylesAndMakesUnknownStyles) {
  zhost::Documents::addParagraphStyle(fWorkspace, {}, "Body");
  const UIDRef story = import(
      u"<UNICODE-MAC>\r\n<dps:Body>\r\n<pstyle:Body>Caf\u00E9 <cstyle:Bold>bold<cstyle:>\r\n"
      u"<pstyle:Group\\:Head>Head\r<pstyle:>");
  ASSERT_TRUE(story.GetDataBase());
  EXPECT_EQ(text(story), "Caf\xC3\xA9 bold\rHead\r\r");
  struct Case {
    int32 at;
    bool paragraph;
    // The bytes \xEE\x80\x8B in the expected path are U+E00B in UTF-8. The empty tag at the end of
    // the text selects [Basic Paragraph].
    std::string style;
  } cases[] = {{0, true, "Body"},          {5, false, "Bold"}, {4, false, ""},
               {10, true, "Group\xEE\x80\x8BHead"}, {15, true, "[Basic Paragraph]"}};
  for (const auto& c : cases) EXPECT_EQ(styleAt(story, c.at, c.paragraph), c.style) << c.at;
}

// The story is "a", the accented letter, "b", a return and "c". A range that starts inside a
// paragraph still begins with that paragraph's style tag, and a character style is opened and
// closed within the range. Definitions come only from styles in the range, so the empty range 2 to
// 2 leaves nothing but the encoding tag.
TEST_F(TaggedTextProviders, ExportWritesTheRangeWithTheSessionPreferences) {
  zhost::Documents::addParagraphStyle(fWorkspace, {}, "Body");
  const UIDRef story = import(u"<ASCII-MAC><pstyle:Body>a<0x00E9><cstyle:B>b<cstyle:>\rc", false);
  ASSERT_TRUE(story.GetDataBase());
  struct Case {
    int32 encoding, tagForm, start, end;
    std::u16string expected;
  } cases[] = {
      {1, 1, 0, 4, u"<ASCII-MAC>\r<dps:Body>\r<dcs:B>\r<pstyle:Body>a<0x00E9><cstyle:B>b<cstyle:>\r"},
      {1, 1, 1, 3, u"<ASCII-MAC>\r<dps:Body>\r<dcs:B>\r<pstyle:Body><0x00E9><cstyle:B>b<cstyle:>"},
      {0, 0, 2, 5, u"<UNICODE-MAC>\r<DefineParaStyle:Body>\r<DefineCharStyle:B>\r<ParaStyle:Body><CharStyle:B>b"
                   u"<CharStyle:>\r<ParaStyle:Body>c"},
      {1, 1, 2, 2, u"<ASCII-MAC>\r"},
  };
  for (const auto& c : cases) {
    setPreferences(c.encoding, c.tagForm);
    // Encoding 0 is written with two bytes a character and encoding 1 with one, so the expected
    // text is turned into bytes the same way.
    EXPECT_EQ(exportRange(story, c.start, c.end), bytesOf(c.expected, c.encoding == 0)) << c.start;
  }
  // A range outside the story, another format, or no story: nothing written.
  for (auto [start, end, format] : {std::tuple{0, 99, "InDesign Tagged Text"}, std::tuple{2, 1, "InDesign Tagged Text"},
                                    std::tuple{0, 1, "XML"}}) {
    ErrorCode code = kSuccess;
    // The output must be empty, not cut short: the range and the format have to be checked before
    // the first byte is written.
    EXPECT_EQ(exportRange(story, start, end, &code, format), "");
    EXPECT_EQ(code, kTaggedTextError);
  }
  ErrorCode code = kSuccess;
  EXPECT_EQ(exportRange(UIDRef(fDB, UID(1)), 0, 0, &code), "");
  EXPECT_EQ(code, kTaggedTextError);
}

// The setters take part in command sequences, so an abort restores the earlier values, and the
// pointer fetched before the change sees both states.
TEST_F(TaggedTextProviders, PreferencesStartUnicodeLongAndChangeUndoably) {
  InterfacePtr<ITaggedTextExportPreferences> prefs(GetExecutionContextSession()->GetWorkspaceRef(),
                                                   PMIID(ITaggedTextExportPreferences::kDefaultIID));
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->GetEncoding(), 0);
  EXPECT_EQ(prefs->GetTagForm(), 0);
  IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
  setPreferences(1, 1);
  EXPECT_EQ(prefs->GetEncoding(), 1);
  CmdUtils::AbortCommandSequence(sequence);
  EXPECT_EQ(prefs->GetEncoding(), 0);
  EXPECT_EQ(prefs->GetTagForm(), 0);
}

// The second text is valid up to position 23 and uses a style that does not exist. Nothing of that
// valid part may remain, so the text has to be checked in full before a style or story is made.
// All three are passed as UTF-16 although two carry the ASCII tag: the tag does not decide how
// wide the characters are.
TEST_F(TaggedTextProviders, MalformedTextMakesNothingAndSaysWhy) {
  struct Case {
    std::u16string text;
    std::string error;
  } cases[] = {
      {u"no tag", "does not begin with an encoding tag"},
      {u"<ASCII-MAC>a<cstyle:B>b<oops:1>", "unknown tag <oops: at character 23"},
      {u"<ASCII-MAC><Hyperlink:=<HyperlinkDestKey:5><HyperlinkLength:1>>x", "unknown destination key 5"},
  };
  for (const auto& c : cases) {
    // Reset for every case, so that the error found afterwards comes from this import and not from
    // the one before.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ErrorCode code = kSuccess;
    EXPECT_FALSE(import(c.text, true, &code).GetDataBase());
    EXPECT_EQ(code, kTaggedTextError);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kTaggedTextError);
    EXPECT_NE(ErrorUtils::PMGetGlobalErrorString().GetUTF8String().find(c.error), std::string::npos)
        << ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // No story and no style was made.
  InterfacePtr<IStyleGroupManager> chars(fWorkspace, PMIID(IID_ICHARSTYLEGROUPMANAGER));
  UIDList styles(fDB);
  // Only objects with IStyleInfo are collected. If there is no manager or no root, the list simply
  // stays empty, which is the expected result as well.
  if (chars && chars->GetRootHierarchy()) chars->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
  EXPECT_EQ(styles.Length(), 0);
  // The document was new, so any command that was completed for a refused text would show here.
  EXPECT_FALSE(fDB->IsModified());
}

// The answer is 2 for either encoding tag and 0 for anything else, including a tag that is cut off
// and an empty stream. The position has to be 0 again afterwards, because an import on the same
// stream would begin reading from there.
TEST_F(TaggedTextProviders, StreamCheckSeesTheEncodingTagWithoutMovingTheStream) {
  InterfacePtr<IImportProvider> provider(CreateObject2<IImportProvider>(ClassID(kTaggedTextImportProviderBoss)));
  struct Case {
    std::string bytes;
    int32 answer;
  } cases[] = {{bytesOf(u"<UNICODE-MAC>x", true), 2}, {"<ASCII-MAC>x", 2}, {"<ASCII-MA", 0}, {"plain", 0}, {"", 0}};
  for (const auto& c : cases) {
    auto stream = StreamUtil::CreatePointerStreamRead(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(provider->CanImportThisStream(stream.get()), c.answer) << c.bytes;
    EXPECT_EQ(stream->Tell(), 0u);
  }
}

// The import runs several changes: it makes the story, the style, the destination and the
// hyperlink. Within the caller's sequence they count as one undo entry, and a single undo has to
// remove them all.
TEST_F(TaggedTextProviders, ImportInsideASequenceIsOneUndoableStep) {
  IDataBase* db = fDB;
  const int32 undos = zhost::CommandProcessor::undoCount();
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  sequence->SetName(PMString("Import"));
  const UIDRef story = import(
      u"<ASCII-MAC><cstyle:New>a<cstyle:><Hyperlink:=<HyperlinkName:go-1><HyperlinkDest:d-1><HyperlinkDestKey:1>"
      u"<HyperlinkLength:2>>go<HyperlinkDestDefn:=<HyperlinkDestName:d-1><HyperlinkDestKey:1>"
      u"<HyperlinkDestUrl:http\\://x><Hidden:1>>",
      false);
  CmdUtils::EndCommandSequence(sequence);
  ASSERT_TRUE(story.ExistsInDB());
  InterfacePtr<IHyperlinkTable> table(fDoc, PMIID(IHyperlinkTable::kDefaultIID));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetDestinationCount(), 1);
  EXPECT_EQ(table->GetNthDestination(0).url.GetUTF8String(), "http://x");
  EXPECT_EQ(table->GetUniqueKeyValue(), 2) << "the hyperlink takes the key after its destination's";
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undos + 1);

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_FALSE(story.ExistsInDB());
  // Queried again after the undo, so the counts come from the table as the document holds it now.
  table = InterfacePtr<IHyperlinkTable>(fDoc, PMIID(IHyperlinkTable::kDefaultIID));
  EXPECT_EQ(table->GetDestinationCount(), 0);
  EXPECT_EQ(table->GetHyperlinkCount(), 0);
  InterfacePtr<IStyleGroupManager> chars(UIDRef(db, fWorkspace.GetUID()), PMIID(IID_ICHARSTYLEGROUPMANAGER));
  UIDList styles(db);
  if (chars && chars->GetRootHierarchy()) chars->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
  EXPECT_EQ(styles.Length(), 0);
}

// Copying 0 to 4 takes the link along with its text, and pasting at 1 moves it from position 1 to
// 2. The export shows this by placing the link tag after "[a", with the same name, destination and
// key and a length of 2.
TEST_F(TaggedTextProviders, HyperlinksGoWithTheirTextWhenItIsPasted) {
  setPreferences(1, 1);
  const std::u16string link =
      u"<ASCII-MAC>a<Hyperlink:=<HyperlinkName:Go-4><HyperlinkDest:http\\:\\/\\/x-4><HyperlinkDestKey:4>"
      u"<HyperlinkLength:2><CharStyleRef:>>Go!<HyperlinkDestDefn:=<HyperlinkDestName:http\\:\\/\\/x-4>"
      u"<HyperlinkDestKey:4><HyperlinkDestUrl:http\\:\\/\\/x><Hidden:1>>";
  const UIDRef source = import(link, false);
  const UIDRef target = import(u"<ASCII-MAC>[]", false);
  ASSERT_TRUE(source.GetDataBase() && target.GetDataBase());
  InterfacePtr<ITextModel> from(source, PMIID(ITextModel::kDefaultIID));
  InterfacePtr<ITextModelCmds> commands(target, PMIID(ITextModelCmds::kDefaultIID));
  InterfacePtr<ICommand> paste(commands->PasteCmd(1, from->CopyRange(0, 4)));
  ASSERT_EQ(CmdUtils::ProcessCommand(paste), kSuccess);
  EXPECT_EQ(text(target), "[aGo!]\r");
  // The range stops at 6, before the story's final return, so the destination's definition follows
  // the "]" directly.
  EXPECT_EQ(exportRange(target, 0, 6),
            "<ASCII-MAC>\r<dps:[Basic Paragraph]>\r<pstyle:[Basic Paragraph]>[a<Hyperlink:=<HyperlinkName:Go-4><HyperlinkDest:http://x-4>"
            "<HyperlinkDestKey:4><HyperlinkLength:2>>Go!]<HyperlinkDestDefn:=<HyperlinkDestName:http://x-4>"
            "<HyperlinkDestKey:4><HyperlinkDestUrl:http://x><Hidden:1>>");
}

// A story shown in a frame is refused, as the frame would be left without its text; such stories
// go when their last frame is deleted. An item that is not a story gets the same error.
TEST_F(TaggedTextProviders, DeleteStoryTakesFramelessStoriesOnly) {
  const UIDRef story = import(u"<ASCII-MAC>abc", false);
  ASSERT_TRUE(story.ExistsInDB());
  auto deleteStory = [&](const UIDRef& ref) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(kDeleteStoryCmdBoss)));
    command->SetItemList(UIDList(ref));
    const ErrorCode code = CmdUtils::ProcessCommand(command);
    // Clears the global error after each attempt, so that an expected refusal does not carry over
    // into the commands that follow.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return code;
  };
  EXPECT_EQ(deleteStory(story), kSuccess);
  EXPECT_FALSE(story.ExistsInDB());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(text(story), "abc\r");

  // A frame needs a parent on a spread, so the test goes from the first spread and the first
  // document layer to the hierarchy node that this spread has for that layer.
  InterfacePtr<ISpreadList> spreads(fDoc, PMIID(ISpreadList::kDefaultIID));
  InterfacePtr<ISpread> spread(fDB, spreads->GetNthSpreadUID(0), PMIID(ISpread::kDefaultIID));
  InterfacePtr<ILayerList> layers(fDoc, PMIID(ILayerList::kDefaultIID));
  InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
  InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
  const UIDRef frame = zhost::Text::createTextFrame(::GetUIDRef(spreadLayer), PMRect(0, 0, 100, 100));
  EXPECT_EQ(deleteStory(zhost::Text::story(frame)), kWrongItemError);
  EXPECT_TRUE(zhost::Text::story(frame).ExistsInDB());
  EXPECT_EQ(deleteStory(frame), kWrongItemError);
}
