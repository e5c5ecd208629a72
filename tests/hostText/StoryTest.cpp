// Stories: text commands with undo and abort, refused ranges, styles and
// overrides, anchored items, text frames as page items, saving and reopening.

#include "IInlineCmds.h"
#include "IPageItems.h"
#include "inZOLTPageItemHelper.h"
#include "ISession.h"
#include "TextFixture.h"

namespace {
using layoutfixture::query;
using textfixture::TextTest;

// Everything a test compares: text, both strands' runs, lines and column spans.
struct Snapshot {
  std::string text;
  // Runs of the paragraph strand come first, then those of the character strand, in one list. A
  // run of 21 characters from 0 with style 57 and no overrides would read "0+21:57/0".
  std::vector<std::string> runs, lines;
  std::vector<std::pair<int32, int32>> columns;
  // Compares member by member, so a field added to the struct takes part without further code.
  // C++20 also derives the != that EXPECT_NE needs from it.
  bool operator==(const Snapshot&) const = default;
};

// Gives each test two linked frames with a three-paragraph story. Paragraphs start at 0, 21 and
// 32, with returns at 20, 31 and 37. The tests use these positions as plain numbers, so a change
// to the text in SetUp shifts nearly every expectation below.
class StoryTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    a = frame(PMRect(0, 0, 120, 36));
    b = frame(PMRect(0, 100, 120, 136));
    ASSERT_TRUE(zhost::Text::link(a, b));
    // Read after the link, so the reference is to the story of the joined thread. Both frames then
    // show one text, and the helpers can reach it through a.
    story = zhost::Text::story(a);
    ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("first paragraph here\rsecond one\rthird")));
    InterfacePtr<IDocument> d(doc.ref, PMIID(IDocument::kDefaultIID));
    workspace = UIDRef(doc.db(), d->GetDocWorkSpace());
    heading = zhost::Documents::addParagraphStyle(workspace, {}, "Heading");
    // The indent makes the style visible in the composed lines as well as in the runs. The
    // character style below gets no attributes here; the test that needs some sets them itself.
    zhost::Text::setStyleAttributes(UIDRef(doc.db(), heading), {{ClassID(kTextAttrIndentLeftBoss), AttributeValue::Real(12)}});
    strong = zhost::Text::addCharacterStyle(workspace, {}, "Strong");
  }
  // Reads everything through the member a, so a test that points a at another document compares
  // that document's state with an earlier snapshot.
  Snapshot snapshot() const {
    Snapshot s{text(a), {}, lines(a), columns(a)};
    for (ClassID strand : {ClassID(kParaAttrStrandBoss), ClassID(kCharAttrStrandBoss)}) {
      InterfacePtr<ITextModel> m(model(a));
      InterfacePtr<IAttributeStrand> st(static_cast<IAttributeStrand*>(m->QueryStrand(strand, PMIID(IAttributeStrand::kDefaultIID))));
      // Walks the strand run by run. GetStyleUID reports where the run holding i starts and how
      // long it is, and the next step begins at its end. The walk ends only if each run ends
      // beyond i and the last one reaches TotalLength.
      for (TextIndex i = 0; i < m->TotalLength();) {
        TextIndex start = 0;
        int32 length = 0;
        UID style = st->GetStyleUID(i, &start, &length);
        // Only the number of overrides is recorded, not their values. An override changed from one
        // value to another shows up in a snapshot only if it also moves lines or columns.
        s.runs.push_back(std::to_string(start) + "+" + std::to_string(length) + ":" + std::to_string(style.Get()) + "/" +
                         std::to_string(st->GetLocalOverrides(i).size()));
        i = start + length;
      }
    }
    return s;
  }
  UIDRef a, b, story, workspace;
  UID heading, strong;
};

// Each command must do three things: give the expected text, add exactly one undo entry, and
// return to an equal snapshot on undo. Since every case is undone, all of them start from the same
// 38 characters. Deleting 12 characters from 15, for example, removes " here\rsecond" and joins
// the first two paragraphs as "first paragraph one".
TEST_F(StoryTest, EveryCommandChangesTheStoryAndUndoesToTheSameComposition) {
  struct Case {
    const char* name;
    std::function<ICommand*(ITextModelCmds*)> make;
    const char* after;
  } cases[] = {
      {"insert", [](ITextModelCmds* c) { return c->InsertCmd(6, wide("new ")); }, "first new paragraph here\rsecond one\rthird\r"},
      {"delete across a return", [](ITextModelCmds* c) { return c->DeleteCmd(15, 12); }, "first paragraph one\rthird\r"},
      {"replace", [](ITextModelCmds* c) { return c->ReplaceCmd(0, 5, wide("1st")); }, "1st paragraph here\rsecond one\rthird\r"},
      {"paste", [](ITextModelCmds* c) {
         // The copy is taken from the story that receives it. CopyRange(21, 11) covers 21 to 31,
         // "second one" with its return, so the pasted text arrives at 0 as a paragraph of its
         // own.
         InterfacePtr<ITextModel> m(c, PMIID(ITextModel::kDefaultIID));
         return c->PasteCmd(0, m->CopyRange(21, 11));
       }, "second one\rfirst paragraph here\rsecond one\rthird\r"},
      {"paragraph style", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(22, 1, heading, ClassID(kParaAttrStrandBoss)); },
       "first paragraph here\rsecond one\rthird\r"},
      {"character overrides", [](ITextModelCmds* c) {
         // Neither this case nor the paragraph style changes the text, so the runs and the
         // composition have to carry the difference that EXPECT_NE looks for below.
         return c->ApplyCmd(0, 5, {{ClassID(kTextAttrPointSizeBoss), AttributeValue::Real(20)}}, ClassID(kCharAttrStrandBoss));
       }, "first paragraph here\rsecond one\rthird\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot before = snapshot();
    int32 entries = zhost::CommandProcessor::undoCount();
    InterfacePtr<ICommand> cmd(c.make(cmds(a)));
    ASSERT_EQ(run(cmd), kSuccess);
    Snapshot after = snapshot();
    EXPECT_EQ(after.text, c.after);
    // Guards against a command that reports success without doing anything, which the text
    // comparison would miss in the two cases that only set attributes.
    EXPECT_NE(after, before);
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries + 1);
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(snapshot(), before);
  }
}

// Two commands succeed inside the sequence, one on the text and one on the character strand, so
// the abort has to take back both kinds of change. The style goes on characters that exist only
// because of the insertion before it.
TEST_F(StoryTest, AnAbortedSequenceLeavesNothing) {
  Snapshot before = snapshot();
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->InsertCmd(0, wide("gone ")))), kSuccess);
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->ApplyStyleCmd(0, 3, strong, ClassID(kCharAttrStrandBoss)))), kSuccess);
  CmdUtils::AbortCommandSequence(seq);
  EXPECT_EQ(snapshot(), before);
}

// Ranges are checked against the story's length with its final return protected. DeleteCmd(30, 8)
// ends exactly at 38 and is still refused, because it would take the return at 37.
// ApplyStyleCmd(30, 9) is refused because it would reach 39. A style of the wrong kind or a strand
// that is not known answers kWrongItemError instead.
TEST_F(StoryTest, RefusedRangesAndStylesLeaveTheStoryAlone) {
  // The story is 38 characters long, its final return at 37.
  struct Case {
    const char* name;
    std::function<ICommand*(ITextModelCmds*)> make;
    ErrorCode error;
  } cases[] = {
      {"insert before the start", [](ITextModelCmds* c) { return c->InsertCmd(-1, wide("x")); }, kOutOfRangeError},
      {"insert after the final return", [](ITextModelCmds* c) { return c->InsertCmd(38, wide("x")); }, kOutOfRangeError},
      {"delete the final return", [](ITextModelCmds* c) { return c->DeleteCmd(30, 8); }, kOutOfRangeError},
      {"negative length", [](ITextModelCmds* c) { return c->DeleteCmd(3, -2); }, kOutOfRangeError},
      {"replace past the end", [](ITextModelCmds* c) { return c->ReplaceCmd(37, 1, wide("x")); }, kOutOfRangeError},
      {"style past the end", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(30, 9, heading, ClassID(kParaAttrStrandBoss)); },
       kOutOfRangeError},
      {"character style as paragraph style", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(0, 3, strong, ClassID(kParaAttrStrandBoss)); },
       kWrongItemError},
      {"unknown strand", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(0, 3, strong, ClassID(0x1234)); }, kWrongItemError},
  };
  // The numbers in the cases are right only for this length, so the test stops here if the text of
  // SetUp changes.
  ASSERT_EQ(model(a)->TotalLength(), 38);
  Snapshot before = snapshot();
  int32 entries = zhost::CommandProcessor::undoCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(InterfacePtr<ICommand>(c.make(cmds(a)))), c.error);
    EXPECT_EQ(snapshot(), before);
  }
  // Checked once after the loop: a refused command must not leave an undo entry either, or the
  // user would undo a step that changed nothing.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries);
}

// Values are looked up in the character overrides, the character style, the paragraph style with
// the styles it is based on, and then the story's own attributes. Each layer sets a different mix
// of attributes, so the expected value tells which layer answered.
TEST_F(StoryTest, AttributesResolveFromOverridesThroughStylesToTheStory) {
  UID sub = zhost::Documents::addParagraphStyle(workspace, {"Group"}, "Sub");
  // Sub sets only the right indent and is based on Heading. Its left indent of 12 therefore has to
  // come through the parent style.
  zhost::Text::setStyleAttributes(UIDRef(doc.db(), sub), {{ClassID(kTextAttrIndentRightBoss), AttributeValue::Real(6)}}, heading);
  zhost::Text::setStyleAttributes(UIDRef(doc.db(), strong), {{ClassID(kTextAttrFontStyleBoss), AttributeValue::Text(WideString("Bold"))}});
  zhost::Text::setStoryAttributes(story, {{ClassID(kTextAttrPointSizeBoss), AttributeValue::Real(9)},
                                          {ClassID(kTextAttrIndentLeftBoss), AttributeValue::Real(1)}});
  // One character is enough to style the whole paragraph, which is why position 23 below has the
  // style's indents although the range covers 21 only.
  ASSERT_TRUE(zhost::Text::applyStyle(story, 21, 1, sub, ClassID(kParaAttrStrandBoss)));
  ASSERT_TRUE(zhost::Text::applyStyle(story, 21, 6, strong, ClassID(kCharAttrStrandBoss)));
  // The override covers 21 and 22 only. Position 23 still has the character style, but that one
  // sets no size, so the lookup goes on to the story's 9.
  ASSERT_TRUE(zhost::Text::applyOverrides(story, 21, 2, {{ClassID(kTextAttrPointSizeBoss), AttributeValue::Real(14)}},
                                          ClassID(kCharAttrStrandBoss)));
  InterfacePtr<IComposeScanner> scanner(story, PMIID(IComposeScanner::kDefaultIID));
  // Answers -1 when no layer sets the attribute. None of the values set in this test is negative,
  // so the two cannot be confused.
  auto real = [&](TextIndex at, uint32 attr) {
    AttributeValue v;
    return scanner->QueryAttributeAt(at, ClassID(attr), &v) ? double(v.real) : -1.0;
  };
  EXPECT_EQ(real(21, kTextAttrPointSizeBoss), 14);   // character override
  EXPECT_EQ(real(23, kTextAttrPointSizeBoss), 9);    // story default
  EXPECT_EQ(real(23, kTextAttrIndentLeftBoss), 12);  // based-on style beats the story
  EXPECT_EQ(real(23, kTextAttrIndentRightBoss), 6);
  EXPECT_EQ(real(0, kTextAttrIndentLeftBoss), 1);
  // The right indent is set only in Sub, which the first paragraph does not use, and the story has
  // no value for it.
  EXPECT_EQ(real(0, kTextAttrIndentRightBoss), -1);
  AttributeValue bold;
  ASSERT_TRUE(scanner->QueryAttributeAt(22, ClassID(kTextAttrFontStyleBoss), &bold));
  EXPECT_EQ(bold.text, WideString("Bold"));
  // The story's left indent of 1 leaves 19 characters a line for the first paragraph.
  EXPECT_EQ(lines(a)[0], "0+16@0,12");
  // The first paragraph breaks after "first paragraph ", 16 characters, as "here" would end at 20.
  // Its rest fills the second line, so the second paragraph, 11 characters with its return, is the
  // third.
  EXPECT_EQ(lines(a)[2], "21+11@0,36");
  InterfacePtr<IWaxStrand> wax(story, PMIID(IWaxStrand::kDefaultIID));
  std::unique_ptr<IWaxIterator> it(wax->NewWaxLineIterator());
  // The indent must reach the composed line too, not just the lookup: the run on the line of
  // character 25 starts at the 12 points inherited from Heading.
  EXPECT_DOUBLE_EQ(it->GetFirstWaxLine(25)->GetRun(0)->GetXPosition(), 12);
  // Joining two paragraphs keeps the first one's style.
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->DeleteCmd(20, 1))), kSuccess);
  InterfacePtr<IAttributeStrand> paras(static_cast<IAttributeStrand*>(
      model(a)->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
  EXPECT_EQ(paras->GetStyleUID(25), paras->GetStyleUID(0));
}

// Commands on frames are given the multi-column items of the frames, not the frames themselves,
// except for the options command, which takes the frame. The thread starts with two columns:
// linking the third frame makes three, unlinking leaves one, and three columns in the first frame
// plus one in the second make four.
TEST_F(StoryTest, FrameCommandsChangeTheThreadAndColumnsAndUndo) {
  UIDRef c = frame(PMRect(0, 200, 120, 236));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(c), 0, std::string("own text")));
  UID mcA = zhost::Text::multiColumnItem(a).GetUID(), mcB = zhost::Text::multiColumnItem(b).GetUID();
  UID mcC = zhost::Text::multiColumnItem(c).GetUID();
  auto pair = [&](UID x, UID y) {
    UIDList l(doc.db());
    l.Append(x);
    l.Append(y);
    return l;
  };
  struct Case {
    const char* name;
    std::function<InterfacePtr<ICommand>()> make;
    size_t columnsAfter;
  } cases[] = {
      {"link", [&] { UIDList l = pair(mcB, mcC); return layoutfixture::command(kTextLinkCmdBoss, &l); }, 3},
      {"unlink", [&] { UIDList l = pair(mcA, mcB); return layoutfixture::command(kTextUnlinkCmdBoss, &l); }, 1},
      {"options", [&] {
         UIDList l(a);
         auto cmd = layoutfixture::command(kTextFrameOptionsCmdBoss, &l);
         TextFrameOptions o;
         o.columns = 3;
         layoutfixture::data<ITextFrameOptionsData>(cmd)->Set(o);
         return cmd;
       }, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Snapshot before = snapshot();
    // The third frame has a story of its own before the link, so undo has to bring back that text
    // as well as the thread.
    std::string other = text(c);
    ASSERT_EQ(run(k.make()), kSuccess);
    EXPECT_EQ(columns(a).size(), k.columnsAfter);
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(text(c), other);
  }
}

// The position of the anchor follows each edit: 6 at first, 9 after three characters go in before
// it, still 9 after a deletion behind it, 6 after three before it are deleted, and 7 once a
// one-character copy is pasted at 0.
TEST_F(StoryTest, AnchoredItemsMoveWithEditsAndGoWithTheirCharacter) {
  UIDRef item = zhost::Documents::createPageItem(layer, PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 6, item.GetUID()));
  InterfacePtr<ITextModel> m(model(a));
  // The story owns an inline object whose only child is the item.
  UID inlineObject = m->GetOwnedItem(6);
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), inlineObject);
  EXPECT_EQ(InterfacePtr<IHierarchy>(doc.db(), inlineObject, PMIID(IHierarchy::kDefaultIID))->GetParentUID(), kInvalidUID);
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->InsertCmd(0, wide("abc")))), kSuccess);
  EXPECT_EQ(m->FindOwnedItem(inlineObject), 9);
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->DeleteCmd(20, 5))), kSuccess);  // after it: no move
  EXPECT_EQ(m->FindOwnedItem(inlineObject), 9);
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->DeleteCmd(1, 3))), kSuccess);
  EXPECT_EQ(m->FindOwnedItem(inlineObject), 6);
  // A copy of the range carries a copy of the inline object and its item.
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->PasteCmd(0, m->CopyRange(6, 1)))), kSuccess);
  InterfacePtr<IHierarchy> copy(doc.db(), m->GetOwnedItem(0), PMIID(IHierarchy::kDefaultIID));
  ASSERT_TRUE(copy);
  EXPECT_EQ(doc.db()->GetClass(::GetUID(copy)), ClassID(kInlineBoss));
  ASSERT_EQ(copy->GetChildCount(), 1);
  // The paste must make a new item of the same class. If both inline objects shared one child,
  // deleting either character would take the other's item away.
  EXPECT_NE(copy->GetChildUID(0), item.GetUID());
  EXPECT_EQ(doc.db()->GetClass(copy->GetChildUID(0)), doc.db()->GetClass(item.GetUID()));
  EXPECT_EQ(m->FindOwnedItem(inlineObject), 7);
  // The original now stands at 7, behind the pasted copy at 0. Deleting its character deletes the
  // inline object and the item it holds, and undo brings them back under the same UIDs.
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(a)->DeleteCmd(7, 1))), kSuccess);
  EXPECT_FALSE(doc.db()->IsValidUID(item.GetUID()));
  EXPECT_FALSE(doc.db()->IsValidUID(inlineObject));
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_TRUE(doc.db()->IsValidUID(item.GetUID()));
  EXPECT_EQ(m->FindOwnedItem(inlineObject), 7);
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), inlineObject);
}

// Copying the first frame of a thread yields one unlinked frame with a story that has the full
// text. Deleting works by frame: the story survives as long as a frame of the thread is left and
// goes with the last one.
TEST_F(StoryTest, TextFramesArePageItemsThatCopyTheirStoryAndLeaveTheThreadWhenDeleted) {
  InterfacePtr<IPageItemTypeUtils> types(static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
  UIDRef plain = zhost::Documents::createPageItem(layer, PMRect(0, 0, 10, 10));
  EXPECT_EQ(types->IsTextFrame(a), 1);
  EXPECT_EQ(types->IsGraphicFrame(a), 0);
  EXPECT_EQ(types->IsTextFrame(plain), 0);
  // The logic side's page-item helper sees the same text frame.
  EXPECT_TRUE(inZOLTPageItemHelper(a).isTextItem());
  EXPECT_FALSE(inZOLTPageItemHelper(plain).isTextItem());

  UIDRef anchored = zhost::Documents::createPageItem(layer, PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 6, anchored.GetUID()));
  UIDList items(a);
  auto copy = layoutfixture::command(kCopyCmdBoss);
  layoutfixture::data<ICopyCmdData>(copy)->Set(items, layer, nullptr);
  ASSERT_EQ(run(copy), kSuccess);
  // The command replaces its item list with the copies it made, so the new frame is read from
  // there after the run.
  UIDRef c(doc.db(), (*copy->GetItemList())[0]);
  EXPECT_NE(zhost::Text::story(c), story);
  EXPECT_EQ(text(c), text(a));
  EXPECT_EQ(columns(c).size(), 1u);
  // The copied story anchors a copy of the item in an inline object of its own.
  InterfacePtr<IHierarchy> copiedInline(doc.db(), model(c)->GetOwnedItem(6), PMIID(IHierarchy::kDefaultIID));
  ASSERT_TRUE(copiedInline);
  EXPECT_NE(::GetUID(copiedInline), model(a)->GetOwnedItem(6));
  ASSERT_EQ(copiedInline->GetChildCount(), 1);
  EXPECT_NE(copiedInline->GetChildUID(0), anchored.GetUID());
  EXPECT_EQ(InterfacePtr<IHierarchy>(doc.db(), copiedInline->GetChildUID(0), PMIID(IHierarchy::kDefaultIID))->GetParentUID(),
            ::GetUID(copiedInline));

  std::string all = text(a);
  UIDList second(b);
  // The second frame goes first, while the first one still holds the story. The text must stay
  // whole even though there is less room to show it.
  ASSERT_EQ(run(layoutfixture::command(kDeleteCmdBoss, &second)), kSuccess);
  EXPECT_EQ(text(a), all);
  EXPECT_EQ(columns(a).size(), 1u);
  UIDList first(a);
  ASSERT_EQ(run(layoutfixture::command(kDeleteCmdBoss, &first)), kSuccess);
  EXPECT_FALSE(doc.db()->IsValidUID(story.GetUID()));
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(text(a), all);
}

TEST_F(StoryTest, HitTestsAnswerTheCharacterUnderThePoint) {
  InterfacePtr<IMultiColumnTextFrame> mc(zhost::Text::multiColumnItem(a), PMIID(IMultiColumnTextFrame::kDefaultIID));
  // Lines of a: "first paragraph here" (0..20), "second one" (21..31), "third" (32..).
  EXPECT_EQ(mc->HitTest(PMPoint(13, 5)), 2);     // third character of the first line
  EXPECT_EQ(mc->HitTest(PMPoint(-5, 17)), 21);   // left of the second line
  EXPECT_EQ(mc->HitTest(PMPoint(119, 17)), 31);  // right of it: its last character
  EXPECT_EQ(mc->HitTest(PMPoint(5, 50)), 38);    // below the last line
}

// The story is given a paragraph style, an override and an anchored item before it is saved, so
// each kind of data has to survive the file. The anchor goes in at 4, within the overridden
// characters 2 to 4.
TEST_F(StoryTest, SavedDocumentsReopenWithTheSameStoriesAndComposition) {
  ASSERT_TRUE(zhost::Text::applyStyle(story, 0, 1, heading, ClassID(kParaAttrStrandBoss)));
  ASSERT_TRUE(zhost::Text::applyOverrides(story, 2, 3, {{ClassID(kTextAttrColorBoss), AttributeValue::Text(WideString("Red"))}},
                                          ClassID(kCharAttrStrandBoss)));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 4, zhost::Documents::createPageItem(layer, PMRect(0, 0, 5, 5)).GetUID()));
  Snapshot before = snapshot();
  std::filesystem::path file = folder / "text.zdoc", again = folder / "again.zdoc";
  ASSERT_EQ(zhost::Documents::save(doc.db(), file.string()), kSuccess);
  UIDRef opened;
  ASSERT_EQ(zhost::Documents::open(file.string(), &opened), kSuccess);
  // Saved objects keep their UIDs, so the same number in the opened database is the same frame.
  // From here on, snapshot() reads the reopened document.
  a = UIDRef(opened.GetDataBase(), a.GetUID());
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(model(a)->GetOwnedItem(4), kInvalidUID);
  ASSERT_EQ(zhost::Documents::save(opened.GetDataBase(), again.string()), kSuccess);
  // Saving what was just opened must give the same file again, which catches data that is
  // reordered or dropped on the way through, even where the snapshot does not look.
  EXPECT_EQ(read(again), read(file));
}
}  // namespace
