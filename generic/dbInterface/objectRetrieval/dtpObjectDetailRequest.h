#pragma once
// The request for the detail of one server object, and through its selector
// what the server is to send back about it.

#include <memory>
#include <string>

#include "dtpContextID.h"
#include "dtpObjectDetailSelector.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpVersionDetail;

class dtpObjectDetailRequest {
 public:
  dtpObjectDetailRequest(const dtpWorkspaceID& workspaceID, const dtpContextID& contextID,
                         const dtpZOLTObjectRef& objectRef, const dtpContextID& displayContextID,
                         const std::wstring& versionObjectID, const std::wstring& planID);
  // Workspace, context and version object ID of the version; no plan, no display context.
  dtpObjectDetailRequest(const dtpVersionDetail& version, const dtpZOLTObjectRef& objectRef);
  dtpObjectDetailRequest(const dtpObjectDetailRequest& other);
  dtpObjectDetailRequest& operator=(const dtpObjectDetailRequest& other);
  dtpObjectDetailRequest(dtpObjectDetailRequest&&) noexcept = default;
  dtpObjectDetailRequest& operator=(dtpObjectDetailRequest&&) noexcept = default;
  ~dtpObjectDetailRequest();

  // Same object in the same workspace, context, version and plan; display
  // context, selector and paths-under reference do not count.
  bool operator==(const dtpObjectDetailRequest& other) const;
  bool operator!=(const dtpObjectDetailRequest& other) const { return !(*this == other); }

  // Made empty on first use.
  dtpObjectDetailSelector& getSelector();
  // Null while nothing was selected.
  const dtpObjectDetailSelector* findSelector() const;
  // The selector of the object's child objects (no node filter).
  dtpObjectDetailSelector& getChildSelector();
  dtpObjectDetailSelector& getRefSelector(const dtpAttribID::SourceRefID& sourceRef);

  dtpWorkspaceID workspaceID;
  dtpContextID contextID;
  dtpZOLTObjectRef objectRef;
  std::wstring versionObjectID;
  std::wstring planID;
  dtpContextID displayContextID;
  dtpZOLTObjectRef pathsUnder;

 private:
  std::unique_ptr<dtpObjectDetailSelector> selector;
};
