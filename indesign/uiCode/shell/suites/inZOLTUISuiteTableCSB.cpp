/*
 * Answers for a selection inside a table by reading the table target on the suite's own boss: the
 * model it names is the only template target, and an empty list results if target or model is
 * missing.
 */
#include "inZOLTUISuiteTableCSB.h"

#include "HostRegistry.h"
#include "ITableModel.h"
#include "dtpLogFunctions.h"
#include "ui/Selection.h"

ZHOST_IMPLEMENTATION(inZOLTUISuiteTableCSB, 0xA7B18);

UIDList inZOLTUISuiteTableCSB::getTemplateTarget() const {
  InterfacePtr<ITableTarget> target(this, PMIID(ITableTarget::kDefaultIID));
  if (!target) {
    dtpSoftwareAssert(DTP_SRC, "tableTarget");
    return UIDList();
  }
  UIDRef model = target->GetModel();
  InterfacePtr<ITableModel> table(model.GetDataBase() ? model : UIDRef(), PMIID(ITableModel::kDefaultIID));
  if (!table) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return UIDList();
  }
  return UIDList(model);
}

// The table suite serves no text selection, so no linked range results.
bool inZOLTUISuiteTableCSB::hasObjectTarget() { return false; }

// The unnamed flag is ignored: isVemraTable() decides whether getTextSelection() looks for a table
// first.
void inZOLTUISuiteTableCSB::getSelectionRef(bool, UIDRef& item, int64& start, int64& end) {
  getTextSelection(isVemraTable(), item, start, end);
}

bool inZOLTUISuiteTableCSB::canEditSelection() {
  InterfacePtr<IEditCheck> check(this, PMIID(IEditCheck::kDefaultIID));
  return check && check->CanEditSelection();
}

bool inZOLTUISuiteTableCSB::isVemraTable() const { return isZOLTTable(this, false); }
