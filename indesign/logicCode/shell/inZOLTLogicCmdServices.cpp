// The application facade's catalogue and workflow services, forwarded unchanged.

#include "dtpAttributeGroupInterface.h"
#include "dtpObjectTypeInterface.h"
#include "dtpReferenceTypeInterface.h"
#include "dtpTableTypeInterface.h"
#include "dtpTaskInterface.h"
#include "inZOLTLogicCmd.h"

namespace {
// The facade takes context and workspace as general dtpDB_ID values in many places, while the
// services want the typed forms. Only the value of getID() is carried over, so nothing checks that
// an ID really names a context or a workspace.
dtpContextID contextOf(const dtpDB_ID& id) { return dtpContextID(id.getID()); }
dtpWorkspaceID workspaceOf(const dtpDB_ID& id) { return dtpWorkspaceID(id.getID()); }
}  // namespace

// The flag is passed on as it is, and the user types stay plain texts with no context or workspace
// beside them.
std::vector<dtpObjectTypeDetail> inZOLTLogicCmd::getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                                     bool flag) {
  return dtpObjectTypeInterface::getInstance().getObjectTypeList(userTypeIDs, flag);
}

dtpUserTypeDetail inZOLTLogicCmd::getUserTypeDetail(const dtpDB_ID& userType, const dtpDB_ID& context,
                                                    const dtpDB_ID& workspace) {
  // The order changes on the way: the facade takes the user type first, the service takes it last
  // and as its own ID type. The typed IDs let the compiler catch a mix-up here that it cannot
  // catch in the facade's callers.
  return dtpObjectTypeInterface::getInstance().getUserTypeDetail(contextOf(context), workspaceOf(workspace),
                                                                 dtpUserTypeDetail::ID(userType.getID()));
}

// The four reference lists differ only in the service method they call, so a change in how the
// context is handled belongs in all four.
std::vector<dtpAttributeDetail> inZOLTLogicCmd::getAssetReferenceList(const dtpContextID& contextID) {
  return dtpReferenceTypeInterface::getInstance().getAssetReferenceTypeList(contextID);
}

std::vector<dtpAttributeDetail> inZOLTLogicCmd::getProductReferenceList(const dtpContextID& contextID) {
  return dtpReferenceTypeInterface::getInstance().getProductReferenceTypeList(contextID);
}

std::vector<dtpAttributeDetail> inZOLTLogicCmd::getClassificationReferenceList(const dtpContextID& contextID) {
  return dtpReferenceTypeInterface::getInstance().getClassificationReferenceTypeList(contextID);
}

std::vector<dtpAttributeDetail> inZOLTLogicCmd::getEntityReferenceList(const dtpContextID& contextID) {
  return dtpReferenceTypeInterface::getInstance().getEntityReferenceTypeList(contextID);
}

std::vector<dtpAttributeDetail> inZOLTLogicCmd::getRefAttributes(const dtpDB_ID& referenceType,
                                                                 const dtpDB_ID& context, const dtpDB_ID& workspace) {
  // The reference type goes on as a dtpDB_ID without conversion; only context and workspace are
  // wrapped.
  return dtpAttributeGroupInterface::getInstance().getReferenceAttributes(contextOf(context), workspaceOf(workspace),
                                                                          referenceType);
}

dtpAttributeGroupDetail inZOLTLogicCmd::getAttributeGroupDetail(const dtpDB_ID& group, const dtpDB_ID& context,
                                                                const dtpDB_ID& workspace, int32 depth) {
  // The service takes a yes or no: a depth of 0 passes false, while 1, 3 and even -1 all pass
  // true. A real limit on the levels would need a change in the service too.
  return dtpAttributeGroupInterface::getInstance().getAttributeGroupDetail(group, contextOf(context),
                                                                           workspaceOf(workspace), depth != 0);
}

dtpAttributeGroupDetail inZOLTLogicCmd::getPathForTemplate(const std::wstring& objectID, int32 kind,
                                                           const dtpDB_ID& context, const dtpDB_ID& workspace) {
  // As with the depth above, only zero or non-zero survives: kinds 1 and 2 give the same path
  // request.
  return dtpAttributeGroupInterface::getInstance().getPath(objectID, kind != 0, contextOf(context),
                                                           workspaceOf(workspace));
}

void inZOLTLogicCmd::cacheAttributeNames(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                         const std::set<dtpAttribID>& attributes) {
  // Goes to the same service instance as getAttributeName, so a caller can hand over a whole set
  // of attributes before asking for single names.
  dtpAttributeGroupInterface::getInstance().cacheAttributeNames(contextID, workspaceID, attributes);
}

const std::wstring& inZOLTLogicCmd::getAttributeName(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                     const dtpAttribID& attribute) {
  // Passes on the service's own reference without a copy. Building the name in a local here and
  // returning that would leave the caller with a dangling reference.
  return dtpAttributeGroupInterface::getInstance().getAttributeName(contextID, workspaceID, attribute);
}

std::vector<dtpTransformation> inZOLTLogicCmd::getTransformations(const dtpDB_ID& context, const dtpDB_ID& workspace,
                                                                  const std::wstring& attributeOrType,
                                                                  bool isAttribute) {
  // The text may hold an attribute or a type, and isAttribute says which, so the two must always
  // be passed on together.
  return dtpAttributeGroupInterface::getInstance().getTransformations(contextOf(context), workspaceOf(workspace),
                                                                      attributeOrType, isAttribute);
}

std::vector<dtpTaskInfo> inZOLTLogicCmd::getTaskList(const std::wstring& versionID) {
  return dtpTaskInterface::getInstance().getTaskList(versionID);
}

dtpTaskInfo inZOLTLogicCmd::lockTask(const dtpDB_ID& task) {
  // The returned task info is the service's answer to the lock, so callers should go on with it
  // and not with what they held before.
  return dtpTaskInterface::getInstance().lockTask(dtpTaskInfo::ID(task.getID()));
}

dtpTaskInfo inZOLTLogicCmd::releaseTask(const dtpDB_ID& task, int32 state,
                                        const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note) {
  // The state is reduced to a yes or no, so 1 and 2 release the task in the same way. Variables
  // and note go on unchanged.
  return dtpTaskInterface::getInstance().releaseTask(dtpTaskInfo::ID(task.getID()), state != 0, variables, note);
}

std::vector<dtpTableTypeDetail> inZOLTLogicCmd::getTableTypeDetail(const dtpDB_ID& parent, const dtpDB_ID& context,
                                                                   const dtpDB_ID& workspace) {
  // The parent moves from first to last place and is passed as the bare value of getID(), not as a
  // dtpDB_ID.
  return dtpTableTypeInterface::getInstance().getTableTypeList(contextOf(context), workspaceOf(workspace),
                                                               parent.getID());
}
