// Anchored page items: the change-inline command (a free U+FFFC comes to
// anchor a page item, undoably and saved with the document; everything else
// is refused), the inline data of page items, the paragraph style at a text
// target, and copies into another document without parent.

#include <gtest/gtest.h>

#include "../hostText/TextFixture.h"
#include "IInlineCmds.h"
#include "ITaggedText.h"

using namespace textfixture;

namespace {
class HostInline : public TextTest {
 protected:
  ErrorCode anchor(const UIDRef& story, TextIndex at, const UIDRef& item) {
    UIDList items(story);
    auto cmd = layoutfixture::command(kChangeILGCmdBoss, &items);
    layoutfixture::data<IRangeData>(cmd)->Set(at, at);
    layoutfixture::data<IUIDData>(cmd)->Set(item);
    return run(cmd);
  }
};
}  // namespace

TEST_F(HostInline, AFreeAnchorCharacterTakesTheItemUndoably) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("a\xEF\xBF\xBC" "b")));
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  int32 before = zhost::CommandProcessor::undoCount();
  ASSERT_EQ(anchor(story, 1, item), kSuccess);
  EXPECT_EQ(model(textFrame)->GetOwnedItem(1), item.GetUID());
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), kInvalidUID);
  EXPECT_EQ(text(textFrame), "a\xEF\xBF\xBC" "b\r");
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), before + 1);

  std::string path = (folder / "inline.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(doc.db(), path), kSuccess);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(model(textFrame)->GetOwnedItem(1), kInvalidUID);
  EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), layer.GetUID());

  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(path, &reopened), kSuccess);
  InterfacePtr<ITextModel> reopenedStory(reopened.GetDataBase(), story.GetUID(), PMIID(ITextModel::kDefaultIID));
  EXPECT_EQ(reopenedStory->GetOwnedItem(1), item.GetUID());
}

TEST_F(HostInline, EverythingElseIsRefused) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("a\xEF\xBF\xBC")));
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  UIDRef anchored = doc.frame(layer, PMRect(300, 40, 320, 60));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 0, anchored.GetUID()));  // "\uFFFCa\uFFFC\r"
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
    EXPECT_EQ(model(textFrame)->GetOwnedItem(2), kInvalidUID);
    EXPECT_EQ(model(textFrame)->GetOwnedItem(0), anchored.GetUID());
    EXPECT_EQ(query<IHierarchy>(item)->GetParentUID(), layer.GetUID());
  }
  zhost::Documents::close(doc.db());
  EXPECT_EQ(anchor(story, 2, item), kClosedDocumentError);
}

TEST_F(HostInline, AnchoredItemsKnowTheirStoryAndIndex) {
  UIDRef textFrame = frame(PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  UIDRef loose = doc.frame(layer, PMRect(300, 40, 320, 60));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 0, item.GetUID()));
  EXPECT_EQ(query<IInlineData>(item)->GetOwningStory(), story);
  EXPECT_EQ(query<IInlineData>(item)->GetIndexInOwningStory(), 0);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
  EXPECT_EQ(query<IInlineData>(item)->GetIndexInOwningStory(), 2);
  EXPECT_EQ(query<IInlineData>(loose)->GetOwningStory(), UIDRef());
  EXPECT_EQ(query<IInlineData>(loose)->GetIndexInOwningStory(), -1);
}

TEST_F(HostInline, CopiesGoIntoAnotherDocumentWithoutParent) {
  UIDRef item = doc.frame(layer, PMRect(300, 0, 320, 20));
  layoutfixture::Doc other = layoutfixture::newDocument("other");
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
  EXPECT_EQ(query<IHierarchy>(made)->GetParentUID(), kInvalidUID);
  EXPECT_EQ(query<IGeometry>(made)->GetPathBoundingBox(), query<IGeometry>(item)->GetPathBoundingBox());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_FALSE(made.ExistsInDB());

  EXPECT_EQ(copy(other.at(other.layer(0))).first, kWrongItemError);
  EXPECT_EQ(copy(UIDRef()).first, kWrongItemError);
  zhost::Documents::close(other.db());
  EXPECT_EQ(copy(other.ref).first, kClosedDocumentError);
}

TEST_F(HostInline, TextTargetNamesTheParagraphStyleAtItsStart) {
  UIDRef story = zhost::Text::story(frame(PMRect(0, 0, 200, 100)));
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("a\rb")));
  UIDRef workspace(doc.db(), query<IDocument>(doc.ref)->GetDocWorkSpace());
  UID caption = zhost::Documents::addParagraphStyle(workspace, {}, "Caption");
  ASSERT_TRUE(zhost::Text::applyStyle(story, 2, 1, caption, ClassID(kParaAttrStrandBoss)));
  InterfacePtr<ITextTarget> target(CreateObject2<ITextTarget>(ClassID(kTextTargetBoss)));
  ASSERT_TRUE(target);
  InterfacePtr<IParagraphStyleSuite> suite(target, PMIID(IParagraphStyleSuite::kDefaultIID));
  EXPECT_EQ(suite->GetParagraphStyle(), kInvalidUID);  // no story yet
  target->SetRange(story, 2, 2);
  EXPECT_EQ(suite->GetParagraphStyle(), caption);
  target->SetRange(story, 0, 1);
  EXPECT_NE(suite->GetParagraphStyle(), caption);
}
