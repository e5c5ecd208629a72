/*
 * Walks the members of a group and hands each call down to them, with a filter chosen for the
 * task. A group whose attribute A carries a source reference is treated as part of a template
 * section: the last part then asks or reports once for all parts, with the parent object PO in
 * place of its own object. Nested groups are reached either by a filter that enters them or by
 * each group calling its own members in turn.
 */
#include <memory>

#include "dtpDocument.h"
#include "dtpPageItemGroup.h"
#include "dtpPageItemGroupHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemSections.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpSpaceUsage.h"
#include "dtpTemplateItem.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"

// A group passes its work on to its members; as a template section it also
// stands for its whole section.

namespace {
// Members without entering nested groups.
const dtpPageItemIteratorFilter kDirectMembers(true, true, true, true, false, false, true, false, false, false);
// Members of nested groups too.
const dtpPageItemIteratorFilter kAllMembers(true, true, true, true, true, false, true, false, false, false);
// Direct members, master spreads included.
const dtpPageItemIteratorFilter kUpdateMembers(true, true, true, true, false, false, true, true, false, false);
// The process-wide default: text frames, asset frames and groups.
const dtpPageItemIteratorFilter kDefaultMembers(true, true, true, false, false, false, false, false, false, false);

// Each member is a new page item that is deleted as soon as f returns, so f must not keep the
// pointer. The filter has to outlive the walk, as the iterator may go on reading it. No iterator
// means no members.
template <typename F>
void forMembers(const dtpPageItem* group, const dtpPageItemIteratorFilter& filter, F f) {
  std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(filter, group);
  if (!members) return;
  while (members->next()) {
    std::unique_ptr<dtpPageItem> member(members->getCurrentItem());
    if (member) f(member.get());
  }
}

bool hasSourceReference(const dtpZOLTPageItemDataHolder& data) { return !data.A.getSourceRefID().isEmpty(); }
}  // namespace

// Without templateSection the members simply add their own queries. With it, a group without a
// source reference does both: its members ask for themselves and then once more inside the section
// query below. A sourced group skips the first step.
void dtpPageItemGroup::addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) {
  const bool sourced = hasSourceReference(getZOLTPageItemData());
  if (!sourced || !options.templateSection) {
    const dtpPageItemIteratorFilter filter = dtpDocument::getUpdateIteratorFilter(options, false);
    forMembers(this, filter, [&](dtpPageItem* member) { member->addUpdateQueries(queryHolder, options, flag); });
    if (!options.templateSection) return;
  }
  // One query serves the whole section. With three parts, the first two return here and the third
  // goes on.
  if (sourced && !isLastSectionPart(this)) return;
  dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  const dtpZOLTPlaceDataHolder place = getPlaceDataHolder();
  if (!options.isObjectIncluded(place.AMO)) return;
  // The section's objects come from its parent.
  data.O = data.PO;
  // Opens a level in the query holder that leave closes with the same data; the member queries
  // added in between belong to this section, so no return may come between the two calls.
  queryHolder.addPageItemData(data, place.PL);
  forMembers(this, kAllMembers, [&](dtpPageItem* member) { member->addUpdateQueries(queryHolder, options, true); });
  queryHolder.leave(data);
}

void dtpPageItemGroup::addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry,
                                               bool linked) {
  forMembers(this, kDirectMembers,
             [&](dtpPageItem* member) { member->addVersionChangeQueries(queryHolder, entry, linked); });
}

bool dtpPageItemGroup::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                   bool contextChanged) {
  const bool done = dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
  // The base call has already switched the group's own link data, and it answers true even when
  // the group's layer is not in the map, so members on other layers still get their turn.
  if (!done) return done;
  if (sections && hasSourceReference(getZOLTPageItemData()))
    return layerActionForSection(layerMap, flag, kind, false);
  std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(kDirectMembers, this);
  if (!members) return true;
  // The members get false for sections, so a nested group switches its own members and does not
  // start the action for a whole section again.
  return dtpDocument::layerActionIteratorItems(std::move(members), layerMap, false, flag, kind, contextChanged);
}

bool dtpPageItemGroup::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                             bool flag, int kind, bool contextChanged) {
  dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  // Read after the base call, so that whatever it stored is kept when the object is changed and
  // the data written back.
  dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  // A group without a source reference keeps its object, and its members are not visited.
  if (!hasSourceReference(data)) return true;
  data.O = objectRef;
  setZOLTPageItemData(data);
  forMembers(this, kDirectMembers, [&](dtpPageItem* member) {
    member->layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  });
  return true;
}

// The record stays empty on writeback and for a part that is not the last. Otherwise it covers the
// whole section: the queries are added, then the objects of all collected parts are gathered in a
// set, so an object shown by two parts is listed once.
dtpFrameUpdateData dtpPageItemGroup::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  dtpFrameUpdateData record;
  if (writeback || !isLastSectionPart(this)) return record;
  addUpdateQueries(queryHolder, dtpUpdateOptions(false), false);
  const dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  std::set<dtpZOLTObjectRef> shown;
  for (const auto& part : collectSectionParts(this, false)) shown.insert(part->getZOLTPageItemData().O);
  record.addTemplateSectionUpdate(data.getContextID(), data.getWorkspaceID(), data.PO, shown,
                                  data.A.getSourceRefID(), true, -1, -1);
  return record;
}

void dtpPageItemGroup::addFrameUpdateData(dtpFrameUpdateMap& updates, dtpQueryHolder& queryHolder, bool writeback) {
  if (!writeback && hasSourceReference(getZOLTPageItemData())) {
    // Only the last part adds the section's own record, yet the members of every part are still
    // visited for theirs.
    if (isLastSectionPart(this)) dtpPageItem::addFrameUpdateData(updates, queryHolder, writeback);
    // The section's record already asks for what the members show.
    dtpQueryHolder discarded;
    forMembers(this, kUpdateMembers,
               [&](dtpPageItem* member) { member->addFrameUpdateData(updates, discarded, writeback); });
    return;
  }
  forMembers(this, kUpdateMembers,
             [&](dtpPageItem* member) { member->addFrameUpdateData(updates, queryHolder, writeback); });
}

// Adds the parent object PO and not the group's own O. Nested groups are reported as members and
// add their parents through this same method.
void dtpPageItemGroup::collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) {
  const dtpZOLTObjectRef parent = getZOLTPageItemData().PO;
  if (!parent.isEmpty()) objects.insert(parent);
  forMembers(this, kDefaultMembers, [&](dtpPageItem* member) { member->collectObjectRefs(objects); });
}

void dtpPageItemGroup::getSpaceUsage(dtpSpaceUsage& record) {
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  const bool sourced = hasSourceReference(data);
  if (!sourced) {
    // Equal edges mean that no bounds are set yet. The outermost group therefore fills them before
    // its members run, and a nested group without a source reference finds them set and leaves
    // them alone.
    if (record.left == record.right && record.top == record.bottom)
      getBounds(record.left, record.top, record.right, record.bottom, true, false);
  } else {
    dtpPageItem::getSpaceUsage(record);
  }
  forMembers(this, kDefaultMembers, [&](dtpPageItem* member) { member->getSpaceUsage(record); });
  // Has to follow the walk over the members, since that is what adds their entries. A record that
  // already names an object in its place data is left as it is.
  if (!sourced || !record.placeData.O.isEmpty()) return;
  // What the members show comes from the section's parent.
  for (dtpSpaceUsage::RectEntry& entry : record.rectEntries) {
    // Entries with a source reference keep it. A nested section has finished its own entries by
    // now, so the outer one does not overwrite them.
    if (!entry.attribID.getSourceRefID().isEmpty()) continue;
    entry.attribID.setSourceRefID(data.A.getSourceRefID().getID(), L"");
    entry.objectRef = data.PO;
    if (entry.kind == 3) entry.kind = 2;
  }
}

int dtpPageItemGroup::clearSourceReference(bool clear) {
  // Decided before the base call, which may remove the very reference that is tested here. Members
  // of a sourced group are told to clear even when the caller passed false.
  const bool askMembers = clear || hasSourceReference(getZOLTPageItemData());
  int result = dtpPageItem::clearSourceReference(clear);
  // The bits of all results are joined, so one member that answers non-zero makes the group's
  // answer non-zero.
  forMembers(this, kDirectMembers, [&](dtpPageItem* member) { result |= member->clearSourceReference(askMembers); });
  return result;
}

void dtpPageItemGroup::setLocked(bool locked) {
  dtpPageItem::setLocked(locked);
  // The walk enters nested groups, so frames at any depth are set. The host's group flag follows
  // last, and only with a helper.
  forMembers(this, kAllMembers, [&](dtpPageItem* member) { member->setLocked(locked); });
  if (groupHelper) groupHelper->setGroupFlag(locked);
}

int dtpPageItemGroup::applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                                             dtpTemplateItemIDMap& itemMap) {
  return templateItem->applyToTemplateChildren(placeData, itemMap);
}

bool dtpPageItemGroup::updateChildren(const dtpUpdateOptions& options) {
  // The filter stays a local of this method because the iterator may read it until
  // updateIteratorItems returns. No iterator counts as success.
  const dtpPageItemIteratorFilter filter = dtpDocument::getUpdateIteratorFilter(options, false);
  std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(filter, this);
  if (!members) return true;
  return dtpDocument::updateIteratorItems(std::move(members), options);
}
