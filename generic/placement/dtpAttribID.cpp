/*
 * Orders, stores and reduces the multi-part keys under which attribute values are looked up. The
 * virtual compare methods accept any dtpDB_ID, settle mixed classes by type and pass matching ones
 * to a part-by-part comparison. The element constructor and writeAttributes form a pair over the
 * same short attribute names, so a part has to be handled in both to survive a round trip. The
 * without... methods and getUpdateMatchKey return altered copies for coarser matching, while the
 * setters, clear and dropPseudoChildrenSourceRef change the object itself.
 */
#include "dtpAttribID.h"

#include <typeinfo>

#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

// Matched by content in getUpdateMatchKey, which treats an AR with this text as no AR.
const wchar_t* const dtpAttribID::kPseudoTemplateSectionReference = L"vemra.pseudoTemplateSectionReference";
// Written out as an SR value like a real reference type, so changing the text would stop
// dropPseudoChildrenSourceRef from recognising elements already stored.
const wchar_t* const dtpAttribID::kPseudoChildrenAttribID = L"vemra.pseudoChildrenAttribID";
const wchar_t* const dtpAttribID::kOldSectionFilterName = L"Limit to Section Object Types";
const wchar_t* const dtpAttribID::kSectionFilterName = L"Sections Only - Sort by Section Name";

namespace {

// Identifiers of unrelated classes never compare equal; they order by type.
int compareByType(const std::type_info& own, const std::type_info& other) { return own.before(other) ? -1 : 1; }

// Compares instead of subtracting, because a - b can overflow for values far apart, such as
// INT_MIN and 1, and would then break the ordering.
int compareInt(int a, int b) {
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

}  // namespace

// --- SourceRefID

int dtpAttribID::SourceRefID::compare(const dtpDB_ID& other) const {
  if (const auto* source = dynamic_cast<const SourceRefID*>(&other)) return compareTo(*source);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAttribID", "passed typeid %s which is not %s", typeid(other).name(),
                        typeid(*this).name());
  // Reached only when the cast failed, so the two dynamic types differ and the result cannot be 0.
  return compareByType(typeid(*this), typeid(other));
}

int dtpAttribID::SourceRefID::compareTo(const SourceRefID& other) const {
  const int bySource = compareText(fID, other.fID);
  if (bySource != 0) return bySource;
  return compareText(fFilter, other.fFilter);
}

// --- AttributeRefID

int dtpAttribID::AttributeRefID::compare(const dtpDB_ID& other) const {
  const auto* ref = dynamic_cast<const AttributeRefID*>(&other);
  if (ref == nullptr) return compareByType(typeid(*this), typeid(other));
  const int byReference = compareText(fID, ref->fID);
  if (byReference != 0) return byReference;
  // The target decides only between equal AR texts: two links through the same reference to
  // different objects are different keys.
  return fTargetObject.compare(ref->fTargetObject);
}

// Extends the base clear, so that no target object outlives the reference it belonged to.
void dtpAttribID::AttributeRefID::clear() {
  dtpDB_ID::clear();
  fTargetObject.clear();
}

// --- dtpAttribID

dtpAttribID::dtpAttribID(const std::wstring& id, int priceNumber, const dtpDB_ID& transformationID)
    : dtpDB_ID(id), fPriceNumber(priceNumber), fTransformationID(transformationID.getID()) {}

dtpAttribID::dtpAttribID(const dtpXMLElement& element) {
  element.getAttribute(L"A", fID);
  element.getIntAttribute(L"PN", fPriceNumber);
  element.getIDAttribute(L"TN", fTransformationID);
  element.getIDAttribute(L"SR", fSourceRefID);
  std::wstring filter;
  fSourceRefID.setFilter(element.getFilterAttribute(L"NF", filter));
  element.getIDAttribute(L"AR", fAttributeRefID);
  element.getIntAttribute(L"TP", fTermProperty);
  element.getIntAttribute(L"VM", fValueMode);
  dtpZOLTObjectRef target;
  fAttributeRefID.setTargetObject(element.getObjectRefAttributes(L"TO", L"TOT", target));
  element.getAttribute(L"CAT", fCompositeAttributeTypeID);
  element.getAttribute(L"CAO", fCompositeAttributeObjectID);
}

dtpAttribID::dtpAttribID(const dtpXMLElement& element, const std::wstring& name) { element.getAttribute(name, fID); }

// AR with its target, the term property, the value mode, CAT and CAO are not read here and keep
// their defaults.
dtpAttribID::dtpAttribID(const dtpXMLElement& element, const std::wstring& idName, const std::wstring& kindName,
                         const std::wstring& transformationName, const std::wstring& sourceName,
                         const std::wstring& filterName) {
  element.getAttribute(idName, fID);
  element.getIntAttribute(kindName, fPriceNumber);
  element.getIDAttribute(transformationName, fTransformationID);
  const std::wstring& source = element.getAttributeRef(sourceName);
  // Assigning a whole SourceRefID also replaces the filter, so this has to come before the filter
  // is set below.
  if (!source.empty()) fSourceRefID = SourceRefID(source);
  if (!filterName.empty()) {
    std::wstring filter;
    // Does not depend on the source reference: an element with a filter but no source gives an ID
    // with empty SR and a set NF.
    fSourceRefID.setFilter(element.getFilterAttribute(filterName, filter));
  }
}

void dtpAttribID::writeAttributes(dtpXMLElement& element) const {
  element.setAttribute(L"A", fID);
  element.setIntAttribute(L"PN", fPriceNumber);
  element.setIDAttribute(L"TN", fTransformationID);
  element.setIDAttribute(L"SR", fSourceRefID);
  element.setAttribute(L"NF", fSourceRefID.getFilter());
  element.setIntAttribute(L"TP", fTermProperty);
  element.setIntAttribute(L"VM", fValueMode);
  element.setIDAttribute(L"AR", fAttributeRefID);
  element.setObjectRefAttributes(L"TO", L"TOT", fAttributeRefID.getTargetObject());
  element.setAttribute(L"CAT", fCompositeAttributeTypeID);
  element.setAttribute(L"CAO", fCompositeAttributeObjectID);
}

int dtpAttribID::compare(const dtpDB_ID& other) const {
  if (const auto* attrib = dynamic_cast<const dtpAttribID*>(&other)) return compareTo(*attrib);
  return compareByType(typeid(*this), typeid(other));
}

// The first differing part decides and later ones are not looked at: with equal A, price numbers 2
// and 3 give -1 whatever follows. Every data member takes part. A new member left out here would
// make IDs that differ only in it count as the same map key.
int dtpAttribID::compareTo(const dtpAttribID& other) const {
  int result = compareText(fID, other.fID);
  if (result == 0) result = compareInt(fPriceNumber, other.fPriceNumber);
  if (result == 0) result = compareText(fTransformationID.getID(), other.fTransformationID.getID());
  if (result == 0) result = fSourceRefID.compareTo(other.fSourceRefID);
  if (result == 0) result = compareText(fAttributeRefID.getID(), other.fAttributeRefID.getID());
  // Repeats the order of AttributeRefID::compare, text before target, without its cast.
  if (result == 0) result = fAttributeRefID.getTargetObject().compare(other.fAttributeRefID.getTargetObject());
  if (result == 0) result = compareInt(fTermProperty, other.fTermProperty);
  if (result == 0) result = compareInt(fValueMode, other.fValueMode);
  if (result == 0) result = compareText(fCompositeAttributeTypeID, other.fCompositeAttributeTypeID);
  if (result == 0) result = compareText(fCompositeAttributeObjectID, other.fCompositeAttributeObjectID);
  return result;
}

// The result need not equal a default-constructed ID: a price number of 3 survives, and
// isPlainAttribID then returns false. Assign a new dtpAttribID where nothing may remain.
void dtpAttribID::clear() {
  dtpDB_ID::clear();
  fTransformationID.clear();
  fSourceRefID.clear();  // the filter name stays
  fAttributeRefID.clear();
  fTermProperty = 0;
  fCompositeAttributeTypeID.clear();
  fCompositeAttributeObjectID.clear();
}

// Leaves out the filter and the target object, so IDs that compare as different can give the same
// text. It suits messages, not keys.
std::wstring dtpAttribID::toString() const {
  return L"(1)" + fID + L", (2)" + std::to_wstring(fPriceNumber) + L", (3)" + fSourceRefID.getID() + L", (4)" +
         fAttributeRefID.getID() + L", (5)" + fTransformationID.getID() + L", (6)" + std::to_wstring(fTermProperty) +
         L", (7)" + std::to_wstring(fValueMode) + L", (8)" + fCompositeAttributeTypeID + L", (9)" +
         fCompositeAttributeObjectID;
}

// Compares with an ID holding the same text and defaults elsewhere, so one further part that is
// set, even a filter without SR or a value mode of 1, makes the result false.
bool dtpAttribID::isPlainAttribID() const { return compareTo(dtpAttribID(fID)) == 0; }

// Replaces both parts; an empty filter removes the previous one.
void dtpAttribID::setSourceRefID(const std::wstring& refTypeID, const std::wstring& filter) {
  fSourceRefID.setID(refTypeID);
  fSourceRefID.setFilter(filter);
}

void dtpAttribID::setAttributeRefID(const std::wstring& referenceID) {
  fAttributeRefID.setID(referenceID);
  // The old target belonged to the previous link. A caller that needs a target must set it after
  // this call, or it is lost here.
  fAttributeRefID.setTargetObject(dtpZOLTObjectRef());
}

dtpAttribID dtpAttribID::withoutPosition() const {
  dtpAttribID copy(*this);
  // The price number serves as the position, so IDs differing only in it, say 1 and 4, become
  // equal.
  copy.fPriceNumber = 0;
  return copy;
}

dtpAttribID dtpAttribID::withoutSourceRef() const {
  dtpAttribID copy(*this);
  // Empties only the SR text. The filter stays and still counts in compareTo, so IDs with
  // different filters remain different.
  copy.fSourceRefID.setID(std::wstring());
  return copy;
}

dtpAttribID dtpAttribID::withoutAttributeRef() const {
  dtpAttribID copy(*this);
  // Takes the target object along with the AR text.
  copy.fAttributeRefID.clear();
  return copy;
}

dtpAttribID dtpAttribID::getUpdateMatchKey() const {
  // Starts from the bare text rather than a copy, so parts not named below fall back to their
  // defaults. For example, price number 5, term property 2 and AR "x" with a target give a key
  // with price number 0, term property 2 and AR "x" without a target.
  dtpAttribID key(fID);
  key.fTermProperty = fTermProperty;
  if (fAttributeRefID.getID() != kPseudoTemplateSectionReference) key.fAttributeRefID.setID(fAttributeRefID.getID());
  return key;
}

void dtpAttribID::dropPseudoChildrenSourceRef() {
  // Other source references are left alone, and the filter stays in either case.
  if (fSourceRefID.getID() == kPseudoChildrenAttribID) fSourceRefID.setID(std::wstring());
}

// --- reserved and pseudo IDs

dtpAttribID dtpAttribID::pageNumberPrefix() { return dtpAttribID(L"vemra.page.pageNumberPrefix"); }
dtpAttribID dtpAttribID::pageNumber() { return dtpAttribID(L"vemra.page.pageNumber"); }
dtpAttribID dtpAttribID::pageSpaceData() { return dtpAttribID(L"vemra.page.spacedata"); }
dtpAttribID dtpAttribID::pageTemplateData() { return dtpAttribID(L"vemra.pageTemplateData"); }
dtpAttribID dtpAttribID::documentSpreadCount() { return dtpAttribID(L"vemra.documentSpreadCount"); }
dtpAttribID dtpAttribID::publicationPageHeight() { return dtpAttribID(L"vemra.publication.pageHeight"); }
dtpAttribID dtpAttribID::publicationPageWidth() { return dtpAttribID(L"vemra.publication.pageWidth"); }
dtpAttribID dtpAttribID::prodTemplateMinWidth() { return dtpAttribID(L"vemra.publication.prodTemplate.minWidth"); }
dtpAttribID dtpAttribID::prodTemplateMaxWidth() { return dtpAttribID(L"vemra.publication.prodTemplate.maxWidth"); }
dtpAttribID dtpAttribID::prodTemplateMinHeight() {
  return dtpAttribID(L"vemra.publication.prodTemplate.minHeight");
}
dtpAttribID dtpAttribID::prodTemplateMaxHeight() {
  return dtpAttribID(L"vemra.publication.prodTemplate.maxHeight");
}
dtpAttribID dtpAttribID::publicationMasterDocument() { return dtpAttribID(L"vemra.publicationMasterDocument"); }

dtpAttribID dtpAttribID::assetContent(const SourceRefID& sourceRef) {
  dtpAttribID id(L"vemra.asset.content");
  // A filter without a source reference is not taken over.
  if (!sourceRef.isEmpty()) id.setSourceRefID(sourceRef.getID(), sourceRef.getFilter());
  return id;
}

// Like the other factories that pass only a text, returns a new plain ID by value, so parts a
// caller adds do not affect later calls.
dtpAttribID dtpAttribID::pseudoObjectID() { return dtpAttribID(L"vemra.pseudoObjectID"); }
dtpAttribID dtpAttribID::pseudoObjectName() { return dtpAttribID(L"vemra.pseudoObjectName"); }
dtpAttribID dtpAttribID::pseudoKeyletter() { return dtpAttribID(L"vemra.pseudoKeyletter"); }
dtpAttribID dtpAttribID::pseudoAttrValue() { return dtpAttribID(L"vemra.pseudoAttrValue"); }
dtpAttribID dtpAttribID::pseudoVariantInfo() { return dtpAttribID(L"vemra.pseudoVariantInfo"); }
dtpAttribID dtpAttribID::pseudoExportData() { return dtpAttribID(L"vemra.pseudoExportData"); }
dtpAttribID dtpAttribID::pseudoTableText() { return dtpAttribID(L"vemra.pseudoTableText"); }

dtpAttribID dtpAttribID::pseudoChildrenAttribID(const std::wstring& filter) {
  // The attribute text stays empty; the reserved SR marks the ID, and different filters give
  // different keys.
  dtpAttribID id;
  id.setSourceRefID(kPseudoChildrenAttribID, filter);
  return id;
}
