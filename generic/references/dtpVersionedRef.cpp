/*
 * Keeps the context, workspace and version of a reference in four attributes of its tag and fills
 * gaps when they are read. The getters fall back from one attribute to another, so what they
 * return may not be written in the tag. The setters ignore empty values and values already in
 * force, and their result says whether the tag changed, not whether the call succeeded. The
 * constructors go through these setters, so missing data leaves no attribute behind.
 */
#include "dtpVersionedRef.h"

#include "dtpDBInterface.h"
#include "dtpPlaceData.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
const wchar_t* const kContextKey = L"C";
const wchar_t* const kWorkspaceKey = L"W";
const wchar_t* const kVersionKey = L"VO";
const wchar_t* const kVersionContextKey = L"VC";
}  // namespace

dtpVersionedRef::dtpVersionedRef(dtpRef* parent) : dtpRef(parent) {}

dtpVersionedRef::dtpVersionedRef(const dtpXMLElement& tag, dtpRef* parent) : dtpRef(tag, parent) {}

dtpVersionedRef::dtpVersionedRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpRef(placeData, parent) {
  if (!placeData.getContextID().isEmpty()) setContextID(placeData.getContextID());
  const dtpVersionDetail& version = placeData.getVersionDetail();
  if (!version.versionObjectID.empty()) {
    // The version goes first because getWorkspaceID then already answers with the main workspace.
    // A version from the main workspace therefore writes no W; in the reverse order it would.
    setVersionID(version.versionObjectID);
    setWorkspaceID(version.workspaceID);
    setVersionContextID(version.contextID);
  }
}

dtpVersionedRef::dtpVersionedRef(const dtpZOLTPageItemDataHolder& linkData, dtpRef* parent) : dtpRef(parent) {
  // Same order as above: with VO set, the main workspace counts as already in force and is not
  // written.
  setVersionID(linkData.getVersionID());
  setWorkspaceID(linkData.getWorkspaceID());
  setContextID(linkData.C);
  setVersionContextID(linkData.MC);
}

dtpVersionedRef::~dtpVersionedRef() = default;

std::wstring dtpVersionedRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpVersionedRef::getCloseTagText() const { return std::wstring(); }

dtpPlaceData dtpVersionedRef::getPlaceData() const {
  dtpPlaceData placeData = dtpRef::getPlaceData();
  // Uses C alone, so the version's context does not stand in for a missing C here.
  placeData.resetWithContext(getOwnContextID());
  placeData.setVersionDetail(dtpVersionInterface::getInstance().getVersionDetail(getVersionID()));
  return placeData;
}

// With C 7 and VC 9 this gives 7 and getVersionContextID gives 9; with only one of them present
// both methods give that one.
dtpContextID dtpVersionedRef::getContextID() const {
  dtpContextID context = getOwnContextID();
  return context.isEmpty() ? getVersionContextID() : context;
}

dtpContextID dtpVersionedRef::getVersionContextID() const {
  dtpContextID context;
  if (hasAttribute(kVersionContextKey)) return getContextIDAttribute(kVersionContextKey, context);
  return getContextIDAttribute(kContextKey, context);
}

bool dtpVersionedRef::setContextID(const dtpContextID& id) {
  // Compared with C itself, not with the fallback, so a context equal to VC is still written when
  // C is missing.
  if (id.isEmpty() || id == getOwnContextID()) return false;
  setIDAttribute(kContextKey, id);
  return true;
}

bool dtpVersionedRef::setVersionContextID(const dtpContextID& id) {
  if (id.isEmpty() || id.getID() == getAttributeRef(kVersionContextKey)) return false;
  setIDAttribute(kVersionContextKey, id);
  return true;
}

dtpWorkspaceID dtpVersionedRef::getWorkspaceID() const {
  dtpWorkspaceID workspace;
  getWorkspaceIDAttribute(kWorkspaceKey, workspace);
  // Only a reference with a version gets this fallback; without VO a missing W stays empty, and
  // callers have to expect that.
  if (workspace.isEmpty() && !getAttributeRef(kVersionKey).empty()) return dtpDBInterface::getMainWorkspaceID();
  return workspace;
}

bool dtpVersionedRef::setWorkspaceID(const dtpWorkspaceID& id) {
  // Compared with the effective workspace: setting the main workspace on a versioned tag without W
  // returns false and writes nothing.
  if (id.isEmpty() || id == getWorkspaceID()) return false;
  setIDAttribute(kWorkspaceKey, id);
  return true;
}

std::wstring dtpVersionedRef::getVersionID() const { return getAttributeRef(kVersionKey); }

bool dtpVersionedRef::setVersionID(const std::wstring& id) {
  if (id.empty() || id == getAttributeRef(kVersionKey)) return false;
  setAttribute(kVersionKey, id);
  return true;
}

bool dtpVersionedRef::isValid() const {
  // The fallbacks count here: a tag with only VO and VC passes as long as the main workspace has
  // an identifier.
  return !getAttributeRef(kVersionKey).empty() && !getWorkspaceID().isEmpty() && !getContextID().isEmpty();
}

dtpContextID dtpVersionedRef::getOwnContextID() const {
  dtpContextID context;
  return getContextIDAttribute(kContextKey, context);
}

void dtpVersionedRef::copyVersionAttributes(const dtpXMLElement& other) {
  // Goes past the setters on purpose, since they ignore empty values and would leave an old
  // version or workspace standing next to the copied ones.
  for (const wchar_t* key : {kContextKey, kWorkspaceKey, kVersionKey, kVersionContextKey})
    setAttribute(key, other.getAttributeRef(key));
}
