#pragma once
// The line-style dialog's controller: the working copy of the front
// document's line styles and the swatch names every line-style dialog offers.

#include <string>
#include <vector>

#include "dtpLineStyleMap.h"
#include "indesign/uiCode/shell/listtree/inZOLTUIListTreeDialogController.h"

class inZOLTUILSDialogController : public inZOLTUIListTreeDialogController {
 public:
  using inZOLTUIListTreeDialogController::inZOLTUIListTreeDialogController;

  // Edits change only this copy; OK of the line-style dialog stores it.
  static dtpLineStyleMap sWorkingLineStyles;
  static std::vector<std::wstring> sSwatchNames;

  static void loadSwatchNames();
  void addLineStyles(const dtpLineStyleMap::Styles& styles);

  int32 getListRowWidgetID() override;
  int32 getListRowCount() override;
  bool applyListRowToWidget(const NodeID& node, IControlView* widget, int32 message) override;

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

 private:
  void initTree();
};
