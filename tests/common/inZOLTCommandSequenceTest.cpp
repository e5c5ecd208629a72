/*
 * Checks that inZOLTCommandSequence undoes its work unless ended, and that it also records its run
 * in dtpPerformance. The string table entry is set up before a sequence is built, because both the
 * undo entry and the statistics are looked up by the translated text.
 */
#include <gtest/gtest.h>

#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "dtpPerformance.h"
#include "inZOLTCommandSequence.h"

namespace {
class TimedSequence : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The statistics are shared by the whole process, so they are emptied before and after each
    // test to keep the count exact.
    dtpPerformance::resetForTesting();
    zhost::StringTable::set("0xa7a00kinZOLTLogicStringKeyUpdateCmd", "Update from server");
    doc = zhost::Documents::newDocument("timed");
  }
  void TearDown() override {
    dtpPerformance::resetForTesting();
    HostTest::TearDown();
  }
  void addLayer() {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
    PMString name("x");
    InterfacePtr<INewLayerCmdData>(cmd, PMIID(INewLayerCmdData::kDefaultIID))->Set(doc, &name, 1, 0, 1, 0, 0, 1, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  }
  UIDRef doc;
};
}  // namespace

TEST_F(TimedSequence, TimedUnderTheTranslatedNameAndUndoneUnlessEnded) {
  for (bool ended : {false, true}) {
    inZOLTCommandSequence sequence("0xa7a00kinZOLTLogicStringKeyUpdateCmd", true);
    addLayer();
    if (ended) sequence.end();
  }
  // The first round is undone and the second kept: the document's own layer plus one.
  EXPECT_EQ(InterfacePtr<ILayerList>(doc, PMIID(ILayerList::kDefaultIID))->GetCount(), 2);
  ASSERT_EQ(zhost::CommandProcessor::undoCount(), 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Update from server");

  const dtpPerformance::Statistics& statistics = dtpPerformance::getStatistics();
  auto kind = statistics.find(dtpPerformance::kFunctionState);
  ASSERT_NE(kind, statistics.end());
  auto entry = kind->second.find(L"Update from server");
  ASSERT_NE(entry, kind->second.end());
  // The aborted round is timed as well, so two runs are counted against one undo entry.
  EXPECT_EQ(entry->second.count, 2u);
}
