/*
 * Defines how a write record is created, copied and moved. Copies are memberwise, while the two
 * move operations are written out by hand and must name each member, so a field added to the class
 * has to be added to both.
 */
#include "dtpObjectWriteDetail.h"

#include <utility>

dtpObjectWriteDetail::dtpObjectWriteDetail(const std::wstring& status) : dtpServiceResult(status) {}

dtpObjectWriteDetail::dtpObjectWriteDetail(const dtpObjectWriteDetail& other) = default;

// The base is not named in the initializer list, so it starts out default-constructed and its
// status is moved over in the body. Being noexcept lets std::vector move these records when it
// grows instead of copying their page and document bytes.
dtpObjectWriteDetail::dtpObjectWriteDetail(dtpObjectWriteDetail&& other) noexcept
    : workspaceID(other.workspaceID),
      contextID(other.contextID),
      objectRef(other.objectRef),
      name(std::move(other.name)),
      pages(std::move(other.pages)),
      additionalWrites(std::move(other.additionalWrites)),
      attributes(std::move(other.attributes)),
      parentRef(other.parentRef),
      documentData(std::move(other.documentData)),
      renameExisting(other.renameExisting),
      beforePageInternalID(std::move(other.beforePageInternalID)),
      currentRevision(std::move(other.currentRevision)),
      canWriteInheritedAttribute(other.canWriteInheritedAttribute) {
  status = std::move(other.status);
}

dtpObjectWriteDetail& dtpObjectWriteDetail::operator=(const dtpObjectWriteDetail& other) = default;

// Mirrors the move constructor. The source keeps its identifiers, references and flags, but its
// strings and lists should not be relied on afterwards.
dtpObjectWriteDetail& dtpObjectWriteDetail::operator=(dtpObjectWriteDetail&& other) noexcept {
  status = std::move(other.status);
  workspaceID = other.workspaceID;
  contextID = other.contextID;
  objectRef = other.objectRef;
  name = std::move(other.name);
  pages = std::move(other.pages);
  additionalWrites = std::move(other.additionalWrites);
  attributes = std::move(other.attributes);
  parentRef = other.parentRef;
  documentData = std::move(other.documentData);
  renameExisting = other.renameExisting;
  beforePageInternalID = std::move(other.beforePageInternalID);
  currentRevision = std::move(other.currentRevision);
  canWriteInheritedAttribute = other.canWriteInheritedAttribute;
  return *this;
}

dtpObjectWriteDetail::~dtpObjectWriteDetail() = default;
