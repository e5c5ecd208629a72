#pragma once
// The search result dialog: lists the search results of the type-ahead state,
// says how many there are, and keeps the index of the one the user picks.

#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "ui/Dialogs.h"

class inZOLTSearchResultController : public CDialogController {
 public:
  explicit inZOLTSearchResultController(IPMUnknown* boss);
  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

  // Opens the dialog over the results the state holds and waits; answers
  // the state's selected result index afterwards (-1 when none was ever chosen).
  static int32 show();
  // The status text for n results with the translated template.
  static std::wstring statusText(const std::wstring& format, int32 count);

 private:
  inZOLTTreeViewWidget tree;
};
