// What the server must deliver before an asset frame is updated, switched to
// another version or checked: registered in the query holder of the pass.

#include "dtpAssetDetail.h"
#include "dtpFrameUpdateData.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemSections.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"

namespace {
// A source reference marks a frame as part of a template section, which is queried through its
// parent object.
bool hasSourceRef(const dtpZOLTPageItemDataHolder& data) { return !data.A.getSourceRefID().getID().empty(); }

// The record of a template-section frame's parent object and source reference.
dtpZOLTPageItemDataHolder parentRecord(const dtpZOLTPageItemDataHolder& data) {
  dtpZOLTPageItemDataHolder parent(data);
  parent.O = data.PO;
  parent.A.clearID();
  return parent;
}
}  // namespace

// A record without an attribute is registered only if the frame holds images, and then as asset
// content. The record is a copy, so the caller's stays unchanged.
void dtpPageItemAsset::addAssetQueries(dtpQueryHolder& queryHolder, dtpZOLTPageItemDataHolder record) {
  if (record.A.getID().empty()) {
    if (!assetHelper || assetHelper->getBasicAssetDetails(false).empty()) return;
    record.A = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  }
  queryHolder.addPageItemData(record, getPlaceDataHolder().PL);
}

void dtpPageItemAsset::addPageItemDataTo(dtpQueryHolder& queryHolder) {
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  if (data.A.getID().empty()) return;
  const std::wstring planID = getPlaceDataHolder().PL;
  if (!hasSourceRef(data)) {
    dtpZOLTPageItemDataHolder record(data);
    // Object and RV are emptied so that the record asks by attribute alone, not for the object
    // shown now.
    record.O = dtpZOLTObjectRef();
    record.RV.clear();
    queryHolder.addPageItemData(record, planID);
    return;
  }
  const dtpZOLTPageItemDataHolder parent = parentRecord(data);
  queryHolder.addPageItemData(parent, planID);
  // The child has to be added between registering the parent and leave(), which closes the parent
  // again; the same order is kept in the other section queries here.
  dtpZOLTPageItemDataHolder child = getTemplateSectionChildPageItemDataHolder(data);
  child.RV.clear();
  queryHolder.addPageItemData(child, planID);
  queryHolder.leave(parent);
}

void dtpPageItemAsset::addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) {
  if (!assetHelper) return;
  dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  const std::wstring planID = getPlaceDataHolder().PL;
  if (hasSourceRef(data) || flag) {
    if (!hasSourceRef(data) || data.PO.isEmpty()) {
      // With flag set but no source reference, or with a source reference but no parent object,
      // the frame is asked for without an object, through the filtered query at the end.
      data.O = dtpZOLTObjectRef();
    } else {
      const dtpZOLTPageItemDataHolder parent = parentRecord(data);
      // The section pair is registered without asking the options; the asset and object filters
      // apply only to the plain query below.
      queryHolder.addPageItemData(parent, planID);
      queryHolder.addPageItemData(getTemplateSectionChildPageItemDataHolder(data), planID);
      queryHolder.leave(parent);
      return;
    }
  }
  if (!data.A.getID().empty() && options.isAssetIncluded(data.A) &&
      options.isObjectIncluded(getPlaceDataHolder().O))
    queryHolder.addPageItemData(data, planID);
}

void dtpPageItemAsset::addLayerActionQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry) {
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  if (!hasSourceRef(data)) {
    addVersionChangeQueries(queryHolder, entry, false);
    return;
  }
  // The last part asks for the whole section.
  if (!isLastSectionPart(this)) return;
  dtpZOLTPageItemDataHolder parent = parentRecord(data);
  // Parent and child both need the layer's version, or the two queries would ask for different
  // versions.
  applyLayerVersion(parent, entry);
  queryHolder.addPageItemData(parent, getPlaceDataHolder().PL);
  dtpZOLTPageItemDataHolder child = getTemplateSectionChildPageItemDataHolder(data);
  applyLayerVersion(child, entry);
  addAssetQueries(queryHolder, child);
  queryHolder.leave(parent);
}

// Registers nothing for section frames; for a layer action addLayerActionQueries() handles those
// itself.
void dtpPageItemAsset::addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry,
                                               bool /*linked*/) {
  dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  applyLayerVersion(data, entry);
  if (!hasSourceRef(data)) addAssetQueries(queryHolder, data);
}

// A link with an attribute or an RO is queried and recorded. A frame without either is recorded
// only if it holds images, and without a query.
void dtpPageItemAsset::addAssetUpdate(dtpFrameUpdateData& record, dtpQueryHolder& queryHolder,
                                      dtpZOLTPageItemDataHolder linkData) {
  const std::vector<dtpAssetDetail> linked =
      assetHelper ? assetHelper->getBasicAssetDetails(false) : std::vector<dtpAssetDetail>();
  if (!linkData.A.getID().empty() || !linkData.RO.isEmpty()) {
    queryHolder.addPageItemData(linkData, getPlaceDataHolder().PL);
  } else if (linked.empty()) {
    return;
  }
  // Filled in after the query is registered, so the query keeps the original attribute while the
  // record names asset content.
  if (linkData.A.getID().empty()) linkData.A = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  record.addAssetUpdate(linkData, linked);
}

dtpFrameUpdateData dtpPageItemAsset::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  // Assets are never written back.
  if (writeback) return dtpFrameUpdateData();
  dtpFrameUpdateData record = dtpPageItem::getUpdateData(queryHolder, writeback);
  const dtpZOLTPageItemDataHolder data = getVersionedZOLTPageItemData();
  // A plain frame is done after its own asset update; a section frame goes on with parent and
  // child.
  if (!hasSourceRef(data)) {
    addAssetUpdate(record, queryHolder, data);
    return record;
  }
  const dtpZOLTPageItemDataHolder parent = parentRecord(data);
  queryHolder.addPageItemData(parent, getPlaceDataHolder().PL);
  addAssetUpdate(record, queryHolder, getTemplateSectionChildPageItemDataHolder(data));
  queryHolder.leave(parent);
  // The section update is added once, by the last part, when the objects of all parts can be
  // gathered.
  if (!isLastSectionPart(this)) return record;
  std::set<dtpZOLTObjectRef> shown;
  // Being a set, it holds an object shown by several parts once: parts showing A, A and B give two
  // entries.
  for (const auto& part : collectSectionParts(this, false)) shown.insert(part->getZOLTPageItemData().O);
  record.addTemplateSectionUpdate(parent.getContextID(), parent.getWorkspaceID(), parent.O, shown,
                                  data.A.getSourceRefID(), true, -1, -1);
  return record;
}
