// Placing a table row block by row block over the frames of its story. A
// table whose type names a mount plug-in takes back a block that does not
// fit and lets the plug-in decide how to go on.

#include <algorithm>
#include <memory>

#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTableRef.h"
#include "dtpZOLTCommandSequence.h"
#include "inZOLTPageFactory.h"

namespace {
constexpr const char* kTableRefCategory = "dtpTableRef";

// Row types of the grid: only header rows and footer rows bind their neighbours.
constexpr int kHeaderRowType = dtpTable::Row::kHeaderRow;
constexpr int kFooterRowType = dtpTable::Row::kFooterRow;
}  // namespace

// Finds where the block beginning at startRow ends; endRow is exclusive. The walk goes down until
// a row may close the block, which needs all row spans finished and no neighbour bound to it.
// continuePlace appends such a block, and takes it back, as one piece.
void dtpTableRef::getMountRange(const dtpTable& table, uint64_t startRow, uint64_t& endRow, double size) {
  const uint64_t rowCount = table.fRows.size();
  // An empty range, with endRow equal to startRow, is the sign on which continuePlace leaves its
  // loop.
  if (startRow >= rowCount) {
    endRow = startRow;
    dtpLogMessage(DTP_SRC, kLogInfo, "getMountRange started at invalid row %d with table row count %d\n",
                  int(startRow), int(rowCount));
    return;
  }
  // Stands when no row closes the block, for instance when all the remaining rows keep with the
  // next: the block then runs to the end of the table.
  endRow = rowCount;
  // Rows the open spans still cover, counted from the current row. A span of 3 at row 4 sets 3,
  // row 5 sees 2 and row 6 sees 1, so the block can close after row 6 at the earliest. A longer
  // span met on the way raises the count.
  int pending = 0;
  uint64_t cells = 0;
  for (uint64_t r = startRow; r < rowCount; ++r) {
    const dtpTable::Row& row = table.fRows[r];
    int span = 0;
    for (const dtpTable::Cell& cell : row.fCells) span = std::max(span, cell.fRowSpan);
    if (span > 1) pending = std::max(pending, span);
    // Only the block at the top of the table needs two cells before it may close. A first row with
    // a single cell thus takes the next row with it, while further down a single-cell row can be a
    // block of its own.
    if (startRow == 0) cells += row.fCells.size();
    bool mayClose = pending <= 1 && (startRow != 0 || cells >= 2);
    if (mayClose) {
      // Row 0 has no row before it to look at. With two-cell rows, no spans and only row 0 a
      // header, row 0 fails by its own type, row 1 because a header precedes it, and row 2 closes
      // the block, so endRow is 3.
      if (r == 0)
        mayClose = row.fRowType != kHeaderRowType && !row.fKeepWithNext;
      else
        mayClose = table.fRows[r - 1].fRowType != kHeaderRowType && row.fRowType != kFooterRowType &&
                   !row.fKeepWithNext;
    }
    if (mayClose) {
      endRow = r + 1;
      break;
    }
    --pending;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, kTableRefCategory, "pStartRow=%d, pEndRow=%d, pSize=%.10f",
                        int(startRow), int(endRow), size);
}

// Appends blocks until this frame has no space left, then settles whether the plug-in is called,
// the remaining rows are forced in or the table item is dropped. fRowsPlaced carries the progress
// between calls, so the next call starts where this one stopped.
bool dtpTableRef::continuePlace(int updateMode, dtpPageItemText* item, bool& failed) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpTableRef::continuePlace");
  dtpPageItemTableHelper* tableHelper = fTablePageItem ? fTablePageItem->getPageItemTableHelper() : nullptr;
  if (!tableHelper) return isPlaceComplete();

  const dtpTable& table = getMountTable();
  const uint64_t placed = fRowsPlaced;
  const uint64_t rowCount = table.fRows.size();
  const bool plugin = table.usesMountPlugin();
  // Stays at the last row placed before this call, or 0 when there is none; the loop goes on
  // measuring from it although fRowsPlaced moves.
  const int32_t lastPlacedRow = placed > 0 ? int32_t(placed - 1) : 0;
  uint64_t blockEnd = placed;

  // With all rows in there is nothing to measure. The plug-in is called again and the result is
  // false, whatever isPlaceComplete would say.
  if (placed >= rowCount && plugin) {
    callMountPlugin(item, failed, updateMode, false);
    return false;
  }

  double limit = 0, workingHeight = 0;
  if (!tableHelper->getLimits(item, limit, workingHeight)) {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kTableRefCategory,
                          "Working height was not set up correctly.  Frame not on the page?");
    if (placed < rowCount && plugin) return false;
    // Reached only without the plug-in, since with it one of the returns above has been taken.
    limit = 0;
    workingHeight = 0;
  }

  // The frame is stretched to the limit while the plug-in's rows are measured.
  dtpPageItemHelper* frameHelper = item ? item->getPageItemHelper() : nullptr;
  bool bottomMoved = false;
  double oldBottom = 0;
  if (updateMode != kUpdateWithOptions && plugin && frameHelper) {
    double left = 0, top = 0, right = 0, bottom = 0;
    item->getBounds(left, top, right, bottom, false, false);
    if (!dtpIsGreater(limit, top)) {
      dtpLogCategoryMessage(DTP_SRC, kLogFinest, kTableRefCategory, "Top of the frame is below the bottom margin.");
      return false;
    }
    // The replaced bottom is kept for the restore after the loop. A return added between the two
    // would leave the frame stretched.
    oldBottom = frameHelper->setBottom(limit);
    bottomMoved = true;
  }

  double space = plugin ? tableHelper->getRemainingSpace(lastPlacedRow, placed == rowCount, limit)
                        : fTablePageItem->getDistanceToFrameEnd(true);

  if (space > 0 && placed < rowCount) {
    std::unique_ptr<dtpZOLTCommandSequence> sequence =
        inZOLTPageFactory::createCommandSequence("0xa7a00kZOLTLogicTableRefCmdKey", true);
    while (fRowsPlaced < rowCount) {
      getMountRange(table, fRowsPlaced, blockEnd, space);
      if (blockEnd == fRowsPlaced) break;
      // A fresh mark for each block lets a rollback remove that block alone and keep the earlier
      // ones of this call.
      const int mark = sequence->setMark();
      const double added = fTablePageItem->appendRowsWithData(item, table, *this, int(fRowsPlaced), int(blockEnd),
                                                              blockEnd == rowCount);
      if (plugin) {
        space = tableHelper->getRemainingSpace(lastPlacedRow, blockEnd == rowCount, limit);
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                              "added to table (%d - %d) MAX_ROW: %d, addedHeight: %.10f, spaceInFrame: %.10f\n",
                              int(fRowsPlaced), int(blockEnd), int(rowCount), added, space);
      } else {
        // Here the space is counted down, not measured again: 100 less blocks of 40 gives 60, 20
        // and -20, and the third block stays although it runs over.
        space -= added;
        if (dtpLog::getInstance().isEnabled(kLogDebug, kTableRefCategory))
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                                "added to table (%d - %d) MAX_ROW: %d, addedHeight: %.10f, spaceInFrame: %.10f, "
                                "getDistanceToFrameEnd: %.10f\n",
                                int(fRowsPlaced), int(blockEnd), int(rowCount), added, space,
                                fTablePageItem->getDistanceToFrameEnd(true));
      }
      bool keep = true;
      // After a rollback fRowsPlaced has not moved and space is still negative, which ends the
      // loop and is what the branches after it test. In an update with options the last frame
      // keeps its block.
      if (plugin && space < 0 && !(updateMode == kUpdateWithOptions && tableHelper->isLastFrame())) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "rollback of %d - %d\n", int(fRowsPlaced),
                              int(blockEnd));
        sequence->rollBackToMark(mark);
        keep = false;
      }
      if (keep) {
        if (added > workingHeight) {
          // The block can never fit a frame: the rest goes in whole and runs over.
          fTablePageItem->appendRowsWithData(item, table, *this, int(blockEnd), int(rowCount), true);
          blockEnd = rowCount;
          dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableTooLargeToSplit");
        }
        fRowsPlaced = blockEnd;
      }
      // Zero counts as full, so an exact fit tries no further block.
      if (!(space > 0)) break;
    }
    sequence->end();
    if (fTablePageItem && dtpLog::getInstance().isEnabled(kLogDebug, kTableRefCategory))
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Rowcount after continuePlace %d\n",
                            int(tableHelper->getNumRows()));
  }

  if (bottomMoved) frameHelper->setBottom(oldBottom);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                        "continuePlace spaceInFrame=%.10f done e=%d of MAX_ROW=%d for %ls\n", space, int(blockEnd),
                        int(rowCount), getAttributeRef(L"TT").c_str());

  bool overset = false;
  // At the end of the chain an update has no later frame for the rows, so the table is left
  // overset and reported, and the plug-in is not called.
  if (updateMode == kUpdateWithOptions && space < 0 && plugin && item && blockEnd <= rowCount &&
      item->isLastInChain()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "overset table is %ls, for object %ls\n",
                          getAttributeRef(L"TT").c_str(), getAttributeRef(L"O").c_str());
    if (blockEnd < rowCount) {
      // Starts at fRowsPlaced, not at blockEnd, so that a block the loop took back goes in again
      // together with the rows after it.
      fTablePageItem->appendRowsWithData(item, table, *this, int(fRowsPlaced), int(rowCount), true);
      blockEnd = rowCount;
    }
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTPagPluginTableOversetStringKey");
    overset = true;
  } else if (space < 0 || (plugin && blockEnd < rowCount && !(space > 0))) {
    // Mends lost rows: rows left after a frame that the placed rows fill exactly
    // were never placed, since every later frame measures the same zero space
    // from the table's end; the plug-in takes them on instead.
    callMountPlugin(item, failed, updateMode, true);
  }

  // With negative space the plug-in has already been called above, hence the test for space left.
  // An exact fit makes no call here; the next continuePlace then takes the early branch for a
  // fully placed table.
  if (blockEnd >= rowCount) {
    if (overset || !plugin)
      dropTablePageItem();
    else if (space > 0)
      callMountPlugin(item, failed, updateMode, false);
  }
  return isPlaceComplete();
}

// Sets the stored reply to restart when the table lies in a single text frame that holds exactly
// one table. In other cases the response stays as it was; fState and fRowsPlaced are not touched
// at all.
void dtpTableRef::updateAfterMove(dtpPageItemText*) {
  dtpPageItemTableHelper* tableHelper = fTablePageItem ? fTablePageItem->getPageItemTableHelper() : nullptr;
  if (!tableHelper || !getMountTable().usesMountPlugin()) return;
  std::unique_ptr<dtpPageItemTextHelper> textHelper(tableHelper->createTextHelper());
  if (!textHelper) return;
  const std::vector<dtpPageItemIDData> parts = textHelper->getParts();
  if (parts.size() != 1) return;
  std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::createPageItemFromID(parts.front());
  // Borrowed from frame, so it is valid only while frame lives.
  auto* textFrame = dynamic_cast<dtpPageItemText*>(frame.get());
  if (!textFrame || findTablePageItems(textFrame, false, 1).size() != 1) return;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                        "Single text frame with part placed table moved to new column.fTableMountResponse."
                        "fPaginationReply=%d, fTableMountResponse.fState=\"%ls\"",
                        int(fTableMountResponse.fPaginationReply), fTableMountResponse.fState.c_str());
  fTableMountResponse.fPaginationReply = dtpTableMount::kRestart;
}
