#pragma once
// The host-independent half of saving the open document to the server: which
// save options the dialog offers and preselects, which server section it
// preselects (from the document's parent object, its plans or its layer
// versions), what the chosen option shows, whether the document's layer
// versions fit the chosen section, and the chosen settings until the save.
// The dialog's widgets and the document are reached through the virtual
// operations that the host subclass implements.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpIntPath.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemIDData.h"
#include "dtpPagePlanState.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"

class dtpSaveDocToDBWidgetSupport {
 public:
  // The process-wide choices of the last save dialog; read by the save.
  struct SaveSettings {
    int32_t dataChoice = 0;
    dtpZOLTObjectRef sectionRef;
    bool closeAfterSave = false;
    dtpZOLTDocDataHolder docData;
    std::vector<dtpPagePlanState> pagePlanStates;
    // The save does nothing but report success while this is false.
    bool settingsStored = false;
  };
  using LayerVersionUsage = std::map<std::wstring, std::set<std::wstring>>;

  dtpSaveDocToDBWidgetSupport() { resetSaveSettings(); }
  virtual ~dtpSaveDocToDBWidgetSupport() = default;

  virtual const dtpZOLTDocDataHolder& getZOLTDocDataHolder() = 0;
  virtual std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders() = 0;
  // Page -> ID of the plan mounted on it (empty when none).
  virtual std::map<int32_t, std::wstring> getPageToPlanMap() = 0;
  virtual void clearDataChoices() = 0;
  // The index of the new drop-down entry.
  virtual int32_t addDataChoice(int32_t choice) = 0;
  virtual void selectDataChoiceIndex(int32_t index) = 0;
  // Root first.
  virtual void selectObjectPath(const std::vector<dtpObjectDetail>& path) = 0;
  // 1, 2, 3, 4, 6 and 7.
  virtual bool isDataChoiceAvailable(int32_t choice);
  virtual bool hasDocument() = 0;
  // 0 when none.
  virtual int32_t getSelectedDataChoice() = 0;
  virtual LayerVersionUsage getLayerVersionUsage() = 0;
  virtual void getTemplateSizes(dtpZOLTDocDataHolder& holder) = 0;
  virtual std::vector<dtpPagePlanState> refreshPagePlanState() = 0;
  // Empty unless exactly one node is selected.
  virtual dtpIntPath getSelectedSectionPath() = 0;

  void select();
  void populate();
  // 0 when the index has no entry.
  int32_t findDataChoice(int32_t index) const;
  void getSaveState(bool& showSizeRange, bool& allowCloseAfterSave, bool& showPagePlanStates);
  bool checkLayerVersions(const dtpIntPath& sectionPath);

  static SaveSettings& saveSettings();
  static void resetSaveSettings();
  static void setSaveSettings(int32_t dataChoice, const dtpZOLTObjectRef& sectionRef, bool closeAfterSave);

  // The publication a version belongs to; empty when not exactly one path shows it.
  static dtpZOLTObjectRef getPublicationOfVersion(const std::wstring& versionID);

 private:
  void selectChoice(int32_t choice);
  // True when the first path to the object was usable and selected.
  bool selectPathTo(const dtpZOLTObjectRef& objectRef, const dtpZOLTDocDataHolder& document, bool withoutLast);

  std::map<int32_t, int32_t> indexToChoice;
};
