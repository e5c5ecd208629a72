#pragma once
// Places an object whose template is a finished layout: every frame of the
// template page that belongs to the object, with the frames without server
// link that overlap them, is copied as one block onto the destination page at
// the place position, updated from the server, marked as placed and tied to
// the versions being placed. The page pickup and the flat-plan galley pickup
// derive from it and choose and mark the items in their own way.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpPageInfo.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionDetail.h"

class dtpPageItem;
class dtpPageItemIteratorFilter;
class dtpZOLTDocDataHolder;

class dtpLayoutPlaceHandler : public dtpPlaceHandler {
 public:
  // What getItemState answers.
  enum ItemState : int { kNotServerItem = 0, kPlacedObjectItem = 1, kOtherObjectItem = 2 };

  // Borrows all three.
  dtpLayoutPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);
  ~dtpLayoutPlaceHandler() override;

  bool place() override;
  // Without a given offset the block lands at the place position.
  bool performPlaceOfPlaceData(bool offsetGiven, double horizontal, double vertical);

  // ---- added virtual operations, in this order ----
  // Fills copies (owned by the caller); false on a layer-version mismatch.
  virtual bool copyItems(std::vector<dtpPageItem*>& copies, bool offsetGiven, double horizontal, double vertical);
  virtual void markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy);
  // The template items to copy, owned by the caller (release with
  // deleteItems); the rectangle is theirs, the displacement that of their
  // common place record.
  virtual std::set<dtpPageItem*> buildItemsToCopy(dtpPageInfo::Rect& rect, int32_t& templatePageIndex, double& dx,
                                                  double& dy);

  // Moves the place position on when the block does not fit where it is.
  void validatePlaceLocation(const dtpPageInfo::Rect& rect);
  bool isItemToProcess(dtpPageItem* item, int32_t pageIndex);
  int getItemState(dtpPageItem* item, const dtpPageItemIteratorFilter& filter);
  // Turns the relink flag on when the item carries other versions.
  void checkRelinkNeeded(dtpPageItem* item);
  void relinkVersion(dtpPageItem* item);
  // Gives the item's placed section a number unique in the destination.
  void renumberSections(dtpZOLTDocDataHolder& docData, std::map<int64_t, int64_t>& sectionMap, dtpPageItem* item);

  static void deleteItems(std::set<dtpPageItem*>& items);

  bool getRelinkFlag() const { return fRelink; }
  bool isSingleVersion() const { return fSingleVersion; }

  // Filters of the page-item walks: picking from the template page, and the
  // children of copied items.
  static const dtpPageItemIteratorFilter& pickFilter();
  static const dtpPageItemIteratorFilter& childFilter();

 protected:
  bool fSingleVersion = false;
  std::vector<dtpVersionDetail> fVersions;
  // Layers whose items are picked up.
  std::set<std::wstring> fLayers;
  // Template layer to its destination layers.
  std::map<std::wstring, std::set<std::wstring>> fLayerMap;
  // The version that owns each layer.
  std::map<std::wstring, dtpVersionDetail> fLayerVersions;
  // The version IDs recorded on the items of each layer.
  std::map<std::wstring, std::set<std::wstring>> fLayerVersionIDs;
  // Set once a picked item carries other versions; never cleared.
  bool fRelink = false;
  // The plan-note layer of the application preferences.
  std::wstring fNotesLayer;
};
