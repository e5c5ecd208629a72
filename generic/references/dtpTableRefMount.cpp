// The exchange with the server's table-mount plug-in (or a script): what the
// placed part of the table measures in its frame goes to the plug-in, whose
// reply says how the placement goes on.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPagePlaceData.h"
#include "dtpPerformance.h"
#include "dtpTableRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTPageFactory.h"

namespace {
constexpr const char* kTableRefCategory = "dtpTableRef";
constexpr const char* kUnitTestCategory = "writeTableForUnitTest";
constexpr const char* kPluginCategory = "TableMountPlugin";

// Nested exchanges (they nest through continuePlace) beyond this are refused.
constexpr int kMaxCallDepth = 499;
// One count shared by the exchanges of all table references, not one per reference. It is a plain
// int, so exchanges must stay on one thread.
int sCallDepth = 0;

// Keeps the depth count right on every way out of an exchange.
class CallDepth {
 public:
  CallDepth() { ++sCallDepth; }
  ~CallDepth() { --sCallDepth; }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;
};

// The order of the names has to follow the numeric reply values, because the reply is used as the
// index. A value outside 0 to 6 gets the fallback text instead of reading past the array.
const char* replyName(int32_t reply) {
  static const char* const names[] = {"Restart", "TryThis", "TryInNewColumn", "ContinueWithThis",
                                      "ContinueInNewColumn", "Done", "Error"};
  return reply >= 0 && reply <= 6 ? names[reply] : "default???";
}

// Values 10 and 2.5 become 10.000000,2.500000; an empty list gives an empty text. snprintf cuts a
// number that would not fit the buffer, so the copy by length stays within it.
std::wstring joinFixed(const std::vector<double>& values) {
  std::wstring text;
  char buffer[64];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%.6f", values[i]);
    if (i > 0) text += L",";
    text += std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
  }
  return text;
}

// The geometry of a frame on its page: sizes in points until converted.
void fillGeometry(dtpTableMount::Request& geometry, dtpDocumentHelper& document, int32_t pageIndex, double right,
                  double frameHeightFallback) {
  dtpPagePlaceData page;
  const bool read = document.getColumnData(page, pageIndex, false, {});
  // When the column data cannot be read, the page counts as a left page.
  const bool leftPage = read ? page.pageFlag : true;
  geometry.mountedOnLeftPage = leftPage;
  // A page without columns counts as one column as high as the frame.
  const bool inLastColumn = page.columns.empty() || right >= page.columns.back().left;
  // The side changes only when the next mount leaves the page. With columns starting at 50 and
  // 300, a frame ending at 280 is followed by a column on the same page, while one ending at 550
  // stands in the last column and the next mount falls on the opposite side.
  geometry.nextMountIsLeftPage = inLastColumn ? !leftPage : leftPage;
  // The first column's height stands for all columns of the page.
  geometry.pageColumnHeight =
      page.columns.empty() ? frameHeightFallback : page.columns.front().bottom - page.columns.front().top;
  // The conversion works in place, so the frame sizes must arrive in points and this function must
  // run once per geometry. Corrections in points, such as adjustReportedFrameHeight, have to come
  // before it.
  document.convertDTPToMillimetres(geometry.frameWidth);
  document.convertDTPToMillimetres(geometry.frameHeight);
  document.convertDTPToMillimetres(geometry.pageColumnHeight);
}

// Where the table's text begins: a tagged table's element puts a marker (no
// plain character) just before its anchor. Measured from the anchor, a table
// at the story start never had nothing before it, and the break went inside
// its element: the table was pushed on frame after frame, leaving them empty.
int64_t elementStart(dtpPageItemText* frame, int64_t anchor) {
  dtpPageItemTextHelper* text = frame ? frame->getTextHelper() : nullptr;
  // With the anchor at 12 and no plain text at 11, the element starts at 11. An anchor at 0 has
  // nothing before it and is returned as it is.
  if (text && anchor > 0 && text->getText(anchor - 1, anchor, false).empty()) return anchor - 1;
  return anchor;
}

// Whether there is an extra row is read from the tag stored with the host table, not from the
// reference running the exchange. The row range excludes its end: of 5 rows, the range 4 to 5
// removes the last one.
void deleteEmptyLastRow(dtpPageItemTableHelper& tableHelper) {
  dtpTableRef stored(tableHelper.getXMLElement(), nullptr);
  if (!stored.hasEmptyLastRow()) return;
  const int32_t rows = tableHelper.getNumRows();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Deleting empty last row %d\n", int(rows - 1));
  tableHelper.deleteRows(rows - 1, rows);
  stored.setEmptyLastRow(false);
  // The cleared flag must be written back to the table, or the next call would take a row with
  // content for the empty one and delete it.
  tableHelper.setXMLElement(stored);
}

}  // namespace

// ---- finding the frame and running the exchange ----

bool dtpTableRef::callMountPlugin(dtpPageItemText* item, bool& failed, int mode, bool allFrames) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpTableRef::callMountPlugin");
  // Without a part there is nothing to measure, and a table that names no plug-in has nobody to
  // ask; neither counts as a failure.
  if (!getMountTable().usesMountPlugin() || !fTablePageItem) return false;
  dtpPageItemTableHelper* tableHelper = fTablePageItem->getPageItemTableHelper();
  std::unique_ptr<dtpPageItemTextHelper> textHelper(tableHelper->createTextHelper());
  int64_t tableStart = 0, tableEnd = 0;
  if (!tableHelper->getPositionRange(tableStart, tableEnd)) return false;

  // owned keeps the page items alive while frames holds plain pointers to them, so it has to
  // outlive the call at the end. Parts that are not text frames enter neither list, which keeps
  // index valid for frames.
  std::vector<std::unique_ptr<dtpPageItem>> owned;
  std::vector<dtpPageItemText*> frames;
  size_t index = 0;
  bool found = false;
  for (const dtpPageItemIDData& id : textHelper->getParts()) {
    std::unique_ptr<dtpPageItem> part = inZOLTPageFactory::createPageItemFromID(id);
    auto* frame = dynamic_cast<dtpPageItemText*>(part.get());
    if (!frame) continue;
    owned.push_back(std::move(part));
    frames.push_back(frame);
    dtpPageItemTextHelper* frameText = frame->getTextHelper();
    // The loop goes on after the match, because the exchange may move to the frames behind it and
    // needs them in the list.
    if (found || !frameText) continue;
    int64_t start = 0, end = 0, storyEnd = 0;
    frameText->getTextRange(start, end, storyEnd);
    // The frame's end is exclusive: a table at 120 belongs to the frame from 120 to 200, not to
    // the one from 50 to 120. A table in none of the ranges is not found, and no exchange takes
    // place.
    if (start <= tableStart && tableStart < end) {
      index = frames.size() - 1;
      found = true;
    }
  }
  // With allFrames set, the last frame is refused as well, since no frame follows it: of 3 frames,
  // index 2 returns false here.
  if (!found || (allFrames && index + 1 >= frames.size())) return false;
  dtpPageItemHelper* frameHelper = frames[index]->getPageItemHelper();
  // fillGeometry looks up the page's columns by this index, so a frame with a negative one is not
  // measured.
  if (!frameHelper || frameHelper->getPageIndex() < 0) return false;
  return callMountPlugin(frames, index, item, failed, mode);
}

bool dtpTableRef::callMountPlugin(const std::vector<dtpPageItemText*>& frames, std::size_t index,
                                  dtpPageItemText* item, bool& failed, int mode) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpTableRef::callMountPlugin");
  dtpPerformance::Item timing(1, "callMountPlugin");
  // Cleared first, so the early returns below report false without a failure. Only a false from
  // handleMountPlugin sets it, which lets callers tell nothing to do from a failed exchange.
  failed = false;
  if (!fTablePageItem || !getMountTable().usesMountPlugin() || index >= frames.size()) return false;
  dtpPageItemTableHelper* tableHelper = fTablePageItem->getPageItemTableHelper();

  const int32_t reply = fTableMountResponse.fPaginationReply;
  // After a reply that sends the table to a new column, the part may rightly stand beyond this
  // frame, so the check below must not stop a plug-in driven run.
  const bool movingOn = mode == kPluginDriven && (reply == dtpTableMount::kTryInNewColumn ||
                                                  reply == dtpTableMount::kContinueInNewColumn);
  if (!movingOn && index + 1 < frames.size() && frames[index + 1]->getTextHelper()) {
    int64_t nextStart = 0, nextEnd = 0, storyEnd = 0;
    frames[index + 1]->getTextHelper()->getTextRange(nextStart, nextEnd, storyEnd);
    int64_t tableStart = 0, tableEnd = 0;
    // The table already goes on beyond this frame.
    if (tableHelper->getPositionRange(tableStart, tableEnd) && tableStart >= nextStart) return false;
  }

  // A missing document is logged and returns false, yet failed stays false because no exchange was
  // started.
  std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(frames[index]);
  if (!document || !document->getDocumentHelper()) {
    dtpLogMessage(DTP_SRC, kLogError, "Failed to obtain document from page item");
    return false;
  }
  const bool result = handleMountPlugin(*document, frames, index, mode, item);
  if (!result) failed = true;
  return result;
}

bool dtpTableRef::handleMountPlugin(dtpDocument& document, const std::vector<dtpPageItemText*>& frames,
                                    std::size_t index, int mode, dtpPageItemText* item) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpTableRef::handleMountPlugin");
  dtpPerformance::Item timing(1, "handleMountPlugin");
  // Copied before the response is overwritten. It is put back when a move is given up, so a later
  // exchange starts from the same state, and it is stored in the tag with the new fragment.
  const std::wstring previousState = fTableMountResponse.fState;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "table %ls, index: %d, state %ls\n",
                        getMountTable().fTableType.getID().c_str(), int(index), previousState.c_str());

  // A pending restart asks no plug-in: the table is fetched afresh, the state emptied and the
  // reply set to TryThis, so the placed part is deleted and placement begins again at its start.
  if (fTableMountResponse.fPaginationReply != dtpTableMount::kRestart) {
    fTableMountResponse = getTableMountResponse(document, frames[index], previousState, mode != kFirstPlacement);
  } else {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Restarting table mount");
    dtpTable table;
    getValueForRef(table, frames[index]);
    fTableMountResponse.fState.clear();
    fTableMountResponse.fTable = std::move(table);
    fTableMountResponse.fPaginationReply = dtpTableMount::kTryThis;
  }

  CallDepth depth;
  // The outermost exchange counts as 1, so the 500th nested one is the first to be refused. The
  // reply has been obtained by then; only its placement is skipped, and returning true keeps this
  // from counting as a failure.
  if (sCallDepth > kMaxCallDepth) {
    dtpLogMessage(DTP_SRC, kLogError, "Call count passed %d - ignoring", sCallDepth);
    return true;
  }

  // A reference into the member, not a copy: rewriting reply below changes the stored response,
  // and the switch acts on the rewritten value.
  int32_t& reply = fTableMountResponse.fPaginationReply;
  // Table parts still standing in the next frame are removed before the placement goes on. After
  // Done nothing more is placed, so that frame is left alone, and a plug-in driven run does not
  // clear ahead either.
  if (mode != kPluginDriven && reply != dtpTableMount::kDone && index + 1 < frames.size())
    clearTableFromFrame(frames[index + 1]);

  dtpPageItemTableHelper* tableHelper = fTablePageItem->getPageItemTableHelper();
  // The spare row must go before the next fragment is added behind the table, and before the range
  // is read, so that the positions used below are those of the shortened table.
  if (reply == dtpTableMount::kContinueWithThis) deleteEmptyLastRow(*tableHelper);

  int64_t tableStart = 0, tableEnd = 0;
  if (!tableHelper->getPositionRange(tableStart, tableEnd)) return true;
  // Continuing inserts directly behind the placed part; the replies that replace the part set
  // position back to its start.
  int64_t position = tableEnd;

  if (reply == dtpTableMount::kContinueInNewColumn) {
    // A first placement can follow this reply only with a further frame and an item that is being
    // adjusted. Otherwise the old state is restored and the part kept, so the question can be put
    // again later.
    if (mode == kFirstPlacement && (index + 1 >= frames.size() || !item || !item->isInAdjust())) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                            "state reset - mounting (ContinueInNewColumn) and not splitting\n");
      fTableMountResponse.fState = previousState;
      return true;
    }
    if (dtpPageItemTextHelper* text = frames[index]->getTextHelper()) text->addBreakChar(tableEnd, 0);
    if (index + 1 >= frames.size())
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                            "Table plugin requested next but doesn't exist - ignored");
    else
      ++index;
    // The break takes one position: with the table ending at 41, it goes in at 41 and the next
    // fragment at 42.
    position = tableEnd + 1;
    // The move is done, so what remains is the same work as ContinueWithThis, which now inserts at
    // the position behind the break.
    reply = dtpTableMount::kContinueWithThis;
  }

  dtpLogCategoryMessage(DTP_SRC, kLogFinest, kTableRefCategory, "fTableMountResponse.fPaginationReply=%d, callCount=%d",
                        int(reply), sCallDepth);

  switch (reply) {
    case dtpTableMount::kTryInNewColumn: {
      // During a first placement the state is put back at once, whether or not a next frame
      // exists. In the last frame nothing is moved and the part stays held, so the placement
      // remains unfinished.
      if (mode == kFirstPlacement) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "state reset - mounting\n");
        fTableMountResponse.fState = previousState;
        if (index + 1 == frames.size()) return true;
      }
      const int64_t begin = elementStart(frames[index], tableStart);
      // A table at the very start of the story leaves no text behind, and a break before it would
      // only empty the frame. Returning false makes callMountPlugin report a failed exchange.
      if (begin == 0) {
        dtpLogMessage(DTP_SRC, kLogInfo, "Table plugin requested next but nothing to be left on this column so abort.");
        fTableMountResponse.fState = previousState;
        return false;
      }
      if (dtpPageItemTextHelper* text = frames[index]->getTextHelper()) {
        // A paragraph end just before the element is exchanged for the break, so the two do not
        // stand side by side. With begin at 30 and a return at 29, the return is deleted and the
        // break goes in at 29, leaving the table at 30. Without a return the break is added at 30
        // and the table moves on by one.
        const std::wstring before = text->getText(begin - 1, begin, false);
        if (before.size() == 1 && before[0] == L'\r') {
          text->deleteText(begin - 1, begin);
          text->addBreakChar(begin - 1, 0);
        } else {
          text->addBreakChar(begin, 0);
        }
      }
      // The break may have shifted the table, so its range is read again; the insertion below
      // depends on the new start.
      const bool read = tableHelper->getPositionRange(tableStart, tableEnd);
      ++index;
      // The break stays in the text although there is no frame yet to move into. The old state and
      // the part are kept, so the exchange can be taken up again once the story has more room.
      if (!read || index >= frames.size()) {
        dtpLogMessage(DTP_SRC, kLogInfo, "Table plugin requested next but doesn't exist - breaking to split etc");
        fTableMountResponse.fState = previousState;
        return true;
      }
    }
      [[fallthrough]];
    case dtpTableMount::kTryThis:
      // The new table takes the place of the old part, so the start is kept before the deletion.
      // ContinueWithThis enters below this step and leaves the placed rows standing.
      position = tableStart;
      tableHelper->deleteToTableEnd();
      [[fallthrough]];
    case dtpTableMount::kContinueWithThis: {
      if (index >= frames.size()) {
        dtpLogMessage(DTP_SRC, kLogError, "Invalid frame for table pagination plugin mount");
        dropTablePageItem();
        return true;
      }
      dtpPageItemText* frame = frames[index];
      // next and reply refer into fTableMountResponse, which a nested exchange reached through
      // continuePlace can overwrite. Both are read for the last time before that call, and later
      // code must keep to this.
      dtpTable& next = fTableMountResponse.fTable;
      // The grid is cleaned first, so that widths are worked out for the columns that remain.
      transformTableForDTP(next, frame);
      calculateColumnWidth(next, frame);
      if (next.fColumns.empty() || next.fRows.empty()) {
        dtpLogMessage(DTP_SRC, kLogError, "Table is invalid after transforming for DTP %ls\n",
                      fTableMountResponse.fState.c_str());
        // With no rows or columns to insert, the placement ends here. It returns true, so callers
        // do not see a failed exchange.
        dropTablePageItem();
        return true;
      }
      uint64_t rows = 0;
      // Only the first row block is inserted here. With 20 rows and a block ending at 4, rows is
      // 4, the fragment is not marked as complete, and continuePlace goes on from fRowsPlaced.
      getMountRange(next, 0, rows, 0);
      // Must precede the insertion, which is given this reference and so sees the state from
      // before this fragment.
      setPaginationState(previousState);
      dtpPageItemTextHelper* text = frame->getTextHelper();
      dtpPageItemTable* part = text ? text->insertTableFragment(frame, next, *this, position, int32_t(rows),
                                                                rows == next.fRows.size(), next.fStrokeDrawingOrder)
                                    : nullptr;
      dtpUpdateCounts::getInstance().addUpdatedPageItem(part);
      // A null part, from a missing text helper or an insertion that gave none, leaves no wrapper
      // and so ends the placement. tableHelper was taken from the former wrapper and must not be
      // used after this line.
      setTablePageItem(std::unique_ptr<dtpPageItemTable>(part));
      fRowsPlaced = rows;
      // The supplied fragment becomes the mount table, so the next row blocks and the next
      // measuring count its rows and merged entries. With the flag set, the existing request and
      // its table are kept.
      if (!next.fMountPluginFlag) fMountRequest = dtpTableMount::FilteredTable(next);

      bool failed = false;
      // Here the work goes on in the frame that now holds the part, which after a break need not
      // be the item passed in. The rewritten ContinueInNewColumn counts as ContinueWithThis in
      // this test.
      if (mode == kUpdateWithOptions || (mode == kPluginDriven && reply == dtpTableMount::kContinueWithThis)) {
        dtpPageItemTableHelper* partHelper = fTablePageItem ? fTablePageItem->getPageItemTableHelper() : nullptr;
        std::unique_ptr<dtpPageItemText> owner(partHelper ? partHelper->getOwner() : nullptr);
        continuePlace(mode, owner.get(), failed);
      } else {
        continuePlace(mode, item, failed);
      }
      // Only a plug-in driven run passes a nested failure up; the other modes drop it and report
      // success.
      if (mode == kPluginDriven && failed) return false;
      break;
    }
    case dtpTableMount::kError:
      dtpLogMessage(DTP_SRC, kLogError, "Error state from server in call tableMounted %ls\n",
                    fTableMountResponse.fState.c_str());
      // Rows placed earlier stay in the story; only the wrapper goes, so no further exchange is
      // started for this table.
      dropTablePageItem();
      break;
    case dtpTableMount::kDone:
      dropTablePageItem();
      break;
    default:
      break;
  }
  return true;
}

// ---- measuring and asking ----

dtpTableMount::Response dtpTableRef::getTableMountResponse(dtpDocument& document, dtpPageItemText* frame,
                                                           const std::wstring& previousState, bool deleteEmptyRow) {
  dtpTableMount::Response response;
  dtpDocumentHelper* documentHelper = document.getDocumentHelper();
  dtpPageItemHelper* frameHelper = frame->getPageItemHelper();
  const dtpTable& mountTable = getMountTable();
  double left = 0, top = 0, right = 0, bottom = 0;
  frame->getBounds(left, top, right, bottom, false, false);
  // Width and height go in as points and stay so until fillGeometry converts them.
  dtpTableMount::Request geometry(previousState, true, true, right - left, bottom - top, 0);
  // The whole table composes while the frame reaches far below the page.
  frameHelper->setBottom(bottom + 5000);
  bool empty = false;
  std::unique_ptr<dtpPageItemTable> part = getTableFromFrame(frame, empty);
  dtpPageItemTableHelper* partHelper = part ? part->getPageItemTableHelper() : nullptr;
  // A part that cannot be measured does not stop the exchange: the request goes out with the plain
  // frame height and without row heights or column widths.
  if (!partHelper || empty) {
    dtpLogMessage(DTP_SRC, kLogWarning,
                  "Could not calculate table row/column heights because table is overset.  Table may not split "
                  "correctly.");
  } else {
    // bottom is still the value from before the frame was stretched, so the reported height is
    // that of the real frame.
    adjustReportedFrameHeight(geometry.frameHeight, left, top, right, bottom, frame, part.get());
  }
  fillGeometry(geometry, *documentHelper, frameHelper->getPageIndex(), right, bottom - top);

  std::vector<double> measuredWidths;
  double rowHeightSum = 0;
  if (partHelper && !empty) {
    const int32_t columns = int32_t(mountTable.fColumns.size());
    for (int32_t c = 0; c < columns; ++c) {
      double width = partHelper->getColWidth(c);
      // The width is kept in points before the conversion changes it in place; the reset near the
      // end needs the points.
      measuredWidths.push_back(width);
      documentHelper->convertDTPToMillimetres(width);
      geometry.colWidths.push_back(width);
      // Each column with merged ones is followed by that many zeros: a width of 50 with a merged
      // count of 2 is sent as 50, 0, 0.
      geometry.colWidths.insert(geometry.colWidths.end(), size_t(mountTable.fColumns[c].fMergedCount), 0);
    }
    int32_t rows = partHelper->getPartRowCount();
    // With 5 rows placed and 6 in the part, row 5 is the spare one. It is left out of the heights,
    // and removed too when the caller asks for it.
    if (fRowsPlaced < uint64_t(rows)) {
      // The part ends with the row kept empty for the rows still to come.
      --rows;
      if (deleteEmptyRow) partHelper->deleteRows(rows, rows + 1);
    }
    for (int32_t r = 0; r < rows; ++r) {
      double height = partHelper->getPartRowHeight(r);
      documentHelper->convertDTPToMillimetres(height);
      geometry.rowHeights.push_back(height);
      rowHeightSum += height;
      // The part can have more rows than the mount table, so the index is checked before the
      // merged count is read. Merged rows are sent as zeros, like merged columns.
      const int merged = size_t(r) < mountTable.fRows.size() ? mountTable.fRows[r].fMergedCount : 0;
      geometry.rowHeights.insert(geometry.rowHeights.end(), size_t(merged), 0);
    }
  }
  // Undoes the stretching above. Both the measured and the unmeasured path arrive here; a return
  // added in between would leave the frame 5000 points too long.
  frameHelper->setBottom(bottom);

  // With the flag set, the question goes to a logic event inside the application instead of the
  // server. The checks on the server's reply further down do not run for it.
  if (mountTable.fMountPluginFlag) {
    fMountRequest.copyMountState(geometry, response);
    dtpZOLTLogicEvent::getInstance().raisePerformTableMountPlugin(frame, &fMountRequest);
    // Cleared before the local response goes out of scope, so the member request keeps no pointer
    // from this exchange.
    fMountRequest.reply = nullptr;
  } else {
    dtpObjectDetailRequest request(getWorkspaceID(), getContextID(), getObjectRef(), getContextID(), getVersionID(),
                                   L"");
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.tables.insert(dtpAttribID(getAttribID().getID()));
    selector.assetForm = dtpObjectRetrievalInterface::getInstance().getAssetForm();
    selector.tableForm = 2;
    response = dtpObjectRetrievalInterface::getInstance().tableMounted(request, geometry);
    const int32_t reply = response.fPaginationReply;
    // Done and Error need no table. Any other reply without rows or columns is turned into an
    // error here, before handleMountPlugin would delete the placed part for it.
    if (reply != dtpTableMount::kDone && reply != dtpTableMount::kError) {
      if (response.fTable.fColumns.empty() || response.fTable.fRows.empty()) {
        response.fPaginationReply = dtpTableMount::kError;
        response.fState = L"Invalid table supplied from server";
      } else if (reply == dtpTableMount::kTryInNewColumn && rowHeightSum >= geometry.pageColumnHeight) {
        // Rows that already fill a whole column would fit no better in the next, and the plug-in
        // could ask for a new column again and again. Both values are in millimetres: a sum of 250
        // against a column of 240 is refused.
        response.fPaginationReply = dtpTableMount::kError;
        response.fState = L"Server asked for next but table is full page height";
        dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableRetryNextFullPage");
      }
    }
    // By this status the widths measured in the layout are to be put into the supplied table
    // again. They are matched by index, so the column counts must agree; a mismatch leaves the
    // supplied widths and is logged, except for replies that need no table.
    if (response.status.find(L"calcColumnWidthsReset") != std::wstring::npos) {
      if (measuredWidths.size() == response.fTable.fColumns.size()) {
        for (size_t c = 0; c < measuredWidths.size(); ++c) {
          response.fTable.fColumns[c].fWidth.unit = 3;
          response.fTable.fColumns[c].fWidth.size = measuredWidths[c];
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, "Table", "Restored %d width to %f\n", int(c), measuredWidths[c]);
        }
      } else if (response.fPaginationReply != dtpTableMount::kDone &&
                 response.fPaginationReply != dtpTableMount::kError) {
        dtpLogMessage(DTP_SRC, kLogWarning, "Table column count does not match (old %d, new %d)\n",
                      int(measuredWidths.size()), int(response.fTable.fColumns.size()));
      }
    }
  }
  traceTableMountResponse(geometry, response);
  return response;
}

std::unique_ptr<dtpPageItemTable> dtpTableRef::getTableFromFrame(dtpPageItemText* frame, bool& empty) {
  empty = false;
  std::unique_ptr<dtpPageItemTable> found;
  // Each frame of the table on its own; the last one placed is the answer.
  for (std::unique_ptr<dtpPageItemTable>& table : findTablePageItems(frame, false, 0)) {
    dtpPageItemTableHelper* helper = table->getPageItemTableHelper();
    double left = 0, top = 0, right = 0, bottom = 0;
    table->getBounds(left, top, right, bottom, false, false);
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kTableRefCategory,
                          "getTableFromFrame l=%f, t=%f, r=%f, b=%f, numRows=%d, numCols=%d", left, top, right,
                          bottom, int(helper->getNumRows()), int(helper->getNumCols()));
    // A part counts as having no size only when width and height are both zero. Once set, empty
    // stays set even if a later part has a size, and the caller then skips measuring altogether.
    if (left == right && top == bottom) empty = true;
    // Moving in the next part deletes the wrapper kept before, so one remains; without any part
    // the result is null.
    found = std::move(table);
  }
  return found;
}

void dtpTableRef::adjustReportedFrameHeight(double& height, double left, double top, double right, double bottom,
                                            dtpPageItemText* frame, dtpPageItemTable* part) {
  double tableLeft = 0, tableTop = 0, tableRight = 0, tableBottom = 0;
  if (part) part->getBounds(tableLeft, tableTop, tableRight, tableBottom, false, false);
  dtpPageItemTableHelper* helper = part ? part->getPageItemTableHelper() : nullptr;
  double limit = 0, columnHeight = 0;
  // Without limits the height keeps the value the caller put in, and only a warning is logged.
  if (helper && helper->getLimits(frame, limit, columnHeight)) {
    const double lowest = std::min(limit, bottom);
    if (lowest > tableTop + 0.00001) {
      // The usable height runs from the top of the table to the limit or the frame's bottom,
      // whichever is higher on the page. A top at 100, a bottom at 500 and a limit at 480 give
      // 380; a top at 520 gives 0. The small margin makes a difference that is mere rounding count
      // as no room.
      height = lowest - tableTop;
    } else {
      dtpLogCategoryMessage(DTP_SRC, kLogWarning, kTableRefCategory,
                            "Top of table is below the bottom of it's containing text frame (whole table overset?). ");
      height = 0;
    }
  } else {
    dtpLogMessage(DTP_SRC, kLogWarning,
                  "Could not get the limits for the bottom of the table frame. Table may not split correctly.");
  }
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, kTableRefCategory,
                        "getTableMountResponse ownerLeft=%f, ownerTop=%f, ownerRight=%f, ownerBottom=%f, "
                        "tableLeft=%f, tableTop=%f, tableRight=%f, tableBottom=%f, bottomMargin=%f",
                        left, top, right, bottom, tableLeft, tableTop, tableRight, tableBottom, limit);
}

void dtpTableRef::clearTableFromFrame(dtpPageItemText* frame) {
  if (!frame) return;
  std::vector<std::unique_ptr<dtpPageItemTable>> parts = findTablePageItems(frame, false, 0);
  // Worked from the last part to the first, because deleting from an earlier part to the table's
  // end could take away what a later wrapper still refers to.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) (*part)->getPageItemTableHelper()->deleteToTableEnd();
}

void dtpTableRef::traceTableMountResponse(const dtpTableMount::Request& geometry,
                                          const dtpTableMount::Response& response) {
  const int32_t reply = response.fPaginationReply;
  // The level is tested before the lists are joined, so the long texts are built only when they
  // are written. The sizes are the millimetre values that were sent, including the zeros for
  // merged rows and columns.
  if (dtpLog::getInstance().isEnabled(kLogDebug, kUnitTestCategory)) {
    const std::wstring lists = L"rowHeights = new Double[]{" + joinFixed(geometry.rowHeights) +
                               L"};\ncolWidths = new Double[]{" + joinFixed(geometry.colWidths) + L"};";
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kUnitTestCategory,
                          "\n%ls\nstateString = checkState(getPaginationState(paginationPlugin, table, stateString, "
                          "rowHeights, colWidths, %f, %f, %f), PaginationReply.%s, %d, %d);",
                          lists.c_str(), geometry.frameWidth, geometry.frameHeight, geometry.pageColumnHeight,
                          replyName(reply), int(response.fTable.fRows.size()), int(response.fTable.fColumns.size()));
  }
  if (dtpLog::getInstance().isEnabled(kLogDebug, kPluginCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPluginCategory,
                          "tableMount response %ls (%s) \n           response.fTable rows %d / cols %d\n"
                          "           request rowCount %d, state %ls\n",
                          response.fState.c_str(), replyName(reply), int(response.fTable.fRows.size()),
                          int(response.fTable.fColumns.size()), int(geometry.rowHeights.size()),
                          geometry.state.c_str());
}

// ---- one exchange for a table already placed ----

dtpTableRef::MountContext::MountContext(dtpTableRef& ref) : fRef(ref) {}

// Defined here because the header only declares the document and request classes, whose complete
// types the unique_ptr members need.
dtpTableRef::MountContext::~MountContext() = default;

bool dtpTableRef::MountContext::init(dtpPageItemTable* part, const uint64_t* rowLimit, bool flag) {
  dtpPageItemTableHelper* tableHelper = part ? part->getPageItemTableHelper() : nullptr;
  if (!tableHelper) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid argument\n");
    return false;
  }
  // Fetched once per context; a second init reuses it.
  if (!fDocument) fDocument = inZOLTPageFactory::getDocument(part);
  dtpPageItemHelper* partItemHelper = part->getPageItemHelper();
  // Built from clones, so the text item and the part do not share helpers.
  fTextItem = std::make_unique<dtpPageItemText>(partItemHelper ? partItemHelper->clone() : nullptr,
                                                part->cloneTextHelper(), nullptr);
  dtpDocumentHelper* documentHelper = fDocument ? fDocument->getDocumentHelper() : nullptr;
  if (!documentHelper || !fTextItem->getPageItemHelper()) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid objects derived - should never happen!\n");
    return false;
  }

  const int32_t page = tableHelper->getPartPageIndex();
  const int32_t partRows = tableHelper->getPartRowCount();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "adapting for page %d, mounted table has %d rows\n",
                        int(page), int(partRows));
  double left = 0, top = 0, right = 0, bottom = 0;
  std::unique_ptr<dtpPageItemText> owner(tableHelper->getOwner());
  // Without an owner the bounds stay at 0, and the geometry starts from a frame without width or
  // height.
  if (owner) owner->getBounds(left, top, right, bottom, false, false);
  fGeometry = dtpTableMount::Request(fRef.fTableMountResponse.fState, true, true, right - left, bottom - top, 0);
  fRef.adjustReportedFrameHeight(fGeometry.frameHeight, left, top, right, bottom, owner.get(), part);
  // A part without a page is described by the columns of page 0. The call follows
  // adjustReportedFrameHeight because it converts that height to millimetres.
  fillGeometry(fGeometry, *documentHelper, page < 0 ? 0 : page, right, bottom - top);

  double rowSum = 0;
  for (int32_t r = 0; r < partRows; ++r) {
    // Rows are counted from 0, so a limit of 3 sends the heights of rows 0 to 2.
    if (rowLimit && uint64_t(r) >= *rowLimit) break;
    double height = tableHelper->getPartRowHeight(r);
    documentHelper->convertDTPToMillimetres(height);
    fGeometry.rowHeights.push_back(height);
    rowSum += height;
  }
  if (tableHelper->isLastFrame()) {
    const dtpTableRef stored(tableHelper->getXMLElement(), nullptr);
    const int32_t tableRows = tableHelper->getNumRows() - (stored.hasEmptyLastRow() ? 1 : 0);
    // In the last frame the table's rows beyond the part are sent with height 0. A table of 12
    // rows with a spare last one and a part of 8 adds 3 zeros. They also count when
    // processMountedTable cuts the starting table to the number of heights.
    for (int32_t r = partRows; r < tableRows; ++r) fGeometry.rowHeights.push_back(0);
  }
  // With flag set, the frame is reported at least as high as its rows, so the measured rows are
  // never higher than the frame. Both values are in millimetres by now.
  if (flag) fGeometry.frameHeight = std::max(fGeometry.frameHeight, rowSum);

  std::vector<double> widths;
  std::vector<bool> recorded;
  std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem());
  // Each item returned is owned here, and the former one is deleted only after nextItem has moved
  // on.
  for (; cell; cell.reset(tableHelper->nextItem())) {
    const int32_t column = tableHelper->getCurrentColumn();
    if (column < 0) continue;
    if (size_t(column) >= widths.size()) {
      widths.resize(size_t(column) + 1, 0);
      recorded.resize(size_t(column) + 1, false);
    }
    // The first cell that yields a width above 0 settles its column; a zero width leaves it open
    // for a later cell.
    if (recorded[size_t(column)]) continue;
    double width = tableHelper->getColWidth(column);
    if (width > 0) {
      documentHelper->convertDTPToMillimetres(width);
      widths[size_t(column)] = width;
      recorded[size_t(column)] = true;
    }
  }
  // Columns without a width are left out rather than sent as 0. If columns 0 and 2 have widths and
  // 1 has none, two values go out, and the cut in processMountedTable then counts two columns.
  for (size_t c = 0; c < widths.size(); ++c)
    if (recorded[c]) fGeometry.colWidths.push_back(widths[c]);

  // After Done the table is fetched anew; otherwise the table of the last reply is the one to
  // start from.
  if (fRef.fTableMountResponse.fPaginationReply == dtpTableMount::kDone)
    fRef.getValueForRef(fStartingTable, fTextItem.get());
  else
    fStartingTable = fRef.fTableMountResponse.fTable;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPluginCategory, "fStartingTable is %d / %d",
                        int(fStartingTable.fRows.size()), int(fStartingTable.fColumns.size()));

  fRequest = std::make_unique<dtpObjectDetailRequest>(fRef.getWorkspaceID(), fRef.getContextID(), fRef.getObjectRef(),
                                                      fRef.getContextID(), fRef.getVersionID(), L"");
  dtpObjectDetailSelector& selector = fRequest->getSelector();
  selector.tables.insert(dtpAttribID(fRef.getAttribID().getID()));
  selector.assetForm = dtpObjectRetrievalInterface::getInstance().getAssetForm();
  selector.tableForm = 2;
  return true;
}

dtpTable dtpTableRef::processMountedTableForItem(dtpTableRef& ref, dtpPageItemTable* part, bool flag,
                                                 const uint64_t* rowLimit) {
  // The context lives for this one exchange, so the document, the text item and the request go
  // when the call returns.
  MountContext context(ref);
  return processMountedTable(context, part, flag, rowLimit);
}

dtpTable dtpTableRef::processMountedTable(MountContext& context, dtpPageItemTable* part, bool flag,
                                          const uint64_t* rowLimit) {
  if (!context.init(part, rowLimit, flag)) return dtpTable();
  dtpTableRef& ref = context.fRef;
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  // The reply is stored in the reference, so its state goes into the next exchange.
  ref.fTableMountResponse = retrieval.tableMounted(*context.fRequest, context.fGeometry);
  dtpTableMount::Response& response = ref.fTableMountResponse;
  // A copy taken before the correction below; the switch reads the response itself and so sees an
  // error set there.
  const int32_t reply = response.fPaginationReply;
  if (reply != dtpTableMount::kDone && reply != dtpTableMount::kError &&
      (response.fTable.fColumns.empty() || response.fTable.fRows.empty())) {
    response.fPaginationReply = dtpTableMount::kError;
    response.fState = L"Invalid table supplied from server";
  }
  ref.traceTableMountResponse(context.fGeometry, response);

  switch (response.fPaginationReply) {
    case dtpTableMount::kContinueWithThis:
    case dtpTableMount::kContinueInNewColumn:
    case dtpTableMount::kDone:
      // The plug-in accepts what stands there, so the result is the starting table cut to what was
      // measured: 8 heights and 4 widths give at most 8 rows by 4 columns.
      return dtpTable::truncatedCopy(context.fStartingTable, int(context.fGeometry.rowHeights.size()),
                                     int(context.fGeometry.colWidths.size()));
    case dtpTableMount::kTryThis:
      // Table and state are copied first, since response refers to the member that the second call
      // replaces. That call sends the same measurements with the new state, and its reply is kept
      // for the next exchange, while the table returned is the one from the first reply.
      context.fStartingTable = response.fTable;
      context.fGeometry.state = response.fState;
      ref.fTableMountResponse = retrieval.tableMounted(*context.fRequest, context.fGeometry);
      ref.traceTableMountResponse(context.fGeometry, ref.fTableMountResponse);
      return context.fStartingTable;
    case dtpTableMount::kTryInNewColumn:
      // Nothing of the table belongs in this column, which the caller sees as an empty table.
      return dtpTable();
    default:
      // Error and Restart both end here, as does an unknown value, and give an empty table.
      dtpLogMessage(DTP_SRC, kLogWarning, "table pagination plugin didn't return a good value (%d) - why?\n",
                    int(response.fPaginationReply));
      return dtpTable();
  }
}
