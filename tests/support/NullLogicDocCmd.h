/*
 * Gives each operation of the document command interface a body that ignores its arguments and
 * returns a value-initialised result, so a subclass can be created without any real document logic
 * behind it. Queries and actions are independent of each other: the class has no data members, so
 * nothing passed to a setter or action shows up in a later query. A bool result is false, a
 * container result is empty, and an argument passed by reference keeps what the caller put in it.
 */
#pragma once
// A document command of the logic plug-in that does nothing and answers
// empty: UI tests without the logic plug-in derive from it and answer the
// few questions their dialogs ask.

#include "IPMUnknown.h"
#include "IinZOLTLogicDocCmd.h"

// Overriding one operation leaves its related ones at their empty answers, so a test whose dialog
// calls several that belong together must override each of them. Every body is marked override, so
// a changed signature in the interface stops compilation here instead of silently adding an
// unrelated method.
class NullLogicDocCmd : public CPMUnknown<IinZOLTLogicDocCmd> {
 public:
  // The boss goes straight to the base class; a subclass needs a constructor that passes it on in
  // the same way.
  explicit NullLogicDocCmd(IPMUnknown* boss) : CPMUnknown<IinZOLTLogicDocCmd>(boss) {}
  std::vector<std::wstring> verifyPlansForPublication(const std::set<std::wstring>&, const dtpZOLTObjectRef&) override {
    return {};
  }
  void performLayerVersionUpdates(const dtpLayerVersionMap&, bool, int32, bool) override {}
  // Braces value-initialise a bool to false, so a caller that takes the result as success sees a
  // refusal.
  bool setPlanOnPage(int32, const dtpPagePlanState&) override { return {}; }
  dtpPageMarkingTable getDocumentToPlanMap() override { return {}; }
  bool placeDragDrop(dtpPlaceData&) override { return {}; }
  dtpPageToPlanMap getPageToPlanMap() override { return {}; }
  dtpZOLTDocDataHolder getDocDataHolder() override { return {}; }
  std::vector<dtpPlanVariant> getVariantsForPlan(const dtpObjectDetail&) override { return {}; }
  std::vector<dtpPlanVariant> getVariantChoices(const dtpObjectDetail&) override { return {}; }
  // The page states are neither read nor changed; a test that expects them filled in must override
  // this.
  bool saveDocToDB(int32, const dtpZOLTObjectRef&, const dtpContextID&, bool, std::vector<dtpPagePlanState>&) override {
    return {};
  }
  bool update(const dtpUpdateOptions&, const UIDRef&) override { return {}; }
  dtpLayerVersionMap getLayerMap() override { return {}; }
  bool canUpdateLayer(const std::wstring&) override { return {}; }
  dtpFrameUpdateMap getDatabaseUpdateData(bool) override { return {}; }
  void applyDatabaseUpdate(const dtpFrameUpdateMap&) override {}
  void replacePlaced(const std::vector<dtpZOLTObjectRef>&, const std::wstring&, const dtpVersionDetail&, bool,
                     bool) override {}
  void unplace(const std::vector<dtpZOLTObjectRef>&, bool) override {}
  dtpLineStyleMap getLineStylesFrom(const IDFile&) override { return {}; }
  bool mountPlannedPage(const dtpObjectDetail&) override { return {}; }
  void unmountPlannedPage(const dtpObjectDetail&) override {}
  void unmountPlanFromPage(int32) override {}
  // The int32 pointer is not written, even when it is non-null, so the caller's variable keeps its
  // earlier value.
  dtpPlaceData getTextSelectionData(const UIDRef&, int32, int32, int32*) override { return {}; }
  void replaceSelection(const UIDRef&, int32, int32, const dtpPlaceData&) override {}
  std::vector<dtpFrameUpdateData> getFrameUpdateDataList() override { return {}; }
  dtpPageToPlanMap getPlanOnPage(const dtpDocPoint&) override { return {}; }
  dtpPlanCellMountList getItemsMountedFromPlan(const std::wstring&) override { return {}; }
  std::map<std::wstring, std::wstring> mountAnotherVariant(const std::wstring&) override { return {}; }
  void tidyMountTags() override {}
  void adornPageItems(bool) override {}
  dtpLayerVersionUsage getLayerVersionUsage() override { return {}; }
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders() override { return {}; }
  void relinkDocument(const std::map<std::wstring, std::wstring>&,
                      const std::map<std::wstring, std::wstring>&) override {}
  void pickupPages(const UIDRef&, const std::wstring&, const std::vector<std::wstring>&, const dtpObjectDetail&,
                   int32) override {}
  bool canSetFrameID(const UIDRef&, const std::wstring&) override { return {}; }
  bool ensureUniqueFrameIDs() override { return {}; }
  // Stays false even after markAsPlace was called for the same object and items, since that call
  // records nothing.
  bool isMarkedAsPlace(const dtpZOLTObjectRef&, const UIDList&) override { return {}; }
  void markAsPlace(const dtpZOLTObjectRef&, const UIDList&) override {}
  std::wstring getPageItemDescription(const UIDRef&) override { return {}; }
  void dumpDocument(const std::wstring&, bool) override {}
  std::wstring dumpDocumentToString(bool) override { return {}; }
  // The holder is dropped: getDocDataHolder still returns a default one afterwards.
  void setDocDataHolder(const dtpZOLTDocDataHolder&, bool) override {}
  bool isRectangularBox(const UIDRef&) override { return {}; }
  void getTemplateSizes(dtpZOLTDocDataHolder&) override {}
  dtpMountedCellTable getMountedItems() override { return {}; }
  void unlockItems(const std::set<dtpPageItemIDData>&) override {}
  void remountItems(const dtpMountedCellTable&) override {}
  bool mountPlanVariants(const dtpObjectDetail&, const std::vector<dtpPlanVariant>&) override { return {}; }
  bool getUnmountedVariants() override { return {}; }
  // Adds nothing to the set, so a caller that passes in an empty set finds no transformations to
  // fix.
  void getInvalidTransformations(dtpTransformationSet&) override {}
  bool fixInvalidTransformations(const dtpTransformationSet&) override { return {}; }
  void showVariant(const std::wstring&) override {}
  void processVariantContent(const dtpObjectDetail&, const std::vector<dtpPlanVariant>&, int32) override {}
  void processCopySiblingVariantContent(const dtpObjectDetail&, const std::wstring&, const std::vector<dtpPlanVariant>&,
                                        int32) override {}
  bool cellAction(const dtpObjectDetail&, const dtpPlanCellMountList&, const std::vector<int32>&,
                  const std::wstring&) override {
    return {};
  }
  std::vector<dtpPagePlanState> refreshPagePlanState(const dtpZOLTObjectRef&) override { return {}; }
  void importNotes() override {}
  // Returns false with the place data unchanged, so a caller looping until false stops after one
  // call.
  bool autopage(dtpDocument*, dtpPlaceData&, bool, const std::wstring&) override { return {}; }
};
