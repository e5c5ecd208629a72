#pragma once
// What the generic layer may ask of a host document: pages, spreads, columns,
// layers, saving, placing and marking. Each generic document owns one helper;
// the host side implements it. Page indexes count from 0 over the document's
// pages; page numbers are those the document shows.

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "UIDRef.h"
#include "dtpContextID.h"
#include "dtpPageInfo.h"
#include "dtpPageItemIDData.h"
#include "dtpPagePlaceData.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPlaceDataHolder.h"

class IIDXMLElement;
class dtpPageItem;
class dtpPageItemIterator;
class dtpPageItemIteratorFilter;
class dtpPlaceData;

// The versions of one layer, written onto the items placed on it.
struct dtpLayerVersion {
  std::wstring versionID;
  dtpContextID versionContextID;
  dtpWorkspaceID workspaceID;
  std::set<std::wstring> versionIDs;
  // A reference on the layer states its own context.
  bool contextGiven = false;
  // Frames drop their own context so that the version context applies.
  bool clearContext = false;
};
using dtpLayerVersionMap = std::map<std::wstring, dtpLayerVersion>;

// Source layer name to the destination layers its content goes to.
using dtpLayerMap = std::map<std::wstring, std::set<std::wstring>>;

// Page number to plan ID to the number of pages so marked.
using dtpPageMarkingTable = std::map<int, std::map<std::wstring, int>>;

// A plan note frame whose note changed, with its planned cell (left, top, bottom, right).
struct dtpNoteChange {
  double cellLeft = 0;
  double cellTop = 0;
  double cellBottom = 0;
  double cellRight = 0;
  std::wstring noteID;
  bool replaced = false;  // SR 4; false for SR 3
  std::wstring text;
};
using dtpNoteChangeList = std::vector<dtpNoteChange>;

// One planned cell and what was mounted into it.
struct dtpMountedCellKey {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::wstring cellID;
  // A strict order also when a stored coordinate is not a number (after every
  // number), so that no mounted cell is merged into another or lost.
  bool operator<(const dtpMountedCellKey& other) const {
    for (const auto& [a, b] : {std::pair{left, other.left}, std::pair{top, other.top},
                               std::pair{right, other.right}, std::pair{bottom, other.bottom}}) {
      const bool aNaN = std::isnan(a);
      const bool bNaN = std::isnan(b);
      if (aNaN != bNaN) return bNaN;
      if (!aNaN && a != b) return a < b;
    }
    return cellID < other.cellID;
  }
};
struct dtpMountedCell {
  std::wstring objectID;
  std::wstring mountSource;
  bool locked = false;
  bool flag = false;
  std::set<dtpPageItemIDData> items;
};
using dtpMountedCellTable = std::map<dtpMountedCellKey, dtpMountedCell>;

using dtpPlanCellMountList = std::vector<dtpZOLTPlaceDataHolder::PlanCellMount>;

struct dtpDocPoint {
  double x = 0;
  double y = 0;
};

class dtpDocumentHelper {
 public:
  // Leaves the document open.
  virtual ~dtpDocumentHelper() = default;
  virtual dtpDocumentHelper* clone() const = 0;
  virtual void close(bool deleteLocalFile) = 0;

  virtual bool getColumnCount(dtpPagePlaceData& page, int32_t pageIndex) = 0;
  virtual bool getColumnData(dtpPagePlaceData& page, int32_t pageIndex, bool withUsedSpace,
                             const std::vector<dtpPageItem*>& excluded) = 0;
  virtual bool getColumnDataForItem(dtpPagePlaceData& page, double x, double y, bool withUsedSpace) = 0;
  virtual bool getNextColumnData(dtpPagePlaceData& page, bool withUsedSpace, const std::vector<dtpPageItem*>& excluded,
                                 bool& pageCreated) = 0;
  virtual bool setColumns(int32_t pageIndex, const dtpPagePlaceData& page) = 0;

  virtual bool getPageDimensions(double& top, double& left, double& right, double& bottom, int32_t pageIndex) = 0;
  virtual bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                       int32_t spreadIndex) = 0;

  virtual bool unplaceLatest(const std::vector<dtpZOLTObjectRef>& objects, bool skip, dtpPlaceData& placeData) = 0;
  virtual bool unplaceMount(const dtpZOLTPlaceDataHolder::PlanCellMount& mount) = 0;
  virtual bool unplaceCurrent(dtpPlaceData& placeData) = 0;
  virtual void markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                               const dtpLayerVersionMap& layerVersions) = 0;
  virtual void markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                 const dtpLayerVersionMap& layerVersions, double x, double y) = 0;

  virtual const dtpZOLTDocDataHolder& getZOLTDocData() = 0;
  virtual void setZOLTDocData(const dtpZOLTDocDataHolder& data) = 0;
  virtual std::wstring getDocumentName() = 0;
  virtual void saveDocument() = 0;
  virtual bool saveDocumentAs(const std::wstring& path, bool relative) = 0;
  virtual std::vector<unsigned char> getDocumentData() = 0;

  virtual int32_t getNumPages() = 0;
  virtual int32_t getNumSpreads() = 0;
  virtual int32_t toPageIndex(int32_t pageNumber) = 0;
  virtual std::wstring getPageNumberPrefix(int32_t pageIndex) = 0;
  virtual int32_t getPageNumber(int32_t pageIndex) = 0;
  virtual std::wstring getPageNumberStr(int32_t pageIndex) = 0;
  virtual void recomposeDocument() = 0;
  // A JPEG of the page, or of the items of its spread; empty when disabled or failed.
  virtual std::vector<unsigned char> getPagePreview(int32_t pageIndex, bool itemsOnly, int32_t zoomPercent) = 0;
  virtual bool moveItems(int32_t pageIndex, const std::set<dtpPageItem*>& items, double verticalOffset,
                         double horizontalOffset) = 0;
  virtual double resizeToAllowPageBelowMargin() = 0;
  virtual void setPageHeight(double height) = 0;
  virtual void setVisibleLayers(const std::set<std::wstring>& names) = 0;
  virtual bool getPageInfo(dtpPageInfo& info, int32_t pageIndex) = 0;
  virtual double convertMillimetresToPoints(double millimetres) = 0;
  virtual void convertDTPToMillimetres(double& value) = 0;
  // Left, top, right, bottom; pages are appended until the page exists.
  virtual bool getPageNCoordinates(int32_t pageNumber, double rect[4]) = 0;
  virtual int32_t getPageNumberAtLocation(const dtpDocPoint& point) = 0;
  virtual int32_t openDocumentWindow() = 0;
  // An empty plan ID selects every plan.
  virtual dtpPlanCellMountList getItemsMountedFromPlan(const std::wstring& planID) = 0;
  virtual void tidyTags() = 0;
  virtual void applyMasterPage(const std::wstring& masterName, int32_t pageIndex) = 0;
  virtual std::wstring getMasterPageName(int32_t pageIndex) = 0;
  // Owned by the caller; null on failure.
  virtual dtpPageItemIterator* createPageItemIteratorForNthPage(const dtpPageItemIteratorFilter& filter,
                                                                int32_t pageIndex) = 0;
  // Spread number from 1; side true: the first page of kind 0, false: of kind 2.
  virtual int32_t getPageIndex(int32_t spreadNumber, bool side, bool quiet) = 0;
  virtual bool copyToDestination(int32_t destPageIndex, const std::set<dtpPageItem*>& items,
                                 dtpDocumentHelper* destination, const dtpLayerMap& layerMap,
                                 std::vector<dtpPageItem*>& createdItems, double verticalOffset,
                                 double horizontalOffset) = 0;
  // endIndex -1: through the last page; location may be null.
  virtual bool deletePages(int32_t firstIndex, int32_t endIndex, dtpDocPoint* location, int32_t newStartNumber) = 0;
  virtual void getMountedItems(std::set<dtpPageItem*>& items, const dtpZOLTObjectRef& object) = 0;
  virtual void getMountedItemsForPlaceData(std::set<dtpPageItem*>& items, const dtpPlaceData& placeData) = 0;
  virtual dtpMountedCellTable collectMountedItems() = 0;
  virtual void relinkDocument(const std::map<std::wstring, std::wstring>& plMap,
                              const std::map<std::wstring, std::wstring>& sMap) = 0;
  virtual bool open(const std::wstring& path, bool withoutWindow) = 0;
  virtual void setSectionStart(int32_t startNumber) = 0;
  // Owned by the caller; null on failure.
  virtual dtpDocumentHelper* openCopy() = 0;
  virtual std::vector<dtpZOLTObjectRef> getPlacedItems(int32_t pageNumber) = 0;
  virtual bool canCreateOnLayer(const std::wstring& name, bool resultWhenMissing) = 0;
  virtual dtpNoteChangeList getNoteChanges(int32_t pageIndex) = 0;
  virtual void deletePlanNotes(int32_t pageNumber, const std::wstring& layerName) = 0;
  virtual std::set<std::wstring> getLayers(bool visibleOnly) = 0;
  virtual void placementHook() = 0;
  virtual void columnHook(const dtpPagePlaceData::Column& column, int32_t value) = 0;
  virtual bool isValid() const = 0;
  virtual bool adoptOpenDocument(const std::wstring& path) = 0;
  virtual void makeSinglePage(int32_t spreadNumber, bool keepPositionZero, const dtpLayerMap& layerMap,
                              bool keepCommandDefault) = 0;
  virtual bool insertPages(int32_t count, int32_t pageIndex) = 0;
  virtual bool createLayer(const std::wstring& name) = 0;
  virtual void displayErrorsOnDocument() = 0;
  virtual void markPage(int32_t pageNumber, const dtpPlaceData& placeData) = 0;
  virtual void addPageMarkings(dtpPageMarkingTable& table) = 0;
  virtual void updatePlanMarking(int32_t pageIndex, const std::wstring& planID) = 0;
  // The element is the host's place element; the versions of the removed items are added.
  virtual bool unplaceElement(IIDXMLElement* placeElement, std::set<std::wstring>& versionIDs) = 0;
  virtual void closeDocument(int32_t closeMode, bool deleteLocalFile) = 0;
  virtual bool appendDocument(const UIDRef& sourceDocument, int32_t pageSetup) = 0;
  virtual bool flattenDocument() = 0;
};
