#include <memory>

#include "dtpCondRef.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpRepeatRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageFactory.h"

// The single-reference edits that are not filled in yet keep the page-item answers.

void dtpPageItemText::setStateFromLayerEntry(const dtpLayerVersion& entry) {
  fState = kLayerAction;
  if (!entry.versionID.empty()) {
    fState |= kSetVersion | kForceContext;
    fVersion = entry.versionID;
  }
  if (!entry.versionContextID.isEmpty()) {
    fState |= kSetContext | kForceContext;
    fContext = entry.versionContextID;
  }
  if (!entry.workspaceID.isEmpty()) {
    fState |= kSetWorkspace | kForceContext;
    fWorkspace = entry.workspaceID;
  }
  if (entry.clearContext) fState |= kClearContext;
}

void dtpPageItemText::setStateFromPlaceData(const dtpPlaceData& placeData) {
  const dtpZOLTPageItemDataHolder linkData = getVersionedZOLTPageItemData();
  fState = kSetContext | kSetWorkspace | kSetObject | kSetVersion;
  fContext = linkData.getContextID();
  fNewObject = placeData.getCurrentObjectRef();
  fVersion = linkData.getVersionID();
  fWorkspace = placeData.getWorkspaceID().isEmpty() ? linkData.getWorkspaceID() : placeData.getWorkspaceID();
  if (placeData.getForceUpdate()) {
    fState |= kForcedUpdate;
  } else if (placeData.getForceUpdate2()) {
    fState |= kDontUpdateValue;
  }
}

void dtpPageItemText::replaceRef(dtpZOLTTextIterator& /*iterator*/, dtpRef& /*ref*/, bool /*erase*/) {}

namespace {
// The anchored children of the item.
template <typename Action>
void forEachAnchoredChild(const dtpPageItem* item, Action action) {
  const dtpPageItemIteratorFilter filter(true, true, true, true, true, true, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, item);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    if (child) action(*child);
  }
}

uint32_t kindBits(int kind) {
  if (kind == 1) return dtpPageItemText::kRetagOnly;
  if (kind == 2) return dtpPageItemText::kDontUpdateValue;
  return 0;
}
}  // namespace

bool dtpPageItemText::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                  bool contextChanged) {
  const bool result = dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
  if (sections && !getZOLTPageItemData().A.getSourceRefID().isEmpty())
    return layerActionForSection(layerMap, flag, kind, false);
  const auto entry = layerMap.find(getLayerName());
  if (entry == layerMap.end()) return result;
  setStateFromLayerEntry(entry->second);
  fState |= kindBits(kind);
  if (contextChanged) fState |= kRepeatAreaUpdate;
  processInReverse();
  forEachAnchoredChild(this, [&](dtpPageItem& child) { child.layerAction(layerMap, false, flag, kind, contextChanged); });
  return result;
}

bool dtpPageItemText::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                            bool flag, int kind, bool contextChanged) {
  const bool result = dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  const auto entry = layerMap.find(getLayerName());
  if (entry == layerMap.end()) return result;
  setStateFromLayerEntry(entry->second);
  fNewObject = objectRef;
  fState |= kSetObject | kindBits(kind);
  processFromIndex(0);
  forEachAnchoredChild(
      this, [&](dtpPageItem& child) { child.layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged); });
  return result;
}

int dtpPageItemText::eraseVersionInformation() {
  dtpPageItem::eraseVersionInformation();
  fState = kClearVersion | kNoValues;
  const int count = processFromIndex(0);
  fState = 0;
  return count;
}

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
  if (!textHelper) return false;
  // The end goes in first so that the start stays where it was.
  if (kind == 1) {
    dtpCondRef ref(placeData, nullptr);
    textHelper->insertText(ref.toString(2), end, true);
    textHelper->insertText(ref.toString(1), start, true);
  } else if (kind == 0) {
    dtpRepeatRef ref(placeData, nullptr);
    textHelper->insertText(ref.getEndTagText(), end, true);
    textHelper->insertText(ref.getTagText(), start, true);
  }
  return true;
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
