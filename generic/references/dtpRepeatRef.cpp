/*
 * Keeps the settings of a repeat in its tag, loads the objects it lists and picks a line style for
 * each entry. Settings travel from the place data into attributes and back, so both directions
 * must use the same keys. loadObjects fills fObjects from the server, and hasContent judges that
 * list, so its answer is as current as the last load.
 */
#include "dtpRepeatRef.h"

#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaceData.h"

const std::wstring& dtpRepeatRef::getTagName() {
  static const std::wstring name = L"ZOLTREPEAT";
  return name;
}

dtpRepeatRef::dtpRepeatRef(const dtpXMLElement& tag, dtpRef* parent) : dtpVersionedRef(tag, parent) {}

dtpRepeatRef::dtpRepeatRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpVersionedRef(placeData, parent) {
  setName(getTagName());
  const dtpRepeatSeparators& record = placeData.getRepeatSeparators();
  setAttribute(L"RS", placeData.getRepeatSeparator());
  setAttribute(L"L1S", record.firstLineStyle);
  setAttribute(L"ELS", record.evenLineStyle);
  setAttribute(L"OLS", record.oddLineStyle);
  setAttribute(L"LLES", record.lastEvenLineStyle);
  setAttribute(L"LLOS", record.lastOddLineStyle);
  setAttribute(L"NF", record.dataFilter);
}

dtpRepeatRef::~dtpRepeatRef() = default;

dtpPlaceData dtpRepeatRef::getPlaceData() const {
  dtpPlaceData placeData = dtpVersionedRef::getPlaceData();
  placeData.setTextRefKind(0);
  placeData.setRepeatSeparator(getAttributeRef(L"RS"));
  dtpRepeatSeparators record;
  record.firstLineStyle = getAttributeRef(L"L1S");
  record.evenLineStyle = getAttributeRef(L"ELS");
  record.oddLineStyle = getAttributeRef(L"OLS");
  record.lastEvenLineStyle = getAttributeRef(L"LLES");
  record.lastOddLineStyle = getAttributeRef(L"LLOS");
  record.dataFilter = getAttributeRef(L"NF");
  placeData.setRepeatSeparators(record);
  return placeData;
}

// Mode 1 here goes with mode 2 in getEndTagText, since a repeat encloses content; the base class
// writes a single self-closing tag with mode 0.
std::wstring dtpRepeatRef::getTagText() const { return toString(1); }

bool dtpRepeatRef::setObjectRef(const dtpZOLTObjectRef& ref) {
  if (ref.isEmpty() || ref == getObjectRef()) return false;
  setObjectRefAttributes(L"O", L"OT", ref);
  return true;
}

dtpZOLTObjectRef dtpRepeatRef::getObjectRef() const { return getObjectRefFromAttributes(L"O", L"OT"); }

// Listed objects alone are not enough: without a default text, at least one of them must carry a
// value, an asset, a filled table or a non-empty attribute group.
bool dtpRepeatRef::hasContent(dtpPageItemText*) {
  if (!getDefaultText().empty()) return true;
  for (const dtpObjectDetail& object : fObjects) {
    for (const dtpAttributeValue& value : object.attributeValues)
      if (!value.values.empty() || !value.assets.empty()) return true;
    for (const dtpTable& table : object.tables)
      if (!table.fRows.empty() && !table.fColumns.empty()) return true;
    for (const auto& group : object.attributeGroupValues)
      if (!group.second.empty()) return true;
    if (!object.assets.empty()) return true;
  }
  return false;
}

bool dtpRepeatRef::isValid() const { return true; }
std::wstring dtpRepeatRef::getEndTagText() const { return toString(2); }

// Indexes count from 0, so an odd index is an even line. With four entries, indexes 0 to 3 get
// L1S, ELS, OLS and LLES; with three, index 2 gets LLOS. An unset first or last style falls back
// to the plain one for that line, and L1S wins over LLOS when a single entry is both first and
// last.
std::wstring dtpRepeatRef::chooseLineStyle(std::size_t index, std::size_t lastIndex) const {
  if (index == 0 && !getAttributeRef(L"L1S").empty()) return getAttributeRef(L"L1S");
  if (index % 2 == 1) {
    if (index == lastIndex && !getAttributeRef(L"LLES").empty()) return getAttributeRef(L"LLES");
    return getAttributeRef(L"ELS");
  }
  if (index == lastIndex && !getAttributeRef(L"LLOS").empty()) return getAttributeRef(L"LLOS");
  return getAttributeRef(L"OLS");
}

void dtpRepeatRef::loadObjects(const std::wstring& plannedPageID) {
  const dtpZOLTObjectRef object = getObjectRef();
  // Without an object there is nothing to ask the server for, and clearing the list keeps entries
  // of an earlier load from showing up as content.
  if (object.isEmpty()) {
    fObjects.clear();
    return;
  }
  std::wstring filter;
  getFilterAttribute(L"NF", filter);
  fObjects = dtpObjectRetrievalInterface::getInstance().getRefObjectsForRefType(
      getContextID(), getWorkspaceID(), object, getVersionID(), filter, plannedPageID);
}
