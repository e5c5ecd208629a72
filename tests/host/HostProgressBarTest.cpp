// Progress bars: positions kept within the range, cancelling only where the
// bar allows it, and the cancelled state cleared when asked.

#include "HostTestFixture.h"
#include "ProgressBar.h"

using zhost::testing::progressBars;

class HostProgressBarTest : public zhost::testing::HostTest {};

TEST_F(HostProgressBarTest, PositionsStayInTheRangeAndTheBarClosesWithItsOwner) {
  {
    RangeProgressBar bar(PMString("Waiting 7"), 0, 100);
    bar.SetPosition(-5);
    bar.SetPosition(40);
    bar.SetPosition(250);
    ASSERT_EQ(progressBars().size(), 1u);
    EXPECT_TRUE(progressBars()[0].open);
  }
  EXPECT_EQ(progressBars()[0].title, "Waiting 7");
  EXPECT_EQ(progressBars()[0].positions, (std::vector<int32>{0, 40, 100}));
  EXPECT_FALSE(progressBars()[0].open);
}

TEST_F(HostProgressBarTest, OnlyBarsThatAllowItAreCancelled) {
  RangeProgressBar cancellable(PMString("a"), 0, 100);
  RangeProgressBar fixed(PMString("b"), 0, 100, kFalse, kFalse);
  EXPECT_FALSE(cancellable.WasCancelled(kFalse));
  zhost::testing::cancelProgressBars(true);
  EXPECT_TRUE(cancellable.WasCancelled(kFalse));
  EXPECT_FALSE(fixed.WasCancelled(kFalse));
  zhost::testing::cancelProgressBars(false);
  EXPECT_TRUE(cancellable.WasCancelled(kTrue)) << "the user's cancel stays until it is read with a reset";
  EXPECT_FALSE(cancellable.WasCancelled(kFalse));
}
