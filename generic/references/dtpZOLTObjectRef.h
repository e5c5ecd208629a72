#pragma once
// The identity of one server object: object ID plus object type ID.

#include <string>

class dtpXMLElement;
class dtpAttribID;

class dtpZOLTObjectRef {
 public:
  // Object types of server documents and templates; the references made for
  // them carry only the type.
  static const wchar_t* const kInDesignDocumentType;
  static const wchar_t* const kProductTemplateType;
  static const wchar_t* const kPageTemplateType;
  static const wchar_t* const kPriceTemplateType;
  static const wchar_t* const kMasterDocumentType;

  dtpZOLTObjectRef() = default;
  dtpZOLTObjectRef(const std::wstring& objectID, const std::wstring& objectTypeID)
      : objectID(objectID), objectTypeID(objectTypeID) {}
  // From an element named exactly "objectref" ("O", "OT"); any other element gives an empty reference.
  explicit dtpZOLTObjectRef(const dtpXMLElement& element);
  // From two named attributes of any element; a missing attribute gives an empty part.
  dtpZOLTObjectRef(const dtpXMLElement& element, const std::wstring& idName, const std::wstring& typeName);

  // Object ID first, then object type ID, each in identifier text order.
  int compare(const dtpZOLTObjectRef& other) const;
  bool operator==(const dtpZOLTObjectRef& other) const { return compare(other) == 0; }
  bool operator!=(const dtpZOLTObjectRef& other) const { return compare(other) != 0; }
  bool operator<(const dtpZOLTObjectRef& other) const { return compare(other) < 0; }

  // A reference that lacks either part names no object.
  bool isEmpty() const { return objectID.empty() || objectTypeID.empty(); }
  void clear() {
    objectID.clear();
    objectTypeID.clear();
  }

  // "<object ID>, <object type ID>", for log and error messages.
  std::wstring toString() const;

  static dtpZOLTObjectRef createInDesignDocumentTypeRef();
  static dtpZOLTObjectRef createProductTemplateTypeRef();
  static dtpZOLTObjectRef createPageTemplateTypeRef();
  static dtpZOLTObjectRef createPriceTemplateTypeRef();
  static dtpZOLTObjectRef createMasterDocumentTypeRef();
  static dtpZOLTObjectRef createPublicationObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createPublicationGroupObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createPublicationSectionObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createVersionObjectRef(const std::wstring& objectID);
  // kind 0 "Asset", 1 "DTPDocument", 2 "Planned Page"; any other kind is an
  // error and gives an empty reference.
  static dtpZOLTObjectRef createAssetObjectRef(const std::wstring& objectID, int kind);
  static dtpZOLTObjectRef createCellTextObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createPlanNoteObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createCellOfferObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createFurnitureObjectRef();
  static dtpZOLTObjectRef createPlannedPageObjectRef(const std::wstring& objectID);
  static dtpZOLTObjectRef createAttributeObjectRef(const dtpAttribID& attribID);

  std::wstring objectID;
  std::wstring objectTypeID;
};
