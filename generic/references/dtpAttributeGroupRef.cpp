#include "dtpAttributeGroupRef.h"

#include "dtpPlaceData.h"

const std::wstring& dtpAttributeGroupRef::getTagName() {
  static const std::wstring name = L"ZOLTGROUP";
  return name;
}

dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpXMLElement& tag, dtpRef* parent) : dtpVersionedRef(tag, parent) {}

// Filled in with the group's attributes.
dtpAttributeGroupRef::dtpAttributeGroupRef(const dtpPlaceData& placeData, dtpRef* parent)
    : dtpVersionedRef(placeData, parent) {
  setName(getTagName());
}

dtpAttributeGroupRef::~dtpAttributeGroupRef() = default;

void dtpAttributeGroupRef::visitChild(dtpZOLTTextIterator*, dtpPageItemText*, dtpRef*, int64_t, int64_t) {}
dtpPlaceData dtpAttributeGroupRef::getPlaceData() const { return dtpVersionedRef::getPlaceData(); }
std::wstring dtpAttributeGroupRef::getTagText() const { return toString(4); }
dtpAttribID dtpAttributeGroupRef::getAttribID() const { return dtpAttribID(); }
bool dtpAttributeGroupRef::setObjectRef(const dtpZOLTObjectRef&) { return false; }
dtpZOLTObjectRef dtpAttributeGroupRef::getObjectRef() const { return dtpZOLTObjectRef(); }
void dtpAttributeGroupRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpAttributeGroupRef::collectObjectRefs(std::set<dtpZOLTObjectRef>&, dtpZOLTTextIterator*, dtpPageItemText*) {}
void dtpAttributeGroupRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*,
                                         int64_t, bool) {}
bool dtpAttributeGroupRef::isValid() const { return false; }
