#pragma once
// The planned-page view's data (see IinZOLTPlannedPageData.h) and the view's
// event handler: a left click selects the cell under the mouse, with Shift
// toggles it; a right click opens the panel's popup menu.

#include <vector>

#include "IinZOLTPlannedPageData.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "ui/EventHandler.h"

class inZOLTPlannedPageData : public CPMUnknown<IinZOLTPlannedPageData> {
 public:
  explicit inZOLTPlannedPageData(IPMUnknown* boss) : CPMUnknown<IinZOLTPlannedPageData>(boss) {}
  void setObjectDetail(const dtpObjectDetail& plannedPage) override;
  PMRect getPageRect(double viewWidth, double viewHeight) const override;
  PMRect getCellRect(uint32 index, double viewWidth, double viewHeight) const override;
  void clearTooltips() override { tooltips.clear(); }
  void addTooltip(const PMRect& rect, const PMString& text) override;
  PMString getTooltip(const PMPoint& point) const override;
  const dtpZOLTPlannedPageData& getPageData() const override { return pageData; }
  dtpZOLTPlannedPageData& getPageData() override { return pageData; }

  // Page units into a view of that size: the page fitted with a margin of at
  // least 5 and centred.
  virtual PMRect mapToView(const PMRect& pageRect, double viewWidth, double viewHeight) const;

 private:
  struct Tooltip {
    PMRect rect;
    PMString text;
  };
  dtpZOLTPlannedPageData pageData;
  double pageWidth = 210;
  double pageHeight = 297;
  std::vector<Tooltip> tooltips;
};

class inZOLTPlanendPageEventHandler : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  bool LButtonUp(IEvent* e) override { return findWhichPane(e, true); }
  bool RButtonDn(IEvent* e) override;

 private:
  bool findWhichPane(IEvent* e, bool handled);
};
