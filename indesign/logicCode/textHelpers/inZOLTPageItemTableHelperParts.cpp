/*
 * Measures how much room a placed table has left in its text thread, tells which rows and page a
 * part of it shows, and cuts the table off from a given frame on. The space measurements and the
 * part's row count go through recompose() first, since parcels and frames are reliable only after
 * text and table are composed. getDistanceToFrameEnd() feeds the questions about a full or last
 * frame. A helper of kind 2 works on the one table frame in fItem, any other kind on the whole
 * table. A required host object that is missing ends the operation with a fallback value.
 */
#include "inZOLTPageItemTableHelper.h"

#include "IGeometry.h"
#include "ILayout.h"
#include "IOwnedItem.h"
#include "IPageItems.h"
#include "IStoryList.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPagePlaceData.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableHelperInternal.h"

// The helper reports under its one source file, whichever file holds the operation.
#undef DTP_SRC
#define DTP_SRC "indesign/logicCode/inZOLTPageItemTableHelper.cpp", __LINE__, __func__

using namespace inZOLTTableHelperDetail;

namespace {
// The matrix brings the frame's own inner coordinates to the pasteboard, so a bottom read from
// here can be set against a limit only if that limit is a pasteboard value too.
PMRect frameBounds(const ITableFrame* frame) {
  return frame->GetInnerToPasteboardMatrix().TransformRect(frame->GetBounds());
}
}  // namespace

// Text comes before table: damaged text is composed to the end of its thread first, then
// uncomposed body frames are dealt with. True also covers the case where nothing needed composing.
// False means that a host object was missing, not that something stayed uncomposed, so callers
// that read positions test IsComposed() themselves.
bool inZOLTPageItemTableHelper::recompose() {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  InterfacePtr<IFrameList> frameList(text ? text->QueryFrameList() : nil);
  if (frameList && frameList->GetFrameCount() > 0) {
    InterfacePtr<ITextParcelList> parcels(frameList, PMIID(ITextParcelList::kDefaultIID));
    // Undamaged text is left alone, so repeated calls from the measuring methods do not compose
    // the thread again.
    if (parcels && parcels->GetIsDamaged()) {
      InterfacePtr<IFrameListComposer> composer(frameList, PMIID(IFrameListComposer::kDefaultIID));
      if (!composer) {
        dtpSoftwareAssert(DTP_SRC, "frameListComposer");
        return false;
      }
      composer->RecomposeThruLastFrame();
    }
  }
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return false;
  }
  // The parcel count is read anew on each pass because a recomposition inside the loop can change
  // how the table is split.
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return false;
    }
    // Parcels of other kinds must have a frame, but only a body parcel in an uncomposed frame
    // starts a recomposition.
    if (parcel.kind != TableParcelKind::kBody || frame->IsComposed()) continue;
    InterfacePtr<IGlobalRecompose> recomposer(inZOLTLogicUtils::getDocumentUIDRef(modelRef.GetDataBase()),
                                              PMIID(IGlobalRecompose::kDefaultIID));
    if (!recomposer) {
      dtpSoftwareAssert(DTP_SRC, "globalRecompose");
      return false;
    }
    recomposer->RecomposeAllStories();
  }
  return true;
}

// Gives the room from the table's bottom, in the frame that shows the row, down to limit. With
// noFakeRow false the table is taken to end in an empty placeholder row whose height counts as
// free: limit 700, bottom 650 and a placeholder of 20 give 70. If the placeholder and a real row
// of 30 went on into the next frame, the result is 700 - 650 - 30 = 20. Failure gives -1, but an
// overfull frame is negative as well, so the sign alone does not tell them apart.
double inZOLTPageItemTableHelper::getRemainingSpace(int32_t row, bool noFakeRow, double limit) {
  UIDRef modelRef = getModelUIDRef();
  if (!InterfacePtr<ITableTextContainer>(queryOn<ITableTextContainer>(modelRef))) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return -1;
  }
  // Composed before the layout is queried, so the parcels walked below describe the current state
  // of the table.
  recompose();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return -1;
  }
  const int32 count = layout->GetParcelCount();
  for (int32 i = 0; i < count; ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    // The first parcel that holds the row decides the result; a row found in no parcel falls
    // through to the -1 at the end.
    if (!parcel.rows.Contains(row)) continue;
    if (parcel.kind != TableParcelKind::kBody) {
      // Another kind of row is measured only ahead of a real row of its own.
      bool measured = false;
      // With a header in parcel 0 and a single body row in parcel 1 the header is measured; two
      // rows in parcel 1, or no parcel after the header, give -1.
      if (!noFakeRow && i + 1 < count) {
        TableParcel next = layout->GetNthParcel(i + 1);
        measured = next.kind != TableParcelKind::kNone && next.rows.count < 2;
      }
      if (!measured) return -1;
    }
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return -1;
    }
    // The bounds of an uncomposed frame may be out of date, so such a frame is answered as having
    // no room.
    if (!frame->IsComposed()) {
      dtpLogMessage(DTP_SRC, kLogInfo, "Table composition isn't composed - returning no space left.\n");
      return -1;
    }
    PMRect bounds = frameBounds(frame);
    double bottom = bounds.Bottom();
    if (noFakeRow || parcel.kind != TableParcelKind::kBody) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "table bounds top: %f, bottom: %f, limit: %f\n",
                            double(bounds.Top()), bottom, limit);
    } else {
      // The run's last row is the placeholder of the row still to come. Mends a
      // row run over into the next frame: where the placeholder went on into a
      // later frame, the run ends with a real row that did fit, and taking its
      // height off would read its room as free.
      InterfacePtr<ITableModel> table(queryOn<ITableModel>(modelRef));
      const int32 lastRow = (table ? table->GetTotalRows().count : 0) - 1;
      const bool shown = layout->FindParcel(parcel.frame, lastRow) >= 0;
      const double fake = shown ? getRowHeight(parcel.rows.start + parcel.rows.count - 1) : 0;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                            "table bounds top: %f, bottom: %f, fake row height: %f, limit: %f\n",
                            double(bounds.Top()), bottom, fake, limit);
      bottom -= fake;
    }
    // Mends a room read as free that is taken: rows placed after this one
    // that did not fit this frame went on into a later frame of the thread,
    // below this frame's bottom. Read from the bottom alone, the table
    // reference would go on adding rows and leave the table as fragments
    // spread over this frame and the next; counted against the room, those
    // rows are rolled back and placed with a frame of their own.
    InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
    // Row indexes start at zero: 10 rows with a placeholder give 9, so rows 0 to 8 can count as
    // carried over and the placeholder at 9 cannot.
    const int32 realRows = (model ? model->GetTotalRows().count : 0) - (noFakeRow ? 0 : 1);
    double overflow = 0;
    for (int32 j = i + 1; j < count; ++j) {
      TableParcel later = layout->GetNthParcel(j);
      // A header or footer repeated in a later frame is no row carried over.
      if (later.frame == parcel.frame || later.kind != TableParcelKind::kBody) continue;
      // The run is clipped at realRows instead of being skipped, because one later parcel can hold
      // real rows and the placeholder together.
      for (int32 r = later.rows.start; r < later.rows.start + later.rows.count && r < realRows; ++r)
        overflow += getRowHeight(r);
    }
    return limit - bottom - overflow;
  }
  return -1;
}

// Finds where the table ends without its last row, then measures down to the text frame's bottom
// or the page's bottom margin, whichever is higher up. Both outputs get their defaults, 0 and
// true, before the first check, so they are defined even when the result is false. The distance is
// not clamped: a table that runs past the line gives a negative value.
bool inZOLTPageItemTableHelper::getDistanceToFrameEnd(bool laterFrames, double& distance, bool& lastFrame) {
  distance = 0;
  lastFrame = true;
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  if (!text) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  InterfacePtr<IFrameList> frameList(text->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return false;
  }
  // The frame count is tested first, so a story without frames is turned away before any
  // composition starts.
  if (frameList->GetFrameCount() == 0 || !recompose()) return false;
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return false;
  }
  InterfacePtr<ITableGeometry> geometry(queryOn<ITableGeometry>(modelRef));
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
  if (!geometry || !model) {
    dtpSoftwareAssert(DTP_SRC, geometry ? "tableModel" : "tableGeometry");
    return false;
  }
  const int32 totalRows = model->GetTotalRows().count;
  // Taken off the bottom of a body run below, so the room of the table's last row counts as free
  // in the distance.
  const double lastRowHeight = geometry->GetRowHeights(RowRange(totalRows - 1, 1)).ToDouble();
  // The first body run that comes before any other kind, or that is higher than
  // the last row alone, ends the table H above its bottom; else the last run of
  // another kind ends it.
  UID endFrame = kInvalidUID;
  PMRect endBounds;
  double end = 0;
  bool otherSeen = false;
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    const TableParcel parcel = layout->GetNthParcel(i);
    const PMRect bounds = layout->GetParcelToPasteboardMatrix(i).TransformRect(parcel.bounds);
    if (parcel.kind != TableParcelKind::kBody) {
      otherSeen = true;
      endFrame = parcel.frame;
      endBounds = bounds;
      end = bounds.Bottom();
      continue;
    }
    // With a last row of 20, a first body run from 100 to 400 puts the end at 380. After a header
    // from 100 to 130, a body run from 130 to 150 is no higher than the last row, so the end stays
    // at 130. The tolerance keeps rounding from making equal heights look different.
    if (!otherSeen || bounds.Height() > lastRowHeight + kTolerance) {
      endFrame = parcel.frame;
      endBounds = bounds;
      end = bounds.Bottom() - lastRowHeight;
      break;
    }
  }
  InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), endFrame);
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return false;
  }
  if (!frame->IsComposed()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Last frame isn't composed %f, %f, %f, %f, %d.\n",
                          double(endBounds.Left()), double(endBounds.Top()), double(endBounds.Right()),
                          double(endBounds.Bottom()), frame->GetRowCount());
    dtpLogMessage(DTP_SRC, kLogInfo, "Table composition isn't composed - returning false, no space left.\n");
    return false;
  }
  InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
  UIDRef column = owned ? owned->GetOwnerRef() : UIDRef();
  if (!column.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "ownedItem");
    return false;
  }
  UIDRef textFrame = inZOLTLogicUtils::getHierarchyAncestorRef(column);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "is the frame UID %d\n", int(textFrame.GetUID().Get()));
  PMRect frameRect = inZOLTPageItemHelper::getItemBounds(textFrame);
  // A vertical distance is taken only where part and frame overlap sideways; a part lying beside
  // the frame gets the frame's full height instead.
  if (endBounds.Right() >= frameRect.Left() - kTolerance && frameRect.Right() + kTolerance >= endBounds.Left()) {
    double lower = frameRect.Bottom();
    InterfacePtr<IHierarchy> hier(queryOn<IHierarchy>(textFrame));
    if (!hier) {
      dtpSoftwareAssert(DTP_SRC, "hier");
      return false;
    }
    InterfacePtr<ILayoutUtils> layoutUtils(queryUtils<ILayoutUtils>());
    UIDRef page(textFrame.GetDataBase(), layoutUtils->GetOwnerPageUID(hier));
    InterfacePtr<IGeometry> pageGeometry(queryOn<IGeometry>(page));
    if (!pageGeometry) {
      dtpSoftwareAssert(DTP_SRC, "pageGeom");
      return false;
    }
    InterfacePtr<IMargins> margins(queryOn<IMargins>(page));
    if (!margins) return false;
    PMReal marginLeft, marginTop, marginRight, marginBottom;
    margins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    double marginLine = inZOLTPageItemHelper::getItemBounds(page).Bottom() - marginBottom.ToDouble();
    // A frame reaching below the margin is cut there: page bottom 792 less a margin of 36 gives
    // 756, so a frame bottom of 800 becomes 756 and a table ending at 700 has 56 left.
    if (marginLine < lower - kTolerance) lower = marginLine;
    distance = lower - end;
  } else {
    distance = frameRect.Height();
  }
  // The frame list holds columns; the table's end lies in the column that shows its frame.
  const int32 endIndex = frameList->GetFrameIndex(column.GetUID());
  lastFrame = endIndex == frameList->GetFrameCount() - 1;
  if (!lastFrame && laterFrames) {
    // Columns after the one with the table's end count with their whole height: 56 left here and
    // two further columns of 700 make 1456.
    for (int32 i = endIndex + 1; i < frameList->GetFrameCount(); ++i) {
      InterfacePtr<ITextFrameColumn> later(frameList->QueryNthFrame(i));
      if (!later) {
        dtpSoftwareAssert(DTP_SRC, "laterFrameGeom");
        return false;
      }
      distance += later->GetColumnBounds().Height();
    }
  }
  return true;
}

// A failed measure reads as 0, the same answer as a frame that is exactly full.
double inZOLTPageItemTableHelper::getDistanceToFrameEnd(bool laterFrames) {
  double distance = 0;
  bool last = true;
  return getDistanceToFrameEnd(laterFrames, distance, last) ? distance : 0;
}

// A failed measure answers true, as if no room were left. Otherwise both conditions must hold, so
// a table that ends in an earlier column is not filled, however little room that column has.
bool inZOLTPageItemTableHelper::isFilledToEndOfLastFrame() {
  double distance = 0;
  bool last = true;
  if (!getDistanceToFrameEnd(true, distance, last)) return true;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "space %f, last %d\n", distance, int(last));
  return last && distance <= 0;
}

// A failure before the end column is looked up answers true, from the preset value.
bool inZOLTPageItemTableHelper::isLastFrame() {
  double distance = 0;
  bool last = true;
  if (getDistanceToFrameEnd(true, distance, last))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "space %f, last %d\n", distance, int(last));
  return last;
}

int32_t inZOLTPageItemTableHelper::getPartRowCount() {
  if (fKind != 2) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Asked for part row count, but working with table model");
    return getNumRows();
  }
  recompose();
  InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return 0;
  }
  // recompose() reacts only to body parcels, so the frame asked about is checked once more here,
  // whatever kind of rows it shows.
  if (!frame->IsComposed()) {
    InterfacePtr<IGlobalRecompose> recomposer(inZOLTLogicUtils::getDocumentUIDRef(fItem.GetDataBase()),
                                              PMIID(IGlobalRecompose::kDefaultIID));
    if (!recomposer) {
      dtpSoftwareAssert(DTP_SRC, "globalRecompose");
      return 0;
    }
    recomposer->RecomposeAllStories();
  }
  const bool emptyLastRow = keepsEmptyLastRow();
  const int32 shown = frame->GetRowCount();
  // The empty last row is taken off only where this frame shows the entire table: of 10 rows, 10
  // shown become 9, while 6 shown stay 6.
  return emptyLastRow && shown == getNumRows() ? shown - 1 : shown;
}

// A whole table passes the row on to getRowHeight(); a part gives 0 for a row its frame does not
// show, so a sum over all rows yields the height of that part's rows alone.
double inZOLTPageItemTableHelper::getPartRowHeight(int32_t row) {
  if (fKind != 2) return getRowHeight(row);
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(getModelUIDRef()));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return 0;
  }
  // Rows never split over frames here: the part of the row a frame shows is the whole row.
  return layout->FindParcel(fItem.GetUID(), row) < 0 ? 0.0 : getRowHeight(row);
}

// Goes from the table frame to the column that owns it, on to that column's hierarchy ancestor and
// then to the page. A result of -1 has two meanings, which failed separates: true for a missing
// host object, false for a frame that lies on no page.
int32_t inZOLTPageItemTableHelper::pageIndexOfFrame(const ITableFrame* frame, bool& failed) {
  failed = true;
  InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
  if (!owned) {
    dtpSoftwareAssert(DTP_SRC, "ownedItem");
    return -1;
  }
  // The page of the text frame whose column shows the part.
  UIDRef column = owned->GetOwnerRef();
  InterfacePtr<IHierarchy> hier(
      queryOn<IHierarchy>(column.GetDataBase() ? inZOLTLogicUtils::getHierarchyAncestorRef(column) : UIDRef()));
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return -1;
  }
  // From here on -1 can be a proper answer; failed is raised again only when the document's page
  // list is missing.
  failed = false;
  InterfacePtr<ILayoutUtils> layoutUtils(queryUtils<ILayoutUtils>());
  UID page = layoutUtils->GetOwnerPageUID(hier);
  if (page == kInvalidUID) return -1;
  InterfacePtr<IPageList> pageList(inZOLTLogicUtils::getDocumentUIDRef(::GetDataBase(frame)),
                                   PMIID(IPageList::kDefaultIID));
  if (!pageList) {
    dtpSoftwareAssert(DTP_SRC, "pageList");
    failed = true;
    return -1;
  }
  return pageList->GetPageIndex(page);
}

// A part answers with its own page, and -1 then covers both failure and a place off the pages. A
// whole table answers with the first part found on a page: if the first part lies off the pages
// and the second on page index 3, the result is 3.
int32_t inZOLTPageItemTableHelper::getPartPageIndex() {
  bool failed = false;
  if (fKind == 2) {
    InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return -1;
    }
    return pageIndexOfFrame(frame, failed);
  }
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return -1;
  }
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), layout->GetNthParcel(i).frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return -1;
    }
    // Parts off any page are passed over.
    int32 index = pageIndexOfFrame(frame, failed);
    if (failed || index >= 0) return index;
  }
  return -1;
}

// Removes the rows from this part's first row to the table's end, footer rows included. Without a
// frame of its own, or with no rows before it, the helper deletes the table itself. If the frame
// is not among the parcels nothing is deleted, because the row to start from is unknown.
void inZOLTPageItemTableHelper::deleteToTableEnd() {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(modelRef));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  auto deleteTable = [&] { commands->DeleteTable(); };
  if (fKind != 2) {
    deleteTable();
    return;
  }
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return;
  }
  // Rows before this frame: the first frame's header and rows, then each further frame's rows.
  int32 before = 0;
  UID previous;
  bool firstFrame = true;
  bool reached = false;
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    reached = parcel.frame == fItem.GetUID();
    if (reached) break;
    // One frame can hold several parcels, such as a header and a body run. Its rows are read from
    // the frame as a whole, so the neighbouring parcels of the same frame must not add them again.
    if (parcel.frame == previous) continue;
    previous = parcel.frame;
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return;
    }
    // A header repeated in a later frame stands for the same model rows and is counted once: 1
    // header and 9 body rows in the first frame and 8 body rows in the second give 18.
    before += firstFrame ? frame->GetHeaderRows().count + frame->GetBodyRows().count : frame->GetBodyRows().count;
    firstFrame = false;
  }
  if (!reached) return;
  if (before == 0) {
    deleteTable();
    return;
  }
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return;
  }
  const int32 rows = model->GetTotalRows().count;
  // A single row after the cut is the placeholder itself. The flag is cleared before that row
  // goes, so the table does not claim an empty last row it no longer has.
  if (rows == before + 1 && keepsEmptyLastRow()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Deleting empty last row %d\n", before);
    setKeepsEmptyLastRow(false);
  }
  // With 25 rows in the table and 18 before this part, this removes the 7 rows from 18 to 24.
  commands->DeleteRows(RowRange(before, rows - before));
}

// Gives the lowest usable position for the item and the height of the page's first column. Without
// an item or helper it answers true with both values 0, so callers must be ready for a zero limit.
// False is returned only for an item off the page for which no columns were found.
bool inZOLTPageItemTableHelper::getLimits(const dtpPageItem* item, double& frameBottom, double& columnHeight) {
  frameBottom = 0;
  columnHeight = 0;
  if (!item || !item->getPageItemHelper()) return true;
  double left = 0, top = 0, right = 0, bottom = 0;
  item->getBounds(left, top, right, bottom, false, false);
  frameBottom = bottom;
  const int32 pageIndex = item->getPageItemHelper()->getPageIndex();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "t: %f, pFrameBottom: %f, pageIndex %d\n", top, frameBottom,
                        pageIndex);
  auto* hostHelper = dynamic_cast<const inZOLTPageItemHelper*>(item->getPageItemHelper());
  if (hostHelper) {
    inZOLTDocumentHelper document(inZOLTLogicUtils::getDocumentUIDRef(hostHelper->getUIDRef().GetDataBase()));
    dtpPagePlaceData page;
    if (document.getColumnCount(page, pageIndex) && !page.columns.empty()) {
      const dtpPagePlaceData::Column& column = page.columns.front();
      // The higher of the two bottoms wins: a frame ending at 800 over a column from 36 to 756
      // gets 756, while one ending at 500 keeps 500. The column height is 720 in both cases.
      if (column.bottom < frameBottom) {
        frameBottom = column.bottom;
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "pFrameBottom adjusted to: %f\n", frameBottom);
      }
      columnHeight = column.bottom - column.top;
      return true;
    }
  }
  if (pageIndex == -1) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Page item is not on the page\n");
    return false;
  }
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
