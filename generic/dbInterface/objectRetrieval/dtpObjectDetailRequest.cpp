/*
 * Builds, copies and compares the request for one object's detail, and gives access to the
 * selector tree it owns. The selector is made on the first call that may change it, while
 * findSelector just looks and never creates one. Copies clone the whole tree, so changing the
 * selection of one request leaves the other alone.
 */
#include "dtpObjectDetailRequest.h"

#include "dtpVersionDetail.h"

dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpWorkspaceID& workspaceID, const dtpContextID& contextID,
                                               const dtpZOLTObjectRef& objectRef,
                                               const dtpContextID& displayContextID,
                                               const std::wstring& versionObjectID, const std::wstring& planID)
    : workspaceID(workspaceID),
      contextID(contextID),
      objectRef(objectRef),
      versionObjectID(versionObjectID),
      planID(planID),
      displayContextID(displayContextID) {}

dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpVersionDetail& version, const dtpZOLTObjectRef& objectRef)
    : workspaceID(version.workspaceID),
      contextID(version.contextID),
      objectRef(objectRef),
      versionObjectID(version.versionObjectID) {}

// Written out because a unique_ptr cannot be copied. A new data member must join this list too, or
// copies lose it.
dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpObjectDetailRequest& other)
    : workspaceID(other.workspaceID),
      contextID(other.contextID),
      objectRef(other.objectRef),
      versionObjectID(other.versionObjectID),
      planID(other.planID),
      displayContextID(other.displayContextID),
      pathsUnder(other.pathsUnder),
      selector(other.selector ? std::make_unique<dtpObjectDetailSelector>(*other.selector) : nullptr) {}

dtpObjectDetailRequest& dtpObjectDetailRequest::operator=(const dtpObjectDetailRequest& other) {
  if (this != &other) {
    // The copy is finished before this object changes, so an exception while cloning leaves the
    // old request whole.
    dtpObjectDetailRequest copy(other);
    *this = std::move(copy);
  }
  return *this;
}

dtpObjectDetailRequest::~dtpObjectDetailRequest() = default;

bool dtpObjectDetailRequest::operator==(const dtpObjectDetailRequest& other) const {
  // Equal requests may still carry different selections, so the reply to one need not hold what
  // the other asked for.
  return workspaceID == other.workspaceID && contextID == other.contextID && objectRef == other.objectRef &&
         versionObjectID == other.versionObjectID && planID == other.planID;
}

dtpObjectDetailSelector& dtpObjectDetailRequest::getSelector() {
  if (!selector) selector = std::make_unique<dtpObjectDetailSelector>();
  return *selector;
}

const dtpObjectDetailSelector* dtpObjectDetailRequest::findSelector() const { return selector.get(); }

// Creates the request's own selector as well as the nested one when they are missing.
dtpObjectDetailSelector& dtpObjectDetailRequest::getChildSelector() { return getSelector().getChildSelector(L""); }

dtpObjectDetailSelector& dtpObjectDetailRequest::getRefSelector(const dtpAttribID::SourceRefID& sourceRef) {
  return getSelector().getRefSelector(sourceRef);
}
