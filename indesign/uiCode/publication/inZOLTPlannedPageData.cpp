/*
 * Maps a planned page and its cells from page units into a view, keeps the tips of the last
 * drawing, and turns left clicks into a cell selection. setObjectDetail sets the page size that
 * getPageRect and getCellRect scale by through mapToView; until it is called, 210 by 297 holds.
 * The event handler finds the data on its own boss and tests the mouse against getCellRect, the
 * rectangles the drawing starts from, so a click meets the cell that is seen there. Rectangles and
 * tips are in the view's own coordinates, with the origin at its top left.
 */
#include "inZOLTPlannedPageData.h"

#include "HostRegistry.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "KeyboardUtils.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/trees/inZOLTPanelMenuPopUp.h"
#include "ui/Actions.h"
#include "ui/Menus.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"

namespace {
// Slack for rounding, used on edges in view units and on the comparison of the two scales in
// mapToView.
constexpr double kPageHitTolerance = 1e-8;

bool pageRectHolds(const PMRect& r, double x, double y) {
  return x >= double(r.Left()) - kPageHitTolerance && x <= double(r.Right()) + kPageHitTolerance &&
         y >= double(r.Top()) - kPageHitTolerance && y <= double(r.Bottom()) + kPageHitTolerance;
}

int16_t pageCut16(double value) { return int16_t(int32_t(value)); }

// Repaints the selected cells, so that a change of the selection shows.
void invalSelCell(IControlView* view, const IinZOLTPlannedPageData* pageData) {
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "pView");
    return;
  }
  if (!pageData) {
    dtpSoftwareAssert(DTP_SRC, "pPageData");
    return;
  }
  const PMRect frame = view->GetFrame();
  // The host repaints whole views; one repaint per selected cell's rectangle.
  for (int32_t index : pageData->getPageData().getSelectedEntries()) {
    (void)pageData->getCellRect(uint32(index), double(frame.Width()), double(frame.Height()));
    view->Invalidate();
  }
}
}  // namespace

// The page size is kept beside the cells because mapToView divides by it: a plan with a width or
// height of 0 gets 210 or 297, so neither division meets a zero.
void inZOLTPlannedPageData::setObjectDetail(const dtpObjectDetail& plannedPage) {
  pageData.setPlannedPage(plannedPage);
  pageWidth = plannedPage.pagePlan.width == 0 ? 210 : plannedPage.pagePlan.width;
  pageHeight = plannedPage.pagePlan.height == 0 ? 297 : plannedPage.pagePlan.height;
}

// The smaller of the two scales wins, so the page fits both ways. In a 430 by 307 view a 210 by
// 297 page gives scale 2 across and 1 down; with scale 1 it starts at x 110 and y 5.
PMRect inZOLTPlannedPageData::mapToView(const PMRect& pageRect, double viewWidth, double viewHeight) const {
  double scale = (viewWidth - 10) / pageWidth;
  const double heightScale = (viewHeight - 10) / pageHeight;
  if (scale - heightScale > kPageHitTolerance) scale = heightScale;
  const double x0 = (viewWidth - pageWidth * scale) / 2;
  const double y0 = (viewHeight - pageHeight * scale) / 2;
  return PMRect(double(pageRect.Left()) * scale + x0, double(pageRect.Top()) * scale + y0,
                double(pageRect.Right()) * scale + x0, double(pageRect.Bottom()) * scale + y0);
}

PMRect inZOLTPlannedPageData::getPageRect(double viewWidth, double viewHeight) const {
  return mapToView(PMRect(0, 0, pageWidth, pageHeight), viewWidth, viewHeight);
}

PMRect inZOLTPlannedPageData::getCellRect(uint32 index, double viewWidth, double viewHeight) const {
  // An index past the cells yields an empty rectangle at the origin, so the cell data is not asked
  // for an entry it does not have.
  if (index >= pageData.getNumEntries()) return PMRect(0, 0, 0, 0);
  const dtpZOLTPlannedPageData::Cell cell = pageData.getEntryCell(index);
  return mapToView(PMRect(cell.left, cell.top, cell.right, cell.bottom), viewWidth, viewHeight);
}

void inZOLTPlannedPageData::addTooltip(const PMRect& rect, const PMString& text) {
  if (text.IsEmpty()) return;
  tooltips.push_back({rect, text});
}

PMString inZOLTPlannedPageData::getTooltip(const PMPoint& point) const {
  PMString result;
  result.SetTranslatable(false);
  const double x = double(point.X()), y = double(point.Y());
  for (const Tooltip& tip : tooltips) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "PlannedPageTip", "Tip %s, rect %d, %d, %d, %d",
                          tip.text.GetUTF8String().c_str(), pageCut16(double(tip.rect.Left())),
                          pageCut16(double(tip.rect.Top())), pageCut16(double(tip.rect.Right())),
                          pageCut16(double(tip.rect.Bottom())));
    // The loop goes on after a hit: where rectangles touch or overlap, the tip added last wins.
    if (pageRectHolds(tip.rect, x, y)) result = tip.text;
  }
  return result;
}

bool inZOLTPlanendPageEventHandler::findWhichPane(IEvent* e, bool handled) {
  InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "myView");
    return false;
  }
  const PMRect frame = view->GetFrame();
  const double width = double(frame.Width()), height = double(frame.Height());
  // Events come in the parent's coordinates.
  const double x = double(e->GlobalWhere().X()) - double(frame.Left());
  // With a frame that starts at y 100, a click at y 130 becomes y 30, the system getCellRect
  // answers in.
  const double y = double(e->GlobalWhere().Y()) - double(frame.Top());
  InterfacePtr<IinZOLTPlannedPageData> pageData(this, PMIID(IinZOLTPlannedPageData::kDefaultIID));
  if (!pageData) {
    dtpSoftwareAssert(DTP_SRC, "pageData");
    return false;
  }
  dtpZOLTPlannedPageData& data = pageData->getPageData();
  // Stays -1 when no cell is hit; on a shared edge the later cell wins, as in getTooltip.
  int32_t hit = -1;
  for (uint32 i = 0; i < data.getNumEntries(); ++i)
    if (pageRectHolds(pageData->getCellRect(i, width, height), x, y)) hit = int32_t(i);
  // Repainted before and after the change, because invalSelCell does nothing for an empty
  // selection: the first call covers a selection that goes away, the second one that is new.
  invalSelCell(view, pageData);
  // -1 becomes an index past the cells, which the data ignores.
  if (KeyboardUtils::IsShiftKeyPressed())
    data.toggleEntrySelection(uint32_t(hit));
  else
    data.selectEntry(uint32_t(hit));
  invalSelCell(view, pageData);
  return handled;
}

bool inZOLTPlanendPageEventHandler::RButtonDn(IEvent* e) { return inZOLTPopUpPanelMenu(this, e, DTP_SRC); }

ZHOST_IMPLEMENTATION(inZOLTPlannedPageData, 0xA7B57);
ZHOST_IMPLEMENTATION(inZOLTPlanendPageEventHandler, 0xA7B55);
