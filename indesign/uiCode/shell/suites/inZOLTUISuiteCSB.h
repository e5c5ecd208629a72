#pragma once
// The base of the concrete selection suites: targets (the page items a suite's
// selection stands for, computed afresh by every operation), the operations
// done through the front document's logic facade, the group tests, the default
// answers of the operations only some suites serve, and the selection-extension
// notifications.

#include "IinZOLTUISuite.h"
#include "InterfacePtr.h"

class IinZOLTLogicDocCmd;
class IObserverProtocolCollection;
class IPageItemTypeUtils;

class inZOLTUISuiteCSB : public CPMUnknown<IinZOLTUISuite> {
 public:
  explicit inZOLTUISuiteCSB(IPMUnknown* boss) : CPMUnknown<IinZOLTUISuite>(boss) {}

  bool canApplyinZOLTTemplateTextFrameData() override { return false; }
  bool canApplyinZOLTTemplateGraphicFrameData() override { return false; }
  bool canApplyinZOLTTemplateGroupFrameData() override { return false; }
  bool canApplyinZOLTTemplateActiveItemData() override { return false; }
  void getinZOLTPageItemData(dtpZOLTPageItemDataHolder& holder) override;
  ErrorCode applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) override;
  bool isTextSelectionInFrame() override { return false; }
  void getTextSelection(bool, UIDRef&, int64&, int64&) override {}
  bool canTagTextSelection() override { return false; }
  void getTextOrTableSelection(UIDRef&, int64&, int64&) override {}
  bool hasTextSelection() override { return false; }
  void setSelectedText(int64, int64) override {}
  bool hasObjectTarget() override { return false; }
  void getSelectionRef(bool, UIDRef&, int64&, int64&) override {}
  bool canEditSelection() override { return false; }
  bool isVemraTable() const override { return false; }
  bool canSetFrameIDTo(const std::wstring& frameID) override;
  bool isMarkedPlaceOf(const dtpZOLTObjectRef& object) override;
  bool hasTemplateTarget() override;
  void markAsPlaceOf(const dtpZOLTObjectRef& object) override;
  bool isDeleteNoContentEnabled() override;
  bool isRectangularBox() override;
  bool isInsideGroup() override;

  // Selection-extension notifications, forwarded by SelectionExt.
  virtual void startup() {}
  virtual void shutdown() {}
  virtual void selectionChanged(int32, const PMIID&, void*) {}
  virtual void selectionAttributeChanged(int32, const PMIID&, void*) {}
  virtual void HandleIntegratorSuiteMessage(void* message, IPMUnknown* from);
  // A new, empty collection that the host owns.
  virtual IObserverProtocolCollection* createObserverProtocolCollection();
  // The front document's own reference; empty when there is none.
  virtual UIDList getFrontDocumentRefList() const;
  virtual UIDList getTemplateTarget() const = 0;
  // True when the list is of the front document's database and holds its UID.
  virtual bool containsFrontDocumentRef(const UIDList& list) const;

 protected:
  // The front document's logic facade, or null.
  static InterfacePtr<IinZOLTLogicDocCmd> queryFrontDocCommand();
  static InterfacePtr<IPageItemTypeUtils> queryTypeUtils();
  // The host's type tests for a non-empty target list; false (with the
  // assertion "pageItemTypeUtils" when they are missing) leaves nothing to test.
  static bool templateTargetsWithTypes(const UIDList& targets, InterfacePtr<IPageItemTypeUtils>& types);
  // The table target of the suite's boss names a table whose XML element's tag
  // contains "ZOLTTABLE"; outsideTableIsFalse answers false at once for no table.
  static bool isZOLTTable(const IPMUnknown* suite, bool outsideTableIsFalse);
  // The first target's link data into the holder (assertion "data" without it).
  void copyFirstTargetData(const UIDList& targets, dtpZOLTPageItemDataHolder& holder) const;
  // Stores the holder on the targets with the set-page-item-data command.
  static ErrorCode setTargetData(const UIDList& targets, const dtpZOLTPageItemDataHolder& holder);
};
