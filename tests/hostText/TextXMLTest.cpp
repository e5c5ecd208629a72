/*
 * Tags ranges of a story as XML elements and checks how the elements hold up under edits, undo,
 * aborted sequences, saving, copying and import. An element in the text is held by two marker
 * characters, which take up text indexes like letters do, so the numbers in the tables count them.
 * Most checks compare two views: tagged() writes the markers out as tags, and tree() walks the
 * element structure from the story's element down. Both read the fixture's story, so a test that
 * reopens the document has to set story anew first.
 */
#include <gtest/gtest.h>

#include "ISession.h"
#include "IXMLUtils.h"
#include "TextFixture.h"

namespace {
// The static cast holds because the query asks for the very IID that belongs to I.
template <class I>
InterfacePtr<I> utilsOf() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

class TextXMLTest : public textfixture::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    textFrame = frame(PMRect(0, 0, 400, 300));
    story = zhost::Text::story(textFrame);
    db = story.GetDataBase();
  }

  // With the default parent the place in the structure follows from the range: marking b inside A
  // makes the new element a child of A. The tag is given by name and need not exist beforehand.
  ErrorCode mark(TextIndex start, TextIndex end, const char* tag, XMLReference* made = nullptr,
                 const XMLReference& parent = XMLReference()) {
    return utilsOf<IXMLElementCommands>()->CreateElement(WideString(tag), story, start, end, parent, 1, made);
  }
  // The story's text with each text element's markers written as its tags.
  std::string tagged() const {
    auto xml = utilsOf<IXMLUtils>();
    // One UTF-16 unit per text index, so i can be used both in the string and in the story.
    std::u16string units = zhost::utf8ToUTF16(zhost::Text::text(story));
    std::string out;
    for (TextIndex i = 0; i < TextIndex(units.size()); ++i) {
      // 0xFEFF is the marker character; other units are copied as they are.
      if (units[size_t(i)] != 0xFEFF) {
        out += zhost::utf16ToUTF8(std::u16string(1, units[size_t(i)]));
        continue;
      }
      XMLReference e = xml->GetElementAt(story, i);
      TextIndex s = -1, end = -1;
      InterfacePtr<IIDXMLElement> element(e.Instantiate());
      // A marker must belong to an element that gives this index as its start or its end. One that
      // does not makes the whole result "stray marker", so the comparison fails however good the
      // rest is.
      if (!element || xml->GetElementMarkerPositions(e, &s, &end) != kSuccess || (s != i && end != i)) return "stray marker";
      out += (s == i ? "<" : "</") + element->GetTagString().GetUTF8String() + ">";
    }
    return out;
  }
  // The story's element with its descendants: Story(A(B),C).
  std::string tree() const {
    // A story without an element can still have reference data, with an invalid UID in it, so both
    // are tested.
    InterfacePtr<IXMLReferenceData> data(utilsOf<IXMLUtils>()->QueryXMLReferenceData(story));
    return data && data->GetReference().GetUID() != kInvalidUID ? tree(data->GetReference()) : "untagged";
  }
  static std::string tree(const XMLReference& ref) {
    InterfacePtr<IIDXMLElement> e(ref.Instantiate());
    std::string out = e->GetTagString().GetUTF8String();
    // The first child opens the bracket and later ones add a comma; a leaf gets neither, and the
    // closing bracket below depends on the same child count.
    for (int32 i = 0; i < e->GetChildCount(); ++i) out += (i ? "," : "(") + tree(e->GetNthChild(i));
    return out + (e->GetChildCount() ? ")" : "");
  }

  UIDRef textFrame, story;
  IDataBase* db = nullptr;
};
}  // namespace

TEST_F(TextXMLTest, RangesAreMarkedNestedAndRefusedWhenTheyCutAnElement) {
  zhost::Text::insert(story, 0, "abcdef");
  // The rows build on each other, and a success puts in two markers that shift what follows. After
  // A is made, b sits at 2, so 2..3 is b alone; after B, the range 0..8 runs from a through d.
  // When E goes in at 11, just before f, the final return moves to 14, which is why an end of 14
  // is accepted and 15 is not.
  struct Case {
    TextIndex start, end;
    const char* tag;
    ErrorCode result;
    const char* text;
    const char* tree;
  } cases[] = {
      {1, 3, "A", kSuccess, "a<A>bc</A>def\r", "Story(A)"},
      {2, 3, "B", kSuccess, "a<A><B>b</B>c</A>def\r", "Story(A(B))"},
      {0, 8, "C", kSuccess, "<C>a<A><B>b</B>c</A>d</C>ef\r", "Story(C(A(B)))"},
      {11, 11, "E", kSuccess, "<C>a<A><B>b</B>c</A>d</C>e<E></E>f\r", "Story(C(A(B)),E)"},
      // Holding A's start marker but not its end marker.
      {2, 4, "X", kWrongItemError, nullptr, nullptr},
      {5, 8, "X", kWrongItemError, nullptr, nullptr},
      {-1, 2, "X", kOutOfRangeError, nullptr, nullptr},
      {3, 2, "X", kOutOfRangeError, nullptr, nullptr},
      // The final return stays outside.
      {0, 15, "X", kOutOfRangeError, nullptr, nullptr},
      {0, 14, "D", kSuccess, "<D><C>a<A><B>b</B>c</A>d</C>e<E></E>f</D>\r", "Story(D(C(A(B)),E))"},
  };
  // The last good state. A refused row is compared with it, so the null texts in those rows are
  // never read.
  std::string text = tagged(), shape = tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " " + c.tag);
    int32 undos = zhost::CommandProcessor::undoCount();
    EXPECT_EQ(mark(c.start, c.end, c.tag), c.result);
    if (c.result == kSuccess) {
      text = c.text;
      shape = c.tree;
      // Making the tag, the markers and the element counts as one undo step.
      EXPECT_EQ(zhost::CommandProcessor::undoCount(), undos + 1);
    } else {
      // A refusal is told by the return value; it leaves no global error behind and nothing to
      // undo.
      EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
      EXPECT_EQ(zhost::CommandProcessor::undoCount(), undos);
    }
    EXPECT_EQ(tagged(), text);
    EXPECT_EQ(tree(), shape);
  }
  // The failed attempts made no tag either.
  InterfacePtr<IXMLTagList> tags(utilsOf<IXMLUtils>()->GetTagList(db), PMIID(IXMLTagList::kDefaultIID));
  EXPECT_EQ(tags->GetTag(WideString("X")), kInvalidUID);
}

// Deleting one marker of a pair does not remove it: the marker stays, and so does its element.
// When both markers lie in the deleted range, the element goes with them.
TEST_F(TextXMLTest, MarkersMoveWithEditsAndElementsGoOnlyWithBothMarkers) {
  zhost::Text::insert(story, 0, "abcd");
  ASSERT_EQ(mark(1, 3, "A"), kSuccess);
  ASSERT_EQ(mark(3, 4, "B"), kSuccess);
  const std::string base = "a<A>b<B>c</B></A>d\r";
  ASSERT_EQ(tagged(), base);
  // Positions in the base text: a 0, A's start 1, b 2, B's start 3, c 4, B's end 5, A's end 6, d
  // 7, return 8. Deleting 3 from 2 takes b and c but keeps B's start, as its end at 5 is outside.
  // Deleting 5 from 3 covers both of B's markers and A's end, so B goes and A stays.
  struct Case {
    TextIndex at;
    int32 length;  // 0: insert the text
    const char* text;
    const char* result;
    const char* tree;
  } cases[] = {
      {1, 0, "X", "aX<A>b<B>c</B></A>d\r", "Story(A(B))"},  // at a start marker: before the element
      {6, 0, "X", "a<A>b<B>c</B>X</A>d\r", "Story(A(B))"},  // at an end marker: inside, at the end
      {5, 0, "X", "a<A>b<B>cX</B></A>d\r", "Story(A(B))"},
      {2, 0, "X\xEF\xBB\xBFY", "a<A>XYb<B>c</B></A>d\r", "Story(A(B))"},  // no markers of its own
      {0, 7, "", "d\r", "Story"},
      {2, 3, "", "a<A><B></B></A>d\r", "Story(A(B))"},
      {0, 2, "", "<A>b<B>c</B></A>d\r", "Story(A(B))"},
      {3, 5, "", "a<A>b</A>\r", "Story(A)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + "/" + std::to_string(c.length) + " " + c.text);
    InterfacePtr<ICommand> cmd(c.length ? cmds(textFrame)->DeleteCmd(c.at, c.length)
                                        : cmds(textFrame)->InsertCmd(c.at, wide(c.text)));
    ASSERT_EQ(run(cmd.get()), kSuccess);
    EXPECT_EQ(tagged(), c.result);
    EXPECT_EQ(tree(), c.tree);
    // Back to the base text, so the positions hold for the next row as well. Undo has to bring
    // back removed elements along with their characters.
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(tagged(), base);
    EXPECT_EQ(tree(), "Story(A(B))");
  }
}

TEST_F(TextXMLTest, ElementsAreFoundByIndexAndUntaggingKeepsTheText) {
  zhost::Text::insert(story, 0, "abcd");
  XMLReference a, b;
  ASSERT_EQ(mark(1, 3, "A", &a), kSuccess);
  ASSERT_EQ(mark(2, 3, "B", &b), kSuccess);
  ASSERT_EQ(tagged(), "a<A><B>b</B>c</A>d\r");
  auto xml = utilsOf<IXMLUtils>();
  std::string found;
  // The text fills indexes 0 to 8, and the loop goes one past it at either end, where no element
  // is found. A marker's index belongs to its own element: 2, 3 and 4 all give B, 1, 5 and 6 give
  // A. The final return at 8 still belongs to the story's element.
  for (TextIndex i = -1; i <= 9; ++i) {
    InterfacePtr<IIDXMLElement> e(xml->GetElementAt(story, i).Instantiate());
    found += e ? e->GetTagString().GetUTF8String() : "-";
    InterfacePtr<IXMLReferenceData> content(xml->QueryXMLReferenceData(story, i));
    EXPECT_EQ(content != nullptr, i >= 0 && i <= 8) << i;
  }
  EXPECT_EQ(found, "-StoryABBBAAStoryStory-");
  TextIndex s = -1, e = -1;
  InterfacePtr<IIDXMLElement> whole(xml->GetElementAt(story, 0).Instantiate());
  ASSERT_EQ(xml->GetElementMarkerPositions(whole->GetXMLReference(), &s, &e), kSuccess);
  // The story's element has no marker characters; its positions are the start of the text and the
  // final return.
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 8));
  InterfacePtr<IIDXMLElement> root(xml->QueryRootElement(db));
  // The root lies outside any text, so it has no positions to give.
  EXPECT_EQ(xml->GetElementMarkerPositions(root->GetXMLReference(), &s, &e), kWrongItemError);

  // Text elements keep to their story's structure.
  auto elements = utilsOf<IXMLElementCommands>();
  UID tag = InterfacePtr<IIDXMLElement>(a.Instantiate())->GetTagUID();
  // B's markers sit inside A's, so moving B to the root would set structure and text at odds.
  EXPECT_EQ(elements->MoveElement(b, root->GetXMLReference(), 0), kWrongItemError);
  // An element inside a story is made from a text range; giving a parent and a child index is
  // refused, for A and for the story's element alike.
  EXPECT_EQ(elements->CreateElement(tag, kInvalidUID, a, 0, 0, 1, nullptr), kWrongItemError);
  EXPECT_EQ(elements->CreateElement(tag, kInvalidUID, whole->GetXMLReference(), 0, 0, 1, nullptr), kWrongItemError);
  XMLReference other;
  // A plain element under the root, to show that the border holds the other way too: it can
  // neither move into A nor be the parent of a text range.
  ASSERT_EQ(elements->CreateElement(tag, kInvalidUID, root->GetXMLReference(), -1, 0, 1, &other), kSuccess);
  EXPECT_EQ(elements->MoveElement(other, a, 0), kWrongItemError);
  EXPECT_EQ(mark(0, 1, "C", nullptr, other), kWrongItemError);
  EXPECT_EQ(mark(5, 5, "C", nullptr, b), kWrongItemError);  // the gap before c lies in A, not in B
  // The named parent has to contain the range but need not be the closest element: the story's
  // element is accepted, and C still ends up inside A.
  EXPECT_EQ(mark(5, 5, "C", nullptr, whole->GetXMLReference()), kSuccess);
  EXPECT_EQ(tagged(), "a<A><B>b</B><C></C>c</A>d\r");
  // Takes C out again, so the texts below are without it.
  ASSERT_TRUE(zhost::CommandProcessor::undo());

  // Deleting an element keeps its text, its children's too.
  ASSERT_EQ(elements->SetElementTag(a, WideString("Renamed")), kSuccess);
  EXPECT_EQ(tagged(), "a<Renamed><B>b</B>c</Renamed>d\r");
  // B goes along with A, as both references are dead afterwards, and one undo brings the two back.
  ASSERT_EQ(elements->DeleteElement(a), kSuccess);
  EXPECT_EQ(tagged(), "abcd\r");
  EXPECT_EQ(tree(), "Story");
  EXPECT_FALSE(a.Instantiate());
  EXPECT_FALSE(b.Instantiate());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(tagged(), "a<Renamed><B>b</B>c</Renamed>d\r");
  // Removing the story's element takes the markers of everything below it, and the story is then
  // untagged.
  ASSERT_EQ(elements->DeleteElement(whole->GetXMLReference()), kSuccess);
  EXPECT_EQ(tagged(), "abcd\r");
  EXPECT_EQ(tree(), "untagged");
}

TEST_F(TextXMLTest, AbortedWorkLeavesNothingAndTaggedStoriesSurviveSaving) {
  zhost::Text::insert(story, 0, "abcd");
  XMLReference a;
  ASSERT_EQ(mark(1, 3, "A", &a), kSuccess);
  ASSERT_EQ(mark(2, 3, "B"), kSuccess);
  const std::string text = tagged();

  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  // C covers everything up to A's end marker. That moves B's start to 3, so the deletion of 3
  // characters takes B with both its markers, and removing A then leaves a and c in C.
  ASSERT_EQ(mark(0, 7, "C"), kSuccess);
  InterfacePtr<ICommand> del(cmds(textFrame)->DeleteCmd(3, 3));
  ASSERT_EQ(run(del.get()), kSuccess);
  ASSERT_EQ(utilsOf<IXMLElementCommands>()->DeleteElement(a), kSuccess);
  EXPECT_EQ(tagged(), "<C>ac</C>d\r");
  // The abort must restore text, markers and structure together, although the steps mix text
  // commands and element commands.
  CmdUtils::AbortCommandSequence(seq);
  EXPECT_EQ(tagged(), text);
  EXPECT_EQ(tree(), "Story(A(B))");

  const std::string file = (folder / "tagged.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(db, file), kSuccess);
  // The document is closed first so that what follows comes from the saved file and not from
  // memory.
  zhost::Documents::close(db);
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(file, &reopened), kSuccess);
  // The UID is the same in the saved file, but the database is a new one, so the old reference
  // cannot be used.
  story = UIDRef(reopened.GetDataBase(), story.GetUID());
  EXPECT_EQ(tagged(), text);
  EXPECT_EQ(tree(), "Story(A(B))");
  // The markers still move with the text.
  InterfacePtr<ITextModelCmds> reopenedCmds(story, PMIID(ITextModelCmds::kDefaultIID));
  // Index 4 is B's end marker, so X lands inside B, as it would have before saving.
  InterfacePtr<ICommand> insert(reopenedCmds->InsertCmd(4, wide("X")));
  ASSERT_EQ(run(insert.get()), kSuccess);
  EXPECT_EQ(tagged(), "a<A><B>bX</B>c</A>d\r");
}

TEST_F(TextXMLTest, FramesStandForTheirStoriesAndCopiesAreUntagged) {
  zhost::Text::insert(story, 0, "abcd");
  auto xml = utilsOf<IXMLUtils>();
  auto elements = utilsOf<IXMLElementCommands>();
  InterfacePtr<IIDXMLElement> root(xml->QueryRootElement(db));
  UID tag = kInvalidUID;
  ASSERT_EQ(utilsOf<IXMLTagCommands>()->CreateTag(xml->GetTagList(db), WideString("Frame"), 0, &tag), kSuccess);
  XMLReference frameElement;
  // The element is asked for with the frame's UID, but its content is recorded as the story. A
  // lookup through the frame therefore finds it as well.
  ASSERT_EQ(elements->CreateElement(tag, textFrame.GetUID(), root->GetXMLReference(), -1, 0, 1, &frameElement),
            kSuccess);
  InterfacePtr<IIDXMLElement> made(frameElement.Instantiate());
  EXPECT_EQ(made->GetContentReference().uid, story.GetUID());
  InterfacePtr<IXMLReferenceData> ofFrame(xml->QueryXMLReferenceData(textFrame));
  EXPECT_EQ(ofFrame->GetReference(), frameElement);
  // One element per story, whichever way it is asked for.
  EXPECT_EQ(elements->CreateElement(tag, story.GetUID(), root->GetXMLReference(), -1, 0, 1, nullptr), kWrongItemError);
  // The story is already tagged by way of its frame, so A goes below that element and no Story
  // element is made.
  ASSERT_EQ(mark(1, 3, "A"), kSuccess);
  EXPECT_EQ(tree(), "Frame(A)");

  auto copy = layoutfixture::command(kCopyCmdBoss);
  layoutfixture::data<ICopyCmdData>(copy)->Set(UIDList(textFrame), layer, nullptr);
  ASSERT_EQ(run(copy), kSuccess);
  // After the copy has run, the command's item list holds the new frame.
  UIDRef copiedStory = zhost::Text::story(copy->GetItemList()->GetRef(0));
  // The copied text has neither A's markers nor an element, so the copy can be tagged on its own.
  EXPECT_EQ(zhost::Text::text(copiedStory), "abcd\r");
  InterfacePtr<IXMLReferenceData> copiedData(xml->QueryXMLReferenceData(copiedStory));
  EXPECT_EQ(copiedData->GetReference().GetUID(), kInvalidUID);

  UIDList items(textFrame);
  // Deleting the frame also deletes its story, and the element that stood for it leaves the root.
  ASSERT_EQ(run(layoutfixture::command(kDeleteCmdBoss, &items)), kSuccess);
  EXPECT_FALSE(frameElement.Instantiate());
  EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(TextXMLTest, XMLImportFillsAnElementInOneStepOrNotAtAll) {
  zhost::Text::insert(story, 0, "abcd");
  XMLReference a;
  ASSERT_EQ(mark(1, 3, "A", &a), kSuccess);
  const std::string before = tagged();
  auto import = [&](const std::string& xml, const XMLReference& into, bool whitespace) {
    const std::filesystem::path file = folder / "import.xml";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(file, std::ios::binary) << xml;
    // As a caller does: the document's options go with the data.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), PMIID(IDocument::kDefaultIID));
    InterfacePtr<IXMLImportOptions> docOptions(db, document->GetDocWorkSpace(), PMIID(IXMLImportOptions::kDefaultIID));
    docOptions->SetImportWhitespace(whitespace);
    InterfacePtr<IImportXMLData> data(CreateObject2<IImportXMLData>(ClassID(kXMLImportDataBoss)));
    data->Set(db, IDFile(file.string()), into);
    // Has to come after SetImportWhitespace, as it carries that choice over to the import's own
    // data.
    InterfacePtr<IXMLImportOptions>(data, PMIID(IXMLImportOptions::kDefaultIID))->CopyOptions(docOptions.get());
    auto cmd = layoutfixture::command(kImportXMLCmdBoss);
    InterfacePtr<IPMUnknownData>(cmd, PMIID(IPMUnknownData::kDefaultIID))->SetPMUnknown(data.get());
    ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    // Read before the error code is reset in the next line, while the message still belongs to
    // this import.
    std::string message = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
    // Keeps a refused import from leaving its error to the calls after it.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return std::make_pair(result, message);
  };
  const std::string index =
      "<?xml version=\"1.0\"?>\n<AlphaIndex>\n<Entry k=\"1\">Apple<PageNumber>\t12</PageNumber></Entry>\n</AlphaIndex>";
  int32 undos = zhost::CommandProcessor::undoCount();
  // The imported root is not made into an element: its content goes to the end of A, after bc.
  // With whitespace on, the line breaks around Entry become returns.
  ASSERT_EQ(import(index, a, true).first, kSuccess);
  EXPECT_EQ(tagged(), "a<A>bc\r<Entry>Apple<PageNumber>\t12</PageNumber></Entry>\r</A>d\r");
  EXPECT_EQ(tree(), "Story(A(Entry(PageNumber)))");
  InterfacePtr<IIDXMLElement> entry(InterfacePtr<IIDXMLElement>(a.Instantiate())->GetNthChild(0).Instantiate());
  EXPECT_EQ(entry->GetAttributeValue(PMString("k")).GetUTF8String(), "1");
  // However many elements and characters come in, the import is one undo step.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undos + 1);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(tagged(), before);

  // With whitespace off, texts of nothing but whitespace are dropped; the tab before 12 stays
  // because its text holds more than that.
  ASSERT_EQ(import(index, a, false).first, kSuccess);
  EXPECT_EQ(tagged(), "a<A>bc<Entry>Apple<PageNumber>\t12</PageNumber></Entry></A>d\r");
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // Into the story's element: before the final return.
  InterfacePtr<IIDXMLElement> whole(utilsOf<IXMLUtils>()->GetElementAt(story, 0).Instantiate());
  ASSERT_EQ(import("<r>x<i/></r>", whole->GetXMLReference(), true).first, kSuccess);
  EXPECT_EQ(tagged(), "a<A>bc</A>dx<i></i>\r");
  ASSERT_TRUE(zhost::CommandProcessor::undo());

  struct Bad {
    std::string xml;
    ErrorCode result;
    const char* message;
  } bad[] = {
      {"<AlphaIndex><Entry></AlphaIndex>", kXMLImportError, "does not match"},
      {"<a>&bogus;</a>", kXMLImportError, "unknown entity"},
  };
  for (const Bad& b : bad) {
    // Both inputs fail inside the root, after a good start, and the text is compared further down
    // to show that nothing of them was kept.
    auto [result, message] = import(b.xml, a, true);
    EXPECT_EQ(result, b.result) << b.xml;
    EXPECT_NE(message.find(b.message), std::string::npos) << message;
  }
  std::filesystem::remove(folder / "import.xml");
  // Same steps as import but without writing a file, since import would create one.
  auto missing = [&] {
    InterfacePtr<IImportXMLData> data(CreateObject2<IImportXMLData>(ClassID(kXMLImportDataBoss)));
    data->Set(db, IDFile((folder / "none.xml").string()), a);
    auto cmd = layoutfixture::command(kImportXMLCmdBoss);
    InterfacePtr<IPMUnknownData>(cmd, PMIID(IPMUnknownData::kDefaultIID))->SetPMUnknown(data.get());
    return layoutfixture::run(cmd.get());
  };
  EXPECT_EQ(missing(), kXMLImportError);
  InterfacePtr<IIDXMLElement> root(utilsOf<IXMLUtils>()->QueryRootElement(db));
  // The root is no text element, so there is no text to import into.
  EXPECT_EQ(import("<r/>", root->GetXMLReference(), true).first, kWrongItemError);
  EXPECT_EQ(tagged(), before);
  // Every successful import above was undone and the refused ones added no step, so the count is
  // back where it began.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undos);
}

// Rewrites the stored marker list in a saved file and opens the result. Positions that do not fit
// the text must be ignored, while opening and editing go on working.
TEST_F(TextXMLTest, StoredMarkerPositionsThatDoNotFitAreNotUsed) {
  zhost::Text::insert(story, 0, "abcd");
  XMLReference a, b;
  ASSERT_EQ(mark(1, 3, "A", &a), kSuccess);
  ASSERT_EQ(mark(2, 3, "B", &b), kSuccess);
  const std::string file = (folder / "tagged.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(db, file), kSuccess);
  zhost::Documents::close(db);
  const std::string saved = read(file);
  const std::string line = "  impl 0x7F3E0 ";
  // The stored list takes up the rest of this line, so swapping the text up to the line break
  // replaces it and nothing else.
  const size_t at = saved.find(line), end = saved.find('\n', at);
  ASSERT_NE(at, std::string::npos);
  const std::string ua = "u:" + std::to_string(a.GetUID().Get()), ub = "u:" + std::to_string(b.GetUID().Get());
  // The tokens are a count, then for an element its UID, start and end. The first row is what fits
  // the text: A at 1 and 6, B at 2 and 4. The second lets B start inside A and end outside, and
  // neither is used. The third announces 5 entries but holds one, which is kept. The last puts A's
  // start on the letter a.
  struct Case {
    std::string tokens;
    bool aFound, bFound;
  } cases[] = {
      {"i:2 " + ua + " i:1 i:6 " + ub + " i:2 i:4", true, true},
      {"i:2 " + ua + " i:1 i:3 " + ub + " i:2 i:6", false, false},  // crossing ranges
      {"i:5 " + ua + " i:1 i:6", true, false},                       // cut short
      {"i:1 " + ua + " i:0 i:6", false, false},                      // no marker at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tokens);
    // Built from the untouched saved text for each row, so one row's changes do not reach the
    // next.
    std::ofstream(file, std::ios::trunc) << saved.substr(0, at) + line + c.tokens + saved.substr(end);
    UIDRef reopened;
    ASSERT_EQ(zhost::Documents::open(file, &reopened), kSuccess);
    IDataBase* rdb = reopened.GetDataBase();
    story = UIDRef(rdb, story.GetUID());
    auto xml = utilsOf<IXMLUtils>();
    TextIndex s = -1, e = -1;
    EXPECT_EQ(xml->GetElementMarkerPositions(XMLReference(rdb, a.GetUID()), &s, &e) == kSuccess, c.aFound);
    EXPECT_EQ(xml->GetElementMarkerPositions(XMLReference(rdb, b.GetUID()), &s, &e) == kSuccess, c.bFound);
    {
      // Edits go on without harm.
      InterfacePtr<ITextModelCmds> edit(story, PMIID(ITextModelCmds::kDefaultIID));
      InterfacePtr<ICommand> insert(edit->InsertCmd(2, wide("X")));
      EXPECT_EQ(run(insert.get()), kSuccess);
      // The text has 9 characters, 10 with X, so this deletes all but the final return and runs
      // over the markers whether or not an element claims them.
      InterfacePtr<ICommand> erase(edit->DeleteCmd(0, 9));
      EXPECT_EQ(run(erase.get()), kSuccess);
    }
    // The edit interfaces were released at the end of the block above, before their database goes
    // away.
    zhost::Documents::close(rdb);
  }
}
