// Anchored page items: the change-inline command (a free U+FFFC comes to
// anchor a page item in an inline object, undoably and saved with the
// document; everything else is refused), the inline data of inline objects,
// files whose anchors name the item itself, the owned-item strand, the
// paragraph style at a text target, and copies into another document without
// parent.

#include <gtest/gtest.h>

#include "../hostText/TextFixture.h"
#include "IInlineCmds.h"
#include "IOwnedItem.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITaggedText.h"

using namespace textfixture;

namespace {
// Adds two helpers to the story fixture: one runs the change-inline command, the other looks into
// the inline object that results. The tests use them to check the link from character to inline
// object to item, and back.
class HostInline : public TextTest {
 protected:
  // The story travels as the command's item, the character position as its range and the page item
  // as its UID data. The error code is handed back, so refusals can be compared directly.
  ErrorCode anchor(const UIDRef& story, TextIndex at, const UIDRef& item) {
    UIDList items(story);
    auto cmd = layoutfixture::command(kChangeILGCmdBoss, &items);
    // Start and end are equal: the command gets a position, not a span of text.
    layoutfixture::data<IRangeData>(cmd)->Set(at, at);
    layoutfixture::data<IUIDData>(cmd)->Set(item);
    return run(cmd);
  }
  // The anchored item of an inline object: its only hierarchy child.
  static UID child(IDataBase* db, UID inlineObject) {
    InterfacePtr<IHierarchy> h(db, inlineObject, PMIID(IHierarchy::kDefaultIID));
    // A missing interface, no child and several children all answer kInvalidUID, so comparing with
    // the expected item also proves that it is the only child.
    return h && h->GetChildCount() == 1 ? h->GetChildUID(0) : kInvalidUID;
  }
};
}  // namespace

TEST_F(HostInline, AFreeAnchorCharacterTakesTheItemUndoably) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  // The three bytes are U+FFFC in UTF-8 and count as one character, at index 1. The literal is
  // split because "b" is a hexadecimal digit and would otherwise be read as part of the last
  // escape.
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("a\xEF\xBF\xBC" "b")));
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  int32 before = zhost::CommandProcessor::undoCount();
  ASSERT_EQ(anchor(story, 1, item), kSuccess);
  UID inlineObject = model(textFrame)->GetOwnedItem(1);
  EXPECT_EQ(doc.db()->GetClass(inlineObject), ClassID(kInlineBoss));
  // The inline object stands outside the layer hierarchy. It is reached through the text, while
  // the item below it has it as parent in place of the layer.
  EXPECT_EQ(InterfacePtr<IHierarchy>(doc.db(), inlineObject, PMIID(IHierarchy::kDefaultIID))->GetParentUID(), kInvalidUID);
  EXPECT_EQ(child(doc.db(), inlineObject), item.GetUID());
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), inlineObject);
  // The command takes over the character that was already there and inserts none. The final return
  // is the story's own.
  EXPECT_EQ(text(textFrame), "a\xEF\xBF\xBC" "b\r");
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), before + 1);

  std::string path = (folder / "inline.zdoc").string();
  // The document is saved while anchored and then undone in memory, so the reopened file proves
  // what was written, not what is still loaded.
  ASSERT_EQ(zhost::Documents::save(doc.db(), path), kSuccess);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(model(textFrame)->GetOwnedItem(1), kInvalidUID);
  // Undo removes the inline object itself as well as the anchor, and gives the item back to its
  // layer.
  EXPECT_FALSE(doc.db()->IsValidUID(inlineObject));
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), layer.GetUID());

  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(path, &reopened), kSuccess);
  // UIDs survive saving, so the story, inline object and item are looked up in the reopened
  // database under their old numbers.
  InterfacePtr<ITextModel> reopenedStory(reopened.GetDataBase(), story.GetUID(), PMIID(ITextModel::kDefaultIID));
  EXPECT_EQ(reopenedStory->GetOwnedItem(1), inlineObject);
  EXPECT_EQ(child(reopened.GetDataBase(), inlineObject), item.GetUID());
}

TEST_F(HostInline, FilesReadWithTheAnchoredItemInsideAnInlineObject) {
  // Both stories anchor the frame UID 33 at index 5: the older file names the
  // frame itself, the newer its inline object, UID 34.
  const struct {
    const char* file;
    UID inlineObject;  // 0: a new one
  } cases[] = {{"threaded-styled.zdoc", kInvalidUID}, {"inline-object.zdoc", UID(34)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    UIDRef opened;
    ASSERT_EQ(zhost::Documents::open(std::string(ZOLT_FIXTURES_DIR "/fuzz/host_story/") + c.file, &opened), kSuccess);
    IDataBase* db = opened.GetDataBase();
    UID storyUID;
    // The story's UID is searched for by class among 1 to 199; the loop ends at the first story
    // because storyUID is then no longer invalid.
    for (uint32 u = 1; u < 200 && storyUID == kInvalidUID; ++u)
      if (db->IsValidUID(UID(u)) && db->GetClass(UID(u)) == ClassID(kTextStoryBoss)) storyUID = UID(u);
    UID inlineObject = InterfacePtr<ITextModel>(db, storyUID, PMIID(ITextModel::kDefaultIID))->GetOwnedItem(5);
    EXPECT_EQ(db->GetClass(inlineObject), ClassID(kInlineBoss));
    // The older file holds no inline object, so its UID is chosen on reading and the class check
    // above has to do. The newer file's must come back unchanged.
    if (c.inlineObject != kInvalidUID) {
      EXPECT_EQ(inlineObject, c.inlineObject);
    }
    EXPECT_EQ(child(db, inlineObject), UID(33));
    EXPECT_EQ(InterfacePtr<IOwnedItem>(db, UID(33), PMIID(IOwnedItem::kDefaultIID))->GetTextIndex(), 5);
    // Wrapping the older file's frame in a new inline object happens while reading and must not
    // count as a change by the user.
    EXPECT_FALSE(db->IsModified());
    zhost::Documents::close(db);
  }
}

TEST_F(HostInline, TheOwnedItemStrandListsInlineObjectsAndTablesInTextOrder) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("abc")));
  UIDRef first = doc.frame(layer, PMRect(300, 0, 320, 20)), second = doc.frame(layer, PMRect(300, 40, 320, 60));
  // The later anchor goes in first. It starts at 3, moves to 4 when the other anchor goes in at 1,
  // and to 5 when the table takes index 2.
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 3, second.GetUID()));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 1, first.GetUID()));  // "a#bc#\r"
  UIDRef table = zhost::TextTables::insertTable(story, 2, 1, 1, 20, 100);  // "a#Tbc#\r"
  ASSERT_TRUE(table.ExistsInDB());
  InterfacePtr<IItemStrand> strand(
      static_cast<IItemStrand*>(model(textFrame)->QueryStrand(ClassID(kOwnedItemStrandBoss), PMIID(IItemStrand::kDefaultIID))));
  ASSERT_TRUE(strand);
  // The table at index 2 is compared with the reference insertTable gave; the other positions are
  // asked of the story model.
  auto owner = [&](TextIndex at) { return at == 2 ? table.GetUID() : model(textFrame)->GetOwnedItem(at); };
  // A range covers start up to, but not including, start + length. {2, 4} covers 2 to 5 and so
  // finds the anchor at 5, while {3, 2} covers 3 and 4, which hold "b" and "c", and finds nothing.
  struct Case {
    TextIndex start;
    int32 length;
    std::vector<TextIndex> at;
  } cases[] = {{0, 7, {1, 2, 5}}, {2, 4, {2, 5}}, {1, 1, {1}}, {3, 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    std::vector<OwnedItemData> owned;
    strand->CollectOwnedItems(c.start, c.length, &owned);
    // Must stop the test on a mismatch, since the loop below indexes the expected positions by the
    // number found.
    ASSERT_EQ(owned.size(), c.at.size());
    for (size_t i = 0; i < owned.size(); ++i) {
      EXPECT_EQ(owned[i].fAt, c.at[i]);
      EXPECT_EQ(owned[i].fUID, owner(c.at[i]));
      EXPECT_EQ(owned[i].fClassID, ClassID(c.at[i] == 2 ? kTableModelBoss : kInlineBoss));
    }
  }
}

TEST_F(HostInline, DeletingTheAnchoredItemLeavesItsInlineObjectEmptyOnTheCharacter) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  ASSERT_TRUE(zhost::Text::insertAnchor(zhost::Text::story(textFrame), 0, item.GetUID()));
  UID inlineObject = model(textFrame)->GetOwnedItem(0);
  UIDList items(item);
  ASSERT_EQ(run(layoutfixture::command(kDeleteCmdBoss, &items)), kSuccess);
  EXPECT_FALSE(item.ExistsInDB());
  // The character keeps the same inline object after its item is deleted, which gives undo a
  // parent to put the item back under.
  EXPECT_EQ(model(textFrame)->GetOwnedItem(0), inlineObject);
  EXPECT_EQ(InterfacePtr<IHierarchy>(doc.db(), inlineObject, PMIID(IHierarchy::kDefaultIID))->GetChildCount(), 0);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(child(doc.db(), inlineObject), item.GetUID());
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), inlineObject);
}

TEST_F(HostInline, EverythingElseIsRefused) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("a\xEF\xBF\xBC")));
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  UIDRef anchored = doc.frame(layer, PMRect(300, 40, 320, 60));
  // Inserting at 0 pushes the rest along: index 0 is a taken anchor, 1 is "a", 2 is a free anchor
  // and 3 is the final return.
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 0, anchored.GetUID()));  // "\uFFFCa\uFFFC\r"
  // The first three cases use a good item at a bad position and expect the range error. The last
  // three use the free anchor at 2, so the item is the one thing left to refuse.
  struct Case {
    const char* name;
    TextIndex at;
    UIDRef item;
    ErrorCode code;
  } cases[] = {
      {"no anchor character", 1, item, kOutOfRangeError},
      {"anchor taken", 0, item, kOutOfRangeError},
      {"outside the story", 9, item, kOutOfRangeError},
      {"anchored elsewhere", 2, anchored, kWrongItemError},
      {"the story's own frame", 2, textFrame, kWrongItemError},
      {"no page item", 2, doc.at(doc.layer(0)), kWrongItemError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(anchor(story, c.at, c.item), c.code);
    // Checked after each case, so a refusal that changed something is reported under its own name
    // and cannot disturb the next case unnoticed.
    EXPECT_EQ(model(textFrame)->GetOwnedItem(2), kInvalidUID);
    EXPECT_EQ(child(doc.db(), model(textFrame)->GetOwnedItem(0)), anchored.GetUID());
    EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), layer.GetUID());
  }
  zhost::Documents::close(doc.db());
  EXPECT_EQ(anchor(story, 2, item), kClosedDocumentError);
}

TEST_F(HostInline, InlineObjectsKnowTheirStoryAndIndex) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 0, item.GetUID()));
  UIDRef inlineObject(doc.db(), model(textFrame)->GetOwnedItem(0));
  EXPECT_EQ(query<IInlineData>(inlineObject)->GetOwningStory(), story);
  EXPECT_EQ(query<IInlineData>(inlineObject)->GetIndexInOwningStory(), 0);
  // Two characters before the anchor move it from 0 to 2. The inline object and the item inside it
  // must both report the new index.
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
  EXPECT_EQ(query<IInlineData>(inlineObject)->GetIndexInOwningStory(), 2);
  EXPECT_EQ(query<IOwnedItem>(inlineObject)->GetTextIndex(), 2);
  EXPECT_EQ(query<IOwnedItem>(item)->GetTextIndex(), 2);
  // Page items carry no inline data of their own: it is the inline object's.
  EXPECT_FALSE(InterfacePtr<IInlineData>(item, PMIID(IInlineData::kDefaultIID)));
}

TEST_F(HostInline, CopiesGoIntoAnotherDocumentWithoutParent) {
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  layoutfixture::Doc other = layoutfixture::newDocument("other");
  // Answers the error code together with the copy. The reference is read from the command after
  // success alone, and is null otherwise.
  auto copy = [&](const UIDRef& target) {
    UIDList items(item);
    auto cmd = layoutfixture::command(kCopyToDocumentCmdBoss);
    layoutfixture::data<ICopyCmdData>(cmd)->Set(items, target, nullptr);
    ErrorCode e = run(cmd);
    return std::make_pair(e, e == kSuccess ? cmd->GetItemList()->GetRef(0) : UIDRef());
  };
  auto [code, made] = copy(other.ref);
  ASSERT_EQ(code, kSuccess);
  EXPECT_EQ(made.GetDataBase(), other.db());
  // The target is the document itself, so there is no layer to hang the copy on; it stays without
  // a parent until something places it.
  EXPECT_EQ(query<IHierarchy>(made)->GetParentUID(), kInvalidUID);
  EXPECT_EQ(query<IGeometry>(made)->GetPathBoundingBox(), query<IGeometry>(item)->GetPathBoundingBox());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_FALSE(made.ExistsInDB());

  // A layer and a null reference are no documents, so both are refused as targets even though the
  // layer lies in an open one.
  EXPECT_EQ(copy(other.at(other.layer(0))).first, kWrongItemError);
  EXPECT_EQ(copy(UIDRef()).first, kWrongItemError);
  zhost::Documents::close(other.db());
  EXPECT_EQ(copy(other.ref).first, kClosedDocumentError);
}

TEST_F(HostInline, TextTargetNamesTheParagraphStyleAtItsStart) {
  UIDRef story = zhost::Text::story(frame(PMRect(0, 0, 200, 100)));
  // The return ends the first paragraph at index 1, so "b" at index 2 is alone in the second and
  // the style applied there leaves the first untouched.
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("a\rb")));
  UIDRef workspace(doc.db(), query<IDocument>(doc.ref)->GetDocWorkSpace());
  UID caption = zhost::Documents::addParagraphStyle(workspace, {}, "Caption");
  ASSERT_TRUE(zhost::Text::applyStyle(story, 2, 1, caption, ClassID(kParaAttrStrandBoss)));
  InterfacePtr<ITextTarget> target(CreateObject2<ITextTarget>(ClassID(kTextTargetBoss)));
  ASSERT_TRUE(target);
  // The suite is another interface of the same target object, so changing the target's range below
  // changes the suite's answer without asking for it again.
  InterfacePtr<IParagraphStyleSuite> suite(target, PMIID(IParagraphStyleSuite::kDefaultIID));
  EXPECT_EQ(suite->GetParagraphStyle(), kInvalidUID);  // no story yet
  // An empty range is enough, because the style is looked up at the start index and not collected
  // over the range.
  target->SetRange(story, 2, 2);
  EXPECT_EQ(suite->GetParagraphStyle(), caption);
  target->SetRange(story, 0, 1);
  EXPECT_NE(suite->GetParagraphStyle(), caption);
}
