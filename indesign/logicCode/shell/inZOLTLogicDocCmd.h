/*
 * Declares the class through which a document boss offers the IinZOLTLogicDocCmd interface.
 * Callers query it from the document and pass references to items or objects, or plain data;
 * answers come back by value or through out parameters. Most calls get their document from the
 * private createDocument, which builds on documentRef. getLineStylesFrom works on a given file
 * instead, and autopage on a dtpDocument that its caller already holds.
 */
#pragma once
// The document facade: every call wraps its document in a new dtpDocument over
// a host document helper, deleted before the call returns.

#include <memory>

#include "IinZOLTLogicDocCmd.h"

// Both registration macros in the source use this ID, so it has to stay distinct from other
// implementation IDs, such as 0xA7A18 of the delete command.
constexpr uint32 kinZOLTLogicDocCmdImpl = 0xA7A0C;

// Has no data members: a call starts again from the boss it sits on, and an answer does not follow
// later changes to the document.
class inZOLTLogicDocCmd : public CPMUnknown<IinZOLTLogicDocCmd> {
 public:
  using CPMUnknown::CPMUnknown;

  // After a true result with closeAfterSave set, the owning document may be gone, and this
  // interface with it.
  bool saveDocToDB(int32 dataChoice, const dtpZOLTObjectRef& section, const dtpContextID& contextID,
                   bool closeAfterSave, std::vector<dtpPagePlanState>& planStates) override;
  // Changes placeData as it goes: the layer, the version detail and the current index are left as
  // the last round set them.
  bool placeDragDrop(dtpPlaceData& placeData) override;
  // Pass an empty UIDRef to update the whole document. A failure has already been shown to the
  // user as an alert when false comes back.
  bool update(const dtpUpdateOptions& options, const UIDRef& item) override;
  std::vector<std::wstring> verifyPlansForPublication(const std::set<std::wstring>& planIDs,
                                                      const dtpZOLTObjectRef& publication) override;
  void performLayerVersionUpdates(const dtpLayerVersionMap& mapping, bool tryTable, int32 updateMode,
                                  bool flag) override;
  dtpLayerVersionMap getLayerMap() override;
  bool canUpdateLayer(const std::wstring& layerName) override;
  bool setPlanOnPage(int32 pageIndex, const dtpPagePlanState& plan) override;
  dtpFrameUpdateMap getDatabaseUpdateData(bool writeback) override;
  void applyDatabaseUpdate(const dtpFrameUpdateMap& updates) override;
  void replacePlaced(const std::vector<dtpZOLTObjectRef>& objects, const std::wstring& mountSource,
                     const dtpVersionDetail& version, bool placeInGalley, bool useFreeSpace) override;
  void unplace(const std::vector<dtpZOLTObjectRef>& objects, bool skip) override;
  dtpLineStyleMap getLineStylesFrom(const IDFile& file) override;
  bool mountPlannedPage(const dtpObjectDetail& plan) override;
  void unmountPlannedPage(const dtpObjectDetail& plan) override;
  void unmountPlanFromPage(int32 pageIndex) override;
  dtpPlaceData getTextSelectionData(const UIDRef& item, int32 start, int32 end, int32* elementStart) override;
  void replaceSelection(const UIDRef& item, int32 start, int32 end, const dtpPlaceData& placeData) override;
  std::vector<dtpFrameUpdateData> getFrameUpdateDataList() override;
  dtpPageMarkingTable getDocumentToPlanMap() override;
  dtpPageToPlanMap getPageToPlanMap() override;
  dtpPageToPlanMap getPlanOnPage(const dtpDocPoint& location) override;
  dtpPlanCellMountList getItemsMountedFromPlan(const std::wstring& planKey) override;
  std::map<std::wstring, std::wstring> mountAnotherVariant(const std::wstring& planKey) override;
  void tidyMountTags() override;
  void adornPageItems(bool add) override;
  dtpLayerVersionUsage getLayerVersionUsage() override;
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders() override;
  void relinkDocument(const std::map<std::wstring, std::wstring>& versionMap,
                      const std::map<std::wstring, std::wstring>& planMap) override;
  void pickupPages(const UIDRef& source, const std::wstring& planKey, const std::vector<std::wstring>& versionIDs,
                   const dtpObjectDetail& plan, int32 count) override;
  bool canSetFrameID(const UIDRef& item, const std::wstring& frameID) override;
  bool ensureUniqueFrameIDs() override;
  bool isMarkedAsPlace(const dtpZOLTObjectRef& object, const UIDList& items) override;
  // Items that give no page item are skipped; when none is left, nothing is marked.
  void markAsPlace(const dtpZOLTObjectRef& object, const UIDList& items) override;
  std::wstring getPageItemDescription(const UIDRef& item) override;
  void dumpDocument(const std::wstring& path, bool flag) override;
  std::wstring dumpDocumentToString(bool flag) override;
  dtpZOLTDocDataHolder getDocDataHolder() override;
  void setDocDataHolder(const dtpZOLTDocDataHolder& holder, bool save) override;
  bool isRectangularBox(const UIDRef& item) override;
  void getTemplateSizes(dtpZOLTDocDataHolder& record) override;
  dtpMountedCellTable getMountedItems() override;
  void unlockItems(const std::set<dtpPageItemIDData>& items) override;
  void remountItems(const dtpMountedCellTable& cells) override;
  std::vector<dtpPlanVariant> getVariantChoices(const dtpObjectDetail& plan) override;
  std::vector<dtpPlanVariant> getVariantsForPlan(const dtpObjectDetail& plan) override;
  bool mountPlanVariants(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants) override;
  bool getUnmountedVariants() override;
  // The set filled here has the type that fixInvalidTransformations takes, so a caller can look
  // first and then fix what was found.
  void getInvalidTransformations(dtpTransformationSet& transformations) override;
  bool fixInvalidTransformations(const dtpTransformationSet& transformations) override;
  void showVariant(const std::wstring& variantName) override;
  void processVariantContent(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants,
                             int32 copyOrRemove) override;
  void processCopySiblingVariantContent(const dtpObjectDetail& plan, const std::wstring& siblingName,
                                        const std::vector<dtpPlanVariant>& variants, int32 copyOrRemove) override;
  bool cellAction(const dtpObjectDetail& plan, const dtpPlanCellMountList& cells, const std::vector<int32>& cellIndexes,
                  const std::wstring& variantName) override;
  std::vector<dtpPagePlanState> refreshPagePlanState(const dtpZOLTObjectRef& section) override;
  void importNotes() override;
  // The document is borrowed and must not be null. Pass ownSequences as false when a sequence is
  // already open around the call, as placeDragDrop does for its layer versions. Without entries
  // the answer is false.
  bool autopage(dtpDocument* document, dtpPlaceData& placeData, bool ownSequences,
                const std::wstring& layerName) override;

  // One version record per version mounted on the layers, mapping each of
  // its layers to itself; layers without a version give none.
  static std::vector<dtpVersionDetail> versionsOfLayers(const dtpLayerVersionMap& layers);

 private:
  // The owning document wrapped for one call; null (with an assertion) when
  // the owner is no document.
  std::unique_ptr<dtpDocument> createDocument() const;
  // Also serves calls that need the bare reference or its database, such as adornPageItems and
  // isMarkedAsPlace.
  UIDRef documentRef() const;
};
