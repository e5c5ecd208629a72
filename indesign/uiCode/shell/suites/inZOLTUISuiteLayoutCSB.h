#pragma once
// The concrete suite of layout selections (page items selected as objects):
// which selected items a template setting may be applied to, and the items'
// link data. A selected text frame stands for every frame of its story.

#include "inZOLTUISuiteCSB.h"

class inZOLTUISuiteLayoutCSB : public inZOLTUISuiteCSB {
 public:
  explicit inZOLTUISuiteLayoutCSB(IPMUnknown* boss) : inZOLTUISuiteCSB(boss) {}

  bool canApplyinZOLTTemplateTextFrameData() override;
  bool canApplyinZOLTTemplateGraphicFrameData() override;
  bool canApplyinZOLTTemplateGroupFrameData() override;
  bool canApplyinZOLTTemplateActiveItemData() override;
  ErrorCode applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) override;
  bool hasObjectTarget() override;
  void getSelectionRef(bool asTable, UIDRef& item, int64& start, int64& end) override;
  bool canEditSelection() override;
  UIDList getTemplateTarget() const override;
};
