// A table helper bound to something that is no table, or to a table that
// lacks a host piece, answers neutral values and reports the missing piece.

#include <memory>

#include "TableHelperFixture.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTable.h"
#include "dtpXMLElement.h"

// Two tests drive a table helper where it cannot do its work. The first binds it to a plain frame
// and to a null reference and calls queries and changes in turn. The second takes one interface at
// a time away from a real table, or from the story that holds it, and runs the calls that depend
// on it. Both then look at the undo count and the log, so a call must neither crash, nor leave an
// undo step, nor fail silently.
TEST_F(TableHelperTest, AHelperOnAnItemThatIsNoTableAnswersNeutralValues) {
  for (const UIDRef& item : {doc->frame(PMRect(0, 0, 50, 50)), UIDRef(UIDRef::gNull)}) {
    inZOLTPageItemTableHelper helper(item);
    EXPECT_EQ(helper.firstItem(), nullptr);
    EXPECT_EQ(helper.nextItem(), nullptr);
    EXPECT_EQ(helper.getIteratorNthCell(), -1);
    EXPECT_EQ(helper.getItemAt(0, 0), nullptr);
    EXPECT_EQ(helper.getItemForTableLocation(10, 10), nullptr);
    EXPECT_EQ(helper.getXMLElement().toString(0), dtpXMLElement().toString(0));
    EXPECT_EQ(helper.createZOLTTextIterator(), nullptr);
    EXPECT_EQ(helper.createTextHelper(), nullptr);
    EXPECT_EQ(helper.getNumRows(), 0);
    EXPECT_EQ(helper.getNumCols(), 0);
    EXPECT_DOUBLE_EQ(helper.getRowHeight(0), 0);
    EXPECT_DOUBLE_EQ(helper.setColumnWidthToUsed(0), 0);
    EXPECT_FALSE(helper.canModify());
    int64_t start = -1, end = -1;
    EXPECT_FALSE(helper.getPositionRange(start, end));
    EXPECT_EQ(helper.getPartPageIndex(), -1);
    // The neutral value depends on the question: -1 says that no space could be worked out, while
    // the distance below is 0 and the part counts as filled in the last frame.
    EXPECT_DOUBLE_EQ(helper.getRemainingSpace(0, true, 100), -1);
    EXPECT_DOUBLE_EQ(helper.getDistanceToFrameEnd(true), 0);
    EXPECT_TRUE(helper.isLastFrame());
    EXPECT_TRUE(helper.isFilledToEndOfLastFrame());
    EXPECT_EQ(helper.getPartRowCount(), 0);
    EXPECT_FALSE(helper.exceedsPageHeight(1e6));
    EXPECT_EQ(helper.getOwner(), nullptr);
    EXPECT_EQ(helper.applyAdjustment(), 2);
    EXPECT_EQ(helper.splitTable(true, nullptr, 10), nullptr);
    EXPECT_FALSE(helper.hasItemState());
    // Changes find nothing to change.
    helper.resize(false, 0, 1, true, 10);
    helper.appendRows(dtpTable(), 0, 2);
    helper.deleteRows(0, 1);
    helper.setFooter(0, 0);
    helper.deleteToTableEnd();
    EXPECT_TRUE(zhost::testing::alerts().empty());
  }
  // Counted once after both bindings, so neither the resize nor the row, footer and delete calls
  // may leave a step.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
  EXPECT_TRUE(logged("software assert"));
}

TEST_F(TableHelperTest, AMissingHostPieceIsReportedByItsRoleAndChangesNothing) {
  struct Case {
    const char* role;
    uint32 interfaceID;
    // Makes the calls that need the missing piece and returns true when each gave its neutral
    // answer.
    std::function<bool(inZOLTPageItemTableHelper&)> neutral;
    bool onStory = false;  // the piece is missing from the table's story, not from the table
  };
  const Case cases[] = {
      {"tableLayout", ITableLayout::kDefaultIID,
       [](inZOLTPageItemTableHelper& h) {
         // The helper hands out items that the caller owns, so the unique_ptr frees one that is
         // returned against expectation.
         return !std::unique_ptr<dtpPageItemText>(h.firstItem()) &&
                !std::unique_ptr<dtpPageItemText>(h.getItemForTableLocation(10, 10)) && h.getRowHeight(0) == 0;
       }},
      {"tableTextContainer", ITableTextContainer::kDefaultIID,
       [](inZOLTPageItemTableHelper& h) {
         int64_t start = -1, end = -1;
         return !h.getPositionRange(start, end) && !std::unique_ptr<dtpPageItemTextHelper>(h.createTextHelper()) &&
                h.getRemainingSpace(0, true, 100) == -1 && h.isLastFrame() && !h.canModify();
       }},
      {"tableCommands", ITableCommands::kDefaultIID,
       [](inZOLTPageItemTableHelper& h) {
         h.resize(false, 0, 2, true, 50);
         h.deleteRows(0, 1);
         h.setKeepNext(0);
         // Read through pieces that are still there: three rows and a height of 30 show that
         // neither the resize to 50 nor the deletion took effect.
         return h.getNumRows() == 3 && h.getRowHeight(0) == 30;
       }},
      {"tableGeometry", ITableGeometry::kDefaultIID,
       [](inZOLTPageItemTableHelper& h) { return h.getRowHeight(0) == 0 && h.getColWidth(0) == 0; }},
      {"xmlRefData", IXMLReferenceData::kDefaultIID,
       [](inZOLTPageItemTableHelper& h) { return h.getXMLElement().toString(0) == dtpXMLElement().toString(0); }},
      {"itemLockData", IItemLockData::kDefaultIID, [](inZOLTPageItemTableHelper& h) { return !h.canModify(); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    // A removed interface would spoil the next case, so each one builds its own document and
    // table.
    doc = std::make_unique<PageItemDocument>("tables");
    std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250)});
    UIDRef table = insertTable(frames[0], 3, 2);
    // Looked up before the removal, because part() itself goes through ITableLayout, which the
    // first case takes away.
    UIDRef tableFrame = part(table, 0);
    // Drops what building the table logged, so that the role found below comes from the helper's
    // calls.
    takeLog();
    UIDRef holder = table;
    if (c.onStory) {
      InterfacePtr<ITableTextContainer> container(table, PMIID(ITableTextContainer::kDefaultIID));
      // The story has to be fetched while the table still has its text container.
      holder = container->GetTextModelRef();
    }
    zhost::testing::removeInterface(holder, PMIID(c.interfaceID));
    inZOLTPageItemTableHelper helper(tableFrame);
    // Building the table may have left steps of its own, so the count is compared and not expected
    // to be 0.
    const int32 undos = undoCount();
    EXPECT_TRUE(c.neutral(helper));
    EXPECT_EQ(undoCount(), undos);
    EXPECT_TRUE(logged(std::string(", ") + c.role + "\n"));
  }
}
