/*
 * Answers for a text selection by going from the text target on the suite's boss to its story,
 * then through the story's frame list to the page items that hold the frames. queryTargetStory()
 * is the common first step, and getTextSelection() turns the selection into a page item with a
 * start and end index. The tagging and link checks pass that result on to the logic plug-in.
 * Queries that merely probe for a selection stay silent when there is none, while operations that
 * need one assert.
 */
#include "inZOLTUISuiteTextCSB.h"

#include "HostRegistry.h"
#include "IGeometry.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IinZOLTLogicCmd.h"
#include "SelectionExt.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTPageItemDataHolder.h"

ZHOST_IMPLEMENTATION(inZOLTUISuiteTextCSB, 0xA7B16);
ZHOST_IMPLEMENTATION(SelectionExt<inZOLTUISuiteTextCSB>, 0xA7B17);

namespace {

// The logic plug-in's commands; reported as missing from the asking operation.
InterfacePtr<IinZOLTLogicCmd> querySuiteLogicCmd(const char* file, int line, const char* function) {
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  // File, line and function come from the caller's DTP_SRC, so the assertion points to the
  // operation that asked and not to this helper.
  if (!logic) dtpSoftwareAssert(file, line, function, "logicCmd");
  return logic;
}

// The 64-bit numbers hold the host's 32-bit text indices.
int32 suiteTextIndex(int64 index) { return int32(index); }

// The suite's text target and the story it is in; null when either is
// missing, with the assertion naming it when asked for.
InterfacePtr<ITextModel> queryTargetStory(const IPMUnknown* suite, InterfacePtr<ITextTarget>& target, bool assertMissing) {
  // The target is handed back along with the story, so callers read the range from the same target
  // the story came from. When the returned model is not null, the target is not null either.
  target = InterfacePtr<ITextTarget>(suite, PMIID(ITextTarget::kDefaultIID));
  if (!target) {
    if (assertMissing) dtpSoftwareAssert(DTP_SRC, "textTarget");
    return {};
  }
  const UIDRef modelRef = target->GetTextModel();
  InterfacePtr<ITextModel> model(modelRef.GetDataBase() ? modelRef : UIDRef(), PMIID(ITextModel::kDefaultIID));
  if (!model && assertMissing) dtpSoftwareAssert(DTP_SRC, "textModel");
  return model;
}

}  // namespace

UIDList inZOLTUISuiteTextCSB::getTemplateTarget() const {
  InterfacePtr<ITextTarget> target;
  InterfacePtr<ITextModel> model = queryTargetStory(this, target, true);
  if (!model) return UIDList();
  const UIDRef modelRef = target->GetTextModel();
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return UIDList();
  }
  UIDList result(modelRef.GetDataBase());
  // One entry per frame of the thread: a page item of several columns repeats.
  for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
    InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(i));
    if (!column) {
      dtpSoftwareAssert(DTP_SRC, "textFrame");
      // Stops at the first frame that can't be resolved but keeps the entries gathered so far: if
      // the third of four frames fails, the result holds two.
      break;
    }
    InterfacePtr<IHierarchy> hierarchy(column, PMIID(IHierarchy::kDefaultIID));
    InterfacePtr<IHierarchy> parent(hierarchy ? hierarchy->QueryParent() : nullptr);
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "textHier");
      break;
    }
    // The UID comes from two levels above the column: the column's parent is queried, then asked
    // for its own parent. getTextSelection() takes the same path, so both name the same page item
    // for a frame.
    result.Append(parent->GetParentUID());
  }
  return result;
}

bool inZOLTUISuiteTextCSB::canApplyinZOLTTemplateTextFrameData() { return !getTemplateTarget().IsEmpty(); }

bool inZOLTUISuiteTextCSB::isTextSelectionInFrame() {
  InterfacePtr<ITextTarget> target;
  InterfacePtr<ITextModel> model = queryTargetStory(this, target, false);
  InterfacePtr<IFrameList> frames(model ? model->QueryFrameList() : nullptr);
  // A non-null frame list implies a non-null target, so reading the start index here needs no
  // check of its own.
  InterfacePtr<ITextFrameColumn> column(frames ? frames->QueryFrameContaining(target->GetStart()) : nullptr);
  InterfacePtr<IHierarchy> hierarchy(column, PMIID(IHierarchy::kDefaultIID));
  InterfacePtr<IHierarchy> parent(hierarchy ? hierarchy->QueryParent() : nullptr);
  return parent != nullptr;
}

// On each failure path item, start and end are left as they were, so callers must initialise them
// and test item against UIDRef() afterwards.
void inZOLTUISuiteTextCSB::getTextSelection(bool asTable, UIDRef& item, int64& start, int64& end) {
  if (asTable) {
    InterfacePtr<ITableTarget> table(this, PMIID(ITableTarget::kDefaultIID));
    if (!table) {
      dtpSoftwareAssert(DTP_SRC, "tableTarget");
      return;
    }
    // An empty table model is no error; the code goes on to report the text selection instead.
    if (table->GetModel() != UIDRef()) {
      item = table->GetModel();
      // A table has no character range, so both ends are -1 and item is the table model itself,
      // not a page item.
      start = end = -1;
      return;
    }
  }
  InterfacePtr<ITextTarget> target;
  InterfacePtr<ITextModel> model = queryTargetStory(this, target, true);
  if (!model) return;
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return;
  }
  // The start index alone picks the frame. A selection that runs over several frames is reported
  // with the page item of the first one, though end may lie in a later frame.
  InterfacePtr<ITextFrameColumn> column(frames->QueryFrameContaining(target->GetStart()));
  if (!column) {
    dtpSoftwareAssert(DTP_SRC, "textFrame");
    return;
  }
  InterfacePtr<IHierarchy> hierarchy(column, PMIID(IHierarchy::kDefaultIID));
  if (!hierarchy) {
    dtpSoftwareAssert(DTP_SRC, "textHier");
    return;
  }
  InterfacePtr<IHierarchy> parent(hierarchy->QueryParent());
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "parentHier");
    return;
  }
  item = UIDRef(::GetDataBase(parent), parent->GetParentUID());
  start = target->GetStart();
  end = target->GetEnd();
}

bool inZOLTUISuiteTextCSB::canTagTextSelection() {
  UIDRef item;
  int64 start = 0, end = 0;
  getTextSelection(false, item, start, end);
  // A caret has no text to tag: 5 to 5 is refused, 5 to 6 goes on to the logic plug-in. An
  // untouched item means the selection could not be resolved.
  if (item == UIDRef() || end <= start) return false;
  InterfacePtr<IinZOLTLogicCmd> logic = querySuiteLogicCmd(DTP_SRC);
  return logic && logic->canTagTextRange(item, suiteTextIndex(start), suiteTextIndex(end));
}

void inZOLTUISuiteTextCSB::getTextOrTableSelection(UIDRef& item, int64& start, int64& end) {
  getTextSelection(isVemraTable(), item, start, end);
}

bool inZOLTUISuiteTextCSB::hasTextSelection() {
  InterfacePtr<ITextTarget> target;
  return queryTargetStory(this, target, false) != nullptr;
}

void inZOLTUISuiteTextCSB::setSelectedText(int64 start, int64 end) {
  InterfacePtr<ITextTarget> target;
  InterfacePtr<ITextModel> model = queryTargetStory(this, target, true);
  if (!model) return;
  const UIDRef modelRef = target->GetTextModel();
  // The start is corrected first because the end is then measured against it: -4 to -1 becomes 0
  // to 0, and 7 to 3 becomes a caret at 7.
  if (start < 0) start = 0;
  if (end < start) end = start;
  target->SetRange(modelRef, suiteTextIndex(start), suiteTextIndex(end));
}

bool inZOLTUISuiteTextCSB::hasObjectTarget() {
  UIDRef item;
  int64 start = 0, end = 0;
  getTextSelection(false, item, start, end);
  if (item == UIDRef()) return false;
  InterfacePtr<IinZOLTLogicCmd> logic = querySuiteLogicCmd(DTP_SRC);
  // Unlike canTagTextSelection(), a caret is let through here, so link data can be found with
  // nothing highlighted.
  return logic && !logic->getTextRangePageItemData(item, suiteTextIndex(start), suiteTextIndex(end)).O.isEmpty();
}

void inZOLTUISuiteTextCSB::getSelectionRef(bool asTable, UIDRef& item, int64& start, int64& end) {
  getTextSelection(asTable, item, start, end);
}

bool inZOLTUISuiteTextCSB::canEditSelection() {
  InterfacePtr<IEditCheck> check(this, PMIID(IEditCheck::kDefaultIID));
  return check && check->CanEditSelection();
}

bool inZOLTUISuiteTextCSB::isVemraTable() const { return isZOLTTable(this, true); }
