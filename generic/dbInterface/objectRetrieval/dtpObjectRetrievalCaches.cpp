// The caches of the object retrieval service: what the server said about
// objects, filed by context, workspace, object, attribute, version and plan.

#include <algorithm>

#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"

namespace {

const char kCacheCategory[] = "dtpObjectRetrievalInterface";

// Decides whether differing values for one key are worth reporting: values reached through a
// source reference may come from several objects.
bool hasSourceRef(const dtpAttribID& id) { return !id.getSourceRefID().getID().empty(); }
bool hasAttributeRef(const dtpAttribID& id) { return !id.getAttributeRefID().getID().empty(); }

// The attribute ID with the source reference (SR and NF) of another.
dtpAttribID withSourceRef(const dtpAttribID& id, const dtpAttribID::SourceRefID& sourceRef) {
  // Just the source reference is exchanged; an attribute reference already in `id` stays.
  dtpAttribID copy(id);
  copy.getSourceRefID() = sourceRef;
  return copy;
}

std::wstring valueText(const dtpAttributeValue& value) { return value.getValueString(L", ", true); }

// Asked before the debug text of a value is built, because addToAttrCache runs for every single
// value filed.
bool cacheDebugEnabled() { return dtpLog::getInstance().isEnabled(kLogDebug, kCacheCategory); }

}  // namespace

// --- CacheKey

dtpObjectRetrievalInterface::CacheKey::CacheKey(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpZOLTObjectRef& object, const dtpAttribID& attribute,
                                                const std::wstring& versionObjectID, const std::wstring& planID)
    : context(context),
      workspace(workspace),
      object(object),
      attribute(attribute),
      versionObjectID(versionObjectID),
      planID(planID) {}

// The first differing field decides, so entries that differ in nothing but version or plan stay
// apart in a map ordered by this. A field added to the key must join the chain, or entries
// differing in it alone would count as the same.
int dtpObjectRetrievalInterface::CacheKey::compare(const CacheKey& other) const {
  int result = dtpDB_ID::compareText(context.getID(), other.context.getID());
  if (result == 0) result = dtpDB_ID::compareText(workspace.getID(), other.workspace.getID());
  if (result == 0) result = object.compare(other.object);
  if (result == 0) result = attribute.compare(other.attribute);
  if (result == 0) result = dtpDB_ID::compareText(versionObjectID, other.versionObjectID);
  if (result == 0) result = dtpDB_ID::compareText(planID, other.planID);
  return result;
}

// The parts are joined without escaping, so two different keys could print alike if an ID held a
// semicolon. It serves the log; identity is decided by compare.
std::wstring dtpObjectRetrievalInterface::CacheKey::toString() const {
  return context.getID() + L";" + workspace.getID() + L";" + object.objectID + L";" + object.objectTypeID + L";" +
         attribute.toString() + L";" + versionObjectID + L";" + planID;
}

dtpObjectRetrievalInterface::CacheKey dtpObjectRetrievalInterface::CacheKey::withAttribute(
    const dtpAttribID& newAttribute) const {
  // The adders build one base key per object and vary its attribute through such copies, so the
  // base key can be used again for the next value.
  CacheKey copy(*this);
  copy.attribute = newAttribute;
  return copy;
}

// --- filing a reply

void dtpObjectRetrievalInterface::addToCache(const dtpObjectDetail& detail, const dtpObjectDetailRequest& request) {
  // A reply about another object counts as failed even with a good status, since its data would
  // not answer this request. Version and plan are taken from the request, while context and
  // workspace come from the reply.
  if (dtpDBInterface::isStatusOK(detail) && detail.objectRef == request.objectRef) {
    addFilledDetailsToCache(detail, request.versionObjectID, request.planID, request.findSelector());
    return;
  }
  dtpLogErrorAlert(DTP_RETRIEVAL_SRC, "addToCache received bad detail %ls\n", detail.status.c_str());
  // Empty entries for what was asked, so the getters do not ask again.
  dtpObjectDetail empty;
  // These fields, with the request's version and plan, form the key. The record carries no
  // attribute values, so the selector alone determines which attributes are filed as empty; values
  // already cached for them stay, because addToAttrCache ignores an empty value when it finds an
  // entry.
  empty.objectRef = request.objectRef;
  empty.contextID = request.contextID;
  empty.workspaceID = request.workspaceID;
  addFilledDetailsToCache(empty, request.versionObjectID, request.planID, request.findSelector());
}

// Files one object and, by recursion, the objects reached through the references its selector
// names. Version and plan are handed down unchanged from the request, but each record brings its
// own context and workspace.
void dtpObjectRetrievalInterface::addFilledDetailsToCache(const dtpObjectDetail& detail,
                                                          const std::wstring& versionObjectID,
                                                          const std::wstring& planID,
                                                          const dtpObjectDetailSelector* selector) {
  // Nothing of the object is filed in this case, not even values that were delivered. A request
  // whose selector was never created ends here, so callers must select something first.
  if (!selector) {
    dtpLogErrorAlert(DTP_RETRIEVAL_SRC, "%s", "null selector passed to addFilledDetailsToCache");
    return;
  }
  const CacheKey key(detail.contextID, detail.workspaceID, detail.objectRef, dtpAttribID(), versionObjectID, planID);
  // The delivered map replaces the earlier entry as a whole, including reference types the
  // selector does not name. An empty map leaves the earlier entry alone, and the loop below then
  // clears just the types asked for.
  if (!detail.objectsByReference.empty()) fRefObjectCache[key] = detail.objectsByReference;

  const dtpAttribID::SourceRefID children = dtpAttribID::pseudoChildrenAttribID(std::wstring()).getSourceRefID();
  for (const auto& [refType, subSelector] : selector->subSelectors) {
    // A missing sub-selector would be read through a null pointer by the
    // adders here: they see an empty one; the objects themselves meet the
    // null-selector report below.
    static const dtpObjectDetailSelector nothingSelected;
    const dtpObjectDetailSelector* nested = subSelector ? subSelector.get() : &nothingSelected;
    static const std::vector<dtpObjectDetail> none;
    const auto found = detail.objectsByReference.find(refType);
    const std::vector<dtpObjectDetail>& objects = found == detail.objectsByReference.end() ? none : found->second;
    // The reference IDs are compared without the node filter, so children selected under a filter
    // are recognised as children too.
    const bool isChildren = refType.getID() == children.getID();
    const CacheKey refTypeKey = key.withAttribute(dtpAttribID(refType.getID()));
    if (objects.empty()) {
      // The subscripts create the entry when it is missing, so a reference that was asked for and
      // led nowhere has an empty list, unlike one that was never asked for.
      fRefObjectCache[key][refType].clear();
      if (!isChildren) {
        addAttributesToCache(refTypeKey, {}, *nested);
        addRefAssetsToCache(refTypeKey, {});
        addTablesToCache(refTypeKey, {}, *nested);
      }
      continue;
    }
    // If A reaches B through R and B has a plain attribute X, the value is filed on A with source
    // reference R, on A with the attribute reference made of R and B, and by the recursion on B
    // itself. Children skip the first two.
    for (const dtpObjectDetail& object : objects) {
      if (!isChildren) {
        addRefAssetsToCache(refTypeKey, object.assets);
        // All objects of one reference share this key. For an attribute the first non-empty value
        // filed stays, whereas for a table type the last object's table wins.
        const CacheKey sourceKey = key.withAttribute(withSourceRef(dtpAttribID(), refType));
        addAttributesToCache(sourceKey, object.attributeValues, *nested);
        addTablesToCache(sourceKey, object.tables, *nested);
        const dtpAttribID idAttribute = withSourceRef(dtpAttribID::pseudoObjectID(), refType);
        addToAttrCache(key.withAttribute(idAttribute), dtpAttributeValue(idAttribute, object.objectRef.objectID, L""));
        const dtpAttribID nameAttribute = withSourceRef(dtpAttribID::pseudoObjectName(), refType);
        addToAttrCache(key.withAttribute(nameAttribute),
                       dtpAttributeValue(nameAttribute, object.name, object.nameParaStyleName));
        dtpAttribID targetAttribute;
        targetAttribute.getAttributeRefID() = dtpAttribID::AttributeRefID(refType.getID(), object.objectRef);
        addAttributesToCache(key.withAttribute(targetAttribute), object.attributeValues, *nested);
      }
      // The depth follows the selector tree, not the delivered data: where a selector names no
      // further references the descent ends, even if the object carries some.
      addFilledDetailsToCache(object, versionObjectID, planID, subSelector.get());
    }
  }

  addPseudoValuesToCache(detail, versionObjectID, planID);
  addAttributesToCache(key, detail.attributeValues, *selector);
  addAssetsToCache(key, detail.assets, *selector);
  addTablesToCache(key, detail.tables, *selector);
  addAttrGroupsToCache(key, detail.attributeGroupValues);
  // Keyed by the object alone, so the latest record decides for all contexts, workspaces, versions
  // and plans.
  fUserTypeCache[detail.objectRef] = detail.userTypeID;
}

// Files a record that has no request to go with it, so the version comes from the record itself.
// The adders get an empty selector and therefore file what was delivered without marking anything
// as asked for. Objects reached through references are not filed.
void dtpObjectRetrievalInterface::addUnrequestedDetailToCache(const dtpObjectDetail& detail,
                                                              const std::wstring& pseudoValuesPlanID) {
  // A reply with a page plan is filed under its own ID as plan.
  const std::wstring planID = detail.pagePlan.cells.empty() ? std::wstring() : detail.objectRef.objectID;
  const CacheKey key(detail.contextID, detail.workspaceID, detail.objectRef, dtpAttribID(), detail.versionObjectID,
                     planID);
  // The caller's plan applies to the ID and name alone; the values below go under the plan derived
  // above, which may be a different one.
  addPseudoValuesToCache(detail, detail.versionObjectID, pseudoValuesPlanID);
  const dtpObjectDetailSelector nothingSelected;
  addAttributesToCache(key, detail.attributeValues, nothingSelected);
  addAssetsToCache(key, detail.assets, nothingSelected);
  addTablesToCache(key, detail.tables, nothingSelected);
  addAttrGroupsToCache(key, detail.attributeGroupValues);
  fUserTypeCache[detail.objectRef] = detail.userTypeID;
}

// Files the object's ID and name as if they were attributes, so they can be found in the same
// cache. The rules of addToAttrCache apply: a non-empty name already cached is not replaced by a
// later one.
void dtpObjectRetrievalInterface::addPseudoValuesToCache(const dtpObjectDetail& detail,
                                                         const std::wstring& versionObjectID,
                                                         const std::wstring& planID) {
  const CacheKey key(detail.contextID, detail.workspaceID, detail.objectRef, dtpAttribID(), versionObjectID, planID);
  const dtpAttribID idAttribute = dtpAttribID::pseudoObjectID();
  addToAttrCache(key.withAttribute(idAttribute), dtpAttributeValue(idAttribute, detail.objectRef.objectID, L""));
  const dtpAttribID nameAttribute = dtpAttribID::pseudoObjectName();
  addToAttrCache(key.withAttribute(nameAttribute),
                 dtpAttributeValue(nameAttribute, detail.name, detail.nameParaStyleName));
}

void dtpObjectRetrievalInterface::addAttributesToCache(const CacheKey& key,
                                                       const std::vector<dtpAttributeValue>& values,
                                                       const dtpObjectDetailSelector& selector) {
  for (const dtpAttributeValue& value : values) {
    // The attribute in `key` only carries references: the value keeps its own attribute ID and
    // takes over where it was reached from.
    dtpAttribID filing = value.attribID;
    // A value that already names an attribute reference keeps both its references, as overwriting
    // them would lose the target it belongs to.
    if (!hasAttributeRef(filing)) {
      filing.getSourceRefID() = key.attribute.getSourceRefID();
      filing.getAttributeRefID() = key.attribute.getAttributeRefID();
    }
    addToAttrCache(key.withAttribute(filing), value);
  }
  // Asked for and not delivered: an empty value, which a delivered one replaces.
  for (const dtpAttribID& asked : selector.attributes) {
    // With X and Y asked for on a plain object key and just X delivered, the empty X is ignored
    // because an entry exists, and Y is filed empty.
    const dtpAttribID filing = withSourceRef(asked, key.attribute.getSourceRefID());
    dtpAttributeValue empty;
    empty.attribID = filing;
    addToAttrCache(key.withAttribute(filing), empty);
  }
}

void dtpObjectRetrievalInterface::addAssetsToCache(const CacheKey& key, const std::vector<dtpAssetDetail>& assets,
                                                   const dtpObjectDetailSelector& selector) {
  // Version and plan are blanked, so one asset list serves all versions and plans of the object. A
  // lookup has to blank both as well, or it misses the entry.
  CacheKey assetKey(key);
  assetKey.versionObjectID.clear();
  assetKey.planID.clear();
  for (const dtpAssetDetail& asset : assets) addAssetToCache(assetKey.withAttribute(asset.referenceType), asset);
  // An empty list records that the type was asked for; try_emplace leaves a list that already
  // exists untouched.
  for (const dtpAssetSelector& asked : selector.assetSelectors)
    fAssetCache.try_emplace(assetKey.withAttribute(asked.referenceType));
}

// Files the assets of referenced objects on the referring object, gathered in one list under the
// reference type.
void dtpObjectRetrievalInterface::addRefAssetsToCache(const CacheKey& key, const std::vector<dtpAssetDetail>& assets) {
  CacheKey assetKey(key);
  assetKey.versionObjectID.clear();
  assetKey.planID.clear();
  for (const dtpAssetDetail& asset : assets) {
    dtpAssetDetail copy(asset);
    // Only the copy is changed to agree with its key; the record itself keeps the reference type
    // under which the recursion files it on its own object.
    copy.referenceType = key.attribute;
    addAssetToCache(assetKey, copy);
  }
  // Matters when `assets` is empty; otherwise addAssetToCache has already created the entry.
  fAssetCache.try_emplace(assetKey);
}

void dtpObjectRetrievalInterface::addTablesToCache(const CacheKey& key, const std::vector<dtpTable>& tables,
                                                   const dtpObjectDetailSelector& selector) {
  // The table type supplies the rest of the attribute. Unlike assets, tables keep version and plan
  // in their key.
  const dtpAttribID::SourceRefID& sourceRef = key.attribute.getSourceRefID();
  // Tables are not compared: the later one wins.
  for (const dtpTable& table : tables)
    fTableCache[key.withAttribute(withSourceRef(table.fTableType, sourceRef))] = table;
  // A default table stands for a type asked for and not delivered; a table from this reply or an
  // earlier one stays.
  for (const dtpAttribID& asked : selector.tables)
    fTableCache.try_emplace(key.withAttribute(withSourceRef(asked, sourceRef)));
}

void dtpObjectRetrievalInterface::addAttrGroupsToCache(const CacheKey& key,
                                                       const std::vector<AttributeGroupValue>& groups) {
  const dtpAttribID::SourceRefID& sourceRef = key.attribute.getSourceRefID();
  for (const AttributeGroupValue& group : groups) {
    // A group is filed whole and its values are filed singly as well, so an attribute delivered
    // within a group can also be found by itself.
    addToAttrGroupCache(key.withAttribute(withSourceRef(group.first, sourceRef)), group);
    for (const dtpAttributeValue& value : group.second)
      addToAttrCache(key.withAttribute(withSourceRef(value.attribID, sourceRef)), value);
  }
}

void dtpObjectRetrievalInterface::addToAttrCache(const CacheKey& key, const dtpAttributeValue& value) {
  if (cacheDebugEnabled())
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCacheCategory, "key: %ls, value to add %ls", key.toString().c_str(),
                          valueText(value).c_str());
  auto found = fAttrCache.find(key);
  if (found == fAttrCache.end()) {
    fAttrCache.emplace(key, value);
    return;
  }
  // An empty entry followed by "red" becomes "red". If "blue" comes next, the entry stays "red",
  // but under an attribute reference it becomes "red" and "blue".
  dtpAttributeValue& cached = found->second;
  // Needed because addAttributesToCache sends its empty values after the delivered ones.
  if (value.isEmpty()) return;
  if (cached.isEmpty()) {
    cached = value;
    return;
  }
  if (value == cached) return;
  if (hasAttributeRef(key.attribute)) {
    // The several targets of one attribute reference make one value.
    if (!value.values.empty()) cached.values.push_back(value.values.front());
    return;
  }
  // Without a source reference the key means one attribute of one object, so two values contradict
  // each other and are logged. The cached value stays.
  if (!hasSourceRef(key.attribute))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCacheCategory,
                          "addToAttrCache - different values. Key: %ls, Value to add %ls, Cached value %ls",
                          key.toString().c_str(), valueText(value).c_str(), valueText(cached).c_str());
  // Through a source reference the first referenced object filed stays.
}

void dtpObjectRetrievalInterface::addToAttrGroupCache(const CacheKey& key, const AttributeGroupValue& group) {
  CacheKey groupKey(key);
  // Groups drop the plan but keep the version, so a lookup must blank the plan only.
  groupKey.planID.clear();
  auto found = fAttrGroupCache.find(groupKey);
  if (found == fAttrGroupCache.end()) {
    fAttrGroupCache.emplace(groupKey, group);
    return;
  }
  AttributeGroupValue& cached = found->second;
  if (group.second.empty()) return;
  if (cached.second.empty()) {
    cached = group;
    return;
  }
  // The sizes are compared first, which keeps the index below valid for both lists. Order counts:
  // the same values in another sequence are taken as different.
  bool same = cached.first.compare(group.first) == 0 && cached.second.size() == group.second.size();
  for (std::size_t i = 0; same && i < cached.second.size(); ++i) same = cached.second[i] == group.second[i];
  // The group filed first stays in either case. Through a source reference a difference is
  // expected, as several objects can share the key.
  if (!same && !hasSourceRef(key.attribute))
    dtpLogErrorAlert(DTP_RETRIEVAL_SRC, "%s", "addToAttrGroupCache - values are different");
}

bool dtpObjectRetrievalInterface::addAssetToCache(const CacheKey& key, const dtpAssetDetail& asset) {
  std::vector<dtpAssetDetail>& filed = fAssetCache[key];
  // The first record of an asset stays and a repeat is refused, which matters because the same
  // object can arrive through several references. The result tells whether the list grew.
  for (const dtpAssetDetail& existing : filed)
    if (existing.isSameAsset(asset)) return false;
  filed.push_back(asset);
  return true;
}

// The key is used as given, so for entries made by addAssetsToCache its version and plan must
// already be blank.
bool dtpObjectRetrievalInterface::removeAssetFromCache(const CacheKey& key, const dtpAssetDetail& asset) {
  auto found = fAssetCache.find(key);
  // Looked up with find, because a subscript would file an empty list for an object that was never
  // asked about.
  if (found == fAssetCache.end()) return false;
  std::vector<dtpAssetDetail>& filed = found->second;
  auto it = std::find_if(filed.begin(), filed.end(), [&](const dtpAssetDetail& e) { return e.isSameAsset(asset); });
  if (it == filed.end()) return false;
  filed.erase(it);  // an emptied list stays filed
  return true;
}

// --- user types and clearing

void dtpObjectRetrievalInterface::addUserTypeToCache(const dtpObjectDetail& detail) {
  // A failed record leaves the user type known so far in place.
  if (dtpDBInterface::isStatusOK(detail)) fUserTypeCache[detail.objectRef] = detail.userTypeID;
}

// Drops the empty entries along with the values, so what was once recorded as not delivered can be
// asked for again. User types may be kept because their key holds no context, version or plan.
void dtpObjectRetrievalInterface::clearCache(bool keepUserTypes) {
  fAttrCache.clear();
  fAssetCache.clear();
  fRefObjectCache.clear();
  fTableCache.clear();
  fAttrGroupCache.clear();
  fExportCache.clear();
  if (!keepUserTypes) fUserTypeCache.clear();
}
