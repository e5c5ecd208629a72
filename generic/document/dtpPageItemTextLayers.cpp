/*
 * Applies layer, version and object changes to a text item and edits the references in its story.
 * For the larger changes, a method first records the request as bits in fState with the matching
 * values in fVersion, fContext, fWorkspace and fNewObject, and then starts the processing of the
 * story. Other methods walk the tags themselves, build a reference from a tag and change the text
 * in place. Text edits made directly during such a walk stand between suspend and resume of the
 * iterator. Several methods end by passing the request on to the anchored children.
 */
#include <memory>

#include "dtpCellOrigin.h"
#include "dtpCondRef.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpRef.h"
#include "dtpRepeatRef.h"
#include "dtpZOLTTextIterator.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageFactory.h"

// Only the values the entry really carries get a bit. An entry with just a version ID gives
// kLayerAction, kSetVersion and kForceContext; fContext and fWorkspace then keep their old
// contents, and the missing bits mark them as not set by this entry.
void dtpPageItemText::setStateFromLayerEntry(const dtpLayerVersion& entry) {
  // A plain assignment, which drops whatever an earlier operation left in fState. Callers must
  // therefore add their own bits after this call.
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
  // The workspace of the placement wins; the item's own serves only when the placement names none.
  fWorkspace = placeData.getWorkspaceID().isEmpty() ? linkData.getWorkspaceID() : placeData.getWorkspaceID();
  // The two requests exclude each other here: if both are set, the forced update wins and
  // kDontUpdateValue is not added.
  if (placeData.getForceUpdate())
    fState |= kForcedUpdate;
  else if (placeData.getForceUpdate2())
    fState |= kDontUpdateValue;
}

// Takes one of two ways. A reference with an object is processed with the iterator, under a
// temporary fState that is cleared afterwards. A reference without one has nothing to load, so
// only its tag text is exchanged.
void dtpPageItemText::replaceRef(dtpZOLTTextIterator& iterator, dtpRef& ref, bool erase) {
  if (!textHelper) return;
  // Both positions are read before the iterator is suspended, because the edits below need the
  // tag's place as it was before the text changed.
  const int64_t tagStart = iterator.getTagStart();
  const int64_t position = iterator.getPosition();
  if (!ref.getObjectRef().isEmpty()) {
    fState = erase ? (kNoValues | kForcedUpdate) : kForcedUpdate;
    ref.process(&iterator, this, false);
    fState = 0;
    return;
  }
  iterator.suspend();
  if (iterator.contentStart < iterator.contentEnd) {
    // contentStart counts from the tag start. With tagStart 40 and contentStart 12, only 40 to 52
    // is deleted and replaced by the new opening tag, so the content and the closing tag survive.
    textHelper->deleteText(tagStart, tagStart + iterator.contentStart);
    textHelper->insertText(ref.toString(1), tagStart, true);
  } else {
    textHelper->deleteText(tagStart, position);
    // The text inserted is itself a tag, so it goes in as plain text; otherwise the helper would
    // be free to interpret the markup.
    textHelper->insertText(ref.getTagText(), tagStart, true);
  }
  iterator.resume(-1);
}

namespace {
// A changed reference written back where it stands: a host tag re-tagged, a
// text tag rewritten.
void rewriteTag(dtpPageItemText& item, dtpZOLTTextIterator& iterator, dtpRef& ref) {
  if (iterator.getState() == dtpZOLTTextIterator::kHostTag) {
    iterator.suspend();
    item.getTextHelper()->updateTagging(ref, iterator.getTagStart());
    iterator.resume(-1);
  } else {
    item.replaceRef(iterator, ref, true);
  }
}

// Anchored children the walks below take. A layer action leaves the tables to
// the story's table references, which act on them already.
const dtpPageItemIteratorFilter kEveryChild(true, true, true, true, true, true, true, false, false, false);
const dtpPageItemIteratorFilter kLayerChildren(false, true, false, false, false, false, true, false, false, false);
const dtpPageItemIteratorFilter kLayerChildrenWithObject(false, true, false, true, false, false, true, false, false,
                                                         false);
const dtpPageItemIteratorFilter kObjectChildren(false, true, false, true, false, false, false, false, false, false);

// The child exists only while the action runs and is deleted right after it, so an action must not
// keep the reference.
template <typename Action>
void forEachAnchoredChild(const dtpPageItemIteratorFilter& filter, const dtpPageItem* item, Action action) {
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, item);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    if (child) action(*child);
  }
}

// Unknown kinds give 0, which leaves fState unchanged when it is combined with the result.
uint32_t kindBits(int kind) {
  if (kind == 1) return dtpPageItemText::kRetagOnly;
  if (kind == 2) return dtpPageItemText::kDontUpdateValue;
  return 0;
}
}  // namespace

// The base class acts first, and its answer is returned unless the section branch takes over. An
// item whose layer is not in the map stops before its story and its anchored children are touched.
// Children are called with sections off, so they take the direct way through the map and not the
// section branch.
bool dtpPageItemText::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                  bool contextChanged) {
  const bool result = dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
  if (sections && !getZOLTPageItemData().A.getSourceRefID().isEmpty())
    return layerActionForSection(layerMap, flag, kind, false);
  const auto entry = layerMap.find(getLayerName());
  if (entry == layerMap.end()) return result;
  setStateFromLayerEntry(entry->second);
  // These bits have to follow setStateFromLayerEntry, which overwrites fState.
  fState |= kindBits(kind);
  if (contextChanged) fState |= kRepeatAreaUpdate;
  processInReverse();
  forEachAnchoredChild(kLayerChildren, this,
                       [&](dtpPageItem& child) { child.layerAction(layerMap, false, flag, kind, contextChanged); });
  return result;
}

bool dtpPageItemText::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                            bool flag, int kind, bool contextChanged) {
  const bool result = dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  const auto entry = layerMap.find(getLayerName());
  if (entry == layerMap.end()) return result;
  setStateFromLayerEntry(entry->second);
  // The layer entry carries no object, so the object and its bit are added after the entry has set
  // the state.
  fNewObject = objectRef;
  fState |= kSetObject | kindBits(kind);
  processFromIndex(0);
  forEachAnchoredChild(kLayerChildrenWithObject, this, [&](dtpPageItem& child) {
    child.layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  });
  return result;
}

// The count is that of the story processing; the base class result is not part of it. fState is
// cleared at the end so that the erasing bits do not reach a later operation.
int dtpPageItemText::eraseVersionInformation() {
  dtpPageItem::eraseVersionInformation();
  fState = kClearVersion | kNoValues;
  const int count = processFromIndex(0);
  fState = 0;
  return count;
}

void dtpPageItemText::replacePlacedItem(int64_t start, int64_t end, dtpPlaceData& placeData) {
  // For this kind of text reference, a single entry is required: with none or with several, the
  // story stays as it is.
  if (placeData.getTextRefKind() == 2 && placeData.getPlaceEntryCount() != 1) return;
  if (!textHelper) return;
  std::unique_ptr<dtpRef> ref = createRefFromPlaceData(placeData);
  if (!ref || !ref->isValid() || !coversTextRange(start, end)) return;
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      findTagCovering(inZOLTPageFactory::createTextIterator(textHelper), start, end);
  if (!iterator) return;
  replaceRef(*iterator, *ref, placeData.getCurrentTextType() == 8);
}

// Two negative positions mean no particular range and are accepted at once. A range that starts at
// or after the story end, or ends at or before the frame start, may still lie in an anchored
// child, so the children are asked next.
bool dtpPageItemText::coversTextRange(int64_t start, int64_t end) {
  if (!textHelper) return false;
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
  textHelper->getTextRange(frameStart, frameEnd, storyEnd);
  if (start < 0 && end < 0) return true;
  if (start < storyEnd && end > frameStart) return true;
  bool covered = false;
  forEachAnchoredChild(kEveryChild, this, [&](dtpPageItem& child) {
    // The walk cannot be stopped early, so the flag keeps the remaining children from being asked
    // after the first match.
    if (!covered) covered = child.getCellHelpersForRange(start, end, helper, textHelper);
  });
  return covered;
}

// Without a tag or a reference at the range, the holder stays as the caller filled it; otherwise
// only the three values below are overwritten.
void dtpPageItemText::getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder) {
  if (!textHelper) return;
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      findTagCovering(inZOLTPageFactory::createTextIterator(textHelper), start, end);
  if (!iterator) return;
  bool skipped = false;
  std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
  if (!ref) return;
  holder.setContextID(ref->getContextID());
  holder.setWorkspaceID(ref->getWorkspaceID());
  holder.O = ref->getObjectRef();
}

// Encloses the range in a pair of tags. For the range 10 to 20, the closing tag goes in at 20
// first; inserting the opening tag at 10 then pushes it along with the text. Inserted the other
// way round, the opening tag would have moved the end away from 20.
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
  // The item argument maps old publication sections to new ones; only the
  // story's section references follow it.
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      textHelper && !itemArg.empty() ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr;
  // Built only to learn the type ID that section references carry; its object ID plays no part.
  const std::wstring sectionType = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"").objectTypeID;
  while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (!ref) continue;
    const dtpZOLTObjectRef object = ref->getObjectRef();
    if (object.objectTypeID != sectionType) continue;
    const auto moved = itemArg.find(object.objectID);
    // A section mapped to itself is passed over, which spares the story a pointless edit.
    if (moved == itemArg.end() || moved->second == object.objectID) continue;
    const bool hostTag = iterator->getState() == dtpZOLTTextIterator::kHostTag;
    const int64_t tagStart = iterator->getTagStart();
    const int64_t position = iterator->getPosition();
    iterator->suspend();
    ref->setObjectRef(dtpZOLTObjectRef::createPublicationSectionObjectRef(moved->second));
    // Only the tag changes: its placed value stays as it is.
    if (hostTag)
      textHelper->updateTagging(*ref, tagStart);
    else
      textHelper->replaceText(ref->getTagText(), tagStart, position);
    iterator->resume(-1);
  }
  // The base class runs in any case, even when the section map is empty and the walk above does
  // not take place.
  dtpPageItem::relinkDocument(itemArg, relinkMap, options);
}

void dtpPageItemText::collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) {
  const dtpZOLTObjectRef& parent = getZOLTPageItemData().PO;
  if (!parent.isEmpty()) objects.insert(parent);
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr;
  if (!iterator) return;
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
  textHelper->getTextRange(frameStart, frameEnd, storyEnd);
  // From the story start: a reference that began in an earlier frame and ends
  // in this one belongs to this frame. One that runs on into the next frame
  // ends the walk and belongs to the frame where it ends.
  iterator->setStart(0);
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    // For a frame from 100 to 200, a reference ending at 200 is still taken, and one ending at 100
    // is left to the frame before. Each boundary thus counts for one frame only.
    if (iterator->getPosition() > frameEnd) break;
    if (iterator->getPosition() <= frameStart) continue;
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (ref) ref->collectObjectRefs(objects, iterator.get(), this);
  }
  // Anchored children add to the same set, so an object used both in the story and in a child
  // appears once.
  forEachAnchoredChild(kObjectChildren, this, [&objects](dtpPageItem& child) { child.collectObjectRefs(objects); });
  for (const dtpCellOrigin& origin : getPageItemRefs())
    if (!origin.object.isEmpty()) objects.insert(origin.object);
}

// The counterpart of collectInvalidTransformations: it looks up the same pair of attribute ID and
// transformation name. Both must match, so the same transformation on another attribute stays.
bool dtpPageItemText::removeTransformations(const dtpTransformationSet& transformations) {
  if (!textHelper || transformations.empty()) return true;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (!ref) continue;
    std::wstring transformation;
    ref->getAttribute(L"TN", transformation);
    if (!transformations.count({ref->getAttribID().getID(), transformation})) continue;
    // The attribute has to go before the tag is rewritten, since the new tag is produced from the
    // reference.
    ref->removeAttribute(L"TN");
    rewriteTag(*this, *iterator, *ref);
  }
  return true;
}

void dtpPageItemText::applyColour(const std::wstring& colourName, double tint) {
  // The colour goes to the item's general helper, not to the text helper; without that helper,
  // nothing happens.
  if (helper) helper->applySwatch(colourName, tint);
}
