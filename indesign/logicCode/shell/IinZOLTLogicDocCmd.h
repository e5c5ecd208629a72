#pragma once
// The per-document facade of zoltlink-logic, an add-in of every host document:
// each operation wraps the document in a dtpDocument for the call, and the
// operations that change it run inside one named command sequence. The order
// of the operations is the order of the vtable that zoltlink-ui builds against.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "IPMUnknown.h"
#include "UIDRef.h"
#include "dtpContextID.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpFrameUpdateData.h"
#include "dtpLineStyleMap.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemIDData.h"
#include "dtpPagePlanState.h"
#include "dtpPlaceData.h"
#include "dtpPlanVariant.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"

class IinZOLTLogicDocCmd : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A04;

  // Saves the document to the server; a failed save is not undone.
  virtual bool saveDocToDB(int32 dataChoice, const dtpZOLTObjectRef& section, const dtpContextID& contextID,
                           bool closeAfterSave, std::vector<dtpPagePlanState>& planStates) = 0;
  virtual bool placeDragDrop(dtpPlaceData& placeData) = 0;
  // The null reference updates the whole document.
  virtual bool update(const dtpUpdateOptions& options, const UIDRef& item) = 0;
  virtual std::vector<std::wstring> verifyPlansForPublication(const std::set<std::wstring>& planIDs,
                                                              const dtpZOLTObjectRef& publication) = 0;
  virtual void performLayerVersionUpdates(const dtpLayerVersionMap& mapping, bool tryTable, int32 updateMode,
                                          bool flag) = 0;
  virtual dtpLayerVersionMap getLayerMap() = 0;
  virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
  // Gives the page's items to the record's plan; the versions mounted on the
  // document's layers go with the record's planned page.
  virtual bool setPlanOnPage(int32 pageIndex, const dtpPagePlanState& plan) = 0;
  virtual dtpFrameUpdateMap getDatabaseUpdateData(bool writeback) = 0;
  virtual void applyDatabaseUpdate(const dtpFrameUpdateMap& updates) = 0;
  virtual void replacePlaced(const std::vector<dtpZOLTObjectRef>& objects, const std::wstring& mountSource,
                             const dtpVersionDetail& version, bool placeInGalley, bool useFreeSpace) = 0;
  virtual void unplace(const std::vector<dtpZOLTObjectRef>& objects, bool skip) = 0;
  virtual dtpLineStyleMap getLineStylesFrom(const IDFile& file) = 0;
  virtual bool mountPlannedPage(const dtpObjectDetail& plan) = 0;
  virtual void unmountPlannedPage(const dtpObjectDetail& plan) = 0;
  virtual void unmountPlanFromPage(int32 pageIndex) = 0;
  // The place data of the tagged element at the range; its start goes to elementStart when given.
  virtual dtpPlaceData getTextSelectionData(const UIDRef& item, int32 start, int32 end, int32* elementStart) = 0;
  virtual void replaceSelection(const UIDRef& item, int32 start, int32 end, const dtpPlaceData& placeData) = 0;
  // What every linked frame shows, as placed: nothing is compared with the server.
  virtual std::vector<dtpFrameUpdateData> getFrameUpdateDataList() = 0;
  virtual dtpPageMarkingTable getDocumentToPlanMap() = 0;
  virtual dtpPageToPlanMap getPageToPlanMap() = 0;
  virtual dtpPageToPlanMap getPlanOnPage(const dtpDocPoint& location) = 0;
  virtual dtpPlanCellMountList getItemsMountedFromPlan(const std::wstring& planKey) = 0;
  // The plan notes and cell texts mounted for the plan (every plan for an empty
  // key): object ID to the ID of its plan cell.
  virtual std::map<std::wstring, std::wstring> mountAnotherVariant(const std::wstring& planKey) = 0;
  virtual void tidyMountTags() = 0;
  virtual void adornPageItems(bool add) = 0;
  virtual dtpLayerVersionUsage getLayerVersionUsage() = 0;
  virtual std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders() = 0;
  virtual void relinkDocument(const std::map<std::wstring, std::wstring>& versionMap,
                              const std::map<std::wstring, std::wstring>& planMap) = 0;
  virtual void pickupPages(const UIDRef& source, const std::wstring& planKey, const std::vector<std::wstring>& versionIDs,
                           const dtpObjectDetail& plan, int32 count) = 0;
  virtual bool canSetFrameID(const UIDRef& item, const std::wstring& frameID) = 0;
  virtual bool ensureUniqueFrameIDs() = 0;
  virtual bool isMarkedAsPlace(const dtpZOLTObjectRef& object, const UIDList& items) = 0;
  virtual void markAsPlace(const dtpZOLTObjectRef& object, const UIDList& items) = 0;
  // The name of the layer the item lies on.
  virtual std::wstring getPageItemDescription(const UIDRef& item) = 0;
  virtual void dumpDocument(const std::wstring& path, bool flag) = 0;
  virtual std::wstring dumpDocumentToString(bool flag) = 0;
  virtual dtpZOLTDocDataHolder getDocDataHolder() = 0;
  // With save, the document is saved before the holder is stored.
  virtual void setDocDataHolder(const dtpZOLTDocDataHolder& holder, bool save) = 0;
  virtual bool isRectangularBox(const UIDRef& item) = 0;
  virtual void getTemplateSizes(dtpZOLTDocDataHolder& record) = 0;
  virtual dtpMountedCellTable getMountedItems() = 0;

  // ---- plan variants and remounting ----
  virtual void unlockItems(const std::set<dtpPageItemIDData>& items) = 0;
  virtual void remountItems(const dtpMountedCellTable& cells) = 0;
  // The plan's variants that no item of the document uses.
  virtual std::vector<dtpPlanVariant> getVariantChoices(const dtpObjectDetail& plan) = 0;
  virtual std::vector<dtpPlanVariant> getVariantsForPlan(const dtpObjectDetail& plan) = 0;
  virtual bool mountPlanVariants(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants) = 0;
  // False when a placed plan misses one of its variants.
  virtual bool getUnmountedVariants() = 0;
  virtual void getInvalidTransformations(dtpTransformationSet& transformations) = 0;
  virtual bool fixInvalidTransformations(const dtpTransformationSet& transformations) = 0;
  // Shows the layers of the variant's items; an empty name shows every layer.
  virtual void showVariant(const std::wstring& variantName) = 0;
  virtual void processVariantContent(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants,
                                     int32 copyOrRemove) = 0;
  virtual void processCopySiblingVariantContent(const dtpObjectDetail& plan, const std::wstring& siblingName,
                                                const std::vector<dtpPlanVariant>& variants, int32 copyOrRemove) = 0;
  virtual bool cellAction(const dtpObjectDetail& plan, const dtpPlanCellMountList& cells,
                          const std::vector<int32>& cellIndexes, const std::wstring& variantName) = 0;
  virtual std::vector<dtpPagePlanState> refreshPagePlanState(const dtpZOLTObjectRef& section) = 0;
  virtual void importNotes() = 0;
  // Places every entry of the place data in turn, each in its own sequence when asked.
  virtual bool autopage(dtpDocument* document, dtpPlaceData& placeData, bool ownSequences,
                        const std::wstring& layerName) = 0;
};
