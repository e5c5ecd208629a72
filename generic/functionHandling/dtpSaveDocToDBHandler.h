#pragma once
// Writes one open layout document back to the server: as a new object under a
// structure point, or over the server object it came from. A save is the
// pre-write (which object goes under which parent, structure point and
// revision checks), the assembly of the write record by data choice (document
// file, one page record per page and version, attributes), and the write.
// The same page records give the document information XML of a document.
//
// One handler serves one save or one information request; the section
// reference and the context ID it is given must outlive it.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpObjectWriteDetail.h"
#include "dtpPageInfo.h"
#include "dtpPagePlanState.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"

class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;
class dtpVersionDetail;

class dtpSaveDocToDBHandler {
 public:
  // What a save writes; the save dialog and the dataChoice parameter of the
  // XML actions use the same values. Other values behave as kNoLabel.
  enum DataChoice : int32_t {
    kNothing = 0,
    kProductTemplate = 1,
    kPageData = 2,
    kDocumentAndPageData = 3,
    kPageTemplate = 4,
    kNoLabel = 5,
    kPublicationTemplate = 6,
    kPriceTemplate = 7
  };
  // Document revision check of the pre-write; other values behave as kNoCheck.
  enum CheckMode : int32_t { kNoCheck = 0, kAskUser = 1, kBlock = 2 };

  // Page number to plan ID.
  using PagePlanMap = std::map<int32_t, std::wstring>;
  using LayerSet = std::set<std::wstring>;
  // Version object ID (the empty version first) to its layers.
  using VersionLayerMap = std::map<std::wstring, LayerSet>;
  using FrameMap = std::map<std::wstring, std::vector<dtpPageInfo::Frame>>;
  using PlacedItemMap = std::map<std::wstring, std::vector<dtpObjectWriteDetail::PlacedObjectDetail>>;

  // The working record of one page: which layers, frames and placed objects
  // belong to which version of the page.
  class PageDetails {
   public:
    PageDetails(int32_t dataChoice, dtpDocumentHelper* documentHelper, int32_t pageIndex)
        : dataChoice(dataChoice), documentHelper(documentHelper), pageIndex(pageIndex) {}

    // Appends this page's records to the write record (data choices 2 and 3).
    void getDetails(const PagePlanMap& pagePlanMap, dtpDocument* document, dtpObjectWriteDetail& writeDetail,
                    int32_t zoom);
    // The plan written with the page: empty when an earlier page with a plan
    // already carries the same one, so a plan over several pages goes with its first.
    std::wstring getPagePlanID(const PagePlanMap& pagePlanMap, int32_t pageNumber) const;

    void collectVersionData();
    void addVersionFrame(FrameMap& target, const std::wstring& key, dtpPageItem& item);
    void addVersionPlacedItems(PlacedItemMap& target, const std::wstring& key, dtpPageItem& item);
    // Gives the items without version to the versions of their layers.
    void distributeUnversionedItems(const FrameMap& unversionedFrames, const VersionLayerMap& layerVersions,
                                    const PlacedItemMap& unversionedPlacedItems);
    // Never empty: the empty version when nothing else fits.
    static LayerSet getLayerVersions(const std::wstring& layer, const VersionLayerMap& layerVersions,
                                     const std::vector<dtpVersionDetail>& versions);
    // Shows the layers of the version (with those of its parent variant for a
    // price variant of the plan) and hides the others.
    void showVersionLayers(dtpDocument* document, const LayerSet& layers, const std::wstring& planID,
                           const std::wstring& version, const dtpContextID& contextID);

    int32_t dataChoice;
    dtpDocumentHelper* documentHelper;
    int32_t pageIndex;
    VersionLayerMap versionLayers;
    FrameMap versionFrames;
    PlacedItemMap versionPlacedItems;
    VersionLayerMap planVersionLayers;
    std::wstring lastPlanID;

   private:
    bool collectsContent() const { return dataChoice == kPageData || dataChoice == kDocumentAndPageData; }
  };

  // Null references read as empty ones. Nothing is asked of the server yet.
  dtpSaveDocToDBHandler(dtpDocument* document, int32_t dataChoice, const dtpZOLTObjectRef* sectionRef,
                        const dtpContextID* contextID, bool adopt, int32_t checkMode, bool validateStructurePoint);
  dtpSaveDocToDBHandler(const dtpSaveDocToDBHandler&) = delete;
  dtpSaveDocToDBHandler& operator=(const dtpSaveDocToDBHandler&) = delete;
  ~dtpSaveDocToDBHandler() = default;

  // True when the document was written or there was nothing to write.
  // statusText (may be null) receives the pre-write's status; after a failed
  // final write it receives the write's status instead. The visible layers are
  // the same afterwards as before.
  bool performSave(const std::wstring& beforePage, const std::vector<dtpPagePlanState>& pagePlanStates,
                   std::wstring* statusText);
  // The document information XML ("VSDI") with page previews at the zoom; no server write.
  std::wstring getPageSaveInfo(int32_t zoom);

  // The pre-write: true when the write may go on; writeDetail then holds the
  // server's answer. May store new link data in the document and save it.
  bool validateDocumentWrite(std::wstring* statusText);
  // The name sent with the write; may drop or set the document's tie to a
  // server object and save the document.
  std::wstring getServerDocumentName();
  // True when the parent lies on the server path of the document's plans (or
  // of the publication of its versions), or when there is nothing to compare with.
  bool verifyDocumentStructurePoint(std::wstring* statusText, const dtpZOLTObjectRef& parentRef);
  // The publication that holds the version, or an empty reference.
  dtpZOLTObjectRef getVersionPublication(const std::wstring& versionID);
  void getPageDetails(int32_t pageIndex, const PagePlanMap& pagePlanMap, int32_t zoom);

  const dtpObjectWriteDetail& getWriteDetail() const { return writeDetail; }

 private:
  dtpZOLTObjectRef getDocumentTypeRef();
  static dtpZOLTObjectRef createDefaultMasterDocumentRef();
  // The record's content by data choice.
  void addProductTemplateSizes();
  void addPageData(const std::vector<dtpPagePlanState>& pagePlanStates, int32_t count);
  void addPageTemplatePages(int32_t count);
  void addPublicationTemplatePages(int32_t count);
  void reportWriteFailure(const std::wstring& status);
  // Stores the link data in the document and saves it.
  void storeDocData();

  dtpDocument* document;
  int32_t dataChoice;
  const dtpZOLTObjectRef* sectionRef;
  const dtpContextID* contextID;
  dtpDocumentHelper* documentHelper;
  bool adopt;
  int32_t checkMode;
  bool validateStructurePoint;
  dtpZOLTDocDataHolder docData;
  dtpZOLTObjectRef typeRef;
  dtpObjectWriteDetail writeDetail;
};
