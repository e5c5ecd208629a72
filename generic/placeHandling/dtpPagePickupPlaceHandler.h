#pragma once
// Picks up a whole page of another server document into a planned page: the
// document is found from the planned page object and opened through the
// document cache, every item of the page is copied onto the destination page
// by the layout handler's machinery, and each copy is marked as placed for the
// planned cell that mounts its object.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "dtpLayoutPlaceHandler.h"

class dtpCachedDoc;
class dtpFlatPlanHandler;
class dtpObjectDetail;

class dtpPagePickupPlaceHandler : public dtpLayoutPlaceHandler {
 public:
  // None when the page object's name is no positive page number, its path is
  // too short or its document does not open.
  static std::unique_ptr<dtpPagePickupPlaceHandler> create(dtpDocument* destDoc, dtpPlaceData* placeData,
                                                           const dtpObjectDetail& plannedPage);

  // Takes over the source document; pageNumber is the number the source
  // page shows, not an index.
  dtpPagePickupPlaceHandler(std::unique_ptr<dtpCachedDoc> source, dtpDocument* destDoc, dtpPlaceData* placeData,
                            int32_t pageNumber);
  ~dtpPagePickupPlaceHandler() override;

  // The three arguments are borrowed for the pickup only; location is the
  // top-left corner (x, y) of the destination page. False when a document
  // has no host helper.
  bool pickup(dtpFlatPlanHandler& record, const dtpObjectDetail& plannedPage, const double* location);

  std::set<dtpPageItem*> buildItemsToCopy(dtpPageInfo::Rect& rect, int32_t& templatePageIndex, double& dx,
                                          double& dy) override;
  void markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy) override;

  int32_t getPageNumber() const { return fPageNumber; }

 private:
  int32_t fPageNumber;
  std::unique_ptr<dtpCachedDoc> fSource;
  dtpFlatPlanHandler* fPickupRecord = nullptr;
  const dtpObjectDetail* fPlannedPage = nullptr;
  const double* fPickupLocation = nullptr;
};
