#pragma once
// Base of the place handlers and the one door through which a place request
// reaches them. The static entry either places a property straight into the
// frame at the place position or places objects one by one, each through a
// handler made for it. The base owns what every handler shares: the column
// walk over the destination pages, balance-page bookkeeping, the layer-version
// checks, version mapping and re-applying placed items to their templates.
// A handler never owns the documents or the place data.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpPagePlaceData.h"
#include "dtpVersionDetail.h"

class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;
class dtpPlaceData;
class dtpTemplateItem;
class dtpZOLTObjectRef;

class dtpPlaceHandler {
 public:
  // Implemented by the variant flat-plan handler alone: while one is live it
  // takes over version mapping, the publication template, layout pickup and
  // the adaptation of copied items. At most one is live in the process; it
  // registers itself with setCurrentAdaptor and clears it again.
  class PlaceAdaptor : public Observer {
   public:
    ~PlaceAdaptor() override = default;
    void update(Subject* subject) override = 0;
    virtual std::vector<dtpVersionDetail> getVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc) = 0;
    // Marks the items copied from the publication template as placed.
    virtual void applyPubTemplate(dtpDocument* destination, const std::vector<dtpPageItem*>& items) = 0;
    virtual void createDocFromPlan(dtpDocument* document) = 0;
    // Whether a layout pickup copies the item.
    virtual bool includeItemInLayoutPickup(dtpPageItem* item) = 0;
    // Fills the layer data of a layout pickup in place of its own computation.
    virtual void getLayoutPickupLayers(std::set<std::wstring>& layers,
                                       std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                       std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                       std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) = 0;
    // May add items to the list.
    virtual void adaptCopiedItems(dtpPlaceHandler* handler, std::vector<dtpPageItem*>& items) = 0;
  };

  // Process-wide, read without a lock; null when no adaptor is live.
  static PlaceAdaptor* getCurrentAdaptor();
  static void setCurrentAdaptor(PlaceAdaptor* adaptor);

  // Reads and moves the place data's position.
  class PlacePosition {
   public:
    explicit PlacePosition(dtpPlaceData* placeData) : fPlaceData(placeData) {}
    double x() const;
    double y() const;
    void setX(double x);
    void setY(double y);
    void set(double x, double y);

   private:
    dtpPlaceData* fPlaceData;
  };

  // Borrows all three; the destination's helper is taken here.
  dtpPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);
  dtpPlaceHandler(const dtpPlaceHandler&) = delete;
  dtpPlaceHandler& operator=(const dtpPlaceHandler&) = delete;

  // ---- virtual operations, in this order ----
  // Moves the page place data on to the next page of the destination.
  virtual bool getNextColumnData();
  // Prefetches the current entry's server data.
  virtual ~dtpPlaceHandler();
  // Moves the place position to where there is room: below the occupied
  // stretch y lies in, else into the next column, else (addPage) onto the
  // next page. False only when no column is left and no page may be added.
  virtual bool getNextActiveColumnData(bool nextYFlag, bool addPage, double y, double nextY);
  // Places the current entry; true on success.
  virtual bool place() = 0;

  // ---- the place entry and its static helpers ----
  // The layer name restricts and receives a property placement only.
  static bool placeCurrentEntry(dtpDocument* document, dtpPlaceData& placeData, const std::wstring& layerName);
  static bool placeProperty(dtpDocument* document, dtpPlaceData& placeData, bool isAsset,
                            const std::wstring& layerName);
  static bool placeObject(dtpDocument* document, dtpPlaceData& placeData);
  // Replaces what templateDoc held with the document the place data names.
  static bool openDocFromCache(dtpPlaceData& placeData, dtpDocument*& templateDoc, dtpDocument* document);
  // False when the user refuses the version change.
  static bool checkPublicationTemplate(dtpDocument* document, const std::vector<dtpVersionDetail>& versions);
  static void writePlaceScript(dtpDocument* document, dtpPlaceData& placeData);
  static std::vector<dtpVersionDetail> getVersionMapping(const std::vector<std::wstring>& versionIDs,
                                                         dtpDocument* document);
  static void applyItemsToTemplate(const std::set<dtpPageItem*>& items, const dtpPlaceData& placeData,
                                   const dtpZOLTObjectRef& objectRef, const std::vector<dtpVersionDetail>& versions);
  // Destroys the host frame of every item; the caller clears the set.
  static void deletePageItems(const std::set<dtpPageItem*>& items);

  // ---- state the engines read ----
  dtpPagePlaceData& getPagePlaceData() { return fPagePlaceData; }
  const dtpPagePlaceData& getPagePlaceData() const { return fPagePlaceData; }
  int64_t getCurrentColumn() const { return fCurrentColumn; }
  void setCurrentColumn(int64_t column) { fCurrentColumn = column; }
  bool getCheckVersionLayers() const { return fCheckVersionLayers; }
  void setCheckVersionLayers(bool check) { fCheckVersionLayers = check; }
  dtpDocument* getTemplateDocument() const { return fTemplateDoc; }
  dtpDocument* getDestinationDocument() const { return fDestDoc; }
  dtpPlaceData* getPlaceData() const { return fPlaceData; }
  // Merges the item's vertical extent into the occupied intervals of the page.
  void addUsedSpace(dtpPageItem* item);

 protected:
  // The mappings for this handler's place data and template document.
  std::vector<dtpVersionDetail> getVersionMapping();
  // True when placing would put a second version on a layer; every layer is
  // examined and each mismatch alerted.
  bool checkLayerVersionMatch(const std::vector<dtpVersionDetail>& versions);
  // Reads the columns of the page under the place position and selects the
  // column there; false when there is none.
  bool getColumnAtPosition();
  void setPlaceY(double y);
  // Destroys and removes the nodes, last first.
  static void deleteTemplateItems(std::vector<dtpTemplateItem*>& items);
  // One batched prefetch of the queries of the tree's items and the place
  // data's current entry.
  void prefetchForItems(const std::vector<dtpTemplateItem*>& tree);

  PlacePosition fPlacePosition;
  bool fSnapToColumn;
  bool fUseFreeSpace;
  // Columns of the page being filled.
  dtpPagePlaceData fPagePlaceData;
  // Index into the page's columns; -1 once the column walk gave up.
  int64_t fCurrentColumn = 0;
  dtpDocument* fTemplateDoc;
  dtpDocument* fDestDoc;
  dtpDocumentHelper* fDestHelper;
  dtpPlaceData* fPlaceData;
  // Lets the modular handler warn of versions without a layer mapping; a
  // handler that gave that warning itself clears it.
  bool fCheckVersionLayers = true;
};
