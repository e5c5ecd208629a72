// The place of a text frame in its thread.

#include "../textItem/TextItemFixture.h"

using TextFrameThreadTest = TextItemTest;

// The next frame is named by page item ID, and the two answers must agree: a frame has no next one
// exactly where it is the last in its chain. A frame outside a thread counts as last, and so does
// an item without any frame.
TEST_F(TextFrameThreadTest, EachFrameNamesTheNextOneAndOnlyTheLastHasNone) {
  UIDRef first = textFrame(PMRect(0, 0, 240, 24), "some text");
  UIDRef second = textFrame(PMRect(0, 100, 240, 124));
  UIDRef third = textFrame(PMRect(0, 200, 240, 224));
  ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(first), zhost::Text::multiColumnItem(second)));
  ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(second), zhost::Text::multiColumnItem(third)));
  UIDRef alone = textFrame(PMRect(300, 0, 540, 24), "alone");
  TextItem a(first), b(second), c(third), single(alone);
  // The check comes first because the next line dereferences the optional.
  ASSERT_TRUE(a.getNextFrameID().has_value());
  EXPECT_TRUE(*a.getNextFrameID() == dtpPageItemIDData(&b));
  EXPECT_TRUE(*b.getNextFrameID() == dtpPageItemIDData(&c));
  EXPECT_FALSE(c.getNextFrameID().has_value());
  EXPECT_FALSE(single.getNextFrameID().has_value());
  EXPECT_FALSE(a.isLastInChain());
  EXPECT_TRUE(c.isLastInChain());
  EXPECT_TRUE(single.isLastInChain());
  EXPECT_TRUE(dtpPageItemText(nullptr, nullptr, nullptr).isLastInChain());
}
