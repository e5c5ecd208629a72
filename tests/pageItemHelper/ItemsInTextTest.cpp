// Items that lie in text: their layer and lock come from the frame that shows
// their anchor (the story's last frame when none does), and text frames are
// told apart by their multi-column children.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IOwnedItem.h"
#include "ITextFrame.h"
#include "inZOLTPageItemHelper.h"

namespace {
constexpr char16_t kFrameBreak = u'\u001D';
}

class ItemsInTextTest : public LogFileTest {
 protected:
  ItemsInTextTest() : LogFileTest("zoltitemsintext", "items", {{"inZOLTPageItemHelper", "debug"}}) {}

  // Three threaded frames on the layers "Layer 1", "Back" and "Layer 1"; the story reads
  // "a#" | "b#" | "c" then "d#" overset, each # an anchored frame.
  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("items");
    ASSERT_NE(doc->newLayer("Back", false), kInvalidUID);
    first = zhost::Text::createTextFrame(doc->spreadLayer(0, 0), PMRect(0, 0, 120, 24));
    second = zhost::Text::createTextFrame(doc->spreadLayer(0, 1), PMRect(0, 100, 120, 124));
    third = zhost::Text::createTextFrame(doc->spreadLayer(0, 0), PMRect(0, 200, 120, 212));
    ASSERT_TRUE(zhost::Text::link(first, second));
    ASSERT_TRUE(zhost::Text::link(second, third));
    story = zhost::Text::story(first);
    ASSERT_TRUE(zhost::Text::insert(story, 0, u"a" + std::u16string(1, kFrameBreak) + u"b" +
                                                  std::u16string(1, kFrameBreak) + u"c\rd"));
    // "a" \x1D "b" \x1D "c" \r "d" \r: anchors go in behind a, b and d.
    inFirst = anchored(1);
    inSecond = anchored(4);
    overset = anchored(9);
    ASSERT_EQ(zhost::Text::text(story), "a\uFFFC\x1D" "b\uFFFC\x1D" "c\rd\uFFFC\r");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  UIDRef anchored(TextIndex at) {
    UIDRef item = doc->frame(PMRect(300, 0, 306, 6));
    EXPECT_TRUE(zhost::Text::insertAnchor(story, at, item.GetUID()));
    return item;
  }
  UIDRef columnOf(const UIDRef& textFrame) {
    InterfacePtr<IHierarchy> multiColumn(zhost::Text::multiColumnItem(textFrame), PMIID(IHierarchy::kDefaultIID));
    return doc->at(multiColumn->GetChildUID(0));
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef first, second, third, story, inFirst, inSecond, overset;
};

TEST_F(ItemsInTextTest, AnItemInTextKnowsItsStoryAnchorAndShowingColumn) {
  struct Case {
    const char* name;
    UIDRef item;
    TextIndex index;
    UIDRef owner;
  };
  const Case cases[] = {
      {"first frame", inFirst, 1, columnOf(first)},
      {"second frame", inSecond, 4, columnOf(second)},
      {"overset", overset, 9, UIDRef()},
      {"on a spread", doc->frame(PMRect(0, 0, 10, 10)), -1, UIDRef()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IOwnedItem> owned(c.item, PMIID(IOwnedItem::kDefaultIID));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetTextIndex(), c.index);
    EXPECT_EQ(owned->GetOwnerRef(), c.owner);
    EXPECT_EQ(owned->GetStoryRef(), c.index < 0 ? UIDRef() : story);
  }
  // Text typed before an anchor moves it, and the frame that shows it: the
  // first frame takes two lines of 20 characters.
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::u16string(60, u'x')));
  InterfacePtr<IOwnedItem> moved(inFirst, PMIID(IOwnedItem::kDefaultIID));
  EXPECT_EQ(moved->GetTextIndex(), 61);
  EXPECT_EQ(moved->GetOwnerRef(), columnOf(second));
}

TEST_F(ItemsInTextTest, AnItemInTextLiesOnTheLayerOfTheFrameShowingItsAnchor) {
  UIDRef member = doc->frame(PMRect(300, 20, 306, 26));
  UIDRef group = doc->group({doc->frame(PMRect(300, 10, 306, 16)), member});
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 4, group.GetUID()));
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  struct Case {
    const char* name;
    UIDRef item;
    std::wstring layer;
    bool modify;
  };
  const Case cases[] = {
      {"shown in the first frame", inFirst, L"Layer 1", true},
      {"shown in the second frame, on a locked layer", inSecond, L"Back", false},
      {"overset: the story's last frame", overset, L"Layer 1", true},
      {"a member of an anchored group", member, L"Back", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemHelper helper(c.item);
    EXPECT_EQ(helper.getLayerName(), c.layer);
    EXPECT_EQ(helper.canModify(), c.modify);
  }
  EXPECT_EQ(takeLog().find("spreadLayer"), std::string::npos);
}

TEST_F(ItemsInTextTest, AnItemInNoTextAndOnNoSpreadHasNoLayer) {
  // An item taken out of its parent without being anchored anywhere.
  UIDRef loose = doc->frame(PMRect(0, 0, 10, 10));
  InterfacePtr<IHierarchy>(doc->spreadLayer(), PMIID(IHierarchy::kDefaultIID))->RemoveChild(loose.GetUID());
  inZOLTPageItemHelper helper(loose);
  takeLog();
  EXPECT_EQ(helper.getLayerName(), L"");
  EXPECT_FALSE(helper.canModify());
  std::string log = takeLog();
  EXPECT_NE(log.find(", textModel\n"), std::string::npos) << log;

  // Without its story's frame list, an item in text finds no frame and no layer.
  InterfacePtr<IFrameList> frames(InterfacePtr<ITextModel>(story, PMIID(ITextModel::kDefaultIID))->QueryFrameList());
  zhost::testing::removeInterface(::GetUIDRef(frames), PMIID(IFrameList::kDefaultIID));
  takeLog();
  EXPECT_EQ(inZOLTPageItemHelper(inFirst).getLayerName(), L"");
  EXPECT_NE(takeLog().find(", frameList\n"), std::string::npos);
}

TEST_F(ItemsInTextTest, ATextFrameIsJudgedByItsMultiColumnChildren) {
  // A rectangle put in front of the multi-column child: the later child decides
  // by its column count, and the odd first child is warned about once.
  struct Case {
    const char* name;
    int32 columns;
    bool text;
  };
  const Case cases[] = {{"one column", 1, false}, {"two columns", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFrameOptions options;
    options.columns = c.columns;
    UIDRef textFrame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 300, 120, 400), options);
    UIDRef rectangle = doc->frame(PMRect(0, 300, 10, 310));
    InterfacePtr<IHierarchy>(doc->spreadLayer(), PMIID(IHierarchy::kDefaultIID))->RemoveChild(rectangle.GetUID());
    InterfacePtr<IHierarchy>(textFrame, PMIID(IHierarchy::kDefaultIID))->AddChild(rectangle.GetUID(), 0);
    takeLog();
    EXPECT_EQ(inZOLTPageItemHelper(textFrame).isTextItem(), c.text);
    std::string log = takeLog();
    size_t warning = log.find("IsTextFrame, but doesn't have the correct child type");
    EXPECT_NE(warning, std::string::npos);
    EXPECT_EQ(log.find("IsTextFrame", warning + 1), std::string::npos) << log;
  }
  EXPECT_TRUE(inZOLTPageItemHelper(first).isTextItem());
}
