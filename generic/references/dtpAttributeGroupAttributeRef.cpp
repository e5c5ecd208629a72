/*
 * Marks one entry of an attribute group and hands the entry's attribute and object to references
 * whose actions reach it. The work lies in performAction, which lets the base class act first and
 * then decides from the target's attribute and object whether the target shows the attribute
 * itself, takes over the entry's attribute, or stays as the base left it. The entry contributes no
 * query or update data itself.
 */
#include "dtpAttributeGroupAttributeRef.h"

#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpZOLTTextIterator.h"

const std::wstring& dtpAttributeGroupAttributeRef::getTagName() {
  static const std::wstring name = L"ZOLTAGOBJ";
  return name;
}

const std::wstring& dtpAttributeGroupAttributeRef::getCloseTag() {
  static const std::wstring tag = L"</ZOLTAGOBJ>";
  return tag;
}

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpXMLElement& tag, dtpRef* parent)
    : dtpRef(tag, parent) {}

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpZOLTObjectRef& object, const dtpAttribID& id,
                                                             dtpRef* parent)
    : dtpRef(parent) {
  // Both setters skip empty values, and as virtual calls in a constructor they run this class's
  // versions.
  setName(getTagName());
  setObjectRef(object);
  setAttributeID(id);
}

dtpAttributeGroupAttributeRef::~dtpAttributeGroupAttributeRef() = default;

std::wstring dtpAttributeGroupAttributeRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpAttributeGroupAttributeRef::getCloseTagText() const { return std::wstring(); }

std::wstring dtpAttributeGroupAttributeRef::getTagText() const {
  std::wstring text = toString(0);
  // Drops the second last character: a text ending in "/>" loses its slash and becomes an opening
  // tag. The size check keeps size() - 2 from wrapping below zero.
  if (text.size() > 1) text.erase(text.size() - 2, 1);
  return text;
}

dtpAttribID dtpAttributeGroupAttributeRef::getAttribID() const { return dtpAttribID(*this); }

bool dtpAttributeGroupAttributeRef::setObjectRef(const dtpZOLTObjectRef& ref) {
  // An entry showing its attribute itself keeps that attribute as its object.
  const dtpZOLTObjectRef current = getObjectRef();
  // Compares type IDs, not whole references, so an object of the attribute type blocks the change
  // whichever attribute it names.
  if (current.objectTypeID == dtpZOLTObjectRef::createAttributeObjectRef(getAttribID()).objectTypeID) return false;
  if (ref.isEmpty() || ref == current) return false;
  setObjectRefAttributes(L"O", L"OT", ref);
  return true;
}

dtpZOLTObjectRef dtpAttributeGroupAttributeRef::getObjectRef() const { return getObjectRefFromAttributes(L"O", L"OT"); }

bool dtpAttributeGroupAttributeRef::setAttributeID(const dtpAttribID& id) {
  if (id.isEmpty()) return false;
  setAttribute(L"A", id.getID());
  return true;
}

bool dtpAttributeGroupAttributeRef::performAction(dtpPageItemText* item, dtpRef* target, int flags) {
  if (item && !item->hasUpdateOptions()) flags |= kKeepObject;
  // Runs first, so the target's attribute and object read below are those the base action left.
  bool result = dtpRef::performAction(item, target, flags);
  if (!target) return result;
  const std::wstring& entryAttribute = getAttributeRef(L"A");
  const dtpAttribID targetAttribute = target->getAttribID();
  const dtpZOLTObjectRef targetObject = target->getObjectRef();
  const std::wstring attributeType = dtpZOLTObjectRef::createAttributeObjectRef(dtpAttribID(entryAttribute)).objectTypeID;
  const bool asksForRealAttribute =
      !targetAttribute.isEmpty() && targetAttribute.getID() != dtpAttribID::pseudoAttrValue().getID();
  // The target's attribute ID is not touched in this case, so it goes on asking for the same
  // attribute, now with the entry's attribute as its object.
  if ((targetObject.isEmpty() && asksForRealAttribute) || targetObject.objectTypeID == attributeType) {
    // The entry's attribute itself is the object shown.
    return target->setObjectRef(dtpZOLTObjectRef::createAttributeObjectRef(dtpAttribID(entryAttribute)));
  }
  // With "A" 7 on the entry and 3 on the target, the target gets 7 and the entry's object. Equal
  // IDs leave the base result standing.
  if (!entryAttribute.empty() && entryAttribute != targetAttribute.getID()) {
    target->setAttribute(L"A", entryAttribute);
    target->setObjectRef(getObjectRef());
    return true;
  }
  return result;
}

bool dtpAttributeGroupAttributeRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool) {
  return processMarkerContent(iterator, item, fFoundAsText, getCloseTag().size(), "dtpAttributeGroupAttributeRef should be in ref form\n");
}

// dtpAttributeGroupRef queries the values of the whole group, so an entry adds nothing.
void dtpAttributeGroupAttributeRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpAttributeGroupAttributeRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*,
                                                  dtpPageItemText*, int64_t, bool) {}
bool dtpAttributeGroupAttributeRef::isValid() const { return true; }
