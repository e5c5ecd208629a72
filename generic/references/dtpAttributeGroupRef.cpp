/*
 * Holds the attributes of a group tag and registers the group's queries and frame updates. Walking
 * the content leads to visitChild, which notes the attributes used by the references in two shared
 * sets: childAttributes goes into the group query, displayedAttributes into the frame update. The
 * walk must therefore come before the query is added.
 */
#include "dtpAttributeGroupRef.h"

#include "dtpEntryList.h"
#include "dtpFrameUpdateData.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"

const std::wstring& dtpAttributeGroupRef::getTagName() {
  static const std::wstring name = L"ZOLTGROUP";
  return name;
}

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpXMLElement& tag, dtpRef* parent) : dtpVersionedRef(tag, parent) {}

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpPlaceData& placeData, dtpRef* parent)
    : dtpVersionedRef(placeData, parent) {
  setName(getTagName());
  setAttribute(L"AG", placeData.getCurrentAttribID().getID());
  setObjectRefAttributes(L"O", L"OT", placeData.getCurrentObjectRef());
  setAttribute(L"RS", placeData.getRepeatSeparator());
}

dtpAttributeGroupRef::~dtpAttributeGroupRef() = default;

void dtpAttributeGroupRef::visitChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, dtpRef* child,
                                      int64_t tagStart, int64_t) {
  const dtpAttribID id = child->getAttribID();
  if (!id.isEmpty()) {
    childAttributes.insert(id);
    // A child whose object is itself an attribute counts in childAttributes alone; one with an
    // object of another type goes into both sets.
    if (child->getObjectRef().objectTypeID != dtpZOLTObjectRef::createAttributeObjectRef(id).objectTypeID)
      displayedAttributes.insert(id);
  }
  // Unless both targets are set, the walk just gathers attributes.
  if (fFrameUpdateData && fQueryHolder)
    child->getUpdateData(*fFrameUpdateData, *fQueryHolder, iterator, item, tagStart, fWriteBack);
}

dtpPlaceData dtpAttributeGroupRef::getPlaceData() const {
  dtpPlaceData placeData = dtpVersionedRef::getPlaceData();
  placeData.addAttribPlace(getObjectRef(), getAttribID(), 7);
  placeData.setRepeatSeparator(getAttributeRef(L"RS"));
  return placeData;
}

std::wstring dtpAttributeGroupRef::getTagText() const { return toString(4); }
dtpAttribID dtpAttributeGroupRef::getAttribID() const { return dtpAttribID(getAttributeRef(L"AG")); }

bool dtpAttributeGroupRef::setObjectRef(const dtpZOLTObjectRef& ref) {
  if (ref.isEmpty() || ref == getObjectRef()) return false;
  setObjectRefAttributes(L"O", L"OT", ref);
  return true;
}

dtpZOLTObjectRef dtpAttributeGroupRef::getObjectRef() const { return getObjectRefFromAttributes(L"O", L"OT"); }

void dtpAttributeGroupRef::collectChildAttributes(dtpZOLTTextIterator* iterator, dtpPageItemText* item) {
  // The walk runs on a clone, which lives until walkRange has returned. item is dereferenced here
  // and must not be null, unlike in addAttribGroupQuery.
  std::unique_ptr<dtpPageItemText> working = dtpEntryList::cloneTextItem(*item, true);
  childAttributes.clear();
  walkRange(iterator, working.get());
}

void dtpAttributeGroupRef::addAttribGroupQuery(dtpQueryHolder& queryHolder, dtpPageItemText* item) const {
  const std::wstring plan = item ? item->getPlaceDataHolder().PL : std::wstring();
  queryHolder.addAttribGroup(getAttribID(), getContextID(), getWorkspaceID(), getObjectRef(), getVersionID(), plan,
                             childAttributes);
}

void dtpAttributeGroupRef::addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                                        dtpPageItemText* item, int) {
  // The group is its own target: a changed object has to be in place before the query reads it.
  performAction(item, this, 0);
  collectChildAttributes(iterator, item);
  addAttribGroupQuery(queryHolder, item);
}

void dtpAttributeGroupRef::collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator*,
                                             dtpPageItemText*) {
  const dtpZOLTObjectRef object = getObjectRef();
  if (!object.isEmpty()) refs.insert(object);
}

void dtpAttributeGroupRef::getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                                         dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t tagStart,
                                         bool writeBack) {
  // Both ends are taken before the base call gets the iterator. Without an iterator the range is
  // empty at tagStart.
  const int64_t start = iterator ? iterator->getTagStart() : tagStart;
  const int64_t end = iterator ? iterator->getPosition() : tagStart;
  dtpVersionedRef::getUpdateData(frameUpdate, queryHolder, iterator, item, tagStart, writeBack);
  // On write-back neither the query nor the group update is registered here.
  if (writeBack) return;
  addAttribGroupQuery(queryHolder, item);
  frameUpdate.addAttributeGroupUpdate(getContextID(), getWorkspaceID(), getObjectRef(), displayedAttributes,
                                      getAttribID(), start, end);
}

// The object is not required: process treats a group without one like a group without values and
// collapses it.
bool dtpAttributeGroupRef::isValid() const { return !getAttribID().isEmpty(); }
