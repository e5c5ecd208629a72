#pragma once
// The concrete suite of a selection inside a table: the selected table's model
// is the one target that carries link data.

#include "inZOLTUISuiteCSB.h"

class inZOLTUISuiteTableCSB : public inZOLTUISuiteCSB {
 public:
  explicit inZOLTUISuiteTableCSB(IPMUnknown* boss) : inZOLTUISuiteCSB(boss) {}

  bool hasObjectTarget() override;
  void getSelectionRef(bool asTable, UIDRef& item, int64& start, int64& end) override;
  bool canEditSelection() override;
  bool isVemraTable() const override;
  UIDList getTemplateTarget() const override;
};
