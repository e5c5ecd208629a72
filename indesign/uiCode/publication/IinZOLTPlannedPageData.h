#pragma once
// The data a planned-page view's boss carries: the planned page with its cells
// and selection, the mapping of page units into the view, and the tips of the
// cells as the last draw left them.

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMString.h"

class dtpObjectDetail;
class dtpZOLTPlannedPageData;

class IinZOLTPlannedPageData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B07;
  virtual void setObjectDetail(const dtpObjectDetail& plannedPage) = 0;
  virtual PMRect getPageRect(double viewWidth, double viewHeight) const = 0;
  // The empty rectangle for an index past the cells.
  virtual PMRect getCellRect(uint32 index, double viewWidth, double viewHeight) const = 0;
  virtual void clearTooltips() = 0;
  // An empty text adds nothing.
  virtual void addTooltip(const PMRect& rect, const PMString& text) = 0;
  // The text of the last entry holding the point (view coordinates), or empty.
  virtual PMString getTooltip(const PMPoint& point) const = 0;
  virtual const dtpZOLTPlannedPageData& getPageData() const = 0;
  virtual dtpZOLTPlannedPageData& getPageData() = 0;
};
