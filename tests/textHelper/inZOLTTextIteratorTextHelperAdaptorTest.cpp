// The helper over a whole story: its range is the whole story, its parts are
// the frames of the thread, and it stays bound to its story until it is bound
// to a table, whose story it then works on.

#include "ITableCommands.h"
#include "TextHelperFixture.h"
#include "dtpPageItemIDData.h"
#include "inZOLTTextIteratorTextHelperAdaptor.h"

using Adaptor = inZOLTTextIteratorTextHelperAdaptor;

TEST_F(TextHelperTest, AnAdaptorCoversTheWholeStoryAndItsFrames) {
  // Eleven characters and the final return; the first frame shows the line "abcd ".
  UIDRef first = textFrame(PMRect(10, 20, 70, 32), "abcd efghij");
  UIDRef second = textFrame(PMRect(10, 100, 70, 112));
  ASSERT_TRUE(zhost::Text::link(first, second));
  std::unique_ptr<Adaptor> adaptor(new Adaptor(story(first), UIDRef()));
  int64_t start = -1, end = -1, storyEnd = -1, fourth = -1, shownEnd = -1;
  adaptor->getTextRange(start, end, storyEnd, &fourth, &shownEnd);
  EXPECT_EQ(std::vector<int64_t>({start, end, storyEnd, fourth, shownEnd}), std::vector<int64_t>({0, 11, 11, 0, 11}));
  EXPECT_EQ(adaptor->getParts(), std::vector<dtpPageItemIDData>({dtpPageItemIDData(first), dtpPageItemIDData(second)}));
  EXPECT_EQ(adaptor->getLastShownTextIndex(), 5);
  EXPECT_EQ(adaptor->getInsertPos(20, 25), 0);
  EXPECT_EQ(adaptor->getLeftRightInsets(), 0);
  EXPECT_FALSE(adaptor->adjust(500));

  // Binding it to a page item is refused; a clone outlives the original.
  adaptor->setPageItemIDData(dtpPageItemIDData(second));
  EXPECT_TRUE(logged("Unsupported - setPageItemIDData on an adaptor"));
  std::unique_ptr<dtpPageItemTextHelper> copy(adaptor->clone());
  adaptor.reset();
  EXPECT_TRUE(copy->deleteText(0, 5));
  EXPECT_EQ(text(first), "efghij");
  EXPECT_EQ(copy->getText(0, 6, false), L"efghij");
}

TEST_F(TextHelperTest, AnAdaptorWithoutStoryAnswersNeutrally) {
  Adaptor adaptor{UIDRef(), UIDRef()};
  int64_t start = -1, end = -1, storyEnd = -1;
  adaptor.getTextRange(start, end, storyEnd);
  EXPECT_EQ(std::vector<int64_t>({start, end, storyEnd}), std::vector<int64_t>({0, 0, 0}));
  EXPECT_TRUE(adaptor.getParts().empty());
  EXPECT_EQ(adaptor.getFrameUIDRef(), UIDRef());
  EXPECT_EQ(adaptor.deleteTable(), 0);
  EXPECT_FALSE(adaptor.insertText(L"x", 0, true));
}

TEST_F(TextHelperTest, AnAdaptorBoundToATableWorksOnThatTablesStory) {
  UIDRef first = textFrame(PMRect(10, 20, 190, 100), "xyz");
  UIDRef other = textFrame(PMRect(10, 200, 190, 300), "ab");
  const UIDRef table = zhost::TextTables::insertTable(story(other), 1, 2, 2, 20, 60);
  ASSERT_NE(table, UIDRef());
  Adaptor adaptor(story(first), UIDRef());
  adaptor.resetPageItemTableModelIDData(dtpPageItemIDData(table));
  EXPECT_FALSE(logged("tableTextContainer"));
  EXPECT_EQ(adaptor.getTableModelUIDRef(), table);
  EXPECT_EQ(adaptor.getParts(), std::vector<dtpPageItemIDData>{dtpPageItemIDData(other)});
  // The table goes from its own story, which tells where it stood.
  EXPECT_EQ(adaptor.deleteTable(), 1);
  EXPECT_EQ(text(other), "ab");
  EXPECT_EQ(text(first), "xyz");
}
