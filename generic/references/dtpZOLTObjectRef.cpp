/*
 * Builds and compares identities of server objects, each a pair of object ID and object type ID.
 * The constructors read the pair from XML attributes, while the static factories join a caller's
 * ID to a fixed type name. The factories for document and template types leave the ID empty, so
 * isEmpty() is true for their results although the type is set.
 */
#include "dtpZOLTObjectRef.h"

#include "dtpAttribID.h"
#include "dtpDB_ID.h"
#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

const wchar_t* const dtpZOLTObjectRef::kInDesignDocumentType = L"vemra.InDesignDocument";
const wchar_t* const dtpZOLTObjectRef::kProductTemplateType = L"vemra.ProductTemplate.InDesign";
const wchar_t* const dtpZOLTObjectRef::kPageTemplateType = L"vemra.PageTemplate.InDesign";
const wchar_t* const dtpZOLTObjectRef::kPriceTemplateType = L"vemra.PriceTemplate.InDesign";
const wchar_t* const dtpZOLTObjectRef::kMasterDocumentType = L"vemra.Master Document.InDesign";

dtpZOLTObjectRef::dtpZOLTObjectRef(const dtpXMLElement& element) {
  // The name test is case-sensitive: an element named "ObjectRef" leaves both parts empty.
  if (element.name == L"objectref") element.getObjectRefAttributes(L"O", L"OT", *this);
}

dtpZOLTObjectRef::dtpZOLTObjectRef(const dtpXMLElement& element, const std::wstring& idName,
                                   const std::wstring& typeName) {
  element.getObjectRefAttributes(idName, typeName, *this);
}

int dtpZOLTObjectRef::compare(const dtpZOLTObjectRef& other) const {
  // The types are compared only when the IDs tie. The header's ==, != and < all call this method,
  // so they agree with each other in sorted containers.
  const int byID = dtpDB_ID::compareText(objectID, other.objectID);
  if (byID != 0) return byID;
  return dtpDB_ID::compareText(objectTypeID, other.objectTypeID);
}

std::wstring dtpZOLTObjectRef::toString() const { return objectID + L", " + objectTypeID; }

// Read objectTypeID of such a reference directly; a test with isEmpty() would reject it.
dtpZOLTObjectRef dtpZOLTObjectRef::createInDesignDocumentTypeRef() { return {L"", kInDesignDocumentType}; }

dtpZOLTObjectRef dtpZOLTObjectRef::createProductTemplateTypeRef() { return {L"", kProductTemplateType}; }

dtpZOLTObjectRef dtpZOLTObjectRef::createPageTemplateTypeRef() { return {L"", kPageTemplateType}; }

dtpZOLTObjectRef dtpZOLTObjectRef::createPriceTemplateTypeRef() { return {L"", kPriceTemplateType}; }

dtpZOLTObjectRef dtpZOLTObjectRef::createMasterDocumentTypeRef() { return {L"", kMasterDocumentType}; }

dtpZOLTObjectRef dtpZOLTObjectRef::createPublicationObjectRef(const std::wstring& objectID) {
  return {objectID, L"Publication"};
}

dtpZOLTObjectRef dtpZOLTObjectRef::createPublicationGroupObjectRef(const std::wstring& objectID) {
  return {objectID, L"PublicationGroup"};
}

dtpZOLTObjectRef dtpZOLTObjectRef::createPublicationSectionObjectRef(const std::wstring& objectID) {
  return {objectID, L"PublicationSection"};
}

dtpZOLTObjectRef dtpZOLTObjectRef::createVersionObjectRef(const std::wstring& objectID) {
  return {objectID, L"Version"};
}

dtpZOLTObjectRef dtpZOLTObjectRef::createAssetObjectRef(const std::wstring& objectID, int kind) {
  switch (kind) {
    case 0:
      return {objectID, L"Asset"};
    case 1:
      return {objectID, L"DTPDocument"};
    // Same type name as in createPlannedPageObjectRef(), so both factories give equal references
    // for one ID.
    case 2:
      return {objectID, L"Planned Page"};
    default:
      dtpLogErrorAlert(DTP_SRC, "Un-handled asset reference type");
      return {};
  }
}

dtpZOLTObjectRef dtpZOLTObjectRef::createCellTextObjectRef(const std::wstring& objectID) {
  return {objectID, L"CellText"};
}

dtpZOLTObjectRef dtpZOLTObjectRef::createPlanNoteObjectRef(const std::wstring& objectID) {
  return {objectID, L"PlanNote"};
}

dtpZOLTObjectRef dtpZOLTObjectRef::createCellOfferObjectRef(const std::wstring& objectID) {
  return {objectID, L"CellOffer"};
}

// Furniture has no ID parameter: the word fills both parts, so isEmpty() is false and all
// furniture references compare equal.
dtpZOLTObjectRef dtpZOLTObjectRef::createFurnitureObjectRef() { return {L"Furniture", L"Furniture"}; }

dtpZOLTObjectRef dtpZOLTObjectRef::createPlannedPageObjectRef(const std::wstring& objectID) {
  return {objectID, L"Planned Page"};
}

// Only the text of getID() is carried over, not the other parts an attribute ID can hold, such as
// its term property.
dtpZOLTObjectRef dtpZOLTObjectRef::createAttributeObjectRef(const dtpAttribID& attribID) {
  return {attribID.getID(), L"Attribute"};
}
