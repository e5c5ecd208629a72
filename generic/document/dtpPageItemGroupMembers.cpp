#include "dtpPageItemGroup.h"
#include "dtpPageItemGroupHelper.h"
#include "dtpPlaceData.h"

// Filled in with the group passes over the members; until then a group
// answers as a single frame.

void dtpPageItemGroup::addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) {
  dtpPageItem::addUpdateQueries(queryHolder, options, flag);
}

void dtpPageItemGroup::addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry,
                                               bool linked) {
  dtpPageItem::addVersionChangeQueries(queryHolder, entry, linked);
}

bool dtpPageItemGroup::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                   bool contextChanged) {
  return dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
}

bool dtpPageItemGroup::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                             bool flag, int kind, bool contextChanged) {
  return dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
}

dtpFrameUpdateData dtpPageItemGroup::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  return dtpPageItem::getUpdateData(queryHolder, writeback);
}

void dtpPageItemGroup::addFrameUpdateData(dtpFrameUpdateMap& updates, dtpQueryHolder& queryHolder, bool writeback) {
  dtpPageItem::addFrameUpdateData(updates, queryHolder, writeback);
}

void dtpPageItemGroup::collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) {
  dtpPageItem::collectObjectRefs(objects);
}

void dtpPageItemGroup::getSpaceUsage(dtpSpaceUsage& record) { dtpPageItem::getSpaceUsage(record); }

int dtpPageItemGroup::clearSourceReference(bool clear) { return dtpPageItem::clearSourceReference(clear); }

void dtpPageItemGroup::setLocked(bool locked) {
  dtpPageItem::setLocked(locked);
  if (groupHelper) groupHelper->setGroupFlag(locked);
}

int dtpPageItemGroup::applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                                             dtpTemplateItemIDMap& itemMap) {
  return dtpPageItem::applyToTemplateSection(templateItem, placeData, itemMap);
}

bool dtpPageItemGroup::updateChildren(const dtpUpdateOptions& options) { return dtpPageItem::updateChildren(options); }
