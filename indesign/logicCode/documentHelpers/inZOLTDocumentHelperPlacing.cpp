// Place elements made and removed: every placement leaves a "ZOLTPLACE"
// element under the root element whose children mark what it placed; the
// placed items carry the versions of their layer.

#include <memory>

#include "CmdUtils.h"
#include "IIDXMLElement.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTDocumentHelperLogSource.h"

namespace {

dtpZOLTPlaceDataHolder readRecord(const IIDXMLElement* element) {
  return dtpZOLTPlaceDataHolder(inZOLTLogicUtils::makeXMLElement(element));
}

// Gives null for a null item as well as for a helper of another class, so callers test one result
// for both.
inZOLTPageItemHelper* hostHelper(const dtpPageItem* item) {
  return item ? dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
}

InterfacePtr<IXMLElementCommands> queryElementCommands() {
  return inZOLTDocumentHelperInternal::queryUtils<IXMLElementCommands>();
}

// The element that marks the object, or the null reference when none instantiates.
XMLReference markOf(const UIDRef& object) {
  // Callers recognise the null reference by its missing database. An object whose stored reference
  // no longer leads to an element is thus treated as unmarked.
  InterfacePtr<IXMLReferenceData> data(object);
  if (!data) return XMLReference();
  XMLReference element = data->GetReference();
  return InterfacePtr<IIDXMLElement>(element.Instantiate()) ? element : XMLReference();
}

// Whether the element lies somewhere under the parent.
bool liesUnder(const XMLReference& element, const XMLReference& parent) {
  // The walk starts at the element's parent, so an element does not lie under itself. It ends with
  // false at the root, which has no parent, or where a parent cannot be instantiated.
  InterfacePtr<IIDXMLElement> at(element.Instantiate());
  while (at) {
    UID up = at->GetParentUID();
    if (up == kInvalidUID) return false;
    if (XMLReference(element.GetDataBase(), up) == parent) return true;
    at = InterfacePtr<IIDXMLElement>(XMLReference(element.GetDataBase(), up).Instantiate());
  }
  return false;
}

// An element already below the parent, at whatever depth, stays where it is and uses up no index.
// Otherwise index moves on by one, so the next element lands behind this one.
void moveUnder(const XMLReference& element, const XMLReference& parent, int32& index) {
  if (liesUnder(element, parent)) return;
  InterfacePtr<IXMLElementCommands> commands = queryElementCommands();
  inZOLTLogicUtils::chkSuccess(commands->MoveElement(element, parent, index++, 1), "Error creating element %d\n");
}

// The new element marks the content and is inserted at index, which then advances for the next
// one. With two children present, index starts at 2 and the first two elements go to 2 and 3.
void createContentElement(UID tag, UID content, const XMLReference& parent, int32& index) {
  InterfacePtr<IXMLElementCommands> commands = queryElementCommands();
  XMLReference created;
  inZOLTLogicUtils::chkSuccess(commands->CreateElement(tag, content, parent, index++, 0, 1, &created),
                               "Error creating element %d\n");
}
}  // namespace

// The caller owns the returned reference; without a database the result is nil.
IIDXMLElement* inZOLTDocumentHelper::queryRootXMLElement() {
  InterfacePtr<IXMLUtils> xmlUtils = inZOLTDocumentHelperInternal::queryUtils<IXMLUtils>();
  IDataBase* db = document.GetDataBase();
  return db ? xmlUtils->QueryRootElement(db) : nil;
}

// Compares only the object reference, so with several placements of one object the first in
// document order is returned.
IIDXMLElement* inZOLTDocumentHelper::queryPlaceElement(const dtpZOLTObjectRef& object, UID tag) {
  return findPlaceElement(tag, [&](dtpZOLTPlaceDataHolder& record) { return record.O == object; });
}

// A mount can carry several objects, each with its own place element; objectIndex picks which one
// to look for. An index past the end gives nil, and the full placement is compared, not just the
// object.
IIDXMLElement* inZOLTDocumentHelper::queryPlaceElement(const dtpZOLTPlaceDataHolder::PlanCellMount& mount, UID tag,
                                                       std::size_t objectIndex) {
  if (objectIndex >= mount.objects.size()) return nil;
  dtpZOLTPlaceDataHolder wanted(mount, objectIndex);
  return findPlaceElement(tag, [&](dtpZOLTPlaceDataHolder& record) { return wanted.isSamePlacement(record); });
}

// Finds the element of the same placement and updates it, or creates one. record is passed by
// value because the stored offsets may have to be put into it before it is written back. The
// caller owns the returned element; nil means none could be found or made.
IIDXMLElement* inZOLTDocumentHelper::queryPlaceElement(UID tag, dtpZOLTPlaceDataHolder record,
                                                       bool overwriteOffsets) {
  if (tag == kInvalidUID) tag = getPlaceTagUID();
  bool unreadable = false;
  IIDXMLElement* found = findPlaceElement(
      tag, [&](dtpZOLTPlaceDataHolder& stored) { return record.isSamePlacement(stored); }, &unreadable);
  if (found) {
    // With overwriteOffsets false, the offsets already in the document win. If an element holds 12
    // and 30 and the new record brings 0 and 0, it keeps 12 and 30 while the other attributes are
    // renewed. A newly created element takes the record's offsets as they are.
    if (!overwriteOffsets) {
      InterfacePtr<IIDXMLElement> element(found);
      dtpZOLTPlaceDataHolder stored = readRecord(element);
      record.Xd = stored.Xd;
      record.Yd = stored.Yd;
      inZOLTLogicUtils::setElementAttributes(element, record.toXMLElement());
      // forget gives the reference to the caller; a plain return would let the InterfacePtr
      // release it on the way out.
      return element.forget();
    }
    inZOLTLogicUtils::setElementAttributes(found, record.toXMLElement());
    return found;
  }
  // "Not found" and "could not look" are both nil, so the flag separates them. Without it, an
  // unreadable structure would lead to a second element for a placement that already has one.
  if (unreadable || tag == kInvalidUID) return nil;
  InterfacePtr<IIDXMLElement> rootXMLElement(queryRootXMLElement());
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    return nil;
  }
  InterfacePtr<IXMLElementCommands> commands = queryElementCommands();
  XMLReference created;
  // The child count as index puts the new element behind all existing ones. It has no content of
  // its own; tagPageItem later adds the children that mark the placed items.
  inZOLTLogicUtils::chkSuccess(commands->CreateElement(tag, kInvalidUID, rootXMLElement->GetXMLReference(),
                                                       rootXMLElement->GetChildCount(), 0, 1, &created),
                               "Error creating element %d\n");
  InterfacePtr<IIDXMLElement> element(created.Instantiate());
  if (!element) {
    DTP_ASSERT(element);
    return nil;
  }
  inZOLTLogicUtils::setElementAttributes(element, record.toXMLElement());
  return element.forget();
}

// The one search behind the queryPlaceElement overloads. It returns the first element with the tag
// whose record satisfies the predicate, and the caller owns it. unreadable is only ever set to
// true, so the caller must start it at false. The predicate sees a local record, and changes to
// that do not reach the document.
IIDXMLElement* inZOLTDocumentHelper::findPlaceElement(UID tag,
                                                      const std::function<bool(dtpZOLTPlaceDataHolder&)>& matches,
                                                      bool* unreadable) {
  InterfacePtr<IIDXMLElement> rootXMLElement(queryRootXMLElement());
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    if (unreadable) *unreadable = true;
    return nil;
  }
  if (tag == kInvalidUID) tag = getPlaceTagUID();
  for (int32 i = 0; i < rootXMLElement->GetChildCount(); ++i) {
    InterfacePtr<IIDXMLElement> element(rootXMLElement->GetNthChild(i).Instantiate());
    if (!element) {
      DTP_ASSERT(element);
      if (unreadable) *unreadable = true;
      return nil;
    }
    if (element->GetTagUID() != tag) continue;
    dtpZOLTPlaceDataHolder record = readRecord(element);
    if (matches(record)) return element.forget();
  }
  return nil;
}

// Puts the element for one item under the place element, reusing an existing mark where it finds
// one. The kinds are tested in the order table, text, group, asset, and whatever is left gets an
// element for its frame. index is shared by reference through the recursion, so the members of a
// group line up one behind the other.
void inZOLTDocumentHelper::tagPageItem(UID tag, dtpPageItem* item, const XMLReference& parent, int32& index) {
  if (tag == kInvalidUID || !item || !hostHelper(item)) return;
  std::unique_ptr<dtpPageItem> tableFrame;
  // tableFrame is declared outside this block because item points into it for the rest of the
  // method; the frame's page item has to live that long.
  if (hostHelper(item)->isTableItem()) {
    // A table is marked through the frame that holds it.
    tableFrame.reset(inZOLTLogicUtils::createPageItem(hostHelper(item)->getFrameUIDRef()));
    item = tableFrame.get();
    if (!hostHelper(item)) return;
  }
  // The helper is fetched only now because item may have been exchanged for the table's frame.
  inZOLTPageItemHelper* helper = hostHelper(item);
  UIDRef ref = helper->getFrameUIDRef();
  if (helper->isTextItem()) {
    if (!item->getTextHelper()) {
      dtpLogErrorAlert(DTP_SRC, "Should never have a null page item text helper.....\n");
      return;
    }
    InterfacePtr<ITextModel> textModel(item->getTextHelper()->getTextModel());
    if (!textModel) {
      dtpSoftwareAssert(DTP_SRC, "textModel");
      return;
    }
    // The story's element moves under the place element; without one the frame gets an element.
    XMLReference storyElement = markOf(::GetUIDRef(textModel));
    // Only a real element has a database here; markOf's null reference has none.
    if (storyElement.GetDataBase())
      moveUnder(storyElement, parent, index);
    else
      createContentElement(tag, ref.GetUID(), parent, index);
    return;
  }
  if (helper->isGroupItem(true)) {
    // The group itself gets no element: its text and asset frames do.
    const dtpPageItemIteratorFilter members(true, true, false, false, true, false, true, false, false, false);
    inZOLTPageItemGroupIterator iterator(members, ref);
    while (iterator.next()) {
      // The iterator hands over ownership of each member, which is freed at the end of the round.
      // A null member is passed on and ignored by the first test of tagPageItem.
      std::unique_ptr<dtpPageItem> member(iterator.getCurrentItem());
      tagPageItem(tag, member.get(), parent, index);
    }
    return;
  }
  if (helper->isAssetItem()) {
    InterfacePtr<IHierarchy> hier(ref);
    if (!hier) {
      dtpSoftwareAssert(DTP_SRC, "hier");
      return;
    }
    // A frame whose only child is itself an asset is just a wrapper, so the inner one is tagged in
    // its place. The recursion descends through further wrappers of that kind.
    if (hier->GetChildCount() == 1) {
      UIDRef child(ref.GetDataBase(), hier->GetChildUID(0));
      if (inZOLTPageItemHelper(child).isAssetItem()) {
        std::unique_ptr<dtpPageItem> inner(inZOLTLogicUtils::createPageItem(child));
        tagPageItem(tag, inner.get(), parent, index);
        return;
      }
    }
    // The first child that already has an element decides: it is moved and the frame gets none. If
    // no child is marked, control drops to the creation at the end.
    for (int32 i = 0; i < hier->GetChildCount(); ++i) {
      XMLReference childElement = markOf(UIDRef(ref.GetDataBase(), hier->GetChildUID(i)));
      if (childElement.GetDataBase()) {
        moveUnder(childElement, parent, index);
        return;
      }
    }
  }
  createContentElement(tag, ref.GetUID(), parent, index);
}

// Passes offsets of 0 and 0 with overwriting off, so they matter only when a new place element is
// made; one found again keeps its own. markPlacedItemsAt replaces them with x and y.
void inZOLTDocumentHelper::markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                           const dtpLayerVersionMap& layerVersions) {
  markItems(placeData, items, layerVersions, 0, 0, false);
}

void inZOLTDocumentHelper::markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                             const dtpLayerVersionMap& layerVersions, double x, double y) {
  markItems(placeData, items, layerVersions, x, y, true);
}

void inZOLTDocumentHelper::markItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                     const dtpLayerVersionMap& layerVersions, double x, double y,
                                     bool overwriteOffsets) {
  UID tag = getPlaceTagUID();
  InterfacePtr<IIDXMLElement> placeElement(
      queryPlaceElement(tag, dtpZOLTPlaceDataHolder(placeData, x, y), overwriteOffsets));
  if (!placeElement) {
    DTP_ASSERT(placeElement);
    return;
  }
  // Items on hidden layers are tagged too: every layer is shown meanwhile.
  std::set<std::wstring> visible = getLayers(true);
  // From here to the restoring call at the end there must be no early return, or the document
  // would be left with its hidden layers showing.
  setVisibleLayers(getLayers(false));
  const dtpVersionDetail& versionDetail = placeData.getVersionDetail();
  for (dtpPageItem* item : items) {
    // Counted anew for each item, because tagging the one before may have added or moved in
    // several children, or none.
    int32 index = placeElement->GetChildCount();
    // Copies the page-item factory cannot wrap arrive as null: their layer
    // cannot be read without crashing the host.
    auto layer = item ? layerVersions.find(item->getLayerName()) : layerVersions.end();
    tagPageItem(tag, item, placeElement->GetXMLReference(), index);
    if (!item) continue;
    // The versions given for the item's layer take precedence. Failing those, the placement's own
    // version is used, but only if it has mappings; with neither, the item's version data stays as
    // it was.
    if (layer != layerVersions.end()) {
      setItemVersionInfo(item, layer->second, placeData.getWorkspaceID());
    } else if (!versionDetail.mappings.empty()) {
      dtpLayerVersion own{versionDetail.versionObjectID, versionDetail.contextID, versionDetail.workspaceID, {}};
      setItemVersionInfo(item, own, placeData.getWorkspaceID());
    }
  }
  setVisibleLayers(visible);
}

// Stamps the children first and then the item itself. Calling itself for each child reaches groups
// inside groups and items anchored in the text of members.
void inZOLTDocumentHelper::setItemVersionInfo(dtpPageItem* item, const dtpLayerVersion& version,
                                              const dtpWorkspaceID& ownWorkspace) {
  if (item->isGroupItem() || item->getTextHelper()) {
    // Members of groups and items anchored in text carry the placement's versions too.
    const dtpPageItemIteratorFilter childFilter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<dtpPageItemIterator> children(inZOLTPageFactory::createChildIterator(childFilter, item));
    // The iterator may be null, which means there is nothing to descend into.
    while (children && children->next()) {
      std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
      // An anchored item of a kind the page-item factory does not know comes
      // as none: reading it would crash the host.
      if (child) setItemVersionInfo(child.get(), version, ownWorkspace);
    }
  }
  // Read, changed and stored as a whole, so fields not named here survive. The version list is
  // replaced, not extended, and an empty ownWorkspace leaves the stored OW alone.
  dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
  data.MO = version.versionID;
  data.setVersionContextID(version.versionContextID);
  data.setWorkspaceID(version.workspaceID);
  if (!ownWorkspace.isEmpty()) data.OW = ownWorkspace;
  data.versions = version.versionIDs;
  item->setZOLTPageItemData(data);
}

// Removes the items marked by the element's children and then the element, adding the items'
// version IDs to versionIDs. With three frames of which one stays, the other two are gone, the
// result is false and the element remains. Callers must read the record beforehand, as the element
// no longer exists after success.
bool inZOLTDocumentHelper::unplaceElement(IIDXMLElement* placeElement, std::set<std::wstring>& versionIDs) {
  IDataBase* db = ::GetDataBase(placeElement);
  XMLReference reference = placeElement->GetXMLReference();
  // The references are gathered before anything is removed, since removing an item can change the
  // child list and its indexes.
  std::vector<XMLReference> children;
  for (int32 i = 0; i < placeElement->GetChildCount(); ++i) children.push_back(placeElement->GetNthChild(i));
  bool removedAll = true;
  for (auto c = children.rbegin(); c != children.rend(); ++c) {
    UID content = kInvalidUID;
    {
      InterfacePtr<IIDXMLElement> childElem(c->Instantiate());
      if (!childElem) {
        DTP_ASSERT(childElem);
        return false;
      }
      // Only the UID leaves this block, so the child element is released before its content is
      // destroyed.
      XMLContentReference ref = childElem->GetContentReference();
      if (ref.type != inZOLTCompatUtils::getXMLContentType()) continue;
      content = ref.uid;
    }
    // Content that no longer exists stops the removal at once. Items handled before this point are
    // already gone, but the place element stays.
    if (!db->IsValidUID(content)) {
      dtpSoftwareAssert(DTP_SRC, "unknown");
      return false;
    }
    if (inZOLTDocumentHelperInternal::isStory(UIDRef(db, content))) {
      std::vector<UIDRef> frames;
      if (!inZOLTDocumentHelperInternal::storyFrames(UIDRef(db, content), frames)) return false;
      // Removing a story means removing each of its frames. Here and below the call stands before
      // && so that one frame that stays does not keep the others from being tried.
      for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        removedAll = removePlacedItem(db, frame->GetUID(), versionIDs) && removedAll;
      continue;
    }
    removedAll = removePlacedItem(db, content, versionIDs) && removedAll;
  }
  // A frame that stayed (a locked layer) keeps its place element: deleting it would leave
  // that frame placed with no record of its placement. The caller's sequence can undo the rest.
  if (!removedAll) return false;
  InterfacePtr<IXMLElementCommands> commands = queryElementCommands();
  inZOLTLogicUtils::chkSuccess(commands->DeleteElement(reference, true), "Error deleting element %d\n");
  return true;
}

// True means that nothing is left to remove, which includes a UID for which no page item can be
// made.
bool inZOLTDocumentHelper::removePlacedItem(IDataBase* database, UID uid, std::set<std::wstring>& versionIDs) {
  UIDRef frame = inZOLTLogicUtils::getHierarchyAncestorRef(UIDRef(database, uid));
  std::unique_ptr<dtpPageItem> item(frame.GetDataBase() ? inZOLTLogicUtils::createPageItem(frame) : nullptr);
  if (!item) return true;
  const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
  // The IDs are copied out before destroy, because data refers to what the item holds.
  versionIDs.insert(data.versions.begin(), data.versions.end());
  item->destroy();
  // The database is asked whether the frame still exists, so a frame that destroy could not remove
  // is noticed.
  return !database->IsValidUID(frame.GetUID());
}

// Takes back one placement: the one belonging to the last object in the list that has a place
// element. With A, B and C where C has none, B is unplaced and A stays. With skip set nothing is
// removed, and the result only tells whether placeData has a current entry.
bool inZOLTDocumentHelper::unplaceLatest(const std::vector<dtpZOLTObjectRef>& objects, bool skip,
                                         dtpPlaceData& placeData) {
  if (!skip) {
    UID tag = getPlaceTagUID();
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
      InterfacePtr<IIDXMLElement> placeElement(queryPlaceElement(*object, tag));
      if (!placeElement) continue;
      // Read before unplaceElement deletes the element; toPlaceData needs it afterwards. If the
      // removal fails, placeData is left untouched.
      dtpZOLTPlaceDataHolder record = readRecord(placeElement);
      std::set<std::wstring> versionIDs;
      bool removed = unplaceElement(placeElement, versionIDs);
      if (!removed) return false;
      record.toPlaceData(placeData, versionIDs);
      break;
    }
  }
  return placeData.hasCurrentEntry();
}

// Looks up each of the mount's objects by its index and passes over those without a place element.
// The version IDs are dropped, since no place data is filled from them.
bool inZOLTDocumentHelper::unplaceMount(const dtpZOLTPlaceDataHolder::PlanCellMount& mount) {
  UID tag = getPlaceTagUID();
  for (std::size_t i = 0; i < mount.objects.size(); ++i) {
    InterfacePtr<IIDXMLElement> placeElement(queryPlaceElement(mount, tag, i));
    std::set<std::wstring> versionIDs;
    if (placeElement) unplaceElement(placeElement, versionIDs);
  }
  return true;
}

// Applies only to place data with exactly one entry, a current object and no placing in the
// galley. placeData is filled from the record only after the removal has succeeded, so a false
// result leaves it as it was.
bool inZOLTDocumentHelper::unplaceCurrent(dtpPlaceData& placeData) {
  if (placeData.getPlaceEntryCount() != 1 || placeData.getCurrentObjectRef().isEmpty() || placeData.getPlaceInGalley())
    return false;
  InterfacePtr<IIDXMLElement> placeElement(queryPlaceElement(placeData.getCurrentObjectRef(), getPlaceTagUID()));
  if (!placeElement) return false;
  dtpZOLTPlaceDataHolder record = readRecord(placeElement);
  std::set<std::wstring> versionIDs;
  if (!unplaceElement(placeElement, versionIDs)) return false;
  record.toPlaceData(placeData, versionIDs);
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
