#pragma once
// The host side of saving the front document to the server: the save
// dialog's drop-down and structure tree, the document it saves, and the save
// itself with the settings the dialog stored.

#include <functional>

#include "generic/uiModels/dtpSaveDocToDBWidgetSupport.h"

class IActiveContext;
class IDocument;
class IPMUnknown;
class inZOLTDropDownListWidget;
class inZOLTStructureTreeWidget;

class inZOLTSaveDocToDBWidgetSupport : public dtpSaveDocToDBWidgetSupport {
 public:
  // Lets the user choose the plan for one page, starting at the object; true
  // when the record changed.
  using PlanChooser = std::function<bool(const dtpZOLTObjectRef& start, dtpPagePlanState& state)>;

  // Both widgets are the caller's and outlive this support.
  inZOLTSaveDocToDBWidgetSupport(inZOLTDropDownListWidget& dataChoice, inZOLTStructureTreeWidget& structureTree);
  ~inZOLTSaveDocToDBWidgetSupport() override;

  const dtpZOLTDocDataHolder& getZOLTDocDataHolder() override;
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders() override;
  std::map<int32_t, std::wstring> getPageToPlanMap() override;
  void clearDataChoices() override;
  int32_t addDataChoice(int32_t choice) override;
  void selectDataChoiceIndex(int32_t index) override;
  void selectObjectPath(const std::vector<dtpObjectDetail>& path) override;
  bool isDataChoiceAvailable(int32_t choice) override;
  bool hasDocument() override;
  int32_t getSelectedDataChoice() override;
  LayerVersionUsage getLayerVersionUsage() override;
  void getTemplateSizes(dtpZOLTDocDataHolder& holder) override;
  std::vector<dtpPagePlanState> refreshPagePlanState() override;
  dtpIntPath getSelectedSectionPath() override;

  void setDocument(IActiveContext* context);
  // The context a dialog opened in: the given one, else the session's active one.
  static IActiveContext* dialogContext(IActiveContext* context);

  // The support of the open save dialog, or null.
  static inZOLTSaveDocToDBWidgetSupport* current();
  // Saves the document to the server with the stored settings: true without
  // settings (nothing done), false without document or when the save fails.
  static bool performDTPSave(IDocument* document);

  // The plan choice a row's button runs: the choose-plan dialog, installed
  // at load; none makes the button change nothing.
  static void setPlanChooser(PlanChooser chooser);
  static const PlanChooser& planChooser();

 private:
  IPMUnknown* document = nullptr;
  inZOLTDropDownListWidget& dataChoice;
  inZOLTStructureTreeWidget& structureTree;
};
