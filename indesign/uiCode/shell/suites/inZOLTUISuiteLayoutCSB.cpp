/*
 * Serves selections of whole page items. Everything rests on getTemplateTarget, which keeps other
 * items as they are and replaces a text frame by all the frames of its story. The apply tests, the
 * edit test and the apply operation therefore see the whole thread even when one frame of it is
 * selected. Applying first stores the data and then, for certain statuses, sets the fill tint
 * through a second command.
 */
#include "inZOLTUISuiteLayoutCSB.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "SelectionExt.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTPageItemDataHolder.h"

ZHOST_IMPLEMENTATION(inZOLTUISuiteLayoutCSB, 0xA7B14);
// The extension looks up the suite on its own boss, so both implementations have to sit on the
// same boss for notifications to arrive.
ZHOST_IMPLEMENTATION(SelectionExt<inZOLTUISuiteLayoutCSB>, 0xA7B15);

namespace {

// A frame whose first child carries the text-frame interface, or a later child
// whose text frame has more than one column.
bool isLayoutTextFrame(const IPageItemTypeUtils* types, const UIDRef& item) {
  if (!types->IsTextFrame(item)) return false;
  InterfacePtr<IHierarchy> hierarchy(item, PMIID(IHierarchy::kDefaultIID));
  if (!hierarchy) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return false;
  }
  // The first child is enough with any number of columns, a later one only with more than one.
  // Children without and then with the interface give false for one column and true for two; a
  // frame with no children gives false.
  for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> child(hierarchy->QueryChild(i));
    if (!child) {
      dtpSoftwareAssert(DTP_SRC, "multiHier");
      return false;
    }
    InterfacePtr<IMultiColumnTextFrame> text(child, PMIID(IMultiColumnTextFrame::kDefaultIID));
    if (i == 0 && text) return true;
    if (i == 0) dtpLogMessage(DTP_SRC, kLogWarning, "IsTextFrame, but doesn't have the correct child type");
    else if (text && text->GetFrameCount() > 1) return true;
  }
  return false;
}

// Locked items may not be edited; an item without a lock of its own may be
// edited when it has descendants with locks and all of them may be.
bool getCanEdit(const UIDRef& item) {
  InterfacePtr<IItemLockData> lock(item, PMIID(IItemLockData::kDefaultIID));
  // An item's own lock decides alone; its descendants are not looked at.
  if (lock) return !lock->GetLock(1);
  InterfacePtr<IHierarchy> hierarchy(item.GetDataBase() ? item : UIDRef(), PMIID(IHierarchy::kDefaultIID));
  if (!hierarchy) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return false;
  }
  UIDList descendants(item.GetDataBase());
  hierarchy->GetDescendents(&descendants, PMIID(IItemLockData::kDefaultIID));
  // With neither a lock of its own nor descendants that have one, there is nothing to vouch for
  // the item, and it counts as not editable.
  if (descendants.IsEmpty()) return false;
  for (int32 i = 0; i < descendants.Length(); ++i)
    if (!getCanEdit(descendants.GetRef(i))) return false;
  return true;
}

// The tint that a note frame's status asks for, 0 for none.
int32 statusTint(int32 status) {
  switch (status) {
    case 1:
    case 3:
      return 100;
    case 2:
    case 4:
      return 50;
    default:
      // Zero makes applyinZOLTPageItemData leave the existing fill alone; it does not reset the
      // tint.
      return 0;
  }
}

}  // namespace

// With a graphic G and frame T2 of the thread T1, T2, T3 selected, the result is G, T1, T2, T3. A
// failed lookup on the way returns an empty list instead of a partial one, so that callers do not
// act on part of a story.
UIDList inZOLTUISuiteLayoutCSB::getTemplateTarget() const {
  InterfacePtr<ILayoutTarget> layout(this, PMIID(ILayoutTarget::kDefaultIID));
  UIDList items = layout ? layout->GetUIDList(1, 0) : UIDList();
  InterfacePtr<IPageItemTypeUtils> types = queryTypeUtils();
  if (!types) {
    dtpSoftwareAssert(DTP_SRC, "pageItemTypeUtils");
    return UIDList();
  }
  // The result takes the database of the selected items, since only bare UIDs are appended to it.
  UIDList result(items.GetDataBase());
  for (int32 i = 0; i < items.Length(); ++i) {
    UIDRef item = items.GetRef(i);
    if (!isLayoutTextFrame(types.get(), item)) {
      result.Append(item.GetUID());
      continue;
    }
    InterfacePtr<IHierarchy> hierarchy(item, PMIID(IHierarchy::kDefaultIID));
    if (!hierarchy) {
      dtpSoftwareAssert(DTP_SRC, "itemHier");
      return UIDList();
    }
    InterfacePtr<IMultiColumnTextFrame> text;
    // Takes the first child that has the text interface, whatever its column count, because any
    // column leads to the same story.
    for (int32 c = 0; c < hierarchy->GetChildCount() && !text; ++c) {
      InterfacePtr<IHierarchy> child(hierarchy->QueryChild(c));
      if (!child) {
        dtpSoftwareAssert(DTP_SRC, "multiHier");
        return UIDList();
      }
      text = InterfacePtr<IMultiColumnTextFrame>(child, PMIID(IMultiColumnTextFrame::kDefaultIID));
    }
    if (!text) {
      dtpSoftwareAssert(DTP_SRC, "textFrame");
      return UIDList();
    }
    InterfacePtr<ITextModel> model(text->QueryTextModel());
    if (!model) {
      dtpSoftwareAssert(DTP_SRC, "model");
      return UIDList();
    }
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (!frames) {
      dtpSoftwareAssert(DTP_SRC, "frameList");
      return UIDList();
    }
    // Every frame of the story, each once, in the order of the thread.
    for (int32 f = 0; f < frames->GetFrameCount(); ++f) {
      InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(f));
      if (!column) {
        dtpSoftwareAssert(DTP_SRC, "textFrame2");
        return UIDList();
      }
      // The frame list yields columns, not page items. The parent of a column is the multi-column
      // item, and the parent of that is the frame a user selects, hence the two steps up.
      InterfacePtr<IHierarchy> columnHierarchy(column, PMIID(IHierarchy::kDefaultIID));
      InterfacePtr<IHierarchy> parent(columnHierarchy ? columnHierarchy->QueryParent() : nullptr);
      if (!parent) {
        dtpSoftwareAssert(DTP_SRC, "textHier");
        return UIDList();
      }
      UID frame = parent->GetParentUID();
      // Columns of one frame lead to the same UID: T1 with two columns and T2 with one make three
      // passes but two entries. The test also covers a second selected frame of a story already
      // added.
      if (!result.Contains(frame)) result.Append(frame);
    }
  }
  return result;
}

bool inZOLTUISuiteLayoutCSB::canApplyinZOLTTemplateTextFrameData() {
  UIDList targets = getTemplateTarget();
  InterfacePtr<IPageItemTypeUtils> types = queryTypeUtils();
  // getTemplateTarget returns an empty list when the type tests are missing, so this return has to
  // stay ahead of the first use of types.
  if (targets.IsEmpty()) return false;
  for (int32 i = 0; i < targets.Length(); ++i)
    if (!isLayoutTextFrame(types.get(), targets.GetRef(i))) return false;
  return true;
}

bool inZOLTUISuiteLayoutCSB::canApplyinZOLTTemplateGraphicFrameData() {
  UIDList targets = getTemplateTarget();
  InterfacePtr<IPageItemTypeUtils> types = queryTypeUtils();
  if (targets.IsEmpty()) return false;
  for (int32 i = 0; i < targets.Length(); ++i) {
    UIDRef target = targets.GetRef(i);
    if (!target.GetDataBase()) return false;
    InterfacePtr<IGraphicFrameData> frame(target, PMIID(IGraphicFrameData::kDefaultIID));
    // Buttons and multi-state objects can carry graphic frame data too, so they are ruled out by
    // type, as are text frames.
    if (!frame || isLayoutTextFrame(types.get(), target) || types->IsButton(target) ||
        types->IsMultiStateObject(target))
      return false;
  }
  return true;
}

bool inZOLTUISuiteLayoutCSB::canApplyinZOLTTemplateGroupFrameData() {
  UIDList targets = getTemplateTarget();
  InterfacePtr<IPageItemTypeUtils> types;
  if (!templateTargetsWithTypes(targets, types)) return false;
  for (int32 i = 0; i < targets.Length(); ++i) {
    UIDRef target = targets.GetRef(i);
    if (!types->IsGroup(target)) return false;
    // A group that is a state of a multi-state object takes the interactive settings.
    InterfacePtr<IHierarchy> hierarchy(target, PMIID(IHierarchy::kDefaultIID));
    // canApplyinZOLTTemplateActiveItemData accepts exactly such a group, so the two tests have to
    // change together.
    if (hierarchy && types->IsMultiStateObject(UIDRef(target.GetDataBase(), hierarchy->GetParentUID()))) return false;
  }
  return true;
}

bool inZOLTUISuiteLayoutCSB::canApplyinZOLTTemplateActiveItemData() {
  UIDList targets = getTemplateTarget();
  InterfacePtr<IPageItemTypeUtils> types;
  if (!templateTargetsWithTypes(targets, types)) return false;
  for (int32 i = 0; i < targets.Length(); ++i) {
    UIDRef target = targets.GetRef(i);
    if (types->IsInteractiveItem(target.GetDataBase(), target.GetUID())) continue;
    InterfacePtr<IHierarchy> hierarchy(target, PMIID(IHierarchy::kDefaultIID));
    // A group that is not interactive itself still passes when its direct parent is a multi-state
    // object; a group deeper inside a state does not.
    bool state = types->IsGroup(target) && hierarchy &&
                 types->IsMultiStateObject(UIDRef(target.GetDataBase(), hierarchy->GetParentUID()));
    if (!state) return false;
  }
  return true;
}

ErrorCode inZOLTUISuiteLayoutCSB::applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) {
  UIDList targets = getTemplateTarget();
  ErrorCode result = setTargetData(targets, holder);
  // If storing fails the tint is not tried, and the code goes back to the caller, whose command
  // sequence is ended by it.
  if (result != kSuccess) return result;
  // A note frame's status shows as its fill tint.
  int32 tint = statusTint(holder.SR);
  // Status 2 gives tint 50 on every target, while a status without a tint ends here with the data
  // stored and no second command.
  if (tint == 0 || targets.IsEmpty()) return kSuccess;
  InterfacePtr<IGraphicAttributeUtils> attributes(
      static_cast<IGraphicAttributeUtils*>(UtilsBoss::QueryUtils(PMIID(IGraphicAttributeUtils::kDefaultIID))));
  // Missing attribute utilities give a null command, so the one check below covers both failures.
  InterfacePtr<ICommand> command(attributes ? attributes->CreateFillTintCommand(tint, targets, true, true) : nullptr);
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return kFailure;
  }
  return CmdUtils::ProcessCommand(command);
}

bool inZOLTUISuiteLayoutCSB::hasObjectTarget() { return canApplyinZOLTTemplateGraphicFrameData(); }

void inZOLTUISuiteLayoutCSB::getSelectionRef(bool, UIDRef& item, int64&, int64&) {
  UIDList targets = getTemplateTarget();
  // The first target need not be the frame the user clicked: selecting T2 of the thread T1, T2
  // gives T1. The range arguments are left untouched, and so is the item when there are no
  // targets.
  if (!targets.IsEmpty()) item = targets.GetRef(0);
}

bool inZOLTUISuiteLayoutCSB::canEditSelection() {
  UIDList targets = getTemplateTarget();
  // Without this test an empty list would pass the loop and count as editable.
  if (targets.IsEmpty()) return false;
  // Because the targets include the whole story, one locked frame elsewhere in the thread makes
  // the selection not editable.
  for (int32 i = 0; i < targets.Length(); ++i)
    if (!getCanEdit(targets.GetRef(i))) return false;
  return true;
}
