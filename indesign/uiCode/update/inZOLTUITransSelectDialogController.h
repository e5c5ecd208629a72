#pragma once
// The transformation select dialog (2400): the specific and the generic
// transformations of the current transformation row as a two-level tree; OK
// gives the selected one to the row.

#include <vector>

#include "dtpTransformation.h"
#include "ui/Dialogs.h"

class inZOLTUITransSelectDialogController : public CDialogController {
 public:
  // What the dialog reads from and writes to a transformation row of the
  // template settings; the row sets itself current before it opens the dialog.
  class Row {
   public:
    virtual ~Row() = default;
    virtual const std::vector<dtpTransformation>& getSpecificTransformations() const = 0;
    virtual const std::vector<dtpTransformation>& getGenericTransformations() const = 0;
    // Takes the transformation and shows its name without notifying.
    virtual void setTransformation(const dtpTransformation& transformation) = 0;
    // An empty transformation, and an empty text set with notification.
    virtual void clearTransformation() = 0;
  };

  // The current row stays set after the dialog closes; null before any row set it.
  static void setCurrentRow(Row* row);
  static Row* getCurrentRow();
  // The list of a group (0 specific, any other generic) of the current row; empty without one.
  static const std::vector<dtpTransformation>& groupList(int32 group);

  using CDialogController::CDialogController;

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widget) override;
  void UserCancelled() override {}
};
