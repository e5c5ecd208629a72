/*
 * Turns the tags of a text item's story into references, writes pending changes into those
 * references, and passes page-item operations on to the helpers. createRef picks the reference
 * class from the tag name and applies the update options; performAction then edits a reference by
 * the bits of fState, so the state word and the values it writes must be set before a pass starts.
 * Since the text helper may be null, the methods that work through it test it first. The item for
 * a new frame starts without a text helper and takes over the one its own helper made once create
 * succeeds.
 */
#include "dtpPageItemText.h"

#include <algorithm>
#include <memory>

#include "dtpAttributeGroupAttributeRef.h"
#include "dtpAttributeGroupRef.h"
#include "dtpCellOrigin.h"
#include "dtpCondRef.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPageItemTextNewHelper.h"
#include "dtpRepeatObjectRef.h"
#include "dtpRepeatRef.h"
#include "dtpTableRef.h"
#include "dtpTextRef.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
const wchar_t* const kContextKey = L"C";
const wchar_t* const kVersionKey = L"VO";

// Calls the action on every anchored child the filter admits.
template <typename Action>
void forEachChild(const dtpPageItemIteratorFilter& filter, const dtpPageItem* item, Action action) {
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, item);
  while (children && children->next()) {
    // The item handed out is owned here and deleted at the end of its turn, so an action must not
    // keep a pointer to the child.
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    if (child) action(*child);
  }
}
}  // namespace

dtpPageItemText::dtpPageItemText() = default;

dtpPageItemText::dtpPageItemText(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper,
                                 const dtpUpdateOptions* options)
    : dtpPageItem(helper), fUpdateOptions(options), textHelper(textHelper) {}

dtpPageItemText::~dtpPageItemText() {
  // The waiting reference has to go while the text helper still exists. As a member it would
  // otherwise be destroyed only after this body, when the helper is already deleted.
  fContinuingRef.reset();
  delete textHelper;
}

// The reference is built before the options are asked, because the attribute ID they test is read
// from it. Without options every known tag is kept.
std::unique_ptr<dtpRef> dtpPageItemText::createRef(dtpZOLTTextIterator& iterator, bool& skipped, dtpRef* parent) {
  const std::wstring& tag = iterator.name;
  // Read once per reference, and only where the options restrict objects.
  auto admitsPlacedObject = [this] { return fUpdateOptions->isObjectIncluded(getPlaceDataHolder().O); };
  std::unique_ptr<dtpRef> ref;
  bool kept = true;
  if (tag == dtpTextRef::getTagName()) {
    ref = std::make_unique<dtpTextRef>(iterator, parent);
    // The order of the tests matters for cost: without options, or with the attribute already
    // excluded, the place data is not read at all.
    kept = !fUpdateOptions || (fUpdateOptions->isAttrIncluded(ref->getAttribID()) && admitsPlacedObject());
  } else if (tag == dtpCondRef::getTagName()) {
    ref = std::make_unique<dtpCondRef>(iterator, parent);
  } else if (tag == dtpRepeatRef::getTagName()) {
    ref = std::make_unique<dtpRepeatRef>(iterator, parent);
    kept = !fUpdateOptions || admitsPlacedObject();
  } else if (tag == dtpRepeatObjectRef::getTagName()) {
    ref = std::make_unique<dtpRepeatObjectRef>(iterator, parent);
  } else if (tag == dtpTableRef::getTagName()) {
    ref = std::make_unique<dtpTableRef>(iterator, parent);
    kept = !fUpdateOptions || admitsPlacedObject();
  } else if (tag == dtpAttributeGroupRef::getTagName()) {
    ref = std::make_unique<dtpAttributeGroupRef>(iterator, parent);
    // Being an included object is not enough for an attribute group: unless the options force
    // groups, its reference is left out.
    kept = !fUpdateOptions || (fUpdateOptions->forcedAttribGroups && admitsPlacedObject());
  } else if (tag == dtpAttributeGroupAttributeRef::getTagName()) {
    ref = std::make_unique<dtpAttributeGroupAttributeRef>(iterator, parent);
  } else {
    return nullptr;
  }
  if (kept) return ref;
  // The flag is raised here but not lowered anywhere in the method, so the caller must pass it in
  // as false. Null with the flag still false means an unknown tag or a left-out tag that is not
  // host-tagged.
  if (iterator.getState() == dtpZOLTTextIterator::kHostTag) skipped = true;
  return nullptr;
}

void dtpPageItemText::moveTablesTo(const dtpXMLElement& tag, const dtpZOLTObjectRef& object) {
  dtpTableRef tableRef(tag, nullptr);
  for (const std::unique_ptr<dtpPageItemTable>& table : tableRef.findTablePageItems(this, false, 1)) {
    dtpPageItemTableHelper* tableHelper = table->getPageItemTableHelper();
    dtpTableRef stored(tableHelper->getXMLElement(), nullptr);
    // The table's description is stored again only when setObjectRef reports a change.
    if (stored.setObjectRef(object)) tableHelper->setXMLElement(stored);
  }
}

bool dtpPageItemText::performAction(dtpRef* ref, bool keepObject) {
  if (!ref) return false;
  bool changed = false;
  // Clearing comes before setting, so with both bits given a newly written context is not removed
  // again.
  if ((fState & kClearContext) && ref->hasAttribute(kContextKey)) {
    ref->removeAttribute(kContextKey);
    changed = true;
  }
  const bool force = (fState & kForceContext) != 0;
  // Without kForceContext only gaps are filled: state 0x3 on a reference with a context but no
  // workspace writes just the workspace, while 0xB writes both. The setter stands before "||
  // changed" because the other way round an earlier change would keep it from being called.
  if ((fState & kSetContext) && (force || ref->getContextID().isEmpty()))
    changed = ref->setVersionContextID(fContext) || changed;
  if ((fState & kSetWorkspace) && (force || ref->getWorkspaceID().isEmpty()))
    changed = ref->setWorkspaceID(fWorkspace) || changed;
  if (fState & kSetVersion) changed = ref->setVersionID(fVersion) || changed;
  // Normally an empty new object, or the one already referenced, changes nothing. With
  // kForcedUpdate the object is written in either case, even when it is empty.
  if (!keepObject && (fState & kSetObject) &&
      ((fState & kForcedUpdate) || (!fNewObject.isEmpty() && fNewObject != ref->getObjectRef()))) {
    // The tables placed for a table reference move along, so that it finds them again.
    if (ref->name == dtpTableRef::getTagName() && !ref->getObjectRef().isEmpty()) moveTablesTo(*ref, fNewObject);
    changed = ref->setObjectRef(fNewObject) || changed;
  }
  // Removing the version comes last, so kClearVersion wins over a version written by kSetVersion
  // above. The message is logged first, while the reference still has the attribute.
  if ((fState & kClearVersion) && ref->hasAttribute(kVersionKey)) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Version cleared from reference %ls\n", ref->toString(0).c_str());
    ref->removeAttribute(kVersionKey);
    changed = true;
  }
  return changed;
}

// Where there are options they decide alone; the state bit counts only for an item without them.
bool dtpPageItemText::isForcedUpdate() const {
  return fUpdateOptions ? fUpdateOptions->forced : (fState & kForcedUpdate) != 0;
}

bool dtpPageItemText::isRepeatAreaUpdate() const {
  return fUpdateOptions ? fUpdateOptions->repeatArea : (fState & kRepeatAreaUpdate) != 0;
}

bool dtpPageItemText::isForcedAttributeGroupUpdate() const {
  // Without options there is no separate bit for groups, so they follow kForcedUpdate.
  return fUpdateOptions ? fUpdateOptions->forcedAttribGroups : (fState & kForcedUpdate) != 0;
}

// The options are shared by pointer, so they must outlive the passes of both items. The resume
// position and the waiting reference are not taken over; this item keeps its own.
void dtpPageItemText::copyUpdateState(const dtpPageItemText* other) {
  if (!other) return;
  fState = other->fState;
  fContext = other->fContext;
  fWorkspace = other->fWorkspace;
  fNewObject = other->fNewObject;
  fVersion = other->fVersion;
  fUpdateOptions = other->fUpdateOptions;
}

dtpPageItemTextHelper* dtpPageItemText::getTextHelper() const { return textHelper; }

double dtpPageItemText::getUsedWidth() const { return textHelper ? textHelper->getUsedWidth() : 0.0; }

void dtpPageItemText::resetPageItemTableModelIDData(const dtpPageItemIDData& id) {
  if (helper) helper->setPageItemIDData(id);
  if (textHelper) textHelper->resetPageItemTableModelIDData(id);
}

bool dtpPageItemText::insertTextAt(const std::wstring& text, double x, double y) {
  if (!textHelper) return false;
  return textHelper->insertText(text, textHelper->getInsertPos(x, y), false);
}

std::vector<dtpCellOrigin> dtpPageItemText::getPageItemRefs() const {
  return textHelper ? textHelper->getPageItemDataList() : std::vector<dtpCellOrigin>();
}

std::string dtpPageItemText::getTypeName() const { return "TEXT"; }

void dtpPageItemText::setPageItemIDData(const dtpPageItemIDData& id) {
  dtpPageItem::setPageItemIDData(id);
  if (textHelper) textHelper->setPageItemIDData(id);
}

bool dtpPageItemText::isPlaceComplete() const { return !fContinuingRef; }

int dtpPageItemText::getOversetState() { return textHelper ? textHelper->getOversetState() : 0; }

void dtpPageItemText::updateAfterMove() {
  if (fContinuingRef) fContinuingRef->updateAfterMove(this);
}

void dtpPageItemText::copyInto(dtpPageItem* other, double x, double y) {
  // The cast gives null for a null target as well as for an item that is not text, and in both
  // cases nothing is copied.
  auto* otherText = dynamic_cast<dtpPageItemText*>(other);
  if (textHelper && otherText && otherText->textHelper) textHelper->copyInto(otherText->textHelper, x, y);
}

void dtpPageItemText::setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableRef,
                                       const dtpTable& table, dtpPageItemTableHelper* tableHelper) {
  if (textHelper) textHelper->setTableCellData(cell, tableRef, table, tableHelper);
}

void dtpPageItemText::updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& table,
                                      dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions* options) {
  if (textHelper) textHelper->updateTableCell(cell, tableRef, table, tableHelper, options);
}

dtpPageItemTextHelper* dtpPageItemText::cloneTextHelper() { return textHelper ? textHelper->clone() : nullptr; }

std::vector<dtpPageItemIDData> dtpPageItemText::getPageItemDataList() {
  return textHelper ? textHelper->getParts() : std::vector<dtpPageItemIDData>();
}

// An item without a text helper cannot be modified, whatever the base class answers.
bool dtpPageItemText::canModify() const { return dtpPageItem::canModify() && textHelper && textHelper->canModify(); }

void* dtpPageItemText::getExtension() { return textHelper ? textHelper->createPartItem() : nullptr; }

// The text itself does not count: the result is the largest minimum height among the anchored
// children, but at least 0.5. Children of 12 and 30 give 30, no children give 0.5.
double dtpPageItemText::getMinimumHeight() {
  double height = 0.5;
  const dtpPageItemIteratorFilter filter(true, true, true, true, true, true, true, false, false, false);
  forEachChild(filter, this, [&height](dtpPageItem& child) { height = std::max(height, child.getMinimumHeight()); });
  return height;
}

// The lock is kept in three places: the base item, the anchored children and the text helper's
// flag. A change here has to keep them in step.
void dtpPageItemText::setLocked(bool locked) {
  dtpPageItem::setLocked(locked);
  const dtpPageItemIteratorFilter filter(false, true, false, false, false, false, true, false, false, false);
  forEachChild(filter, this, [locked](dtpPageItem& child) { child.setLocked(locked); });
  if (textHelper) textHelper->setItemFlag(locked);
}

bool dtpPageItemText::isLocked() const {
  // One of the two is enough, so an item whose lock was set only at the text helper also reads as
  // locked.
  return dtpPageItem::isLocked() || (textHelper && textHelper->hasItemState());
}

dtpPageItem* dtpPageItemText::duplicate() { return textHelper ? textHelper->duplicate() : dtpPageItem::duplicate(); }

dtpPageItemTextNew::dtpPageItemTextNew(dtpPageItemTextNewHelper* newHelper) : fNewHelper(newHelper) {}

dtpPageItemTextNew::~dtpPageItemTextNew() { delete fNewHelper; }

bool dtpPageItemTextNew::setLocation(const dtpDocPoint& topLeft, double right, double bottom) {
  return fNewHelper && fNewHelper->setLocation(topLeft, right, bottom);
}

bool dtpPageItemTextNew::setLocationFromItem(const dtpPageItem* item) {
  return fNewHelper && fNewHelper->setLocationFromItem(item);
}

bool dtpPageItemTextNew::setLayer(const std::wstring& name, bool create) {
  return fNewHelper && fNewHelper->setLayer(name, create);
}

bool dtpPageItemTextNew::setDocument(const dtpDocument* document) {
  return fNewHelper && fNewHelper->setDocument(document);
}

bool dtpPageItemTextNew::create() {
  // After a success further calls answer true without making a second frame. A failed attempt
  // leaves fCreated false, so create may be called again.
  if (fCreated || !fNewHelper || !fNewHelper->create()) return fCreated;
  fCreated = true;
  dtpPageItemHelper* madeHelper = fNewHelper->getPageItemHelper();
  // The comparison guards against deleting the very helper that is about to be used; the text
  // helper below is exchanged in the same way.
  if (madeHelper != helper) {
    delete helper;
    helper = madeHelper;
  }
  dtpPageItemTextHelper* madeTextHelper = fNewHelper->getTextHelper();
  if (madeTextHelper != textHelper) {
    delete textHelper;
    textHelper = madeTextHelper;
  }
  return fCreated;
}
