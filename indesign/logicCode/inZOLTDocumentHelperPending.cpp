// Operations whose host side needs pieces that do not exist yet (the place
// elements, page-item helpers and iterators, previews, documents on files).
// Each answers its neutral result and changes nothing.

#include "inZOLTDocumentHelper.h"

// False tells the caller that nothing was unplaced; the place data passed by reference stays as it
// came in.
bool inZOLTDocumentHelper::unplaceLatest(const std::vector<dtpZOLTObjectRef>&, bool, dtpPlaceData&) { return false; }
// Answers true, unlike the other unplace operations here, although no mount is touched: true is no
// proof that something was removed.
bool inZOLTDocumentHelper::unplaceMount(const dtpZOLTPlaceDataHolder::PlanCellMount&) { return true; }
bool inZOLTDocumentHelper::unplaceCurrent(dtpPlaceData&) { return false; }
void inZOLTDocumentHelper::markPlacedItems(const dtpPlaceData&, const std::vector<dtpPageItem*>&,
                                           const dtpLayerVersionMap&) {}
void inZOLTDocumentHelper::markPlacedItemsAt(const dtpPlaceData&, const std::vector<dtpPageItem*>&,
                                             const dtpLayerVersionMap&, double, double) {}
bool inZOLTDocumentHelper::unplaceElement(IIDXMLElement*, std::set<std::wstring>&) { return false; }


// Moving an empty set counts as done. With three items in the set the answer is false, and none of
// them has moved.
bool inZOLTDocumentHelper::moveItems(int32_t, const std::set<dtpPageItem*>& items, double, double) {
  return items.empty();
}
// Follows the rule of moveItems: only an empty set succeeds. The vector for the copies is not
// cleared, so entries the caller had in it remain.
bool inZOLTDocumentHelper::copyToDestination(int32_t, const std::set<dtpPageItem*>& items, dtpDocumentHelper*,
                                             const dtpLayerMap&, std::vector<dtpPageItem*>&, double, double) {
  return items.empty();
}

// The set is emptied, so items left from an earlier query cannot pass for results.
void inZOLTDocumentHelper::getMountedItems(std::set<dtpPageItem*>& items, const dtpZOLTObjectRef&) { items.clear(); }
void inZOLTDocumentHelper::getMountedItemsForPlaceData(std::set<dtpPageItem*>& items, const dtpPlaceData&) {
  items.clear();
}
dtpMountedCellTable inZOLTDocumentHelper::collectMountedItems() { return {}; }
dtpNoteChangeList inZOLTDocumentHelper::getNoteChanges(int32_t) { return {}; }
void inZOLTDocumentHelper::deletePlanNotes(int32_t, const std::wstring&) {}
