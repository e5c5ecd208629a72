// The identifier readers and writers of dtpXMLElement, kept apart so that the
// element itself does not depend on the identifier types.
#include "dtpContextID.h"
#include "dtpDB_ID.h"
#include "dtpWorkspaceID.h"
#include "dtpXMLElement.h"
#include "dtpZOLTObjectRef.h"

// A missing key still reaches setID, as the shared empty string, so the identifier is set on every
// call and not only when the attribute exists.
dtpContextID& dtpXMLElement::getContextIDAttribute(const std::wstring& key, dtpContextID& out) const {
  out.setID(getAttributeRef(key));
  return out;
}

dtpWorkspaceID& dtpXMLElement::getWorkspaceIDAttribute(const std::wstring& key, dtpWorkspaceID& out) const {
  out.setID(getAttributeRef(key));
  return out;
}

dtpDB_ID& dtpXMLElement::getIDAttribute(const std::wstring& key, dtpDB_ID& out) const {
  out.setID(getAttributeRef(key));
  return out;
}

// The two keys are read independently, and a missing one empties its field, so nothing of the
// reference previously held in out survives.
dtpZOLTObjectRef& dtpXMLElement::getObjectRefAttributes(const std::wstring& idKey, const std::wstring& typeKey,
                                                        dtpZOLTObjectRef& out) const {
  getAttribute(idKey, out.objectID);
  getAttribute(typeKey, out.objectTypeID);
  return out;
}

void dtpXMLElement::setIDAttribute(const std::wstring& key, const dtpDB_ID& id) { setAttribute(key, id.getID()); }

// Since setAttribute removes an attribute given empty text, a reference with an empty objectTypeID
// leaves only the id attribute and drops any type written earlier.
void dtpXMLElement::setObjectRefAttributes(const std::wstring& idKey, const std::wstring& typeKey,
                                           const dtpZOLTObjectRef& ref) {
  setAttribute(idKey, ref.objectID);
  setAttribute(typeKey, ref.objectTypeID);
}
