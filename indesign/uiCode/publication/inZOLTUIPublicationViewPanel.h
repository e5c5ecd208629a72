#pragma once
// The publication view panel: its view keeps a smallest size and lays out the
// area below the fixed band; its observer follows the front document (lazily,
// for the page-item data that zoltlink-logic changes), the tree's selection
// and the variant drop-down, and keeps the drop-down, the planned-page view
// and the preview up to date.

#include <string>
#include <vector>

#include "dtpPlanVariant.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Observer.h"

class IDocument;

class inZOLTUIPublicationViewPanelObserver : public CObserver {
 public:
  explicit inZOLTUIPublicationViewPanelObserver(IPMUnknown* boss);
  ~inZOLTUIPublicationViewPanelObserver() override;

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
  void AutoAttach() override;
  void AutoDetach() override;
  void LazyUpdate(ISubject* theSubject, const PMIID& protocol, const LazyNotificationData* data) override;

  void attachToFrontDoc();
  void detachFromDoc();
  void buildVariantSelectionDropdown(bool keepSelection);
  void addVariantEntry(const std::wstring& text, const dtpPlanVariant& variant, const std::wstring& parentName,
                       bool enabled);

 private:
  struct VariantEntry {
    dtpPlanVariant variant;
    std::wstring parentName;
    // The parent's version, against which the planned-page view compares.
    std::wstring parentVersionID;
  };
  // Entry i, or 0 after the logged index error when i is past the entries.
  int32 checkedEntry(int32 index) const;
  void treeSelectionChanged(bool& stop);
  void variantChosen();
  void refreshPlannedPageVariant();
  void resetPagesPanelFrame();

  inZOLTTreeViewWidget tree;
  inZOLTTextWidget label;
  inZOLTDropDownListWidget dropDown;
  inZOLTWidget pagesPanel;
  inZOLTWidget plannedPageView;
  IDocument* document = nullptr;
  std::vector<VariantEntry> entries;
  bool contextAttached = false;
};
