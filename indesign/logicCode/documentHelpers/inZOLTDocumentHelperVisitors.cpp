/*
 * Finds page items through the XML structure instead of searching the pages. visitItems walks the
 * place elements under the root, asks acceptElement about each one and hands the marked content of
 * the accepted ones to processContent. One family of visitors collects the UIDs of mounted items,
 * raised to their outermost group; the other picks out plan-note frames on a given set of items,
 * to delete them or to report their changes. The document helper's methods at the end each build a
 * visitor on the stack, run it and take its result.
 */
#include "inZOLTDocumentHelperVisitors.h"

#include <memory>

#include "IIDXMLElement.h"
#include "IPageItems.h"
#include "dtpPageItem.h"
#include "dtpPlaceData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "dtpPageItemIDData.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTDocumentHelperLogSource.h"

using inZOLTDocumentHelperInternal::isStory;
using inZOLTDocumentHelperInternal::storyFrames;

namespace {
// Builds the record afresh from the element on each call, so callers do their cheaper tests first
// where they can.
dtpZOLTPlaceDataHolder readRecord(const IIDXMLElement* element) {
  return dtpZOLTPlaceDataHolder(inZOLTLogicUtils::makeXMLElement(element));
}
}  // namespace

AbstractPlaceTagVisitor::AbstractPlaceTagVisitor(IDataBase* database, UID documentUID)
    : database(database),
      documentUID(documentUID),
      placeTag(inZOLTDocumentHelper::acquireTag(database, dtpZOLTPlaceDataHolder::getElementName())) {}

bool AbstractPlaceTagVisitor::visitItems() {
  InterfacePtr<IXMLUtils> xmlUtils = inZOLTDocumentHelperInternal::queryUtils<IXMLUtils>();
  // Without a database there is no root element, and the walk ends with false before anything is
  // visited.
  InterfacePtr<IIDXMLElement> rootXMLElement(database ? xmlUtils->QueryRootElement(database) : nil);
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    return false;
  }
  for (int32 i = 0; i < rootXMLElement->GetChildCount(); ++i) {
    InterfacePtr<IIDXMLElement> element(rootXMLElement->GetNthChild(i).Instantiate());
    if (!element) {
      DTP_ASSERT(element);
      return false;
    }
    // The tag is compared first, so acceptElement sees only place elements. Only direct children
    // of the root are looked at.
    if (element->GetTagUID() != placeTag || !acceptElement(element)) continue;
    // Runs backwards because processContent may destroy the page item behind a child, as
    // NoteDeleteVisitor does; a child that vanishes then does not shift the indexes still to come.
    for (int32 c = element->GetChildCount() - 1; c >= 0; --c) {
      InterfacePtr<IIDXMLElement> childElem(element->GetNthChild(c).Instantiate());
      if (!childElem) {
        DTP_ASSERT(childElem);
        return false;
      }
      XMLContentReference content = childElem->GetContentReference();
      if (content.type != inZOLTCompatUtils::getXMLContentType()) continue;
      // An element pointing to an object that no longer exists stops the whole walk; what was
      // processed before stays processed.
      if (!database->IsValidUID(content.uid)) {
        dtpSoftwareAssert(DTP_SRC, "unknown");
        return false;
      }
      processContent(UIDRef(database, content.uid), element);
    }
  }
  return true;
}

MountedItemsBuilder::MountedItemsBuilder(IDataBase* database, UID documentUID, const dtpZOLTObjectRef& filter)
    : AbstractPlaceTagVisitor(database, documentUID), filter(filter) {}

bool MountedItemsBuilder::acceptElement(const IIDXMLElement* element) {
  // Only a filter without both parts means every element: taking one that lacks
  // just its ID or its type as none would hand every mounted item of the
  // document to callers that copy, unplace or report the items of one object.
  if (filter.objectID.empty() && filter.objectTypeID.empty()) return true;
  return readRecord(element).O == filter;
}

// A story stands for all the frames that show it, while any other content is taken as the page
// item itself.
void MountedItemsBuilder::processContent(const UIDRef& content, const IIDXMLElement*) {
  std::vector<UIDRef> frames;
  if (isStory(content)) {
    if (!storyFrames(content, frames)) return;
  } else {
    frames.push_back(content);
  }
  for (const UIDRef& frame : frames) {
    UIDRef item = inZOLTLogicUtils::getHierarchyAncestorRef(frame);
    // Placed frames are reported by the outermost group that holds them.
    UID outer = item.GetUID();
    InterfacePtr<IHierarchy> hierarchy(item);
    // Climbs to the top of the hierarchy and remembers the last group met. A frame in group A
    // inside group B is reported as B; a frame in no group is reported as itself. Parents that are
    // not groups do not end the climb.
    for (UID up = hierarchy ? hierarchy->GetParentUID() : kInvalidUID; up != kInvalidUID;) {
      if (database->GetClass(up) == ClassID(kGroupItemBoss)) outer = up;
      InterfacePtr<IHierarchy> parent(database, up);
      up = parent ? parent->GetParentUID() : kInvalidUID;
    }
    // Being a set, uids holds a group once even if several of its frames were placed.
    uids.insert(outer);
  }
}

std::set<dtpPageItem*> MountedItemsBuilder::buildMountedItems() {
  // Clearing first lets the builder run again without mixing in earlier results. If the walk stops
  // early, items are still made for the UIDs collected up to then.
  uids.clear();
  visitItems();
  std::set<dtpPageItem*> items;
  for (UID uid : uids)
    if (dtpPageItem* item = inZOLTLogicUtils::createPageItem(UIDRef(database, uid))) items.insert(item);
  return items;
}

// placeData is held by reference and must outlive the builder.
MountedItemsBuilderPlaceData::MountedItemsBuilderPlaceData(IDataBase* database, UID documentUID,
                                                           const dtpPlaceData& placeData)
    : MountedItemsBuilder(database, documentUID, placeData.getCurrentObjectRef()), placeData(placeData) {}

bool MountedItemsBuilderPlaceData::acceptElement(const IIDXMLElement* element) {
  dtpZOLTPlaceDataHolder record = readRecord(element);
  if (!(record.O == filter)) return false;
  // No collected items means no section has been settled yet. An accepted element that yields no
  // item therefore leaves the choice open for the next one.
  if (uids.empty()) {
    currentSection = record.S;
    return true;
  }
  if (record.S == currentSection) return true;
  if (record.S == placeData.getSectionObjectID()) {
    // The place data's own section wins over the one met first.
    currentSection = record.S;
    // Drops what was collected from the other section. If the own section is B and the elements
    // come as A, B, A, the first A is collected, B discards it and takes over, and the last A is
    // refused.
    uids.clear();
    return true;
  }
  return false;
}

AbstractPageNotePlaceTagVisitor::AbstractPageNotePlaceTagVisitor(IDataBase* database, UID documentUID,
                                                                 const std::set<UID>& items)
    : AbstractPlaceTagVisitor(database, documentUID), filter(L"", L"PlanNote"), items(items) {}

bool AbstractPageNotePlaceTagVisitor::acceptElement(const IIDXMLElement* element) {
  // Compares the type only; the filter's object ID is empty, so notes of every ID are accepted.
  return readRecord(element).O.objectTypeID == filter.objectTypeID;
}

void AbstractPageNotePlaceTagVisitor::processContent(const UIDRef& content, const IIDXMLElement* element) {
  // Plan notes are text: only stories count.
  if (!isStory(content)) return;
  std::vector<UIDRef> frames;
  if (!storyFrames(content, frames)) return;
  // The list of frames was completed before the first visit, so a visitor may destroy a frame
  // without disturbing this loop.
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    UIDRef item = inZOLTLogicUtils::getHierarchyAncestorRef(*frame);
    // A note's story can run through frames elsewhere, so only the frames among the given items
    // are passed on.
    if (item.GetDataBase() && items.count(item.GetUID())) visitNoteFrame(database, item.GetUID(), element);
  }
}

void NoteDeleteVisitor::visitNoteFrame(IDataBase* database, UID item, const IIDXMLElement*) {
  inZOLTPageItemHelper helper(UIDRef(database, item));
  // Frames on other layers stay, even when they show the same note.
  if (helper.getLayerName() == layerName) helper.destroy();
}

void NoteChangesVisitor::visitNoteFrame(IDataBase* database, UID item, const IIDXMLElement* element) {
  inZOLTPageItemHelper helper(UIDRef(database, item));
  const dtpZOLTPageItemDataHolder& data = helper.getZOLTPageItemData();
  // Other states are not reported. The test comes before the element's record is read, which
  // spares that work for unchanged notes.
  if (data.SR != 3 && data.SR != 4) return;
  dtpZOLTPlaceDataHolder record = readRecord(element);
  dtpNoteChange change;
  // The cell edges come from the place element, while the note's ID and state come from the page
  // item itself.
  change.cellLeft = record.CL;
  change.cellTop = record.CT;
  change.cellBottom = record.CB;
  change.cellRight = record.CR;
  change.noteID = data.NID;
  change.replaced = data.SR == 4;
  changes.push_back(change);
}

// The set is overwritten, not added to, and the caller takes over the new items.
void inZOLTDocumentHelper::getMountedItems(std::set<dtpPageItem*>& items, const dtpZOLTObjectRef& object) {
  MountedItemsBuilder builder(document.GetDataBase(), document.GetUID(), object);
  items = builder.buildMountedItems();
}

void inZOLTDocumentHelper::getMountedItemsForPlaceData(std::set<dtpPageItem*>& items, const dtpPlaceData& placeData) {
  MountedItemsBuilderPlaceData builder(document.GetDataBase(), document.GetUID(), placeData);
  items = builder.buildMountedItems();
}

// Groups all mounted items of the document by cell. The empty object reference makes the builder
// accept every place element, and the page items created here are temporary: only their IDs go
// into the table.
dtpMountedCellTable inZOLTDocumentHelper::collectMountedItems() {
  dtpMountedCellTable table;
  MountedItemsBuilder builder(document.GetDataBase(), document.GetUID(), dtpZOLTObjectRef());
  builder.visitItems();
  for (UID uid : builder.getUIDs()) {
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(UIDRef(document.GetDataBase(), uid)));
    if (!item) continue;
    dtpZOLTPlaceDataHolder::PlanCellMount mount = item->getPlaceDataHolder().toPlanCellMount();
    // Items that name no planned page or no object do not belong to a planned cell; furniture is
    // left out next, judged by the first object.
    if (mount.plannedPage.empty() || mount.objects.empty()) continue;
    if (mount.objects[0].objectTypeID == dtpZOLTObjectRef::createFurnitureObjectRef().objectTypeID) continue;
    dtpMountedCellKey key{mount.cellLeft, mount.cellTop, mount.cellRight, mount.cellBottom, mount.cellID};
    dtpPageItemIDData id(UIDRef(document.GetDataBase(), uid));
    auto found = table.find(key);
    // Items with the same four edges and cell ID share one entry. The first one met sets the
    // object, source and lock state, and later ones add only their ID.
    if (found != table.end()) {
      found->second.items.insert(id);
      continue;
    }
    dtpMountedCell cell;
    cell.objectID = mount.objects[0].objectID;
    cell.mountSource = translateString(mount.mountType == 3 ? "0xa7b00kZOLTMountSourcePickup"
                                                            : "0xa7b00kZOLTMountSourceTemplate");
    cell.locked = item->getZOLTPageItemData().isLocked();
    cell.items.insert(id);
    table.emplace(key, cell);
  }
  return table;
}

// Takes a page index, whereas deletePlanNotes takes a page number and converts it.
dtpNoteChangeList inZOLTDocumentHelper::getNoteChanges(int32_t pageIndex) {
  NoteChangesVisitor visitor(document.GetDataBase(), document.GetUID(), getItemsOnPage(pageIndex));
  visitor.visitItems();
  return visitor.getChanges();
}

void inZOLTDocumentHelper::deletePlanNotes(int32_t pageNumber, const std::wstring& layerName) {
  NoteDeleteVisitor visitor(document.GetDataBase(), document.GetUID(), getItemsOnPage(toPageIndex(pageNumber)),
                            layerName);
  visitor.visitItems();
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
