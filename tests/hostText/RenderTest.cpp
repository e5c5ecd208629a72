// Pages draw composed text where the composer set it: glyph cells of characters
// are inked, those of spaces and of overset text stay white.

#include "DecodedJpeg.h"
#include "ITaggedText.h"
#include "SnapshotUtilsEx.h"
#include "TextFixture.h"

namespace {
using textfixture::Bytes;
using textfixture::TextTest;

TEST_F(TextTest, PagesInkTheGlyphCellsOfComposedCharactersOnly) {
  // The page spans the spread's (-306, -396) .. (306, 396); at 72 dpi one pixel is a point.
  TextFrameOptions o;
  o.insets = PMRect(12, 12, 0, 0);
  UIDRef f = frame(PMRect(-300, -390, -180, -354), o);  // on the page: text from (18, 18), two lines
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(f), 0, std::string("MM MM\rMMMM\rMMMM")));
  SnapshotUtilsEx snapshot(doc.at(doc.page(0)), 1, 1, 72, 72, 0, 1, false, false);
  ASSERT_EQ(snapshot.Draw(0, true, 0, 1, 0, nullptr, nullptr, 0), kSuccess);
  Bytes xfer;
  {
    std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamWrite(&xfer, false, true);
    ASSERT_EQ(snapshot.ExportImageToJPEG(stream.get(), 0, 3, false), kSuccess);
  }
  DecodedJpeg image;
  ASSERT_TRUE(image.decode(xfer.bytes));
  // The darkest pixel inside the glyph cell of character `column` on line `line`.
  auto darkest = [&](int line, int column) {
    int lo = 255;
    for (int y = 18 + 12 * line + 2; y < 18 + 12 * line + 10; ++y)
      for (int x = 18 + 6 * column + 1; x < 18 + 6 * column + 5; ++x) lo = std::min(lo, image.grey(x, y));
    return lo;
  };
  EXPECT_LT(darkest(0, 0), 128);
  EXPECT_LT(darkest(0, 4), 128);
  EXPECT_GT(darkest(0, 2), 200);  // the space
  EXPECT_LT(darkest(1, 3), 128);
  EXPECT_GT(darkest(2, 0), 200);  // the third paragraph is overset
}
}  // namespace
