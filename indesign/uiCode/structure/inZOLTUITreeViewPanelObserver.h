#pragma once
// The structure view panel's observer: the chosen template document goes to
// the preferences at once, and the search button opens the type-ahead search
// and reveals what was chosen there.

#include "indesign/uiCode/structure/inZOLTStructureIDs.h"
#include "indesign/uiCode/structure/inZOLTStructureTreeWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Observer.h"

class inZOLTUITreeViewPanelObserver : public CObserver {
 public:
  explicit inZOLTUITreeViewPanelObserver(IPMUnknown* boss) : CObserver(boss) {}
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

  // Opens the search dialog for objects on the whole server, then reveals
  // the chosen path or the selected match.
  static void search();

 private:
  inZOLTDropDownListWidget templateDropDown{WidgetID(inZOLTStructureIDs::kTemplateDropDownWidgetID)};
  inZOLTButtonWidget searchButton{WidgetID(inZOLTStructureIDs::kSearchButtonWidgetID)};
  inZOLTStructureTreeWidget tree{WidgetID(inZOLTStructureIDs::kTreeWidgetID)};
};
