// Preparing a server table for the layout: a clean grid, dimensions in
// points, measured images, and a width for every column.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLineStyleMap.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTableGrid.h"
#include "dtpTableRef.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

namespace {
const char* const kCategory = "dtpTableRef";

// Points.
constexpr double kDefaultInset = 4;
// Also the width of an auto-sized column in which nothing could be measured.
constexpr double kSmallestAutoWidth = 5;
// Goes between images of one origin; images of different origins join without it.
constexpr double kImageGap = 0.5;
// For a relative column whose share of the width comes out at zero or less.
constexpr double kMinimumRelativeMillimetres = 20;
// The measuring frame shows an image at its own size.
constexpr int32_t kNaturalSizeOption = 5;
constexpr double kNaturalSizeValue = 100;

// Codes held in the unit of a Dimension. A column whose width has been calculated carries the
// points code and so no longer counts as relative.
constexpr int kPointsUnit = 3;
constexpr int kRelativeUnit = 0;
constexpr int kMillimetresUnit = 2;

// The item's size placed at the top-left corner of its spread's pasteboard;
// false when the pasteboard cannot be read.
bool pasteboardCorner(const dtpPageItem& item, dtpDocPoint& topLeft, double& right, double& bottom) {
  std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(&item);
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  // The pasteboard call fills top before left, getBounds left before top; the two argument orders
  // must not be made alike.
  double top = 0, left = 0, pasteboardRight = 0, pasteboardBottom = 0;
  if (!helper || !helper->getPasteboardDimensions(top, left, pasteboardRight, pasteboardBottom, item.getSpreadNumber()))
    return false;
  double itemLeft = 0, itemTop = 0, itemRight = 0, itemBottom = 0;
  item.getBounds(itemLeft, itemTop, itemRight, itemBottom, false, false);
  topLeft.x = left;
  topLeft.y = top;
  // An item from 50 to 250 on a pasteboard with its left edge at -400 gets a right edge of -200.
  right = left + (itemRight - itemLeft);
  bottom = top + (itemBottom - itemTop);
  return true;
}

// An asset frame for measuring images, in the item's document on its layer;
// null (reported) when it cannot be made.
std::unique_ptr<dtpPageItemAssetNew> createMeasuringFrame(const dtpPageItemText& item) {
  std::unique_ptr<dtpPageItemAssetNew> frame = inZOLTPageFactory::createPageItemAssetNew();
  if (frame) {
    std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(&item);
    frame->setDocument(document.get());
    frame->setLayer(item.getLayerName(), false);
    dtpDocPoint topLeft;
    double right = 0, bottom = 0;
    if (pasteboardCorner(item, topLeft, right, bottom))
      frame->setLocation(topLeft, right, bottom);
    else
      frame->setLocationFromItem(&item);
    // Only a frame with an asset helper is handed out, so measureImage and transformTableForDTP
    // use that helper without a test. The caller has to call destroy() when done.
    if (frame->create() && frame->getPageItemAssetHelper()) return frame;
  }
  dtpSoftwareAssert(DTP_SRC, "Failed to create asset for table asset size measuring");
  return nullptr;
}

// Places the image alone at its own size and reads the frame's size in points.
void measureImage(dtpPageItemAssetNew& frame, dtpAssetDetail& asset, dtpPageItemTextHelper& textHelper) {
  // This is a local copy, so the size option has to be written back to the frame; mountAssets gets
  // the same data.
  dtpZOLTPageItemDataHolder data = frame.getZOLTPageItemData();
  data.setAssetSizeOption(kNaturalSizeOption, kNaturalSizeValue);
  frame.setZOLTPageItemData(data);
  frame.getPageItemAssetHelper()->mountAssets({asset}, data, frame.getPageItemHelper(), false, true);
  // Without a page item helper the bounds stay 0, and so does the size passed on for the image.
  double left = 0, top = 0, right = 0, bottom = 0;
  if (dtpPageItemHelper* helper = frame.getPageItemHelper()) helper->getBounds(left, top, right, bottom);
  dtpTable::Dimension width{kPointsUnit, right - left, false};
  dtpTable::Dimension height{kPointsUnit, bottom - top, false};
  textHelper.convertTableUnit(width);
  textHelper.convertTableUnit(height);
  asset.width = width.size;
  asset.height = height.size;
}

// Each inset of 0 counts as the default inset.
void cellInsets(const dtpTable& table, int row, int column, const dtpLineStyleMap& styles, double& left,
                double& top, double& right, double& bottom) {
  table.getInsets(row, column, styles, left, top, right, bottom);
  // The pointers change the caller's values in place: insets of 0, 2, 0 and 2 become 4, 2, 4 and
  // 2.
  for (double* inset : {&left, &top, &right, &bottom})
    if (*inset == 0) *inset = kDefaultInset;
}

// The images of the cell scaled to the height of its rows (less the insets),
// side by side.
double imagesWidth(const dtpTable& table, const dtpTable::Cell& cell, int row, double top, double bottom) {
  // Rows of 38 points in all, less insets of 4 and 4, leave a height of 30. An image of 60 by 20
  // is then scaled by 1.5 to a width of 90, and two of them in one origin take 180.5.
  const double height = table.sumRowHeights(row, row + cell.fRowSpan) - top - bottom;
  double width = 0;
  for (const dtpCellOrigin& origin : cell.fOrigins) {
    for (std::size_t a = 0; a < origin.assets.size(); ++a) {
      const dtpAssetDetail& asset = origin.assets[a];
      if (a > 0) width += kImageGap;
      double scale = 1;
      // If either height is zero or less the image counts at its own width, which also avoids a
      // division by zero.
      if (height > 0 && asset.height > 0) scale = height / asset.height;
      width += asset.width * scale;
    }
  }
  return width;
}

// The width the cell's text takes in the worker frame.
double textWidth(dtpPageItemTextHelper& worker, const dtpTable::Cell& cell) {
  // The worker may still hold the text of the cell before, which would be measured too, so its
  // story is emptied first. The style is applied to the empty range before the text goes in.
  int64_t start = 0, end = 0, storyEnd = 0;
  worker.getTextRange(start, end, storyEnd);
  worker.deleteText(start, storyEnd);
  if (!cell.fTextStyle.empty()) worker.applyStyle(cell.fTextStyle, start, start);
  worker.insertText(cell.fContent, 0, false);
  return worker.getUsedWidth();
}

// Edge 0 is the left border of the table, and an edge equal to the column count is the right one.
double halfRule(const std::vector<std::wstring>& columnRules, const dtpLineStyleMap& styles, std::size_t edge) {
  return dtpTable::ruleWeight(columnRules, styles, static_cast<int>(edge)) / 2;
}

// Replaces size and unit together. The weight of a relative column is lost with this call and has
// to be read before it.
void setCalculatedWidth(dtpTable::Column& column, double width) {
  column.fWidth.unit = kPointsUnit;
  column.fWidth.size = width;
  column.fWidthCalculated = true;
}
}  // namespace

// The grid is cleaned even without an item, but converting and measuring need the item's text
// helper. Run this once per table and before calculateColumnWidth, which adds up image sizes as
// points: a second run would take the converted image sizes for millimetres again.
void dtpTableRef::transformTableForDTP(dtpTable& table, dtpPageItemText* item) {
  table.mergeEmpties();
  table.removeBadHeaderRows();
  table.removeBadFooterRows();
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!textHelper) return;

  textHelper->convertTableUnit(table.fHeight);
  textHelper->convertTableUnit(table.fWidth);
  for (dtpTable::Column& column : table.fColumns) textHelper->convertTableUnit(column.fWidth);

  // One frame serves all images: it is made for the first image that needs measuring, emptied
  // before each further one and destroyed at the end.
  std::unique_ptr<dtpPageItemAssetNew> frame;
  for (dtpTable::Row& row : table.fRows) {
    for (dtpTable::Cell& cell : row.fCells) {
      for (dtpCellOrigin& origin : cell.fOrigins) {
        for (dtpAssetDetail& asset : origin.assets) {
          // One size of 0 is enough to have the image measured, and then both values are replaced.
          if (asset.width != 0 && asset.height != 0) {
            // Sizes the server knows come in millimetres.
            dtpTable::Dimension width{kMillimetresUnit, asset.width, false};
            dtpTable::Dimension height{kMillimetresUnit, asset.height, false};
            textHelper->convertTableUnit(width);
            textHelper->convertTableUnit(height);
            asset.width = width.size;
            asset.height = height.size;
            continue;
          }
          if (frame) {
            frame->getPageItemAssetHelper()->clear();
          } else {
            frame = createMeasuringFrame(*item);
            // The image keeps the sizes it came with. As frame is still null, the next image
            // without a size tries to create one again.
            if (!frame) continue;
          }
          measureImage(*frame, asset, *textHelper);
        }
      }
    }
  }
  if (frame) frame->destroy();
}

// Replaces the worker with a new text frame at the item's location or, if that fails, with the
// item's size at the pasteboard corner. The worker is set only after create() has succeeded, so a
// null worker tells the caller that nothing can be measured.
void dtpTableRef::createWorkerTextBox(std::unique_ptr<dtpPageItemText>& worker, dtpPageItemText* item) {
  if (worker) {
    worker->destroy();
    worker.reset();
  }
  std::unique_ptr<dtpPageItemTextNew> frame = inZOLTPageFactory::createPageItemTextNew();
  frame->setLocationFromItem(item);
  if (frame->create()) {
    worker = std::move(frame);
    return;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                        "Failed to create a worker text box. Trying at top left of pasteboard instead");
  dtpDocPoint topLeft;
  double right = 0, bottom = 0;
  if (!pasteboardCorner(*item, topLeft, right, bottom)) {
    dtpLogMessage(DTP_SRC, kLogError, "Failed to find pasteboard location.  Table columns will most likely be wrong");
    return;
  }
  frame->setLocation(topLeft, right, bottom);
  if (!frame->create()) {
    dtpLogMessage(DTP_SRC, kLogError,
                  "Failed to create text frame on pasteboard.  Table columns will most likely be wrong");
    return;
  }
  worker = std::move(frame);
}

// One pass over the columns measures the auto-sized ones, adds up the widths in use and collects
// the relative weights. What remains of the total is then shared out. Where there are relative
// columns they take the remainder and the auto-sized ones keep their measured width; otherwise the
// auto-sized ones may be widened or narrowed.
void dtpTableRef::calculateColumnWidth(dtpTable& table, dtpPageItemText* item) {
  dtpLineStyleMap styles;
  double minimumRelative = kMinimumRelativeMillimetres;
  if (std::unique_ptr<dtpDocument> document = item ? inZOLTPageFactory::getDocument(item) : nullptr) {
    styles = indtpZOLTUtils::getZOLTDocDataHolder(document.get()).LS;
    if (dtpDocumentHelper* helper = document->getDocumentHelper())
      minimumRelative = helper->convertMillimetresToPoints(kMinimumRelativeMillimetres);
  }
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;

  const std::vector<std::wstring> columnRules = table.getRowColumnRules().fColumnRules;
  const std::size_t columnCount = table.fColumns.size();
  // The test keeps columnCount - 1 from wrapping round to a huge value in a table without columns.
  const std::size_t last = columnCount ? columnCount - 1 : 0;

  // Where each cell starts, as the grid normalisation placed them.
  dtpTableGrid grid(table.fRows.size(), columnCount);
  // Because of spans a column number is not an index into fCells. In a row whose first cell spans
  // two columns, the cell in column 2 is fCells[1]; startCell is negative where no cell starts.
  for (std::size_t r = 0; r < table.fRows.size(); ++r) grid.placeRow(r, table.fRows[r].fCells, false);

  double fixed = 0;
  double weights = 0;
  std::vector<std::size_t> autoSized;
  std::vector<std::size_t> relative;
  std::unique_ptr<dtpPageItemText> worker;

  for (std::size_t i = 0; i < columnCount; ++i) {
    dtpTable::Column& column = table.fColumns[i];
    const double w = column.fWidth.size;
    // The size is tested before the unit, so a relative column with weight 0 is measured here and
    // does not get into the relative list.
    if (w == 0) {
      createWorkerTextBox(worker, item);
      double widest = 0;
      // Without a worker the row loop does not run, and the column falls back to the smallest
      // width even if it holds only images.
      dtpPageItemTextHelper* workerText = worker ? worker->getTextHelper() : nullptr;
      for (std::size_t r = 0; workerText && r < table.fRows.size(); ++r) {
        const int f = grid.row(r)[i].startCell;
        if (f < 0) continue;
        const dtpTable::Cell& cell = table.fRows[r].fCells[static_cast<std::size_t>(f)];
        // A cell across several columns does not tell how wide any one of them has to be.
        if (cell.fColSpan != 1) continue;
        const int row = static_cast<int>(r);
        double left = 0, top = 0, right = 0, bottom = 0;
        cellInsets(table, row, static_cast<int>(i), styles, left, top, right, bottom);
        double width = 0;
        // Images come first: the text of a cell with a value origin is not measured.
        if (cell.hasValueOrigin()) {
          width = left + right + imagesWidth(table, cell, row, top, bottom);
        } else if (!cell.fContent.empty()) {
          width = textWidth(*workerText, cell) + left + right;
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, "Table", "Cell %d/%d content %ls, width %f\n", row,
                                static_cast<int>(i), cell.fContent.c_str(), width);
        }
        widest = std::max(widest, width);
      }
      double width = widest != 0 ? widest : kSmallestAutoWidth;
      if (table.fIncludeRulesInWidth) {
        // The left edge assigns fOuterRuleWidth and the right edge adds to it, so the sum relies
        // on visiting the columns from left to right.
        if (i == 0) {
          const double half = halfRule(columnRules, styles, 0);
          width -= half;
          table.fOuterRuleWidth = half;
        } else if (i == last) {
          const double half = halfRule(columnRules, styles, columnCount);
          width -= half;
          table.fOuterRuleWidth += half;
        }
      }
      setCalculatedWidth(column, width);
      autoSized.push_back(i);
      fixed += width;
    } else if (column.fWidth.unit == kRelativeUnit) {
      relative.push_back(i);
      weights += w;
    } else {
      // The column keeps its own width. The half rule is charged to the space in use, which leaves
      // less for the other columns.
      fixed += w;
      if (table.fIncludeRulesInWidth) {
        if (i == 0)
          fixed += halfRule(columnRules, styles, 0);
        else if (i == last)
          fixed += halfRule(columnRules, styles, columnCount);
      }
    }
  }

  double total = table.fWidth.size;
  const double frameWidth = textHelper ? textHelper->getFrameWidth() : 0;
  // weights is the divisor of the shares below and must not be 0.
  if (weights != 0 && !relative.empty()) {
    if (total == 0)
      total = frameWidth;
    else if (total > 0 && table.fWidth.unit == kRelativeUnit)
      total = frameWidth / total * 100;
    for (std::size_t i : relative) {
      // With a total of 500, 200 in use and weights 1 and 2, the remaining 300 is split into 100
      // and 200.
      double share = table.fColumns[i].fWidth.size * (total - fixed) / weights;
      if (table.fIncludeRulesInWidth) {
        if (i == 0)
          share -= halfRule(columnRules, styles, 0);
        else if (i == last)
          share -= halfRule(columnRules, styles, columnCount);
      }
      // Once the other columns use up the total, the share is zero or negative and the minimum
      // steps in. The columns together can then be wider than the total.
      setCalculatedWidth(table.fColumns[i], share > 0 ? share : minimumRelative);
    }
  } else if (!autoSized.empty()) {
    if (total == 0) total = frameWidth;
    const bool fillWidth = indtpZOLTUtils::getZOLTAppDataHolder().TF;
    if (total > fixed && fillWidth) {
      // Each column gets the same addition, whatever its measured width: a total of 300 with 240
      // in use gives three auto-sized columns 20 more each.
      const double extra = (total - fixed) / static_cast<double>(autoSized.size());
      for (std::size_t i : autoSized) setCalculatedWidth(table.fColumns[i], table.fColumns[i].fWidth.size + extra);
    } else if (total < fixed && !table.isWidthRepeatEnabled() && (table.fWidth.size > 0 || fillWidth)) {
      // The widest columns give up the excess first, none below the smallest width.
      std::vector<std::size_t> order = autoSized;
      // A table without a width of its own gets here only when fillWidth is set; otherwise it may
      // stay wider than the frame. The sort moves indices, not columns, and among equal widths the
      // column further left comes first.
      std::stable_sort(order.begin(), order.end(), [&table](std::size_t a, std::size_t b) {
        return table.fColumns[a].fWidth.size > table.fColumns[b].fWidth.size;
      });
      double excess = fixed - total;
      for (std::size_t i : order) {
        const double width = table.fColumns[i].fWidth.size;
        if (width > excess) {
          setCalculatedWidth(table.fColumns[i], width - excess);
          break;
        }
        setCalculatedWidth(table.fColumns[i], kSmallestAutoWidth);
        excess -= width - kSmallestAutoWidth;
      }
    }
  }

  // createWorkerTextBox has destroyed the earlier workers, so only the one of the last auto-sized
  // column is left.
  if (worker) worker->destroy();
}
