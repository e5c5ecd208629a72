/*
 * Checks inZOLTBaseCommandSequence, which groups host commands into one undo entry and, when
 * abortable, undoes them unless end is called. Adding a layer serves as the command, so the layer
 * count shows what was kept and the undo count shows how it was grouped. Sequences live in inner
 * blocks where the effect of the destructor matters, and the counts are read after the block. The
 * later tests cover marks, a host that refuses sequences and one that throws on closing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CmdUtils.h"
#include "../foundation/dtpLogTestFixture.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "inZOLTBaseCommandSequence.h"

namespace {
// Sequences on a stand-in document; each new layer is one host command.
class CommandSequence : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    zhost::testing::resetHost();
    doc = zhost::Documents::newDocument("sequence");
  }
  void TearDown() override {
    zhost::testing::resetHost();
    dtpLogTestFixture::TearDown();
  }
  bool addLayer(const char* name) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
    InterfacePtr<INewLayerCmdData> data(cmd, PMIID(INewLayerCmdData::kDefaultIID));
    PMString n(name);
    data->Set(doc, &n, 1, 0, 1, 0, 0, 1, 1);
    return CmdUtils::ProcessCommand(cmd) == kSuccess;
  }
  // A new document already has one layer, so two added layers read as 3 and a complete undo as 1.
  int32 layers() const { return InterfacePtr<ILayerList>(doc, PMIID(ILayerList::kDefaultIID))->GetCount(); }
  UIDRef doc;
};
}  // namespace

TEST_F(CommandSequence, FailedAbortableWorkIsUndoneAndPlainWorkIsKept) {
  struct Case {
    bool abortable;
    bool success;
    int32 layersAfter;
    int32 undoEntries;
  } cases[] = {
      {true, false, 1, 0},  // aborted: nothing left, no entry
      {true, true, 3, 1},   // ended: one entry for both layers
      {false, false, 3, 1}, // plain: partial work stays
  };
  for (const Case& c : cases) {
    // Starts each case with an empty undo history; otherwise the entries of earlier cases would be
    // counted too.
    zhost::testing::resetHost();
    doc = zhost::Documents::newDocument("sequence");
    {
      // The block ends before the checks so that the destructor has run. Without end it aborts an
      // abortable sequence and closes a plain one with its work intact.
      inZOLTBaseCommandSequence sequence("0xa7a00kinZOLTLogicStringKeyUpdateCmd", c.abortable);
      ASSERT_TRUE(addLayer("one"));
      ASSERT_TRUE(addLayer("two"));
      if (c.success) sequence.end();
    }
    EXPECT_EQ(layers(), c.layersAfter) << c.abortable << c.success;
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), c.undoEntries) << c.abortable << c.success;
    if (c.undoEntries) {
      EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "0xa7a00kinZOLTLogicStringKeyUpdateCmd");
    }
  }
}

TEST_F(CommandSequence, EndTwiceEndsOnceAndTheDestructorLeavesItAlone) {
  {
    inZOLTBaseCommandSequence sequence("0xa7a00kZOLTLogicGeneralCmdKey", true);
    ASSERT_TRUE(addLayer("one"));
    sequence.end();
    sequence.end();
    EXPECT_FALSE(zhost::CommandProcessor::isInSequence());
    ASSERT_TRUE(addLayer("after"));  // outside the sequence: an entry of its own
  }
  EXPECT_EQ(layers(), 3);
  // One entry for the sequence and one for the layer added after it. A destructor that still
  // aborted would also take a layer away.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 2);
}

TEST_F(CommandSequence, MarksRollBackOnlyAbortableSequencesAndOnlyToExistingMarks) {
  {
    inZOLTBaseCommandSequence plain("0xa7a00kZOLTLogicGeneralCmdKey", false);
    // A plain sequence sets no marks and answers -1. Rolling back to 0 then changes nothing: the
    // first layer and "kept" make 2.
    EXPECT_EQ(plain.setMark(), -1);
    ASSERT_TRUE(addLayer("kept"));
    plain.rollBackToMark(0);
    EXPECT_EQ(layers(), 2);
  }
  inZOLTBaseCommandSequence sequence("0xa7a00kZOLTLogicMountPlanCmdKey", true);
  ASSERT_TRUE(addLayer("a"));
  EXPECT_EQ(sequence.setMark(), 0);
  ASSERT_TRUE(addLayer("b"));
  EXPECT_EQ(sequence.setMark(), 1);
  ASSERT_TRUE(addLayer("c"));
  // Only marks 0 and 1 exist, so 2 and 5 lie above the range and -1 and -7 below it. All five
  // layers stay: the first one, kept, a, b and c.
  for (int index : {2, 5, -1, -7}) {
    sequence.rollBackToMark(index);
    EXPECT_EQ(layers(), 5) << index;
  }
  // Mark 1 was set after b, so this removes c and leaves 4. Mark 0 was set after a, so the next
  // step removes b and leaves 3.
  sequence.rollBackToMark(1);
  EXPECT_EQ(layers(), 4);
  sequence.rollBackToMark(0);
  EXPECT_EQ(layers(), 3);
  sequence.rollBackToMark(1);  // the mark stays, but there is nothing after it any more
  EXPECT_EQ(layers(), 3);
  sequence.end();
  // Answers with the last index already given out, where a new mark would have been 2.
  EXPECT_EQ(sequence.setMark(), 1) << "no new mark once ended";
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 2);
}

TEST_F(CommandSequence, WithoutAHostSequenceNothingBreaks) {
  dtpLog::getInstance().initialise();
  zhost::testing::refuseSequences(true);
  for (bool abortable : {true, false}) {
    inZOLTBaseCommandSequence sequence("0xa7a00kZOLTLogicGeneralCmdKey", abortable);
    EXPECT_NE(dtpLog::getInstance().getLastError().find(abortable ? L"inZOLTBaseCommandSequence, fAbortSequence"
                                                                   : L"inZOLTBaseCommandSequence, fSequence"),
              std::wstring::npos);
    // Without a host sequence an abortable one behaves like a plain one: no marks, no rollback.
    // The layer of each round is kept, which gives 3 at the end.
    EXPECT_EQ(sequence.setMark(), -1);
    sequence.rollBackToMark(0);
    ASSERT_TRUE(addLayer("x"));
    sequence.end();
  }
  EXPECT_EQ(layers(), 3);
}

TEST_F(CommandSequence, AFailingHostCloseDoesNotEscapeTheDestructor) {
  for (bool abortable : {true, false}) {
    // Destructors are noexcept by default in C++, so an exception leaving one would normally end
    // the test program instead of failing this check.
    EXPECT_NO_THROW({
      inZOLTBaseCommandSequence sequence("0xa7a00kZOLTLogicGeneralCmdKey", abortable);
      zhost::testing::throwOnNextSequenceClose();
    });
  }
}
