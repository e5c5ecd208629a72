/*
 * Collects what was placed in a linked frame as items, grouped in a map under comparable keys.
 * makeKey checks and completes the key for the adders of attributes, tables, sections and groups,
 * while assets and conditional references build theirs directly. The key's compare function sorts
 * the map; the item's one lets addAttributeUpdate recognise a repeated piece. Only that adder
 * looks for repeats, the others and merge just append.
 */
#include "dtpFrameUpdateData.h"

#include "dtpAssetDetail.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
int compareText(const std::wstring& a, const std::wstring& b) { return dtpDB_ID::compareText(a, b); }

// Compares without subtracting, since the difference of two int64_t values can overflow or be cut
// when narrowed to int. For 5 and 9 it gives -1, for 9 and 5 it gives 1.
template <typename T>
int compareNumber(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Walks both sets in step and lets the first difference decide. If one runs out before that, the
// shorter one sorts lower, so an empty set comes before a filled one.
int compareAttribSets(const std::set<dtpAttribID>& a, const std::set<dtpAttribID>& b) {
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j)
    if (const int c = i->compareTo(*j); c != 0) return c;
  if (i != a.end()) return 1;
  return j != b.end() ? -1 : 0;
}

// Each asset object is compared before its version. With one equal pair on both sides and a second
// pair only in a, the loop ends with i short of its end and the answer is 1.
int compareAssets(const std::map<dtpZOLTObjectRef, std::wstring>& a,
                  const std::map<dtpZOLTObjectRef, std::wstring>& b) {
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j) {
    if (const int c = i->first.compare(j->first); c != 0) return c;
    if (const int c = compareText(i->second, j->second); c != 0) return c;
  }
  if (i != a.end()) return 1;
  return j != b.end() ? -1 : 0;
}

void append(dtpFrameUpdateData::ItemMap& items, const dtpFrameUpdateKey& key, const dtpFrameUpdateItem& item) {
  items[key].push_back(item);
}
}  // namespace

int dtpFrameUpdateKey::compare(const dtpFrameUpdateKey& a, const dtpFrameUpdateKey& b) {
  // This is also the order of the map. A field added to the key must be compared here too, or keys
  // differing only in that field would share one list.
  if (const int c = compareText(a.context.getID(), b.context.getID()); c != 0) return c;
  if (const int c = compareText(a.workspace.getID(), b.workspace.getID()); c != 0) return c;
  if (const int c = a.object.compare(b.object); c != 0) return c;
  if (const int c = compareText(a.version, b.version); c != 0) return c;
  return a.sourceRef.compareTo(b.sourceRef);
}

int dtpFrameUpdateItem::compare(const dtpFrameUpdateItem& a, const dtpFrameUpdateItem& b) {
  // allValues is not compared either, so two items that differ only there or in the fail text
  // count as equal.
  if (const int c = a.attribute.compareTo(b.attribute); c != 0) return c;
  if (const int c = compareText(a.placedValue, b.placedValue); c != 0) return c;
  if (const int c = compareText(a.separator, b.separator); c != 0) return c;
  if (const int c = compareText(a.databaseValue, b.databaseValue); c != 0) return c;
  if (const int c = compareAssets(a.placedAssets, b.placedAssets); c != 0) return c;
  if (const int c = compareNumber(a.start, b.start); c != 0) return c;
  if (const int c = compareNumber(a.end, b.end); c != 0) return c;
  if (const int c = compareNumber(a.kind, b.kind); c != 0) return c;
  if (const int c = compareNumber(a.structureMatch, b.structureMatch); c != 0) return c;
  return compareAttribSets(a.changedAttributes, b.changedAttributes);
}

// Checks before it writes: on false the caller's key is left as it was. An empty context falls
// back to defaultContext.
bool dtpFrameUpdateData::makeKey(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpZOLTObjectRef& object, const dtpAttribID::SourceRefID& sourceRef,
                                 dtpFrameUpdateKey& key) const {
  if (context.isEmpty() && defaultContext.isEmpty()) return false;
  if (workspace.isEmpty() || object.isEmpty()) return false;
  key = dtpFrameUpdateKey(context.isEmpty() ? defaultContext : context, workspace, object, defaultVersion, sourceRef);
  return true;
}

void dtpFrameUpdateData::addAttributeUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                            const dtpZOLTObjectRef& object, const dtpAttribID& attribute, int64_t start,
                                            int64_t end, const std::wstring& placedValue, const std::wstring& separator,
                                            const std::wstring& failText, const std::wstring& databaseValue) {
  dtpFrameUpdateKey key;
  if (attribute.isEmpty() || !makeKey(context, workspace, object, dtpAttribID::SourceRefID(), key)) return;
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kAttribute, attribute, start, end);
  item.placedValue = placedValue;
  item.separator = separator;
  item.failText = failText;
  if (!databaseValue.empty()) item.databaseValue = databaseValue;
  // This may create the entry, but it does not stay empty: a new list has nothing to match, so the
  // item is pushed. A repeat is dropped whole, which keeps the fail text of the piece listed
  // first.
  std::vector<dtpFrameUpdateItem>& list = items[key];
  for (const dtpFrameUpdateItem& listed : list)
    if (dtpFrameUpdateItem::compare(listed, item) == 0) return;
  list.push_back(item);
}

void dtpFrameUpdateData::addAssetUpdate(const dtpZOLTPageItemDataHolder& linkData,
                                        const std::vector<dtpAssetDetail>& placedAssets) {
  const dtpContextID& context = linkData.getContextID();
  const dtpWorkspaceID workspace = linkData.getWorkspaceID();
  if (context.isEmpty() || workspace.isEmpty()) return;
  if (linkData.O.isEmpty() && linkData.RO.isEmpty()) return;
  if (placedAssets.empty() && linkData.A.isEmpty()) return;
  // O is used if it is filled; otherwise the first placed asset lends its reference. The order of
  // placedAssets therefore matters for the key.
  dtpZOLTObjectRef object = linkData.O;
  if (object.isEmpty() && !placedAssets.empty()) object = placedAssets[0].assetRef;
  // Without a placed asset a frame of an asset alone names no object to key it by.
  if (object.isEmpty()) return;
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kAsset, linkData.A, 0, 0);
  for (const dtpAssetDetail& asset : placedAssets) item.placedAssets[asset.assetRef] = asset.version;
  append(items, dtpFrameUpdateKey(context, workspace, object, linkData.getVersionID()), item);
}

void dtpFrameUpdateData::addTableUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpZOLTObjectRef& object, const dtpAttribID& tableType, int64_t start,
                                        int64_t end, const std::wstring& placedValue) {
  dtpFrameUpdateKey key;
  if (tableType.isEmpty() || !makeKey(context, workspace, object, dtpAttribID::SourceRefID(), key)) return;
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kTable, tableType, start, end);
  item.placedValue = placedValue;
  append(items, key, item);
}

void dtpFrameUpdateData::addTemplateSectionUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpZOLTObjectRef& object,
                                                  const std::set<dtpZOLTObjectRef>& placedObjects,
                                                  const dtpAttribID::SourceRefID& sourceRef, bool isTemplateSection,
                                                  int64_t start, int64_t end) {
  dtpFrameUpdateKey key;
  if (!makeKey(context, workspace, object, sourceRef, key)) return;
  // The item's attribute stays empty; the source reference in the key tells sections of the same
  // object apart. databaseObjects is left empty until the comparison with the server fills it.
  dtpFrameUpdateItem item(isTemplateSection ? dtpFrameUpdateItem::kTemplateSection : dtpFrameUpdateItem::kRepeatArea,
                          dtpAttribID(), start, end);
  item.placedObjects = placedObjects;
  append(items, key, item);
}

void dtpFrameUpdateData::addCondRefUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                          const dtpZOLTObjectRef& object, int64_t start, int64_t end) {
  // Does not go through makeKey, so an empty workspace or object does not stop the piece from
  // being recorded.
  const dtpFrameUpdateKey key(context.isEmpty() ? defaultContext : context, workspace, object, defaultVersion);
  append(items, key, dtpFrameUpdateItem(dtpFrameUpdateItem::kCondRef, dtpAttribID(), start, end));
}

void dtpFrameUpdateData::addAttributeGroupUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpZOLTObjectRef& object,
                                                 const std::set<dtpAttribID>& groupAttributes,
                                                 const dtpAttribID& groupID, int64_t start, int64_t end) {
  dtpFrameUpdateKey key;
  if (!makeKey(context, workspace, object, dtpAttribID::SourceRefID(), key)) return;
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kAttributeGroup, groupID, start, end);
  item.placedGroupAttributes = groupAttributes;
  append(items, key, item);
}

void dtpFrameUpdateData::merge(const dtpFrameUpdateData& other) {
  // Inserting a vector's own range into itself is undefined, as growing it can invalidate the
  // iterators being read.
  if (&other == this) return;
  for (const auto& [key, list] : other.items) {
    std::vector<dtpFrameUpdateItem>& mine = items[key];
    mine.insert(mine.end(), list.begin(), list.end());
  }
}

void dtpFrameUpdateData::addFrameUpdateItem(dtpFrameUpdateData& record, const dtpFrameUpdateKey& key,
                                            const dtpFrameUpdateItem& item) {
  append(record.items, key, item);
}
