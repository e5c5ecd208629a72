#pragma once
// Mounts the planned pages of a publication plan into a destination document:
// the page is checked and found, the furniture of the page template and of the
// publication template is copied onto it, each cell is mounted (objects
// through the place handlers, assets, text markers, notes, galleys), the page
// is marked as carrying the plan and the plan events are raised. It also makes
// a document for a planned page, takes plans off pages again and applies plan
// changes cell by cell.
//
// A handler lives for one command: the caller builds it on the destination,
// calls one operation and deletes it. While it lives it observes the logic
// events, so that one mount picks up each page item at most once.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpContextID.h"
#include "dtpDocumentHelper.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemIDData.h"
#include "dtpPagePlaceData.h"
#include "dtpPageTemplateNode.h"
#include "dtpPlaceData.h"
#include "dtpVersionDetail.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPlaceDataHolder.h"

class dtpCachedDoc;
class dtpDocument;
class dtpPageItem;
class dtpZOLTAppDataHolder;

// The page number a planned page names; 0 for a name that is no number.
int32_t getPlannedPageNumber(const dtpObjectDetail& plannedPage);
// The document layer the version owns itself, empty when it owns none.
std::wstring getOwnDocumentLayer(const dtpVersionDetail& version);

class dtpFlatPlanHandler : public Observer {
 public:
  // Cell modes of a page plan.
  enum CellMode : int32_t { kObjectCell = 0, kTextMarkerCell = 1, kNoteCell = 2, kGalleyCell = 3 };
  // Frame types ("FT") that plan mounting writes or reads.
  enum FrameType : int32_t {
    kNoFrame = 0,
    kFurniture = 1,
    kGalleyTextFrame = 2,
    kKeyLetter = 3,
    kImageLocation = 4,
    kTextLocation = 6,
    kObjectLocation = 7
  };

  // The checks and the place of one mount, on the caller's stack.
  class MountPagePrep {
   public:
    // Fills location with the top-left corner of the planned page in the
    // destination; the page number is -1 when the page may not be mounted.
    MountPagePrep(dtpDocument* destination, const dtpObjectDetail& plannedPage, double location[2]);

    dtpDocumentHelper* destHelper;
    const dtpObjectDetail* plannedPage;
    double* location;
    int32_t pageNumber = -1;
    int32_t templatePageIndex = 0;
  };

  class Galley;
  class GalleyPickupHandler;
  class GalleyTemplate;

  // What one galley cell keeps from one mount to the next.
  class GalleyCellMount {
   public:
    GalleyCellMount(dtpPageTemplateNode* description, dtpDocument* destination, dtpCachedDoc* pageTemplate,
                    const dtpObjectDetail& plannedPage, uint64_t cellIndex, const dtpPlaceData& cellPlaceData);
    ~GalleyCellMount();
    GalleyCellMount(const GalleyCellMount&) = delete;
    GalleyCellMount& operator=(const GalleyCellMount&) = delete;

    // Prepares the mount place data and the source document of one mount.
    bool beforeMount(const dtpCellMount& mount);
    bool mountGalley();

    dtpPageTemplateNode* description;
    dtpDocument* destination;
    dtpCachedDoc* pageTemplate;
    dtpObjectDetail plannedPage;
    dtpPlaceData cellPlaceData;
    uint64_t cellIndex;
    dtpPagePlaceData columnData;
    std::vector<dtpVersionDetail> versionDetails;
    dtpLayerMap layerMap;
    std::unique_ptr<dtpCachedDoc> sourceDocument;
    dtpZOLTObjectRef sourceReference;
    std::size_t slotCursor = 0;
    dtpPlaceData mountPlaceData;
    std::vector<dtpPageTemplateNode*> galleySlots;
  };

  explicit dtpFlatPlanHandler(dtpDocument* destination);
  ~dtpFlatPlanHandler() override;
  dtpFlatPlanHandler(const dtpFlatPlanHandler&) = delete;
  dtpFlatPlanHandler& operator=(const dtpFlatPlanHandler&) = delete;

  // Keeps a page item from being picked up twice while the handler lives.
  void update(Subject* subject) override;

  // ---- mounting a planned page ----
  // With the plan's publication template applied.
  bool mountPlannedPage(const dtpObjectDetail& plannedPage);
  // True when every cell mounted.
  bool mountPlannedPage(const dtpObjectDetail& plannedPage, dtpCachedDoc* publicationTemplate,
                        const std::vector<dtpVersionDetail>& versions, bool applyPubTemplate);
  // A new document for the planned page, its helper owned by the caller; null
  // when none was made.
  static dtpDocumentHelper* createDocFromPlan(const dtpObjectDetail& plannedPage, const dtpContextID& contextID,
                                              const dtpWorkspaceID& workspaceID, const std::wstring& suffix);
  // True when the new document was refused and closed.
  static bool createDocFromPubTemplate(dtpDocument& newDocument, dtpCachedDoc* publicationTemplate,
                                       const std::wstring& fileName, const dtpLayerMap& layerMap,
                                       const std::vector<dtpVersionDetail>& versions,
                                       const dtpObjectDetail& plannedPage);
  // Empty when no document is to be made.
  static std::wstring getDocName(const dtpObjectDetail& plannedPage, const std::wstring& suffix);
  static void recordCreateDocFromPlan(const dtpObjectDetail& plannedPage, const dtpContextID& contextID,
                                      const dtpWorkspaceID& workspaceID);

  void applyPubTemplate(MountPagePrep& prep, dtpDocument* destination, dtpCachedDoc* publicationTemplate,
                        const std::vector<dtpVersionDetail>& versions, int32_t destPageIndex);
  // Fills the page template description; the document is the caller's.
  std::unique_ptr<dtpCachedDoc> openPageTemplate(MountPagePrep& prep);
  // Owned by the caller.
  static std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* helper, int32_t pageIndex);
  void copyPageFurniture(const dtpObjectDetail& plannedPage, const double location[2], int32_t templatePageIndex);
  // Deletes the items.
  static void markPlannedPageItems(dtpDocument* destination, const std::vector<dtpPageItem*>& items,
                                   const dtpZOLTObjectRef& plannedPage, const dtpZOLTObjectRef& section,
                                   const std::vector<dtpVersionDetail>& versions);

  // ---- cells ----
  std::vector<std::size_t> getCellMountOrder(const dtpPagePlan& plan) const;
  bool mountCell(const dtpObjectDetail& plannedPage, std::size_t cellIndex, const double location[2],
                 const std::vector<dtpVersionDetail>& versions, uint32_t& layerVersionCheckState);
  // An index beyond the cells gives the place data of the whole page.
  dtpPlaceData buildCellPlaceData(const dtpObjectDetail& plannedPage, std::size_t cellIndex,
                                  const double location[2]) const;
  bool mountObjectCell(const dtpObjectDetail& plannedPage, std::size_t cellIndex, dtpPlaceData& placeData);
  bool mountAssetCell(const std::vector<dtpVersionDetail>& versions, dtpPlaceData& placeData);
  static std::vector<std::wstring> getVersionLayers(const std::vector<dtpVersionDetail>& versions);
  // Owned by the caller; null when the frame was not made.
  std::unique_ptr<dtpPageItem> createCellFrame(const dtpPlaceData& placeData, bool asset,
                                               const std::wstring& layerName);

  // ---- notes and text markers ----
  bool mountTextMarker(const std::wstring& text, const std::vector<dtpVersionDetail>& versions,
                       dtpPlaceData& placeData);
  void mountNote(const std::wstring& text, const dtpZOLTObjectRef& noteRef, dtpPlaceData& placeData,
                 const std::vector<dtpVersionDetail>& versions, const std::wstring& layerName, int32_t noteState,
                 const std::wstring& cellID);
  bool mountPlanNotes(const dtpObjectDetail& plannedPage, const std::wstring& layerName);

  // ---- plan updates and unmounting ----
  bool unmountPlannedPage(const dtpObjectDetail& plannedPage);
  bool unmountPlanFromPage(int32_t pageNumber);
  bool changePlanCell(const dtpObjectDetail& plannedPage, std::size_t cellIndex);
  bool deletePlanPage(const dtpZOLTPlaceDataHolder::PlanCellMount& record);
  // The place data of the first cell that mounts the object; a default one when none does.
  dtpPlaceData getMountPlaceData(const dtpZOLTObjectRef& object, const dtpObjectDetail& plannedPage,
                                 const double location[2]) const;

  // ---- state the galley handlers and tests read ----
  dtpDocument* getDestination() const { return fDestination; }
  dtpDocumentHelper* getDestHelper() const { return fDestHelper; }
  dtpCachedDoc* getPageTemplateDocument() const { return fPageTemplate.get(); }
  const dtpPageTemplateNode& getPageTemplateDescription() const { return fDescription; }
  const std::set<dtpPageItemIDData>& getPickedUpItems() const { return fPickedUpItems; }

 private:
  // The name of the notes layer from the preferences.
  std::wstring notesLayerName() const;

  dtpDocument* fDestination;
  dtpDocumentHelper* fDestHelper;
  std::unique_ptr<dtpCachedDoc> fPageTemplate;
  dtpPageTemplateNode fDescription;
  const dtpZOLTAppDataHolder* fAppData;
  std::set<dtpPageItemIDData> fPickedUpItems;
};
