// Whether and where a text frame may be split, splitting in the frame and
// between the repeated objects it shows, and handing the placing on to the
// new part.

#include <memory>
#include <string>
#include <vector>

#include "TextSplitFixture.h"
#include "dtpCondRef.h"
#include "dtpPlaceData.h"

namespace {
// A paragraph takes one line and three characters with its return, so line n starts at index 3n
// and 12n points down. A frame 60 points high shows p0 to p4 and leaves p5 overset.
const char* const kSixLines = "p0\rp1\rp2\rp3\rp4\rp5";
}  // namespace

TEST_F(TextSplitTest, AFrameSplitsOnlyByItsRuleAndOnlyWhereTextStaysAbove) {
  struct Case {
    const char* name;
    int32_t rule;
    bool strict;
    double position;  // 0: none given
    bool fromEnd;
    bool splits;
  };
  // Rule 0 refuses, rule 1 allows even when strict, and rule 2 allows only when not strict.
  // Measured from the end, a position must leave at least one 12 point line above it: 30 leaves
  // two, 6 leaves none. With fromEnd false the same 6 passes, as the lines are not looked at.
  const Case cases[] = {
      {"never", 0, false, 0, false, false},
      {"always, also when strict", 1, true, 0, false, true},
      {"rule 2 when strict", 2, true, 0, false, false},
      {"rule 2 when not strict", 2, false, 0, false, true},
      {"two lines stay above", 1, true, 30, true, true},
      {"not a line stays above", 1, true, 6, true, false},
      {"from the start the text is not asked", 1, true, 6, false, true},
  };
  UIDRef frame = textFrame(PMRect(0, 0, 60, 60), kSixLines);
  const int32 items = itemCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setLinkData(frame, splitRules(c.rule, 0, false));
    SplitItem item(frame);
    double position = c.position;
    // A null pointer asks by rule alone, without a position.
    double* at = c.position != 0 ? &position : nullptr;
    EXPECT_EQ(item.canSplit(c.strict, at, c.fromEnd), c.splits);
    EXPECT_EQ(item.canSplitFrame(c.strict, at, c.fromEnd), c.splits);
    // The position is passed by pointer and may be moved for repeated objects; with none mounted
    // it must come back as given.
    EXPECT_EQ(position, c.position);
    // Asking leaves the frame as it was.
    EXPECT_EQ(bounds(frame), PMRect(0, 0, 60, 60));
    EXPECT_EQ(itemCount(), items);
    EXPECT_EQ(thread(frame).size(), 1u);
  }
}

TEST_F(TextSplitTest, APartSplitOffBelowThePositionPlacesOnWhereTheFrameStopped) {
  UIDRef frame = textFrame(PMRect(0, 0, 60, 60), kSixLines);
  dtpZOLTPageItemDataHolder data = splitRules(1, 0, false);
  data.O = dtpZOLTObjectRef(L"P1", L"Product");
  setLinkData(frame, data);
  SplitItem item(frame);
  // Arbitrary placing state, set to be recognised again in the new part after the split.
  SplitItem::processToIndex(item) = 9;
  SplitItem::state(item) = 0x17;
  dtpPlaceData condition;
  SplitItem::continuing(item) = std::make_unique<dtpCondRef>(condition, nullptr);
  // The raw pointer is kept because the split moves ownership of the waiting reference to the new
  // part; comparing addresses later proves that it is the same object and not a copy.
  const dtpRef* waiting = SplitItem::continuing(item).get();

  bool done = false;
  std::unique_ptr<dtpPageItem> part(item.split(done, 24));
  EXPECT_TRUE(done);
  ASSERT_TRUE(part);
  const UIDRef next = hostItem(part.get());
  EXPECT_EQ(bounds(frame), PMRect(0, 0, 60, 24));
  EXPECT_EQ(bounds(next), PMRect(0, 24, 60, 60));
  EXPECT_EQ(thread(frame), (std::vector<UID>{frame.GetUID(), next.GetUID()}));
  int64_t start = 0, end = 0, storyEnd = 0;
  inZOLTPageItemTextHelper(next).getTextRange(start, end, storyEnd);
  // Two lines of 12 points fit above 24, and they hold 2 * 3 = 6 characters, so the new frame's
  // text begins at index 6, with p2.
  EXPECT_EQ(start, 6);
  EXPECT_EQ(part->getZOLTPageItemData().O, data.O);
  EXPECT_EQ(part->getZOLTPageItemData().getCSFValue(), 1);

  auto* text = dynamic_cast<dtpPageItemText*>(part.get());
  ASSERT_TRUE(text);
  EXPECT_EQ(SplitItem::processToIndex(*text), 9);
  EXPECT_EQ(SplitItem::state(*text), 0x17u);
  EXPECT_EQ(SplitItem::continuing(*text).get(), waiting);
  // The unfinished placing has moved on with its state: the upper frame now counts as complete and
  // the new part still has work to do.
  EXPECT_TRUE(item.isPlaceComplete());
  EXPECT_FALSE(text->isPlaceComplete());
}

TEST_F(TextSplitTest, AFrameThatCannotSplitStaysWhole) {
  struct Case {
    const char* name;
    int32_t rule;
    double position;
    const char* error;  // null: none
  };
  const Case cases[] = {
      {"split not enabled", 0, 24, "Cannot split text frame - split not enabled for frame?"},
      {"no line would stay above", 1, 6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = textFrame(PMRect(0, 0, 60, 60), kSixLines);
    setLinkData(frame, splitRules(c.rule, 0, false));
    const int32 items = itemCount();
    SplitItem item(frame);
    SplitItem::processToIndex(item) = 3;
    // Drops what was logged so far, so that the check below sees the messages of this split alone.
    takeLog();
    bool done = false;
    EXPECT_EQ(item.split(done, c.position), nullptr);
    // done is set although no part was made; a caller has to look at the returned pointer to learn
    // whether the frame was split.
    EXPECT_TRUE(done);
    EXPECT_EQ(bounds(frame), PMRect(0, 0, 60, 60));
    EXPECT_EQ(itemCount(), items);
    EXPECT_EQ(thread(frame).size(), 1u);
    EXPECT_EQ(SplitItem::processToIndex(item), 3);
    const std::string log = takeLog();
    // Only the refusal by rule is logged as an error. Having no line to keep above the position is
    // an ordinary outcome and stays silent.
    EXPECT_EQ(log.find("Cannot split text frame") != std::string::npos, c.error != nullptr) << log;
  }

  // Without helpers the item refuses to split and returns no part, but still reports done.
  dtpPageItemText bare(nullptr, nullptr, nullptr);
  double position = 10;
  EXPECT_FALSE(bare.canSplit(false, &position, true));
  EXPECT_FALSE(bare.canSplitFrame(false, &position, true));
  bool done = false;
  EXPECT_EQ(bare.split(done, 10), nullptr);
  EXPECT_EQ(bare.splitFrame(done, 10), nullptr);
  EXPECT_TRUE(done);
}

TEST_F(TextSplitTest, ASplitPositionInsideARepeatedObjectMovesOutUnlessThatObjectSplits) {
  struct Case {
    const char* name;
    int32_t frameRule;  // of the frame showing the objects
    int32_t objectRule;  // the straddling object's own frame rule
    bool fromEnd;
    double moved;
  };
  // The second object spans 50 to 90, so 70 cuts it. The position moves to its lower edge 90 when
  // asked from the start and to its upper edge 50 when asked from the end. It stays at 70 only if
  // both the showing frame and the object itself have frame rule 1.
  const Case cases[] = {
      {"below the object", 0, 1, false, 90},
      {"above the object", 0, 1, true, 50},
      {"the object splits at the position", 1, 1, true, 70},
      {"the object cannot split", 1, 0, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef first = textFrame(PMRect(0, 0, 60, 40), "a\rb\rc");
    UIDRef second = textFrame(PMRect(0, 50, 60, 90), "d\re\rf");
    setLinkData(first, splitRules(c.frameRule, 1, true));
    setLinkData(second, splitRules(c.objectRule, 0, false));
    SplitItem seed(first), straddling(second);
    // The seed is mounted in its own list as the first object, since it shows one of the repeated
    // objects itself.
    seed.addMountedItem(&seed);
    seed.addMountedItem(&straddling);
    takeLog();
    double position = 70;
    EXPECT_TRUE(seed.canSplit(true, &position, c.fromEnd));
    EXPECT_EQ(position, c.moved);
    // The message is expected even when the position stays, then reading from 70.000000 to
    // 70.000000.
    EXPECT_TRUE(logged("Adjusting split point from 70.000000 to " + std::to_string(c.moved)));
    EXPECT_EQ(bounds(second), PMRect(0, 50, 60, 90));
  }
}

TEST_F(TextSplitTest, ASplitBetweenObjectsHandsOnTheObjectsBelowAndSplitsTheOneItCuts) {
  struct Case {
    bool across;  // "MAA": the new part starts its rows afresh
    double offset;
  };
  // The seed's section offset of 5 grows by the split position: 5 + 70 = 75. With MAA set the new
  // part starts at 0 instead.
  for (const Case& c : {Case{false, 75}, Case{true, 0}}) {
    SCOPED_TRACE(c.across);
    UIDRef first = textFrame(PMRect(0, 0, 60, 40), "a\rb\rc");
    UIDRef second = textFrame(PMRect(0, 50, 60, 90), "d\re\rf");
    UIDRef graphic = doc->frame(PMRect(70, 50, 130, 90));
    UIDRef third = textFrame(PMRect(0, 100, 60, 140), "g");
    dtpZOLTPageItemDataHolder data = splitRules(1, 1, true);
    data.MAA = c.across;
    setLinkData(first, data);
    SplitItem seed(first), cut(second), below(third);
    dtpPageItem picture(new inZOLTPageItemHelper(graphic));
    // At 70 the seed (0 to 40) lies above, the text frame and the graphic (both 50 to 90) are cut,
    // and the last frame (100 to 140) lies below.
    for (dtpPageItem* tile : std::vector<dtpPageItem*>{&seed, &cut, &picture, &below}) seed.addMountedItem(tile);
    SplitItem::sectionOffset(seed) = 5;
    SplitItem::processToIndex(cut) = 4;
    takeLog();

    bool done = false;
    std::unique_ptr<dtpPageItem> made(seed.split(done, 70));
    EXPECT_TRUE(done);
    ASSERT_TRUE(made);
    EXPECT_EQ(SplitItem::mounted(seed), std::vector<dtpPageItem*>{&seed});
    const std::vector<dtpPageItem*> handed = SplitItem::mounted(*made);
    ASSERT_EQ(handed.size(), 3u);
    // The split created this lower part, so the test has to delete it. The other two handed items
    // are locals of the test and must not be deleted through the list.
    std::unique_ptr<dtpPageItem> lowerPart(handed[0]);
    EXPECT_EQ(bounds(second), PMRect(0, 50, 60, 70));
    EXPECT_EQ(bounds(hostItem(lowerPart.get())), PMRect(0, 70, 60, 90));
    EXPECT_EQ(handed[1], &picture);
    EXPECT_EQ(handed[2], &below);
    // The graphic is no text frame and cannot be divided, so it goes to the new part whole, with
    // its bounds unchanged.
    EXPECT_EQ(bounds(graphic), PMRect(70, 50, 130, 90));
    EXPECT_TRUE(logged("Split text frame failed for repeated object number 1."));

    // The new wrapper stands for the lower part and places on from where the cut object stopped.
    EXPECT_TRUE(made->isSameItem(lowerPart.get()));
    auto* text = dynamic_cast<dtpPageItemText*>(made.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(SplitItem::processToIndex(*text), 4);
    EXPECT_EQ(SplitItem::sectionOffset(*made), c.offset);
  }
}
