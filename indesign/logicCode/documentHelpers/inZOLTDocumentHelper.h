#pragma once
// The host side of dtpDocumentHelper: one host document named by its UIDRef.
// No host interface is kept between calls; changes are host commands that
// join the caller's command sequence. The operations are split by topic over
// the inZOLTDocumentHelper*.cpp files.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "UIDRef.h"
#include "dtpDocumentHelper.h"

class ISpread;
class IGeometry;
class PMRect;
class XMLReference;

class inZOLTDocumentHelper : public dtpDocumentHelper {
 public:
  inZOLTDocumentHelper() = default;
  explicit inZOLTDocumentHelper(const UIDRef& document) : document(document) {}
  ~inZOLTDocumentHelper() override = default;

  const UIDRef& getDocumentRef() const { return document; }

  dtpDocumentHelper* clone() const override;
  void close(bool deleteLocalFile) override;

  bool getColumnCount(dtpPagePlaceData& page, int32_t pageIndex) override;
  bool getColumnData(dtpPagePlaceData& page, int32_t pageIndex, bool withUsedSpace,
                     const std::vector<dtpPageItem*>& excluded) override;
  bool getColumnDataForItem(dtpPagePlaceData& page, double x, double y, bool withUsedSpace) override;
  bool getNextColumnData(dtpPagePlaceData& page, bool withUsedSpace, const std::vector<dtpPageItem*>& excluded,
                         bool& pageCreated) override;
  bool setColumns(int32_t pageIndex, const dtpPagePlaceData& page) override;

  bool getPageDimensions(double& top, double& left, double& right, double& bottom, int32_t pageIndex) override;
  bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                               int32_t spreadIndex) override;

  bool unplaceLatest(const std::vector<dtpZOLTObjectRef>& objects, bool skip, dtpPlaceData& placeData) override;
  bool unplaceMount(const dtpZOLTPlaceDataHolder::PlanCellMount& mount) override;
  bool unplaceCurrent(dtpPlaceData& placeData) override;
  void markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                       const dtpLayerVersionMap& layerVersions) override;
  void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                         const dtpLayerVersionMap& layerVersions, double x, double y) override;

  const dtpZOLTDocDataHolder& getZOLTDocData() override;
  void setZOLTDocData(const dtpZOLTDocDataHolder& data) override;
  std::wstring getDocumentName() override;
  void saveDocument() override;
  bool saveDocumentAs(const std::wstring& path, bool relative) override;
  std::vector<unsigned char> getDocumentData() override;

  int32_t getNumPages() override;
  int32_t getNumSpreads() override;
  int32_t toPageIndex(int32_t pageNumber) override;
  std::wstring getPageNumberPrefix(int32_t pageIndex) override;
  int32_t getPageNumber(int32_t pageIndex) override;
  std::wstring getPageNumberStr(int32_t pageIndex) override;
  void recomposeDocument() override;
  std::vector<unsigned char> getPagePreview(int32_t pageIndex, bool itemsOnly, int32_t zoomPercent) override;
  bool moveItems(int32_t pageIndex, const std::set<dtpPageItem*>& items, double verticalOffset,
                 double horizontalOffset) override;
  double resizeToAllowPageBelowMargin() override;
  void setPageHeight(double height) override;
  void setVisibleLayers(const std::set<std::wstring>& names) override;
  bool getPageInfo(dtpPageInfo& info, int32_t pageIndex) override;
  double convertMillimetresToPoints(double millimetres) override;
  void convertDTPToMillimetres(double& value) override;
  bool getPageNCoordinates(int32_t pageNumber, double rect[4]) override;
  int32_t getPageNumberAtLocation(const dtpDocPoint& point) override;
  int32_t openDocumentWindow() override;
  dtpPlanCellMountList getItemsMountedFromPlan(const std::wstring& planID) override;
  void tidyTags() override;
  void applyMasterPage(const std::wstring& masterName, int32_t pageIndex) override;
  std::wstring getMasterPageName(int32_t pageIndex) override;
  dtpPageItemIterator* createPageItemIteratorForNthPage(const dtpPageItemIteratorFilter& filter,
                                                        int32_t pageIndex) override;
  int32_t getPageIndex(int32_t spreadNumber, bool side, bool quiet) override;
  bool copyToDestination(int32_t destPageIndex, const std::set<dtpPageItem*>& items, dtpDocumentHelper* destination,
                         const dtpLayerMap& layerMap, std::vector<dtpPageItem*>& createdItems,
                         double verticalOffset, double horizontalOffset) override;
  bool deletePages(int32_t firstIndex, int32_t endIndex, dtpDocPoint* location, int32_t newStartNumber) override;
  void getMountedItems(std::set<dtpPageItem*>& items, const dtpZOLTObjectRef& object) override;
  void getMountedItemsForPlaceData(std::set<dtpPageItem*>& items, const dtpPlaceData& placeData) override;
  dtpMountedCellTable collectMountedItems() override;
  void relinkDocument(const std::map<std::wstring, std::wstring>& plMap,
                      const std::map<std::wstring, std::wstring>& sMap) override;
  bool open(const std::wstring& path, bool withoutWindow) override;
  void setSectionStart(int32_t startNumber) override;
  dtpDocumentHelper* openCopy() override;
  std::vector<dtpZOLTObjectRef> getPlacedItems(int32_t pageNumber) override;
  bool canCreateOnLayer(const std::wstring& name, bool resultWhenMissing) override;
  dtpNoteChangeList getNoteChanges(int32_t pageIndex) override;
  void deletePlanNotes(int32_t pageNumber, const std::wstring& layerName) override;
  std::set<std::wstring> getLayers(bool visibleOnly) override;
  void placementHook() override {}
  void columnHook(const dtpPagePlaceData::Column&, int32_t) override {}
  bool isValid() const override;
  bool adoptOpenDocument(const std::wstring& path) override;
  void makeSinglePage(int32_t spreadNumber, bool keepPositionZero, const dtpLayerMap& layerMap,
                      bool keepCommandDefault) override;
  bool insertPages(int32_t count, int32_t pageIndex) override;
  bool createLayer(const std::wstring& name) override;
  void displayErrorsOnDocument() override;
  void markPage(int32_t pageNumber, const dtpPlaceData& placeData) override;
  void addPageMarkings(dtpPageMarkingTable& table) override;
  void updatePlanMarking(int32_t pageIndex, const std::wstring& planID) override;
  bool unplaceElement(IIDXMLElement* placeElement, std::set<std::wstring>& versionIDs) override;
  void closeDocument(int32_t closeMode, bool deleteLocalFile) override;
  bool appendDocument(const UIDRef& sourceDocument, int32_t pageSetup) override;
  bool flattenDocument() override;

  // Pages.
  bool createPage();
  // The spread holding the page (one reference) or nil; the index becomes the page's index in that spread.
  ISpread* queryISpreadForPageIndex(int32_t& pageIndex);
  int32_t getSpreadIndex(int32_t pageIndex);

  // Columns: the page's record from its geometry and pasteboard bounds, and the
  // stretches the items of its spread take in each column.
  bool getColumnData(IGeometry* pageGeometry, const PMRect& bounds, dtpPagePlaceData& page, int32_t pageIndex);
  bool getUsedSpace(IGeometry* pageGeometry, dtpPagePlaceData& page, const std::vector<dtpPageItem*>& excluded);

  // Layers.
  void setLayers(const std::set<std::wstring>& names);
  void applyLayerMapping(const dtpLayerMap& layerMap);
  // The new layer's UID, 0 on failure.
  static UID createLayer(IDataBase* database, UID documentUID, const std::wstring& name);

  // Spreads.
  void makeSingleSpread(int32_t spreadNumber);

  // Place elements: the UID of the named tag in the database's tag list, created when missing; 0 on failure.
  static UID acquireTag(IDataBase* database, const std::wstring& name);
  UID getPlaceTagUID();
  // The UIDs of the top-level frames on the page.
  std::set<UID> getItemsOnPage(int32_t pageIndex);
  // Place elements (one reference each, or nil); tag 0 is the place tag. The first
  // whose record names the object; the one of the mount's object at the index.
  IIDXMLElement* queryPlaceElement(const dtpZOLTObjectRef& object, UID tag);
  IIDXMLElement* queryPlaceElement(const dtpZOLTPlaceDataHolder::PlanCellMount& mount, UID tag,
                                   std::size_t objectIndex);
  // The element of the record's placement, rewritten from the record (keeping the
  // stored offsets unless told to overwrite them), or a new one.
  IIDXMLElement* queryPlaceElement(UID tag, dtpZOLTPlaceDataHolder record, bool overwriteOffsets);
  // Marks the item under the parent element at the running index.
  void tagPageItem(UID tag, dtpPageItem* item, const XMLReference& parent, int32& index);
  void setItemVersionInfo(dtpPageItem* item, const dtpLayerVersion& version, const dtpWorkspaceID& ownWorkspace);
  // Deletes the frame of the object, collecting the versions of its link data; false when the frame stayed.
  bool removePlacedItem(IDataBase* database, UID uid, std::set<std::wstring>& versionIDs);

 private:
  IIDXMLElement* queryRootXMLElement();
  // One reference, or nil; unreadable tells whether the walk stopped at an element it could not read.
  IIDXMLElement* findPlaceElement(UID tag, const std::function<bool(dtpZOLTPlaceDataHolder&)>& matches,
                                  bool* unreadable = nullptr);
  void markItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                 const dtpLayerVersionMap& layerVersions, double x, double y, bool overwriteOffsets);

  UIDRef document;
};
