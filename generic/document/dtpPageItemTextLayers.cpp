#include "dtpPageItemHelper.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"

// Filled in with the layer actions and the single-reference edits; until then
// the page-item answers hold.

void dtpPageItemText::setStateFromLayerEntry(const dtpLayerVersion& /*entry*/) {}

void dtpPageItemText::setStateFromPlaceData(const dtpPlaceData& /*placeData*/) {}

void dtpPageItemText::replaceRef(dtpZOLTTextIterator& /*iterator*/, dtpRef& /*ref*/, bool /*erase*/) {}

bool dtpPageItemText::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                  bool contextChanged) {
  return dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
}

bool dtpPageItemText::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                            bool flag, int kind, bool contextChanged) {
  return dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
}

int dtpPageItemText::eraseVersionInformation() { return dtpPageItem::eraseVersionInformation(); }

void dtpPageItemText::replacePlacedItem(int64_t start, int64_t end, dtpPlaceData& placeData) {
  dtpPageItem::replacePlacedItem(start, end, placeData);
}

dtpPlaceData dtpPageItemText::getPlaceDataAt(int64_t start, int64_t end, int64_t* tagStart) {
  return dtpPageItem::getPlaceDataAt(start, end, tagStart);
}

bool dtpPageItemText::coversTextRange(int64_t start, int64_t end) { return dtpPageItem::coversTextRange(start, end); }

void dtpPageItemText::getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder) {
  dtpPageItem::getRefDataAt(start, end, holder);
}

bool dtpPageItemText::wrapRange(int64_t start, int64_t end, int kind, dtpPlaceData& placeData) {
  return dtpPageItem::wrapRange(start, end, kind, placeData);
}

void dtpPageItemText::relinkDocument(const std::map<std::wstring, std::wstring>& itemArg, const dtpRelinkMap& relinkMap,
                                     const dtpUpdateOptions& options) {
  dtpPageItem::relinkDocument(itemArg, relinkMap, options);
}

void dtpPageItemText::collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) { dtpPageItem::collectObjectRefs(objects); }

void dtpPageItemText::collectInvalidTransformations(dtpTransformationSet& transformations) {
  dtpPageItem::collectInvalidTransformations(transformations);
}

bool dtpPageItemText::removeTransformations(const dtpTransformationSet& transformations) {
  return dtpPageItem::removeTransformations(transformations);
}

void dtpPageItemText::applyColour(const std::wstring& colourName, double tint) {
  if (helper) helper->applySwatch(colourName, tint);
}
