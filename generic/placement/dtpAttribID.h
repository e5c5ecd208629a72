#pragma once
// Names one value read from the server: which attribute, of which object
// (reached through which reference), in which form. Key of every map of
// attribute values and written into story tags and records as short XML
// attributes ("A", "PN", "TN", "SR", "NF", "AR", "TO", "TOT", "TP", "VM",
// "CAT", "CAO").

#include <string>

#include "dtpDB_ID.h"
#include "dtpTransformation.h"
#include "dtpZOLTObjectRef.h"

class dtpXMLElement;

class dtpAttribID : public dtpDB_ID {
 public:
  // The reference type through which the owning object is reached (the
  // identifier text, "SR") and the data filter applied to the objects so reached ("NF").
  class SourceRefID : public dtpDB_ID {
   public:
    SourceRefID() = default;
    explicit SourceRefID(const std::wstring& refTypeID, const std::wstring& filter = std::wstring())
        : dtpDB_ID(refTypeID), fFilter(filter) {}

    int compare(const dtpDB_ID& other) const override;
    // SR first, then NF.
    int compareTo(const SourceRefID& other) const;

    const std::wstring& getFilter() const { return fFilter; }
    void setFilter(const std::wstring& filter) { fFilter = filter; }

   private:
    std::wstring fFilter;
  };

  // The reference whose own link attribute is read (the identifier text,
  // "AR") and the target object of that link ("TO", "TOT").
  class AttributeRefID : public dtpDB_ID {
   public:
    AttributeRefID() = default;
    explicit AttributeRefID(const std::wstring& referenceID,
                            const dtpZOLTObjectRef& targetObject = dtpZOLTObjectRef())
        : dtpDB_ID(referenceID), fTargetObject(targetObject) {}

    int compare(const dtpDB_ID& other) const override;
    void clear() override;

    const dtpZOLTObjectRef& getTargetObject() const { return fTargetObject; }
    void setTargetObject(const dtpZOLTObjectRef& target) { fTargetObject = target; }

   private:
    dtpZOLTObjectRef fTargetObject;
  };

  // Reserved texts that are not attribute IDs of their own.
  static const wchar_t* const kPseudoTemplateSectionReference;  // an AR value
  static const wchar_t* const kPseudoChildrenAttribID;          // an SR value
  static const wchar_t* const kOldSectionFilterName;
  static const wchar_t* const kSectionFilterName;

  dtpAttribID() = default;
  explicit dtpAttribID(const std::wstring& id) : dtpDB_ID(id) {}
  dtpAttribID(const std::wstring& id, int priceNumber, const dtpDB_ID& transformationID);
  // Reads every part from its short attribute; missing parts stay empty or 0.
  explicit dtpAttribID(const dtpXMLElement& element);
  // Only the attribute ID, from the named attribute.
  dtpAttribID(const dtpXMLElement& element, const std::wstring& name);
  // Attribute ID, price number, transformation, source reference and filter
  // from the given attribute names; an empty filter name reads no filter.
  dtpAttribID(const dtpXMLElement& element, const std::wstring& idName, const std::wstring& kindName,
              const std::wstring& transformationName, const std::wstring& sourceName,
              const std::wstring& filterName);
  dtpAttribID(const dtpAttribID&) = default;
  dtpAttribID& operator=(const dtpAttribID&) = default;
  ~dtpAttribID() override = default;

  // With another attribute ID the part-by-part order; with any other class
  // never equal, ordered by type.
  int compare(const dtpDB_ID& other) const override;
  int compareTo(const dtpAttribID& other) const;
  // Keeps the price number, the value mode and the filter name.
  void clear() override;
  void clearID() { fID.clear(); }

  // Writes the non-empty parts; an empty part removes its attribute.
  void writeAttributes(dtpXMLElement& element) const;
  std::wstring toString() const;
  bool isPlainAttribID() const;

  void setSourceRefID(const std::wstring& refTypeID, const std::wstring& filter);
  // Sets AR and forgets the target object.
  void setAttributeRefID(const std::wstring& referenceID);

  dtpAttribID withoutPosition() const;
  dtpAttribID withoutSourceRef() const;
  dtpAttribID withoutAttributeRef() const;
  // Only A, the term property and AR: attributes that differ in nothing else
  // match the same update option.
  dtpAttribID getUpdateMatchKey() const;
  void dropPseudoChildrenSourceRef();

  int getPriceNumber() const { return fPriceNumber; }
  void setPriceNumber(int priceNumber) { fPriceNumber = priceNumber; }
  const dtpTransformation::ID& getTransformationID() const { return fTransformationID; }
  void setTransformationID(const std::wstring& id) { fTransformationID.setID(id); }
  const SourceRefID& getSourceRefID() const { return fSourceRefID; }
  SourceRefID& getSourceRefID() { return fSourceRefID; }
  const AttributeRefID& getAttributeRefID() const { return fAttributeRefID; }
  AttributeRefID& getAttributeRefID() { return fAttributeRefID; }
  int getTermProperty() const { return fTermProperty; }
  void setTermProperty(int termProperty) { fTermProperty = termProperty; }
  int getValueMode() const { return fValueMode; }
  void setValueMode(int valueMode) { fValueMode = valueMode; }
  const std::wstring& getCompositeAttributeTypeID() const { return fCompositeAttributeTypeID; }
  void setCompositeAttributeTypeID(const std::wstring& id) { fCompositeAttributeTypeID = id; }
  const std::wstring& getCompositeAttributeObjectID() const { return fCompositeAttributeObjectID; }
  void setCompositeAttributeObjectID(const std::wstring& id) { fCompositeAttributeObjectID = id; }

  // Reserved and pseudo attribute IDs.
  static dtpAttribID pageNumberPrefix();
  static dtpAttribID pageNumber();
  static dtpAttribID pageSpaceData();
  static dtpAttribID pageTemplateData();
  static dtpAttribID documentSpreadCount();
  static dtpAttribID publicationPageHeight();
  static dtpAttribID publicationPageWidth();
  static dtpAttribID prodTemplateMinWidth();
  static dtpAttribID prodTemplateMaxWidth();
  static dtpAttribID prodTemplateMinHeight();
  static dtpAttribID prodTemplateMaxHeight();
  static dtpAttribID publicationMasterDocument();
  // Takes over SR and NF of the given source reference when its SR is set.
  static dtpAttribID assetContent(const SourceRefID& sourceRef);
  static dtpAttribID pseudoObjectID();
  static dtpAttribID pseudoObjectName();
  static dtpAttribID pseudoKeyletter();
  static dtpAttribID pseudoAttrValue();
  static dtpAttribID pseudoVariantInfo();
  static dtpAttribID pseudoExportData();
  static dtpAttribID pseudoTableText();
  // No attribute ID: the children of an object, through the pseudo source reference and the given filter.
  static dtpAttribID pseudoChildrenAttribID(const std::wstring& filter);

 private:
  int fPriceNumber = 0;
  dtpTransformation::ID fTransformationID;
  SourceRefID fSourceRefID;
  AttributeRefID fAttributeRefID;
  int fTermProperty = 0;
  int fValueMode = 0;
  std::wstring fCompositeAttributeTypeID;
  std::wstring fCompositeAttributeObjectID;
};
