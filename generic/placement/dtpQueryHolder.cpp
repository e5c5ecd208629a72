/*
 * Builds a list of root requests, each for one combination of workspace, context, object, version
 * and plan, with a tree of selectors below it. addAttrib, addTable and addAttribGroup let
 * findTarget pick the selector to write into, and findTarget relies on setRootQuery to choose the
 * root. The calls share the current root and a stack of pointers into the selector trees.
 * enterRepeat and a page item's source reference push a level, leaveRepeat and leave pop one, so
 * these calls have to nest. getQueries hands out what has been gathered.
 */
#include "dtpQueryHolder.h"

#include "dtpLogFunctions.h"
#include "dtpObjectDetailSelector.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaceData.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
// Asked again at every addition, so a selector carries the setting in force when it was last added
// to.
int assetForm() { return dtpObjectRetrievalInterface::getInstance().getAssetForm(); }

// The value is asked in the request's own context.
dtpObjectDetailRequest makeRequest(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                   const dtpZOLTObjectRef& object, const std::wstring& versionID,
                                   const std::wstring& planID) {
  return dtpObjectDetailRequest(workspace, context, object, context, versionID, planID);
}
}  // namespace

// Only fills the defaults; no root exists until the first call that needs one. The values are
// copied, so later changes to the place data do not reach the holder. Without a current place
// entry the default object is empty.
dtpQueryHolder::dtpQueryHolder(const dtpPlaceData& placeData)
    : fDefaultContext(placeData.getVersionDetail().contextID),
      fDefaultWorkspace(placeData.getVersionDetail().workspaceID),
      fDefaultObject(placeData.getCurrentObjectRef()),
      fDefaultVersion(placeData.getVersionDetail().versionObjectID) {}

dtpQueryHolder::~dtpQueryHolder() = default;

// An existing root is enough even when both objects are empty: setRootQuery then leaves the
// current root and stack alone, and the addition lands there.
bool dtpQueryHolder::knowsNoObject(const dtpZOLTObjectRef& object) const {
  return object.isEmpty() && fDefaultObject.isEmpty() && fRootQueries.empty();
}

// Visiting object 1, then 2, then 1 again yields two roots, not three: the third visit finds the
// first root and adds to its selectors.
dtpObjectDetailRequest& dtpQueryHolder::findOrAddRoot(const dtpObjectDetailRequest& request) {
  for (const auto& root : fRootQueries)
    if (*root == request) return *root;
  fRootQueries.push_back(std::make_unique<dtpObjectDetailRequest>(request));
  return *fRootQueries.back();
}

void dtpQueryHolder::setRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpZOLTObjectRef& object, const std::wstring& versionID,
                                  const std::wstring& planID) {
  const dtpObjectDetailRequest request =
      makeRequest(context.isEmpty() ? fDefaultContext : context, workspace.isEmpty() ? fDefaultWorkspace : workspace,
                  object.isEmpty() ? fDefaultObject : object, versionID.empty() ? fDefaultVersion : versionID, planID);
  // With a root already active, a request without an object is no error; the caller carries on
  // with the selector on top of the stack.
  if (request.objectRef.isEmpty()) {
    if (fCurrentRoot == nullptr) dtpLogErrorAlert(DTP_SRC, "setRootQuery - no object id and no active root request");
    return;
  }
  // Keeps the open levels. Without this return, each addition inside a repeat that names the same
  // object would throw the stack back to the root's top selector.
  if (fCurrentRoot != nullptr && *fCurrentRoot == request) return;
  // Only reported: the switch still goes ahead and the open levels are dropped from the stack.
  // What was gathered in them stays, because the roots own the selectors.
  if (fSelectorStack.size() > 1) dtpLogErrorAlert(DTP_SRC, "setRootQuery - active selector size too large");
  fSelectorStack.clear();
  fCurrentRoot = &findOrAddRoot(request);
  fSelectorStack.push_back(&fCurrentRoot->getSelector());
}

// Spares callers the alert that setRootQuery raises when there is neither an object nor an active
// root.
void dtpQueryHolder::setRootQueryIfKnown(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpZOLTObjectRef& object, const std::wstring& versionID,
                                         const std::wstring& planID) {
  if (knowsNoObject(object)) return;
  setRootQuery(context, workspace, object, versionID, planID);
}

dtpObjectDetailSelector* dtpQueryHolder::findTarget(const dtpAttribID::SourceRefID& sourceRef,
                                                    const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                    const dtpZOLTObjectRef& object, const std::wstring& versionID,
                                                    const std::wstring& planID) {
  // An empty argument never counts as different. With object 1 as the root and a repeat open,
  // passing object 2 takes the branch below, while passing object 1 or nothing does not on account
  // of the object.
  const auto differs = [](bool given, bool equal) { return given && !equal; };
  if (fCurrentRoot != nullptr && fSelectorStack.size() > 1 &&
      (differs(!context.isEmpty(), context == fCurrentRoot->contextID) ||
       differs(!workspace.isEmpty(), workspace == fCurrentRoot->workspaceID) ||
       differs(!object.isEmpty(), object == fCurrentRoot->objectRef))) {
    // Another object while a repeat or reference is open: its root is filled
    // beside the open stack, which stays as it is.
    const dtpObjectDetailRequest request = makeRequest(context.isEmpty() ? fCurrentRoot->contextID : context,
                                                       workspace.isEmpty() ? fCurrentRoot->workspaceID : workspace,
                                                       object.isEmpty() ? fCurrentRoot->objectRef : object,
                                                       versionID.empty() ? fCurrentRoot->versionObjectID : versionID,
                                                       planID.empty() ? fCurrentRoot->planID : planID);
    dtpObjectDetailRequest& root = *fCurrentRoot == request ? *fCurrentRoot : findOrAddRoot(request);
    // The addition starts at the other root's top selector, not below the open repeat. The current
    // root is not changed either, so the next addition for it continues in the repeat.
    return sourceRef.isEmpty() ? &root.getSelector() : &root.getRefSelector(sourceRef);
  }
  setRootQuery(context, workspace, object, versionID, planID);
  if (fSelectorStack.empty()) return nullptr;
  dtpObjectDetailSelector* top = fSelectorStack.back();
  // The reference selector is returned but not pushed, so it serves this one addition and the next
  // one starts from the same top again.
  return sourceRef.isEmpty() ? top : &top->getRefSelector(sourceRef);
}

void dtpQueryHolder::addAttrib(const dtpAttribID& attribID, const dtpContextID& context,
                               const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                               const std::wstring& versionID, const std::wstring& planID) {
  if (attribID.isEmpty() || knowsNoObject(object)) return;
  dtpObjectDetailSelector* target =
      findTarget(attribID.getSourceRefID(), context, workspace, object, versionID, planID);
  if (target == nullptr) {
    dtpLogErrorAlert(DTP_SRC, "addAttrib - check should never be reached.");
    return;
  }
  // The source reference has already decided which selector is the target, so it is stripped from
  // the stored ID.
  target->attributes.insert(attribID.withoutSourceRef());
  target->assetForm = assetForm();
}

void dtpQueryHolder::addTable(const dtpAttribID& tableID, const dtpContextID& context, const dtpWorkspaceID& workspace,
                              const dtpZOLTObjectRef& object, const std::wstring& versionID,
                              const std::wstring& planID) {
  if (tableID.isEmpty() || knowsNoObject(object)) return;
  dtpObjectDetailSelector* target = findTarget(tableID.getSourceRefID(), context, workspace, object, versionID, planID);
  if (target == nullptr) {
    dtpLogErrorAlert(DTP_SRC, "addTable - check should never be reached.");
    return;
  }
  target->tables.insert(tableID.withoutSourceRef());
  target->assetForm = assetForm();
  target->tableForm = 2;
}

void dtpQueryHolder::addAttribGroup(const dtpAttribID& groupID, const dtpContextID& context,
                                    const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                                    const std::wstring& versionID, const std::wstring& planID,
                                    const std::set<dtpAttribID>& attributes) {
  if (groupID.isEmpty() || knowsNoObject(object)) return;
  dtpObjectDetailSelector* target = findTarget(groupID.getSourceRefID(), context, workspace, object, versionID, planID);
  if (target == nullptr) {
    dtpLogErrorAlert(DTP_SRC, "addAttribGroup - check should never be reached.");
    return;
  }
  // The wanted attributes travel inside the group selector; unlike addAttrib and addTable, this
  // leaves the asset form untouched.
  target->attributeGroups.insert(dtpAttribGroupSelector(groupID.getID(), attributes));
}

void dtpQueryHolder::addPageItemData(const dtpZOLTPageItemDataHolder& data, const std::wstring& planID) {
  if (knowsNoObject(data.O)) return;
  const dtpContextID context = data.getContextID();
  const dtpWorkspaceID workspace = data.getWorkspaceID();
  const std::wstring versionID = data.getVersionID();

  // Pushed before the assets are filed, so that they land below the source reference. The check at
  // the top guarantees a root here, hence a stack with at least its bottom entry.
  if (!data.A.getSourceRefID().isEmpty()) {
    setRootQuery(context, workspace, data.O, versionID, planID);
    fSelectorStack.push_back(&fSelectorStack.back()->getRefSelector(data.A.getSourceRefID()));
  }

  const dtpAttribID assetContent = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  if (!data.A.isEmpty()) {
    // The asset content is the object's own; any other attribute names the
    // reference type its assets hang on.
    const dtpAttribID::SourceRefID sourceRef = data.A.withoutPosition() == assetContent
                                                   ? dtpAttribID::SourceRefID()
                                                   : dtpAttribID::SourceRefID(data.A.getID());
    if (dtpObjectDetailSelector* target = findTarget(sourceRef, context, workspace, data.O, versionID, planID)) {
      target->assetForm = assetForm();
      target->allAssets = true;
    }
  } else if (!data.RO.isEmpty()) {
    setRootQuery(context, workspace, data.O, versionID, planID);
    // Read only after setRootQuery, which may have cleared the stack and started it again for
    // another root.
    dtpObjectDetailSelector* top = fSelectorStack.back();
    top->assetSelectors.insert(dtpAssetSelector(assetContent, data.O, data.RV));
    top->assetForm = assetForm();
    top->allAssets = true;
  }
}

// Pass the same data as to addPageItemData: the same test on the source reference decides there
// whether to push and here whether to pop. Two nested items with source references take the stack
// from 1 to 3 entries and back to 1.
void dtpQueryHolder::leave(const dtpZOLTPageItemDataHolder& data) {
  if (data.A.getSourceRefID().isEmpty()) return;
  // The last entry is the root's own selector and must stay, since later additions take the top of
  // the stack as their starting point.
  if (fSelectorStack.size() < 2) {
    dtpLogErrorAlert(DTP_SRC, "leave - not enough entries in the active selector stack");
    return;
  }
  fSelectorStack.pop_back();
}

// Descends from whatever is on top, so repeats can nest. If nothing has been added yet, the
// default object becomes the root first, with an empty plan.
void dtpQueryHolder::enterRepeat(const std::wstring& refTypeID) {
  if (fSelectorStack.empty())
    setRootQuery(fDefaultContext, fDefaultWorkspace, fDefaultObject, fDefaultVersion, std::wstring());
  // Without any root there is nothing to descend from; the matching
  // leaveRepeat then reports the imbalance.
  if (fSelectorStack.empty()) return;
  fSelectorStack.push_back(&fSelectorStack.back()->getRefSelector(dtpAttribID::SourceRefID(refTypeID)));
}

void dtpQueryHolder::leaveRepeat() {
  if (fSelectorStack.size() < 2) {
    dtpLogErrorAlert(DTP_SRC, "leaveRepeat not enough selectors in the stack");
    return;
  }
  fSelectorStack.pop_back();
}

// Roots are listed as soon as they are set, even if nothing was added to them. The holder keeps
// its own and can be filled further.
std::vector<dtpObjectDetailRequest> dtpQueryHolder::getQueries() const {
  std::vector<dtpObjectDetailRequest> queries;
  queries.reserve(fRootQueries.size());
  for (const auto& root : fRootQueries) queries.push_back(*root);
  return queries;
}
