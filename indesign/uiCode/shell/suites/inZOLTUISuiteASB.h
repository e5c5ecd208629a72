#pragma once
// The abstract selection suite on the host's selection manager: every
// operation asks the integrator target for the concrete suites serving the
// current selection and combines their answers (any, all, each or process).

#include <functional>

#include "IinZOLTUISuite.h"

class inZOLTUISuiteASB : public CPMUnknown<IinZOLTUISuite> {
 public:
  explicit inZOLTUISuiteASB(IPMUnknown* boss) : CPMUnknown<IinZOLTUISuite>(boss) {}

  bool canApplyinZOLTTemplateTextFrameData() override;
  bool canApplyinZOLTTemplateGraphicFrameData() override;
  bool canApplyinZOLTTemplateGroupFrameData() override;
  bool canApplyinZOLTTemplateActiveItemData() override;
  void getinZOLTPageItemData(dtpZOLTPageItemDataHolder& holder) override;
  ErrorCode applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) override;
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
  bool canSetFrameIDTo(const std::wstring& frameID) override;
  bool isMarkedPlaceOf(const dtpZOLTObjectRef& object) override;
  bool hasTemplateTarget() override;
  void markAsPlaceOf(const dtpZOLTObjectRef& object) override;
  bool isDeleteNoContentEnabled() override;
  bool isRectangularBox() override;
  bool isInsideGroup() override;

 private:
  using Query = std::function<bool(IinZOLTUISuite*)>;
  using Action = std::function<void(IinZOLTUISuite*)>;
  using Process = std::function<ErrorCode(IinZOLTUISuite*)>;
  // Each walks the concrete suites from the last listed to the first.
  bool any(const Query& op) const;
  bool all(const Query& op) const;
  void each(const Action& op) const;
  ErrorCode process(const Process& op) const;
};
