#pragma once
// The concrete suite of a text selection in a story: the page items of the
// story's frames are its targets; it reports and moves the selected range and
// asks the logic plug-in whether the range can be tagged or is linked.

#include "inZOLTUISuiteCSB.h"

class inZOLTUISuiteTextCSB : public inZOLTUISuiteCSB {
 public:
  explicit inZOLTUISuiteTextCSB(IPMUnknown* boss) : inZOLTUISuiteCSB(boss) {}

  bool canApplyinZOLTTemplateTextFrameData() override;
  bool isTextSelectionInFrame() override;
  void getTextSelection(bool asTable, UIDRef& item, int64& start, int64& end) override;
  bool canTagTextSelection() override;
  void getTextOrTableSelection(UIDRef& item, int64& start, int64& end) override;
  bool hasTextSelection() override;
  void setSelectedText(int64 start, int64 end) override;
  bool hasObjectTarget() override;
  void getSelectionRef(bool asTable, UIDRef& item, int64& start, int64& end) override;
  bool canEditSelection() override;
  bool isVemraTable() const override;
  UIDList getTemplateTarget() const override;
};
