// Progress bars: positions kept within the range, cancelling only where the
// bar allows it, and the cancelled state cleared when asked.

#include "HostTestFixture.h"
#include "ProgressBar.h"

using zhost::testing::progressBars;

class HostProgressBarTest : public zhost::testing::HostTest {};

// The inner block ends the bar's life before the last checks, so open is read once while the bar
// exists and once after its destructor has run. The record stays readable afterwards. With the
// range 0 to 100, -5 is recorded as 0 and 250 as 100.
TEST_F(HostProgressBarTest, PositionsStayInTheRangeAndTheBarClosesWithItsOwner) {
  {
    RangeProgressBar bar(PMString("Waiting 7"), 0, 100);
    bar.SetPosition(-5);
    bar.SetPosition(40);
    bar.SetPosition(250);
    // An assertion rather than an expectation, because the next line indexes the first record.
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
  // Passing false does not take back a cancel the bar has already received. The read with kTrue
  // still answers true and clears it, so the order of the last two reads matters.
  zhost::testing::cancelProgressBars(false);
  EXPECT_TRUE(cancellable.WasCancelled(kTrue)) << "the user's cancel stays until it is read with a reset";
  EXPECT_FALSE(cancellable.WasCancelled(kFalse));
}

TEST_F(HostProgressBarTest, ATaskBarAnnouncesItsTasksInOrderAndCanBeAborted) {
  {
    TaskProgressBar bar(PMString("Signing in"), 5, kTrue, kTrue);
    bar.StartTask(PMString("launch"));
    // This task takes two units: it starts at 1, so the next one starts at 1 + 2 = 3.
    bar.StartTask(PMString("wait"), 2);
    bar.StartTask(PMString("token"));
    bar.Abort();
  }
  ASSERT_EQ(progressBars().size(), 1u);
  const auto& record = progressBars()[0];
  EXPECT_EQ(record.tasks, (std::vector<std::string>{"launch", "wait", "token"}));
  EXPECT_EQ(record.positions, (std::vector<int32>{0, 1, 3})) << "each task starts where the units before it end";
  EXPECT_TRUE(record.aborted);
  EXPECT_FALSE(record.open);
  EXPECT_TRUE(record.allowCancel);
}
