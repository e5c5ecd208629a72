/*
 * Passes document operations on to one owned host helper and answers neutral values when there is
 * none. The helper comes in through a constructor or an assignment and goes with close, the next
 * assignment or destruction. Marking placed items first condenses the version details into one
 * record per layer, which the helper then receives with the items. Page items are visited through
 * an iterator from the page-item factory.
 */
#include "dtpDocument.h"

#include "dtpCachedDoc.h"
#include "dtpCachedDocHelper.h"
#include "dtpDocumentHelper.h"
#include "dtpPageItemIterator.h"
#include "inZOLTPageFactory.h"

dtpDocument::dtpDocument(const dtpCachedDoc& cached) : fHelper(nullptr) {
  if (!cached.getDocumentHelper()) return;
  dtpCachedDocHelper* entry = cached.getCachedDocHelper();
  // The copy is opened through the cache entry if there is one, otherwise through the document's
  // own helper. Either way it is a new helper that this object owns and may delete.
  fHelper = entry ? entry->openCopy() : cached.getDocumentHelper()->openCopy();
}

dtpDocument& dtpDocument::operator=(const dtpDocument& other) {
  if (this == &other) return *this;
  // Cloning comes before the delete, so a clone that throws leaves this document unchanged.
  dtpDocumentHelper* copy = other.fHelper ? other.fHelper->clone() : nullptr;
  if (fHelper != copy) delete fHelper;
  fHelper = copy;
  return *this;
}

dtpDocument::~dtpDocument() { delete fHelper; }

bool dtpDocument::forEachPageItem(const dtpPageItemIteratorFilter& filter,
                                  const std::function<void(dtpPageItem&, const dtpPageItemIterator&)>& visit) {
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, this);
  if (!iterator) return false;
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (item) visit(*item, *iterator);
  }
  // True means that the iteration ran, even if no item matched the filter.
  return true;
}

namespace {
// Built on first use and destroyed at unload; never changed, so documents without a
// helper can share it.
const dtpZOLTDocDataHolder& emptyDocData() {
  static const dtpZOLTDocDataHolder empty;
  return empty;
}
}  // namespace

int dtpDocument::getColumnData(const dtpDocPoint& location, dtpPagePlaceData& page, bool withUsedSpace) {
  // The helper answers with a bool, so the result is 0 or 1.
  return fHelper ? fHelper->getColumnDataForItem(page, location.x, location.y, withUsedSpace) : 0;
}

int dtpDocument::getNextColumnData(dtpPagePlaceData& page, bool withUsedSpace,
                                   const std::vector<dtpPageItem*>& excluded, bool& pageCreated) {
  return fHelper ? fHelper->getNextColumnData(page, withUsedSpace, excluded, pageCreated) : 0;
}

const dtpZOLTDocDataHolder& dtpDocument::getZOLTDocData() const {
  return fHelper ? fHelper->getZOLTDocData() : emptyDocData();
}

void dtpDocument::setZOLTDocData(const dtpZOLTDocDataHolder& data) {
  if (fHelper) fHelper->setZOLTDocData(data);
}

dtpLayerVersionMap dtpDocument::buildLayerVersionMap(const std::vector<dtpVersionDetail>& versions,
                                                     const std::vector<dtpPageItem*>& items) {
  dtpLayerVersionMap layers;
  // A single version without mappings applies to the layer of every item, and versionIDs stays
  // empty.
  if (versions.size() == 1 && versions.front().mappings.empty()) {
    const dtpVersionDetail& version = versions.front();
    for (const dtpPageItem* item : items) {
      // Copies of a kind the page-item factory does not know arrive empty;
      // asking them for their layer would crash the host.
      if (!item) continue;
      dtpLayerVersion record;
      record.versionID = version.versionObjectID;
      record.versionContextID = version.contextID;
      record.workspaceID = version.workspaceID;
      // Several items on one layer need only one entry; emplace keeps the first, and the later
      // records are identical.
      layers.emplace(item->getLayerName(), record);
    }
    return layers;
  }
  // Placed items lie on the document layers, which a variant names apart from
  // the template's.
  for (const dtpVersionDetail& version : versions) {
    for (const auto& [templateLayer, mapping] : version.mappings) {
      auto [entry, added] = layers.try_emplace(mapping.documentLayer.empty() ? templateLayer : mapping.documentLayer);
      dtpLayerVersion& record = entry->second;
      // The first mapping of a layer sets its owner; later ones only add their version. If V1 and
      // V2 both map a layer owned by V1, the record has versionID V1 and versionIDs V1 and V2.
      if (added) {
        record.versionID = mapping.ownerVersionID;
        record.versionContextID = mapping.ownerContextID;
        record.workspaceID = mapping.ownerWorkspaceID;
      }
      record.versionIDs.insert(version.versionObjectID);
      // Fills in an owner that the first mapping left empty: if V1 came without an owner and V2
      // names itself, versionID becomes V2.
      if (version.versionObjectID == mapping.ownerVersionID && record.versionID.empty()) {
        record.versionID = version.versionObjectID;
        if (record.versionContextID != mapping.ownerContextID) {
          record.versionContextID = mapping.ownerContextID;
          record.workspaceID = mapping.ownerWorkspaceID;
        }
      }
    }
  }
  return layers;
}

void dtpDocument::markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                  const std::vector<dtpVersionDetail>& versions) {
  if (fHelper) fHelper->markPlacedItems(placeData, items, buildLayerVersionMap(versions, items));
}

void dtpDocument::markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                    const std::vector<dtpVersionDetail>& versions, double dx, double dy) {
  if (fHelper) fHelper->markPlacedItemsAt(placeData, items, buildLayerVersionMap(versions, items), dx, dy);
}

bool dtpDocument::canCreateOnLayer(const std::wstring& name, bool resultWhenMissing) {
  // Without a helper the answer is false, even when resultWhenMissing is true.
  return fHelper && fHelper->canCreateOnLayer(name, resultWhenMissing);
}

void dtpDocument::close(bool deleteLocalFile) {
  if (!fHelper) return;
  // The host document must be closed first, because deleting the helper leaves it open. Clearing
  // the pointer keeps the destructor from deleting the helper again.
  fHelper->close(deleteLocalFile);
  delete fHelper;
  fHelper = nullptr;
}

void dtpDocument::displayErrorsOnDocument() {
  if (fHelper) fHelper->displayErrorsOnDocument();
}
