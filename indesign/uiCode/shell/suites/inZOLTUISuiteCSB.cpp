/*
 * Supplies what the concrete suites share, built on the target list that each derived suite
 * computes in getTemplateTarget. Page item data is read from the first target but written to the
 * whole list by a host command. Frame IDs, place marks and the box test go to the front document's
 * logic facade, while the group tests climb the page item hierarchy. An interface that is needed
 * but missing raises an assertion and ends the operation with false, a failure code or no action.
 */
#include "inZOLTUISuiteCSB.h"

#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IIDXMLElement.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPageItemData.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "ui/ActiveContext.h"
#include "ui/Selection.h"

namespace {

constexpr uint32 kSuiteSetPageItemDataCmdBoss = 0xA7A01;
constexpr const char* kSuiteZOLTTableTag = "ZOLTTABLE";

IDocument* suiteFrontDocument() {
  InterfacePtr<ILayoutUIUtils> layout(static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  return layout ? layout->GetFrontDocument() : nullptr;
}

// Walks from the target up its hierarchy and hands each ancestor that is a
// group to the visitor, which answers true to stop; answers whether it stopped.
template <class Visit>
bool visitGroupAncestors(const IPageItemTypeUtils* types, const UIDRef& target, Visit visit) {
  // For a frame F in group G1 inside group G2, the visitor gets G1, then G2 if it answered false
  // for G1, and the walk ends with false at the item that has no parent.
  UIDRef current = target;
  for (;;) {
    // The starting item is passed over, so a selected group is judged by the groups around it and
    // not by itself.
    if (current != target && types->IsGroup(current) && visit(current)) return true;
    if (!current.GetDataBase()) return false;
    InterfacePtr<IHierarchy> hierarchy(current, PMIID(IHierarchy::kDefaultIID));
    if (!hierarchy || hierarchy->GetParentUID() == kInvalidUID) return false;
    // A parent is given as a bare UID, which has meaning only within the same database as the
    // child.
    current = UIDRef(current.GetDataBase(), hierarchy->GetParentUID());
  }
}

}  // namespace

InterfacePtr<IinZOLTLogicDocCmd> inZOLTUISuiteCSB::queryFrontDocCommand() {
  return InterfacePtr<IinZOLTLogicDocCmd>(inZOLTUIUtils::queryDocCommand());
}

bool inZOLTUISuiteCSB::isZOLTTable(const IPMUnknown* suite, bool outsideTableIsFalse) {
  InterfacePtr<ITableTarget> target(suite, PMIID(ITableTarget::kDefaultIID));
  if (!target) {
    dtpSoftwareAssert(DTP_SRC, "tableTarget");
    return false;
  }
  UIDRef model = target->GetModel();
  // The caller chooses whether having no table is an ordinary no; without the flag an empty model
  // goes on to the XML lookup below.
  if (outsideTableIsFalse && model == UIDRef()) return false;
  InterfacePtr<IXMLReferenceData> xml(model.GetDataBase() ? model : UIDRef(), PMIID(IXMLReferenceData::kDefaultIID));
  if (!xml) {
    dtpSoftwareAssert(DTP_SRC, "xmlRefData");
    return false;
  }
  XMLReference reference = xml->GetReference();
  // A table that was never tagged has an empty reference, which is a normal case and so raises no
  // assertion.
  if (reference == XMLReference()) return false;
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return false;
  }
  // The tag matches anywhere in the name and by case: "ZOLTTABLE2" counts, "ZoltTable" does not.
  return element->GetTagString().GetUTF8String().find(kSuiteZOLTTableTag) != std::string::npos;
}

InterfacePtr<IPageItemTypeUtils> inZOLTUISuiteCSB::queryTypeUtils() {
  return InterfacePtr<IPageItemTypeUtils>(
      static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
}

void inZOLTUISuiteCSB::copyFirstTargetData(const UIDList& targets, dtpZOLTPageItemDataHolder& holder) const {
  // Without targets the holder is left untouched, and the caller gets no sign of it.
  if (targets.IsEmpty()) return;
  InterfacePtr<IinZOLTPageItemData> data(targets.GetRef(0), PMIID(IinZOLTPageItemData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "data");
    return;
  }
  holder = data->getPageItemData();
}

ErrorCode inZOLTUISuiteCSB::setTargetData(const UIDList& targets, const dtpZOLTPageItemDataHolder& holder) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(kSuiteSetPageItemDataCmdBoss)));
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return kFailure;
  }
  // The command carries the new data on its own copy of the interface that page items use. Data
  // and item list must both be set before the command is processed.
  InterfacePtr<IinZOLTPageItemData> data(command, PMIID(IinZOLTPageItemData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return kFailure;
  }
  data->setPageItemData(holder);
  command->SetItemList(targets);
  return CmdUtils::ProcessCommand(command);
}

void inZOLTUISuiteCSB::getinZOLTPageItemData(dtpZOLTPageItemDataHolder& holder) {
  copyFirstTargetData(getTemplateTarget(), holder);
}

ErrorCode inZOLTUISuiteCSB::applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) {
  return setTargetData(getTemplateTarget(), holder);
}

bool inZOLTUISuiteCSB::canSetFrameIDTo(const std::wstring& frameID) {
  InterfacePtr<IinZOLTLogicDocCmd> cmd = queryFrontDocCommand();
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return false;
  }
  UIDList targets = getTemplateTarget();
  // One refusal decides for all targets. An empty target list passes, provided the facade was
  // found.
  for (int32 i = 0; i < targets.Length(); ++i)
    if (!cmd->canSetFrameID(targets.GetRef(i), frameID)) return false;
  return true;
}

bool inZOLTUISuiteCSB::isMarkedPlaceOf(const dtpZOLTObjectRef& object) {
  InterfacePtr<IinZOLTLogicDocCmd> cmd = queryFrontDocCommand();
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return false;
  }
  UIDList targets = getTemplateTarget();
  // Unlike canSetFrameIDTo, an empty target list answers false here, and the facade is not asked.
  return !targets.IsEmpty() && cmd->isMarkedAsPlace(object, targets);
}

bool inZOLTUISuiteCSB::hasTemplateTarget() { return !getTemplateTarget().IsEmpty(); }

void inZOLTUISuiteCSB::markAsPlaceOf(const dtpZOLTObjectRef& object) {
  InterfacePtr<IinZOLTLogicDocCmd> cmd = queryFrontDocCommand();
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return;
  }
  cmd->markAsPlace(object, getTemplateTarget());
}

bool inZOLTUISuiteCSB::templateTargetsWithTypes(const UIDList& targets, InterfacePtr<IPageItemTypeUtils>& types) {
  // An empty list is an ordinary no without an assertion; types is filled only after this test, so
  // callers may use it only when the answer is true.
  if (targets.IsEmpty()) return false;
  types = queryTypeUtils();
  if (!types) {
    dtpSoftwareAssert(DTP_SRC, "pageItemTypeUtils");
    return false;
  }
  return true;
}

// Looks at the groups around each target and refuses as soon as one of them has a source
// reference. With a frame in G1 inside G2, a reference on G2 alone is enough, since an empty one
// on G1 lets the walk go on.
bool inZOLTUISuiteCSB::isDeleteNoContentEnabled() {
  UIDList targets = getTemplateTarget();
  InterfacePtr<IPageItemTypeUtils> types;
  if (!templateTargetsWithTypes(targets, types)) return false;
  for (int32 i = 0; i < targets.Length(); ++i) {
    // Invalid UIDs are skipped rather than refused, so they do not affect the answer.
    if (targets.At(i) == kInvalidUID) continue;
    // A group placed through a source reference deletes its members itself.
    bool refused = visitGroupAncestors(types.get(), targets.GetRef(i), [](const UIDRef& group) {
      InterfacePtr<IinZOLTPageItemData> data(group, PMIID(IinZOLTPageItemData::kDefaultIID));
      if (!data) {
        dtpSoftwareAssert(DTP_SRC, "data");
        // True stops the walk and means refusal here, so a group whose data cannot be read blocks
        // the deletion.
        return true;
      }
      return !data->getPageItemData().A.getSourceRefID().isEmpty();
    });
    if (refused) return false;
  }
  return true;
}

bool inZOLTUISuiteCSB::isRectangularBox() {
  InterfacePtr<IinZOLTLogicDocCmd> cmd = queryFrontDocCommand();
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return false;
  }
  UIDList targets = getTemplateTarget();
  for (int32 i = 0; i < targets.Length(); ++i)
    if (!cmd->isRectangularBox(targets.GetRef(i))) return false;
  return true;
}

// One target inside a group is enough for true, whereas isDeleteNoContentEnabled needs every valid
// target to pass.
bool inZOLTUISuiteCSB::isInsideGroup() {
  UIDList targets = getTemplateTarget();
  InterfacePtr<IPageItemTypeUtils> types;
  if (!templateTargetsWithTypes(targets, types)) return false;
  for (int32 i = 0; i < targets.Length(); ++i) {
    if (targets.At(i) == kInvalidUID) continue;
    // The visitor accepts any group, so the walk stops at the nearest one.
    if (visitGroupAncestors(types.get(), targets.GetRef(i), [](const UIDRef&) { return true; })) return true;
  }
  return false;
}

// SelectionExt forwards integrator messages here; a suite that is to receive them has to override
// this, or each message raises the logged alert.
void inZOLTUISuiteCSB::HandleIntegratorSuiteMessage(void*, IPMUnknown*) {
  dtpLogErrorAlert(DTP_SRC, "inZOLTUISuiteCSB::HandleIntegratorSuiteMessage should never be called\n");
}

IObserverProtocolCollection* inZOLTUISuiteCSB::createObserverProtocolCollection() {
  return new IObserverProtocolCollection;
}

UIDList inZOLTUISuiteCSB::getFrontDocumentRefList() const {
  IDocument* document = suiteFrontDocument();
  if (!document) return UIDList();
  return UIDList(::GetUIDRef(document));
}

bool inZOLTUISuiteCSB::containsFrontDocumentRef(const UIDList& list) const {
  UIDList front = getFrontDocumentRefList();
  // The databases are compared first because a UID is unique only within its own database: the
  // same number in two documents names two different objects.
  if (front.IsEmpty() || list.GetDataBase() != front.GetDataBase()) return false;
  for (UID uid : list)
    if (front.Contains(uid)) return true;
  return false;
}
