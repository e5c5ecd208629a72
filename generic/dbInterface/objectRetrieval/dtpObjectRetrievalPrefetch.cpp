// Prefetch fills the caches in batched exchanges; the value getters answer
// from them and ask the server only on a miss.

#include <cstdio>
#include <list>

#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpPrefetchOutcome.h"

namespace {

// Fills the caches from batched exchanges and answers single lookups from them. prefetchData cuts
// the requests into batches, pairs the replies with their requests and files the results, with
// empty entries for objects the server had nothing on. Each lookup that keeps a cache builds a
// CacheKey, returns the cached entry on a hit, and on a miss sends one request and returns the
// answer through a static local. Values reached through a source reference are gathered from the
// referenced objects by collectRefAttributeValue.
const char kPrefetchCategory[] = "Prefetch";
// Only the cache misses of getAttributeGroupValue are reported under this category; the other
// getters use the prefetch one.
const char kServiceCategory[] = "dtpObjectRetrievalInterface";

// The miss entry and, for the reader of the log, every key the cache holds.
// Built only when the category's debug entries are wanted.
template <class Cache>
void reportCacheMiss(const char* category, const char* missFormat, const char* keyFormat,
                     const dtpObjectRetrievalInterface::CacheKey& key, const Cache& cache) {
  if (!dtpLog::getInstance().isEnabled(kLogDebug, category)) return;
  // Both formats must hold exactly one %ls, as each is given a single key's text.
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, missFormat, key.toString().c_str());
  for (const auto& entry : cache)
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, keyFormat, entry.first.toString().c_str());
}

// Whether a request's selector asks, without an asset path, for what needs
// one exchange of its own.
bool endsBatch(const dtpObjectDetailRequest& request, const std::wstring& assetType) {
  const dtpObjectDetailSelector* selector = request.findSelector();
  // A request without a selector, or with another asset form, doesn't end a batch, so such
  // requests gather until one that does or until the list runs out.
  if (!selector || selector->assetForm != 3) return false;
  return !selector->assetSelectors.empty() || request.objectRef.objectTypeID == assetType ||
         !selector->subSelectors.empty();
}

bool matches(const dtpObjectDetail& reply, const dtpObjectDetailRequest& request) {
  // Context and workspace are not compared. The version counts only when the request names one;
  // without it, a reply for any version of the object matches.
  if (reply.objectRef != request.objectRef) return false;
  return request.versionObjectID.empty() || reply.versionObjectID == request.versionObjectID;
}

bool& lastPrefetchFetched() {
  // Starts as true, so the outcome reads as fetched before the first prefetch. The flag is shared
  // by all instances, and each finished prefetchData overwrites it.
  static bool fetched = true;
  return fetched;
}

}  // namespace

// --- prefetch

void dtpObjectRetrievalInterface::prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool format) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPrefetchCategory, "enter with %d requests\n",
                        static_cast<int>(requests.size()));
  // Holds while the exchanges run. At the end the flag is set to true, not back to its earlier
  // value.
  setFormatFlag(format);
  // This has to come before the batches, or it would wipe what they file.
  if (getClearCacheOnPrefetch()) clearCache(false);

  // Stays true when prefetching is disabled or there are no requests, so neither counts as a
  // failed fetch.
  bool fetched = true;
  // Any text in this setting disables the fetch, even "0"; only an empty value lets it run.
  if (dtpLog::getInstance().getDynamicConfig("disablePrefetch").empty()) {
    const std::wstring assetType = dtpZOLTObjectRef::createAssetObjectRef(std::wstring(), 0).objectTypeID;
    const dtpAttribID exportData = dtpAttribID::pseudoExportData();
    // Both loops advance this one index, so each request lands in exactly one batch.
    std::size_t next = 0;
    while (fetched && next < requests.size()) {
      std::vector<dtpObjectDetailRequest> batch;
      for (; next < requests.size(); ++next) {
        const dtpObjectDetailRequest& request = requests[next];
        // Export content comes by REST, once per object, ahead of the batch's SOAP call.
        const dtpObjectDetailSelector* selector = request.findSelector();
        // The content is filed under the object alone, so the first request for an object decides
        // which context and workspace it is fetched with.
        if (selector && selector->attributes.count(exportData) && !fExportCache.count(request.objectRef))
          fExportCache[request.objectRef] = getExportContent(request.objectRef, request.contextID, request.workspaceID);
        batch.push_back(request);
        // The request that ends a batch still belongs to it. The index is moved by hand because
        // break skips the loop's own increment. Of five requests where only the third ends a
        // batch, three go in the first exchange and two in the second.
        if (next + 1 == requests.size() || endsBatch(request, assetType)) {
          ++next;
          break;
        }
      }

      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPrefetchCategory, "asking for %d requests\n",
                            static_cast<int>(batch.size()));
      std::vector<dtpObjectDetail> replyList;
      fetched = dtpFetchObjectDetails(batch, {}, replyList);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPrefetchCategory, "got %d results\n",
                            static_cast<int>(replyList.size()));
      // Filing a faulted batch's requests as empty would have every update
      // blank its frames and answer success: nothing is filed, and the caller
      // learns that the fetch failed.
      if (!fetched) break;

      // The list holds pointers into replyList, which must not change until the round is over.
      // Erasing from it drops a reply without copying or moving the others.
      std::list<const dtpObjectDetail*> replies;
      for (const dtpObjectDetail& reply : replyList) replies.push_back(&reply);
      std::list<const dtpObjectDetailRequest*> unanswered;
      int badStatus = 0;
      for (const dtpObjectDetailRequest& request : batch) {
        bool found = false;
        for (auto it = replies.begin(); it != replies.end(); ++it) {
          // A matched reply is taken off the list, so a second request for the same object needs
          // another matching reply. The match is tested before the status, so a matching reply
          // goes to addToCache whatever its status.
          if (matches(**it, request)) {
            addToCache(**it, request);
            replies.erase(it);
            found = true;
            break;
          }
          // Only replies passed over in the search are checked, and one that stays in the list is
          // counted again by each request that passes it. One bad reply passed by three requests
          // gives 3, so the number only tells none from some.
          if (!dtpDBInterface::isStatusOK(**it)) {
            ++badStatus;
            if ((*it)->status.empty())
              dtpLogMessage(DTP_RETRIEVAL_SRC, kLogWarning, "%s", "Status is empty");
            else
              dtpLogMessage(DTP_RETRIEVAL_SRC, kLogWarning, "Status is <%ls>", (*it)->status.c_str());
          }
        }
        if (!found) unanswered.push_back(&request);
      }

      // With no bad status met, a missing reply is taken to mean that the server has nothing for
      // the object. After a bad one it could belong to any unanswered request, so nothing is
      // concluded.
      if (badStatus == 0) {
        for (const dtpObjectDetailRequest* request : unanswered) {
          dtpLogMessage(DTP_RETRIEVAL_SRC, kLogInfo, "No result for object %ls\n", request->objectRef.objectID.c_str());
          // There is no reply to copy from, so the identity comes from the request. The version,
          // plan and selector are passed along to say what the empty entry stands for.
          dtpObjectDetail empty;
          empty.objectRef = request->objectRef;
          empty.contextID = request->contextID;
          empty.workspaceID = request->workspaceID;
          addFilledDetailsToCache(empty, request->versionObjectID, request->planID, request->findSelector());
        }
      } else {
        // Unanswered requests stay unfiled, so the getters ask again.
        dtpLogMessage(DTP_RETRIEVAL_SRC, kLogWarning,
                      "Received bad status replies, no information cached for %d requests\n",
                      static_cast<int>(unanswered.size()));
      }
      // What is left matched no request. It is filed in either case, after bad statuses too.
      for (const dtpObjectDetail* reply : replies) addUnrequestedDetailToCache(*reply, std::wstring());
    }
  }

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPrefetchCategory, "done with %d requests\n",
                        static_cast<int>(requests.size()));
  setFormatFlag(true);
  // False only when an exchange failed. Batches filed before the failure stay in the cache, and
  // later ones were not asked for.
  lastPrefetchFetched() = fetched;
}

bool dtpLastPrefetchFetched() { return lastPrefetchFetched(); }

// --- getters

dtpAttributeValue dtpObjectRetrievalInterface::collectRefAttributeValue(const std::vector<dtpObjectDetail>& objects,
                                                                        const dtpAttribID& attribID) const {
  dtpAttributeValue result;
  result.attribID = attribID;
  // The objects passed in are already the targets of the source reference, so their values are
  // compared with the attribute stripped of it.
  const dtpAttribID plain = attribID.withoutSourceRef();
  // A referenced object with one part set still counts as one: taken as none,
  // the values' references would be dropped while the asked attribute keeps
  // its own, and even a value filed under that very attribute would be missed.
  const bool plainHasNoReference = plain.getAttributeRefID().getID().empty() &&
                                   plain.getAttributeRefID().getTargetObject().objectID.empty() &&
                                   plain.getAttributeRefID().getTargetObject().objectTypeID.empty();
  for (const dtpObjectDetail& object : objects) {
    // The object's ID and name are fields of the object, so they are read directly and not looked
    // up among its attribute values. With several objects the last name's paragraph style is kept.
    if (plain.compare(fPseudoObjectID) == 0) {
      result.values.push_back(object.objectRef.objectID);
    } else if (plain.compare(fPseudoObjectName) == 0) {
      result.values.push_back(object.name);
      result.paraStyleName = object.nameParaStyleName;
    } else {
      for (const dtpAttributeValue& value : object.attributeValues) {
        // When the asked attribute has no reference, those of the values are ignored, so values
        // filed under different references are all gathered. Otherwise the reference must match
        // too.
        const dtpAttribID id = plainHasNoReference ? value.attribID.withoutAttributeRef() : value.attribID;
        if (id.compareTo(plain) != 0) continue;
        // Values are joined across the objects in order: objects holding one, two and no values
        // give three. The result doesn't show which object a value came from.
        result.values.insert(result.values.end(), value.values.begin(), value.values.end());
        result.assets.insert(result.assets.end(), value.assets.begin(), value.assets.end());
      }
    }
  }
  return result;
}

const dtpAttributeValue& dtpObjectRetrievalInterface::getAttributeValue(
    const dtpContextID& contextID, const dtpWorkspaceID& workspaceID, const dtpZOLTObjectRef& objectRef,
    const dtpAttribID& attribID, const std::wstring& versionObjectID, const std::wstring& planID) {
  // After a miss the returned reference points at this static, which the next call overwrites, so
  // a caller that needs the value longer must copy it.
  static dtpAttributeValue result;
  result = dtpAttributeValue();
  const dtpAttribID::SourceRefID& sourceRef = attribID.getSourceRefID();
  const bool throughReference = !sourceRef.getID().empty();
  // Values behind a source reference are cached as whole objects, in one entry per object for all
  // its references. The key therefore carries a blank attribute, as in getRefObjects.
  const CacheKey key(contextID, workspaceID, objectRef, throughReference ? dtpAttribID() : attribID, versionObjectID,
                     planID);
  if (!throughReference) {
    auto found = fAttrCache.find(key);
    if (found != fAttrCache.end()) return found->second;
  } else {
    auto found = fRefObjectCache.find(key);
    if (found != fRefObjectCache.end()) {
      auto objects = found->second.find(sourceRef);
      // An empty object list is an answer as well: it gives a value without content and no request
      // is sent.
      if (objects != found->second.end()) {
        result = collectRefAttributeValue(objects->second, attribID);
        return result;
      }
    }
  }

  reportCacheMiss(kPrefetchCategory, "getAttributeValue cache miss key %ls\n", "getAttributeValue cached key %ls\n",
                  key, fAttrCache);
  dtpObjectDetailRequest request(workspaceID, contextID, objectRef, contextID, versionObjectID, planID);
  if (!throughReference) {
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.attributes.insert(attribID);
    selector.assetForm = getAssetForm();
  } else {
    dtpObjectDetailSelector& selector = request.getRefSelector(sourceRef);
    // The source reference has moved into the selector, so the attribute is asked for without it.
    selector.attributes.insert(attribID.withoutSourceRef());
    selector.assetForm = getAssetForm();
  }
  const std::vector<dtpObjectDetail> replies = getObjectDetailList({request});
  // Anything but exactly one reply with an OK status returns the blank value set at the start.
  if (replies.size() != 1 || !dtpDBInterface::isStatusOK(replies.front())) return result;
  const dtpObjectDetail& reply = replies.front();
  if (!throughReference) {
    // A single value is accepted without comparing its attribute ID. Otherwise the pseudo ID and
    // name attributes are answered from the object's own fields, and other attributes stay blank.
    if (reply.attributeValues.size() == 1) {
      result = reply.attributeValues.front();
    } else if (attribID.compare(fPseudoObjectID) == 0) {
      result = dtpAttributeValue(attribID, reply.objectRef.objectID, L"");
    } else if (attribID.compare(fPseudoObjectName) == 0) {
      result = dtpAttributeValue(attribID, reply.name, reply.nameParaStyleName);
    }
  } else {
    auto objects = reply.objectsByReference.find(sourceRef);
    // When the reply lacks this reference, an empty list is passed, so the result still carries
    // the attribute ID but no values.
    result = collectRefAttributeValue(
        objects == reply.objectsByReference.end() ? std::vector<dtpObjectDetail>() : objects->second, attribID);
  }
  return result;
}

const dtpObjectRetrievalInterface::AttributeGroupValue& dtpObjectRetrievalInterface::getAttributeGroupValue(
    const dtpContextID& contextID, const dtpWorkspaceID& workspaceID, const dtpZOLTObjectRef& objectRef,
    const dtpAttribID& groupID, const std::wstring& versionObjectID) {
  static AttributeGroupValue result;
  // Group values don't depend on a plan here, so the plan part of the key is empty.
  const CacheKey key(contextID, workspaceID, objectRef, groupID, versionObjectID, std::wstring());
  auto found = fAttrGroupCache.find(key);
  if (found != fAttrGroupCache.end()) return found->second;

  reportCacheMiss(kServiceCategory, "getAttributeGroupValue cache miss key %ls\n",
                  "getAttributeGroupValue cached key %ls\n", key, fAttrGroupCache);
  dtpObjectDetailRequest request(workspaceID, contextID, objectRef, contextID, versionObjectID, std::wstring());
  request.getSelector().attributeGroups.insert(dtpAttribGroupSelector(groupID.getID()));
  const std::vector<dtpObjectDetail> replies = getObjectDetailList({request});
  // Exactly one OK reply with exactly one group counts. In other cases the static must be reset,
  // or the group from an earlier call would be returned.
  if (replies.size() == 1 && dtpDBInterface::isStatusOK(replies.front()) &&
      replies.front().attributeGroupValues.size() == 1)
    result = replies.front().attributeGroupValues.front();
  else
    result = AttributeGroupValue();
  return result;
}

const dtpTable& dtpObjectRetrievalInterface::getTableValue(
    const dtpContextID& contextID, const dtpWorkspaceID& workspaceID, const dtpZOLTObjectRef& objectRef,
    const dtpAttribID& tableTypeID, const std::wstring& versionObjectID, const std::wstring& planID) {
  static dtpTable result;
  const CacheKey key(contextID, workspaceID, objectRef, tableTypeID, versionObjectID, planID);
  auto found = fTableCache.find(key);
  if (found != fTableCache.end()) return found->second;

  reportCacheMiss(kPrefetchCategory, "cache miss key %ls\n", "cached key %ls\n", key, fTableCache);
  dtpObjectDetailRequest request(workspaceID, contextID, objectRef, contextID, versionObjectID, std::wstring());
  dtpObjectDetailSelector& selector = request.getSelector();
  selector.tables.insert(tableTypeID);
  selector.assetForm = getAssetForm();
  selector.tableForm = 2;
  const std::vector<dtpObjectDetail> replies = getObjectDetailList({request});
  // Two tables in a reply count as no answer, just like none. The empty table then replaces
  // whatever the previous miss left in the static.
  if (replies.size() == 1 && dtpDBInterface::isStatusOK(replies.front()) && replies.front().tables.size() == 1)
    result = replies.front().tables.front();
  else
    result = dtpTable();
  return result;
}

const std::vector<dtpAssetDetail>& dtpObjectRetrievalInterface::getAssetDetail(
    const dtpContextID& contextID, const dtpWorkspaceID& workspaceID, const dtpZOLTObjectRef& objectRef,
    const dtpAttribID& referenceType, const dtpZOLTObjectRef& referencedObject, const std::wstring& versionObjectID) {
  static std::vector<dtpAssetDetail> result;
  const CacheKey key(contextID, workspaceID, objectRef, referenceType, std::wstring(), std::wstring());
  auto found = fAssetCache.find(key);
  if (found != fAssetCache.end()) return found->second;

  reportCacheMiss(kPrefetchCategory, "cache miss key %ls\n", "getAssetDetail cached key %ls\n", key, fAssetCache);
  // Cleared ahead of the early return below, so an object without content yields an empty list and
  // not the previous call's assets.
  result.clear();
  const bool hasSource = !referenceType.getSourceRefID().getID().empty();
  const bool isContent = referenceType.compareTo(dtpAttribID::assetContent(dtpAttribID::SourceRefID())) == 0;
  // Only an asset has content of its own.
  if (!hasSource && isContent && dtpDBInterface::getObjectKind(objectRef) != 2) return result;

  dtpObjectDetailRequest request(workspaceID, contextID, objectRef, contextID, versionObjectID, std::wstring());
  dtpObjectDetailSelector& selector = request.getSelector();
  selector.assetForm = getAssetForm();
  // Content is asked for as all assets of the object, while another reference type is narrowed to
  // the referenced object and version.
  if (isContent)
    selector.allAssets = true;
  else
    selector.assetSelectors.insert(dtpAssetSelector(referenceType, referencedObject, versionObjectID));
  const dtpObjectDetail reply = getSingleObjectDetail(request, true);
  // With any other status the list stays empty, as cleared above.
  if (dtpDBInterface::isStatusOK(reply)) result = reply.assets;
  return result;
}

const std::vector<dtpObjectDetail>& dtpObjectRetrievalInterface::getRefObjects(
    const dtpContextID& contextID, const dtpWorkspaceID& workspaceID, const dtpZOLTObjectRef& objectRef,
    const std::wstring& versionObjectID, const dtpAttribID::SourceRefID& referenceType, const std::wstring& planID) {
  static std::vector<dtpObjectDetail> result;
  const CacheKey key(contextID, workspaceID, objectRef, dtpAttribID(), versionObjectID, planID);
  auto found = fRefObjectCache.find(key);
  if (found != fRefObjectCache.end()) {
    // An entry for the object may hold other references only, so finding the key is not enough; a
    // missing reference still goes to the server.
    auto objects = found->second.find(referenceType);
    if (objects != found->second.end()) return objects->second;
  }

  reportCacheMiss(kPrefetchCategory, "getRefObjects cache miss key %ls\n", "getRefObjects cached key %ls\n", key,
                  fRefObjectCache);
  dtpObjectDetailRequest request(workspaceID, contextID, objectRef, contextID, versionObjectID, std::wstring());
  // Called for its effect on the request: it adds the selector for this reference, left without
  // attributes.
  request.getRefSelector(referenceType);
  const std::vector<dtpObjectDetail> replies = getObjectDetailList({request});
  result.clear();
  if (replies.size() == 1 && dtpDBInterface::isStatusOK(replies.front())) {
    // A reply without this reference leaves the list empty, the same result as a failed request.
    auto objects = replies.front().objectsByReference.find(referenceType);
    if (objects != replies.front().objectsByReference.end()) result = objects->second;
  }
  return result;
}

const std::vector<dtpObjectDetail>& dtpObjectRetrievalInterface::getRefObjectsForRefType(
    const dtpContextID& contextID, const dtpWorkspaceID& workspaceID, const dtpZOLTObjectRef& objectRef,
    const std::wstring& versionObjectID, const std::wstring& nodeFilter, const std::wstring& planID) {
  // The node filter is turned into the source reference of the children pseudo attribute. Caching
  // and the lifetime of the returned list are those of getRefObjects.
  return getRefObjects(contextID, workspaceID, objectRef, versionObjectID,
                       dtpAttribID::pseudoChildrenAttribID(nodeFilter).getSourceRefID(), planID);
}
