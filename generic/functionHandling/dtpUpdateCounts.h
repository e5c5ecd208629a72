#pragma once
// What one update of a document from the server changed, and which page items
// it already updated so that none is updated twice in the run. The update
// resets it before the run and reports through it afterwards; the references
// and page items that change content count themselves.

#include <cstdint>
#include <set>

#include "dtpPageItemIDData.h"

class dtpPageItem;

class dtpUpdateCounts {
 public:
  enum UpdateType : int32_t {
    kTextUpdate = 0,
    kAssetUpdate = 1,
    kTableUpdate = 2,
    kTemplateSectionUpdate = 3,
    kRepeatAreaUpdate = 4,
    kAttributeGroupUpdate = 5,
    kUpdateTypeCount = 6
  };

  // Created zeroed on first use.
  static dtpUpdateCounts& getInstance();
  // Zeroed and not suspended again (defined with the tests).
  static void resetForTesting();

  // Keeps suspended as it is.
  void reset();
  void incrementCount(int32_t type);
  int32_t getCount(UpdateType type) const { return counts[type]; }
  // One line per counter above 0; "0" when none is.
  void logUpdates(bool showAlert) const;

  bool isItemUpdated(const dtpPageItemIDData& pageItemID) const;
  void addUpdatedItem(const dtpPageItemIDData& pageItemID);
  void addUpdatedPageItem(const dtpPageItem* pageItem);

  // Set around the rebuild of a piece's inner content, so that the piece
  // counts once and its inner values not at all.
  bool suspended = false;

 private:
  int32_t counts[kUpdateTypeCount] = {};
  std::set<dtpPageItemIDData> updatedItems;
};
