// ObjectRetrievalWS: object details by selector, paths, search, type-ahead,
// mount settings, table mount and plan states, all from the object store.

#include "Catalogue.h"
#include "ObjectStore.h"
#include "SoapFront.h"
#include "TablePagination.h"

#include <algorithm>
#include <cctype>

using zoltserver::Catalogue;
using zoltserver::ObjectStore;

namespace {

// Const, because the objects are shared by all requests: the operations below copy whatever they
// need to alter.
const ObjectStore& storeOf(struct soap* soap) { return zoltserver::soapCallOf(soap).catalogue.objects; }

// Optional texts in the reply are pointers. Allocating them in the soap context keeps them alive
// until the reply is sent and frees them with it.
std::string* newText(struct soap* soap, const std::string& value) {
  std::string* s = soap_new_std__string(soap);
  *s = value;
  return s;
}

// A missing text equals nothing, not even an empty one.
bool same(const std::string* a, const std::string& b) { return a && *a == b; }

// Works byte by byte. The parameter is unsigned char because tolower is undefined for the negative
// values a plain char may have.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The object kinds of the client's object references, by object type.
int kindOf(const std::string& type) {
  // The position plus one is the kind number, so the order is fixed: "Product" is 1 and "Planned
  // Page" is 8. obj__typeAheadSearch uses the same numbers. A type not listed gives 0.
  static const char* const kinds[] = {"Product",     "Asset",       "Classification",     "Entity",
                                      "PublicationGroup", "Publication", "PublicationSection", "Planned Page"};
  for (int i = 0; i < 8; ++i)
    if (type == kinds[i])
      return i + 1;
  return 0;
}

// The identity of an object without any of its content.
obj__ObjectDetail* outline(struct soap* soap, const obj__ObjectDetail& stored, const std::string& contextID,
                           const std::string& workspaceID) {
  // Pointer fields such as objectID are copied as pointers and so share the stored text. Replacing
  // one in the reply is fine, writing through it would change the store.
  auto* r = soap_new_obj__ObjectDetail(soap);
  r->status = "OK";
  r->objectID = stored.objectID;
  r->objectType = stored.objectType;
  r->name = stored.name;
  r->userTypeID = stored.userTypeID;
  r->documentPrefix = stored.documentPrefix;
  r->nameParaStyleName = stored.nameParaStyleName;
  r->baseObjectID = stored.baseObjectID;
  r->baseObjectType = stored.baseObjectType;
  r->versionObjectID = stored.versionObjectID;
  r->documentID = stored.documentID;
  r->isMarketPublication = stored.isMarketPublication;
  r->isModule = stored.isModule;
  // The context and workspace of the request win over the stored ones. With "C2" asked and "C1"
  // stored the reply says "C2"; with an empty request it says "C1".
  r->contextID = newText(soap, contextID.empty() ? ObjectStore::text(stored.contextID) : contextID);
  r->workspaceID = newText(soap, workspaceID.empty() ? ObjectStore::text(stored.workspaceID) : workspaceID);
  return r;
}

// A stored value under the qualifiers the selector asked it with, so that the
// client files it under the key it asked for.
obj__AttributeValue* asAsked(struct soap* soap, const obj__AttributeValue& stored, const obj__AttribSelector& asked) {
  auto* v = soap_new_obj__AttributeValue(soap);
  *v = stored;
  // The copy above also took over the stored value's soap pointer, so it is set back to the
  // context that owns this copy.
  v->soap = soap;
  v->transformation = asked.transformation;
  v->refTypeID = asked.refTypeID;
  v->referenceID = asked.referenceID;
  v->refTargetObjectID = asked.refTargetObjectID;
  v->refTargetObjectTypeID = asked.refTargetObjectTypeID;
  v->compositeAttributeTypeID = asked.compositeAttributeTypeID;
  v->compositeAttributeObjectID = asked.compositeAttributeObjectID;
  v->valueMode = asked.valueMode;
  // Unlike the qualifiers above, a stored termItem survives when the selector names none.
  if (asked.termItem)
    v->termItem = asked.termItem;
  return v;
}

// Driven by the selectors, so values come out in the order asked. For each selector the first
// stored value with its attribID is taken; asking for one attribute twice with different
// qualifiers gives two values. An attribute the object lacks is left out without a placeholder.
void selectAttributes(struct soap* soap, const std::vector<obj__AttributeValue*>& stored,
                      const std::vector<obj__AttribSelector*>& selectors, std::vector<obj__AttributeValue*>& out) {
  for (const obj__AttribSelector* asked : selectors) {
    if (!asked)
      continue;
    for (const obj__AttributeValue* value : stored)
      if (value && value->attribID == asked->attribID) {
        out.push_back(asAsked(soap, *value, *asked));
        break;
      }
  }
}

// An asset whose object and version the client holds already (its cached
// documents) goes without its content, so that the client keeps its copy.
obj__AssetDetail* forClient(struct soap* soap, obj__AssetDetail* stored, const obj__AssetDetailArray* known) {
  // The stored asset goes out as it is when there is no content to save, when the client named no
  // documents, or when the asset has no version to compare.
  if (!stored || stored->content.empty() || !known || stored->refObjectVersion.empty())
    return stored;
  // Both the object and the version must match; a client holding version 1 of an asset now at
  // version 2 gets the content again.
  for (const obj__AssetDetail* held : known->value)
    if (held && held->refObjectID == stored->refObjectID && held->refObjectVersion == stored->refObjectVersion) {
      // The content is dropped from a copy, since clearing the stored asset would take it from
      // every later reply too.
      auto* copy = soap_new_obj__AssetDetail(soap);
      *copy = *stored;
      copy->soap = soap;
      copy->content.clear();
      return copy;
    }
  return stored;
}

// Builds the reply for one object by walking the selector and the stored object together. Each
// part of the selector fills its own part of the reply, and each sub-selector leads to a recursive
// call for the objects it picks. Whatever the selector does not ask for stays empty.
obj__ObjectDetail* project(struct soap* soap, const ObjectStore& store, const obj__ObjectDetail& stored,
                           const obj__ObjectSelector* selector, const std::string& contextID,
                           const std::string& workspaceID, const obj__AssetDetailArray* known, int depth) {
  obj__ObjectDetail* r = outline(soap, stored, contextID, workspaceID);
  r->pagePlan = stored.pagePlan;
  r->autoPage = stored.autoPage;
  // Without a selector the reply is the outline plus the two page fields. The depth limit bounds
  // the recursion: the asked object has depth 0, objects down to depth 32 are filled in, and one
  // at depth 33 is an outline without children.
  if (!selector || depth > 32)
    return r;

  // Asked for all, the stored values go out as they are; picked one by one, they are copied with
  // the selector's qualifiers.
  if (selector->getAllAttr)
    r->attributes = stored.attributes;
  else
    selectAttributes(soap, stored.attributes, selector->attribSelectors, r->attributes);
  // A publication's master document, asked for as an attribute, is its
  // default template, answered as its one asset.
  for (const obj__AttribSelector* asked : selector->attribSelectors)
    if (asked && asked->attribID == "vemra.publicationMasterDocument" && stored.defaultTemplate)
      r->assets.push_back(forClient(soap, stored.defaultTemplate, known));

  // Groups follow the order of the selectors, and only the first stored group with the asked id is
  // used. An id the object lacks adds nothing.
  for (const obj__AttributeGroupSelector* group : selector->attributeGroups) {
    if (!group)
      continue;
    for (const obj__AttributeGroupValues* values : stored.attributeGroupValues) {
      if (!values || values->attributeID != group->attributeGroupID)
        continue;
      auto* g = soap_new_obj__AttributeGroupValues(soap);
      g->attributeID = values->attributeID;
      // A group selector that names no attributes asks for the whole group.
      if (group->attribSelectors.empty())
        g->attributes = values->attributes;
      else
        selectAttributes(soap, values->attributes, group->attribSelectors, g->attributes);
      r->attributeGroupValues.push_back(g);
      break;
    }
  }

  if (selector->getAllAsset) {
    for (obj__AssetDetail* asset : stored.assets)
      r->assets.push_back(forClient(soap, asset, known));
  } else {
    // A selector whose referenced object is of another type than the asset
    // (an asset frame asks with the product it shows) picks by reference type alone.
    auto namesThisAsset = [](const obj__AssetSelector& asked, const obj__AssetDetail& asset) {
      // A selector without a referenced object accepts any asset of its reference type.
      if (!asked.refObjectID || asked.refObjectID->empty())
        return true;
      // For example, a selector naming an object of type "Product" accepts an asset whose
      // refObjectTypeID is "Asset", whatever the ids are. With equal types, or no type in the
      // selector, the ids decide.
      if (asked.refObjectTypeID && !asked.refObjectTypeID->empty() && *asked.refObjectTypeID != asset.refObjectTypeID)
        return true;
      return *asked.refObjectID == asset.refObjectID;
    };
    // Assets are grouped by selector, not kept in stored order, and one that fits two selectors is
    // sent twice.
    for (const obj__AssetSelector* asked : selector->assetRefTypes)
      for (obj__AssetDetail* asset : stored.assets)
        if (asked && asset && asset->referenceType == asked->referenceType && namesThisAsset(*asked, *asset))
          r->assets.push_back(forClient(soap, asset, known));
  }

  // Table form 1 without table types asks for every table, as the structure tree does.
  if (selector->tableForm == 1 && selector->tableIDs.empty())
    r->tables = stored.tables;
  // Despite the name, tableIDs holds table types. All tables of a type are added, type by type in
  // the order asked.
  for (const std::string& tableType : selector->tableIDs)
    for (obj__ComplexTable* table : stored.tables)
      if (table && table->tableType == tableType)
        r->tables.push_back(table);

  // Separate from the master document above: this fills the defaultTemplate field, that one the
  // asset list, and a request may ask for both.
  if (selector->getDefaultTemplate)
    r->defaultTemplate = forClient(soap, stored.defaultTemplate, known);

  for (const obj__ObjectSelector* sub : selector->objectSelector) {
    if (!sub)
      continue;
    // A sub-selector with a reference type follows the object's references; without one it goes to
    // the structure children below. The continue keeps it from doing both.
    if (sub->refTypeID && !sub->refTypeID->empty()) {
      for (const obj__ObjectDetail* item : stored.refObjects)
        if (item && same(item->refTypeID, *sub->refTypeID)) {
          // The stored item is the link, which carries the reference type; the content is taken
          // from the object it resolves to.
          obj__ObjectDetail* child = project(soap, store, *store.resolve(item), sub, contextID, workspaceID, known,
                                            depth + 1);
          // outline does not copy refTypeID, so the child has to be told by which reference it was
          // reached.
          child->refTypeID = sub->refTypeID;
          r->refObjects.push_back(child);
        }
      continue;
    }
    // A node filter keeps the children the data files under it, or of that object type.
    const std::string filter = ObjectStore::text(sub->nodeFilterID);
    for (const obj__ObjectDetail* item : stored.objectDetail) {
      if (!item)
        continue;
      const obj__ObjectDetail* target = store.resolve(item);
      // The node filter is looked up on the link and the object type on the resolved target;
      // matching either one is enough. An empty filter keeps every child.
      if (!filter.empty() && !same(item->nodeFilter, filter) && !same(target->objectType, filter))
        continue;
      obj__ObjectDetail* child = project(soap, store, *target, sub, contextID, workspaceID, known, depth + 1);
      // Also not part of outline. The child gets the filter asked with, even when it was kept for
      // its object type.
      if (!filter.empty())
        child->nodeFilter = sub->nodeFilterID;
      r->objectDetail.push_back(child);
    }
  }
  return r;
}

// Repeats the asked id and type, each only if it was given, so that the client can tell which
// request failed.
obj__ObjectDetail* notFound(struct soap* soap, const std::string* objectID, const std::string* objectType) {
  auto* r = soap_new_obj__ObjectDetail(soap);
  r->status = "Object not found";
  r->objectID = objectID ? newText(soap, *objectID) : nullptr;
  r->objectType = objectType ? newText(soap, *objectType) : nullptr;
  return r;
}

bool authorised(struct soap* soap, const obj__UserDetail* user) {
  return zoltserver::soapCallOf(soap).authorised(user);
}

// Reduces an object to its id and type, as the steps of a type-ahead path need no more.
obj__ObjectRef* refOf(struct soap* soap, const obj__ObjectDetail& object) {
  auto* ref = soap_new_obj__ObjectRef(soap);
  ref->objectID = ObjectStore::text(object.objectID);
  ref->objectTypeID = ObjectStore::text(object.objectType);
  return ref;
}

} // namespace

// The reply has exactly one entry per retriever, in the same order: null for a null one, a "not
// found" object for an unknown one. Skipping an entry would shift the answers that follow it.
int obj__getObjectList(struct soap* soap, obj__UserDetail* user, obj__ObjectDetailRetrieverArray* retrievers,
                       obj__AssetDetailArray* known, obj__ObjectDetailArray*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  const ObjectStore& store = storeOf(soap);
  result = soap_new_obj__ObjectDetailArray(soap);
  if (!retrievers)
    return SOAP_OK;
  for (const obj__ObjectDetailRetriever* asked : retrievers->value) {
    if (!asked) {
      result->value.push_back(nullptr);
      continue;
    }
    // A request that names no object at all asks for the top of the object
    // structure: the classification without objectID, with its children.
    static const std::string kStructureTop = "Classification";
    bool structureTopAsked = false;
    // Both the id and the type must be missing or empty; an empty id together with a type goes
    // through the ordinary lookup.
    const bool structureTop = ObjectStore::text(asked->objectID).empty() && ObjectStore::text(asked->objectTypeID).empty();
    const obj__ObjectDetail* stored = structureTop ? store.find(std::string(), &kStructureTop) : nullptr;
    // Reached for ordinary requests and also when the data has no structure top; only a top that
    // was really found sets the flag.
    if (!stored)
      stored = store.find(ObjectStore::text(asked->objectID), asked->objectTypeID);
    else
      structureTopAsked = true;
    if (!stored) {
      result->value.push_back(notFound(soap, asked->objectID, asked->objectTypeID));
      continue;
    }
    obj__ObjectDetail* reply =
        project(soap, store, *stored, asked->selector, asked->contextID, asked->workspaceID, known, 0);
    // If the selector brought no children, the direct ones are added as outlines, so the top never
    // looks childless when the data has some. Children the selector did pick are left alone.
    if (structureTopAsked && reply->objectDetail.empty())
      for (const obj__ObjectDetail* item : stored->objectDetail)
        if (item)
          reply->objectDetail.push_back(outline(soap, *store.resolve(item), asked->contextID, asked->workspaceID));
    // Read in the asked version, the object says so, as a server does: the
    // client files the reply under the version it asked for.
    if (asked->versionObjectID && !asked->versionObjectID->empty())
      reply->versionObjectID = newText(soap, *asked->versionObjectID);
    result->value.push_back(reply);
  }
  return SOAP_OK;
}

// Every path the store knows to the object gives one entry of outlines. An unknown object gives an
// empty array, not an error.
int obj__getPathsToObject(struct soap* soap, obj__UserDetail* user, obj__ObjectDetailRetriever* asked,
                          obj__ObjectPathArray*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  const ObjectStore& store = storeOf(soap);
  result = soap_new_obj__ObjectPathArray(soap);
  if (!asked)
    return SOAP_OK;
  const obj__ObjectDetail* target = store.find(ObjectStore::text(asked->objectID), asked->objectTypeID);
  const obj__ObjectDetail* under =
      asked->pathsUnder ? store.find(asked->pathsUnder->objectID, &asked->pathsUnder->objectTypeID) : nullptr;
  // A pathsUnder that names an unknown object gives no paths at all; ignoring it would return
  // paths from outside the asked range.
  if (!target || (asked->pathsUnder && !under))
    return SOAP_OK;
  for (const auto& path : store.pathsTo(target)) {
    // The limiting object may stand anywhere on the path, and being the target itself counts as
    // well.
    if (under && std::find(path.begin(), path.end(), under) == path.end())
      continue;
    auto* p = soap_new_obj__ObjectPath(soap);
    p->status = newText(soap, "OK");
    for (const obj__ObjectDetail* o : path)
      p->objects.push_back(outline(soap, *o, asked->contextID, asked->workspaceID));
    result->value.push_back(p);
  }
  return SOAP_OK;
}

// Goes through all objects once, cheap tests first: kind, then position, then text. Paging is
// applied to the hits, so pages follow the order in which the store lists its objects.
int obj__search(struct soap* soap, obj__UserDetail* user, obj__SearchParameters* params,
                obj__SearchResult*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  const ObjectStore& store = storeOf(soap);
  result = soap_new_obj__SearchResult(soap);
  result->status = newText(soap, "OK");
  if (!params)
    return SOAP_OK;
  const obj__ObjectDetail* under =
      params->searchUnder ? store.find(params->searchUnder->objectID, &params->searchUnder->objectTypeID) : nullptr;
  // As with paths, an unknown starting object finds nothing instead of widening the search to
  // everything.
  if (params->searchUnder && !under)
    return SOAP_OK;
  // The wanted text is lowered once here and each candidate in matches. An empty search text is
  // contained in every text, so it matches all objects.
  const std::string wanted = params->caseSensitive ? ObjectStore::text(params->searchString)
                                                   : lower(ObjectStore::text(params->searchString));
  auto matches = [&](const std::string& text) {
    return (params->caseSensitive ? text : lower(text)).find(wanted) != std::string::npos;
  };
  int skipped = 0;
  for (const obj__ObjectDetail* o : store.all()) {
    // Types that kindOf does not know have kind 0, so any list of kinds without 0 leaves them out.
    if (!params->searchTypes.empty() &&
        std::find(params->searchTypes.begin(), params->searchTypes.end(),
                  kindOf(ObjectStore::text(o->objectType))) == params->searchTypes.end())
      continue;
    // The starting object is not a result of its own search.
    if (under && (o == under || !store.isBelow(o, under)))
      continue;
    bool hit = matches(ObjectStore::text(o->name));
    // Attribute values are read only if the name did not match already; one matching text in any
    // value makes the object a hit.
    if (!hit && params->searchFreeText)
      for (const obj__AttributeValue* v : o->attributes)
        for (const std::string& text : v ? v->attribValue : std::vector<std::string>{})
          hit = hit || matches(text);
    // The counter moves only for hits, because || stops at a miss. With firstResult 10 and
    // resultCount 5, hits 1 to 10 are passed over and 11 to 15 returned.
    if (!hit || skipped++ < params->firstResult)
      continue;
    result->objects.push_back(outline(soap, *o, ObjectStore::text(params->contextID),
                                      ObjectStore::text(params->workspaceID)));
    // A resultCount of 0 or less means no limit.
    if (params->resultCount > 0 && static_cast<int>(result->objects.size()) >= params->resultCount)
      break;
  }
  return SOAP_OK;
}

// Matches on names only and always without regard to case. Each match carries one path to the
// object, in addition to its name and user type.
int obj__typeAheadSearch(struct soap* soap, obj__UserDetail* user, obj__TypeAheadParams* params,
                         obj__TypeAheadResponse*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  const ObjectStore& store = storeOf(soap);
  result = soap_new_obj__TypeAheadResponse(soap);
  result->status = "OK";
  if (!params)
    return SOAP_OK;
  const obj__ObjectDetail* under = nullptr;
  // An empty id counts as no starting object, while an id that is not found ends the search with
  // an empty reply.
  if (params->searchUnderObjectID && !params->searchUnderObjectID->empty()) {
    under = store.find(*params->searchUnderObjectID, params->searchUnderObjectTypeID);
    if (!under)
      return SOAP_OK;
  }
  // The kind flags, when any is set, narrow the object types.
  std::vector<int> kinds;
  // The numbers are those of kindOf. With product and publishing set, the list is 1, 5, 6, 7, 8;
  // with no flag set it stays empty and the test below lets every type pass.
  if (params->product) kinds.push_back(1);
  if (params->asset) kinds.push_back(2);
  if (params->classification) kinds.push_back(3);
  if (params->entity) kinds.push_back(4);
  if (params->publishing) kinds.insert(kinds.end(), {5, 6, 7, 8});
  const std::string wanted = lower(params->searchString);
  for (const obj__ObjectDetail* o : store.all()) {
    const std::string type = ObjectStore::text(o->objectType);
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), kindOf(type)) == kinds.end())
      continue;
    // Compares the exact type names and applies on top of the kind flags, so an object must pass
    // both.
    if (!params->filterObjectTypeIDs.empty() &&
        std::find(params->filterObjectTypeIDs.begin(), params->filterObjectTypeIDs.end(), type) ==
            params->filterObjectTypeIDs.end())
      continue;
    if (lower(ObjectStore::text(o->name)).find(wanted) == std::string::npos)
      continue;
    // Paths are worked out only for objects whose type and name already fit. The first path is
    // taken, or the first one through the starting object when there is one.
    auto paths = store.pathsTo(o);
    const std::vector<const obj__ObjectDetail*>* path = nullptr;
    for (const auto& p : paths)
      if (!under || std::find(p.begin(), p.end(), under) != p.end()) {
        path = &p;
        break;
      }
    // An object without a path is left out even when no starting object was given.
    if (!path || (under && o == under))
      continue;
    auto* match = soap_new_obj__TypeAheadMatch(soap);
    for (const obj__ObjectDetail* step : *path)
      match->path.push_back(refOf(soap, *step));
    match->name = ObjectStore::text(o->name);
    match->userType = ObjectStore::text(o->userTypeID);
    result->matches.push_back(match);
    // Counted after the match is added, so a limit of 3 gives at most three matches; 0 or less
    // means no limit.
    if (params->resultLimit > 0 && static_cast<int>(result->matches.size()) >= params->resultLimit)
      break;
  }
  return SOAP_OK;
}

int obj__getNodeFilters(struct soap* soap, obj__UserDetail* user, obj__GetNodeFiltersResponse*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  // Sent as the catalogue holds it, the same for every user.
  result = zoltserver::soapCallOf(soap).catalogue.nodeFilters;
  return SOAP_OK;
}

// Copies the stored settings, then rebuilds the list of entries for the asked object. The rule
// differs for an object that belongs to a series, so that is settled before the entries are gone
// through.
int obj__getMountSettings(struct soap* soap, obj__UserDetail* user, obj__MountRequest* request,
                          obj__AssetDetailArray* known, obj__MountResponse*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  const obj__MountResponse* settings = zoltserver::soapCallOf(soap).catalogue.mountSettings;
  result = soap_new_obj__MountResponse(soap);
  *result = *settings;
  // The copy took the stored soap pointer and the whole entry list with it. The pointer is
  // corrected and the list emptied in the copy only; the stored settings keep theirs.
  result->soap = soap;
  // Entries for a named object answer only for that object; the others for
  // any, except for the members of a series that has entries of its own.
  result->value.clear();
  // Without a request the id is empty, which fits no entry that names an object.
  const std::string objectID = request ? request->objectID : std::string();
  // The entry's objectID may stand for several objects; it counts when expandSeries accepts it and
  // the asked id is among the members.
  auto inSeries = [&objectID](const obj__MountInfo* info) {
    std::vector<std::string> members;
    return info && info->objectID && zoltserver::expandSeries(*info->objectID, members) &&
           std::find(members.begin(), members.end(), objectID) != members.end();
  };
  // Looked up across all entries first, because a single series entry changes how every other
  // entry is judged, including those before it.
  const bool seriesMember = std::any_of(settings->value.begin(), settings->value.end(), inSeries);
  for (obj__MountInfo* info : settings->value) {
    if (!info)
      continue;
    const bool named = info->objectID && !info->objectID->empty();
    // Say there are entries for "A", for a series holding "S1", and one without a name. Asked for
    // "S1", only the series entry stays. Asked for "A", the entries for "A" and without a name
    // stay. Asked for "B", just the one without a name does.
    if (seriesMember ? !inSeries(info) : named && *info->objectID != objectID)
      continue;
    obj__AssetDetail* mountObject = forClient(soap, info->mountObject, known);
    // The stored entry is sent as it is unless the asset content was dropped or the id has to
    // change; then a copy takes the change, so the catalogue's entry keeps its series name and
    // content.
    if (mountObject != info->mountObject || seriesMember) {
      auto* copy = soap_new_obj__MountInfo(soap);
      *copy = *info;
      copy->soap = soap;
      copy->mountObject = mountObject;
      // A series entry answers for the member asked about.
      if (seriesMember)
        copy->objectID = newText(soap, objectID);
      info = copy;
    }
    result->value.push_back(info);
  }
  return SOAP_OK;
}

// Decides how one table of an object goes on after it was mounted. Tables with a plug-in are
// passed to paginateTable, which writes into the reply; the rest are answered here.
int obj__tableMount(struct soap* soap, obj__UserDetail* user, obj__ObjectDetailRetriever* asked,
                    obj__TableMounted* mounted, obj__TableMountedResponse*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  const ObjectStore& store = storeOf(soap);
  result = soap_new_obj__TableMountedResponse(soap);
  const obj__ObjectDetail* stored = asked ? store.find(ObjectStore::text(asked->objectID), asked->objectTypeID) : nullptr;
  if (!stored) {
    // An unknown object cannot be paginated: the error action with its reason.
    result->action = 6;
    result->state = "Object not found";
    return SOAP_OK;
  }
  // Without a selector, or with one that names no table type, the object's first table is used.
  const std::vector<std::string>* wanted = asked->selector ? &asked->selector->tableIDs : nullptr;
  const obj__ComplexTable* found = nullptr;
  // The order of the stored tables decides, not that of the asked types: if both types asked for
  // exist, the table stored first is taken.
  for (const obj__ComplexTable* table : stored->tables)
    if (table && (!wanted || wanted->empty() ||
                  std::find(wanted->begin(), wanted->end(), table->tableType) != wanted->end())) {
      found = table;
      break;
    }
  if (found && found->mountPlugin && !found->mountPlugin->empty()) {
    zoltserver::paginateTable(soap, *found, mounted, *result);
    return SOAP_OK;
  }
  // A table without a plug-in fits as it is ("Done").
  result->action = 5;
  // The state the client sent is given back unchanged, or left empty if it sent nothing.
  result->state = mounted ? mounted->state : std::string();
  // The reply field is not const, hence the cast; the stored table itself is sent and must not be
  // altered. If no table fits, the field is null and the action is still 5.
  result->table = const_cast<obj__ComplexTable*>(found);
  return SOAP_OK;
}

namespace {

// Kept as a string object because find takes the type by pointer.
const std::string kPlannedPage = "Planned Page";

// State 1 is "OK" to the client, 0 "bad": a plan is fine when it names a
// planned page (below `scope`, when given).
obj__GetPlanStateResponse* planStates(struct soap* soap, const obj__PagePlanStateList* plans,
                                      const obj__ObjectDetail* scope, bool scopeGiven) {
  const ObjectStore& store = storeOf(soap);
  auto* r = soap_new_obj__GetPlanStateResponse(soap);
  r->status = "OK";
  if (!plans)
    return r;
  for (const obj__PagePlanState* asked : plans->elements) {
    // A null plan is dropped without a placeholder, so the reply can be shorter than the request;
    // planID and pageNumber tell which plan an element answers.
    if (!asked)
      continue;
    auto* state = soap_new_obj__PagePlanState(soap);
    state->pageNumber = asked->pageNumber;
    state->planID = asked->planID;
    const obj__ObjectDetail* plan = asked->planID ? store.find(*asked->planID, &kPlannedPage) : nullptr;
    // scopeGiven tells "no scope asked" from "scope asked but not found", since scope is null in
    // both cases. The first accepts any planned page, the second makes every plan 0.
    bool ok = plan && (!scopeGiven || (scope && store.isBelow(plan, scope)));
    // The state is an optional number held by pointer; memory from soap_malloc lasts as long as
    // the reply and is freed with the soap context.
    state->state = static_cast<int*>(soap_malloc(soap, sizeof(int)));
    *state->state = ok ? 1 : 0;
    // Depends on the plan being found, not on its state, so a plan outside the scope gets state 0
    // together with its path.
    if (plan) {
      std::string path;
      auto paths = store.pathsTo(plan);
      // Only the first of several paths is used; a plan that has none gets an empty planPath.
      for (const obj__ObjectDetail* step : paths.empty() ? std::vector<const obj__ObjectDetail*>{} : paths[0]) {
        // The slash goes between names, not in front: steps "A", "B" and "C" give "A/B/C".
        if (!path.empty()) path += '/';
        path += ObjectStore::text(step->name);
      }
      state->planPath = newText(soap, path);
    }
    r->elements.push_back(state);
  }
  return r;
}

} // namespace

int obj__checkPlansForPublication(struct soap* soap, obj__UserDetail* user, std::string publicationID,
                                  obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  // The publication is always a scope here, so an unknown or empty id that finds nothing turns all
  // plans to 0.
  result = planStates(soap, planList, storeOf(soap).find(publicationID, nullptr), true);
  return SOAP_OK;
}

int obj__getPlanState(struct soap* soap, obj__UserDetail* user, std::string, std::string sectionID,
                      obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result) {
  if (!authorised(soap, user))
    return zoltServerNotAuthorised(soap);
  // Only a non-empty sectionID limits the plans. The publication text before it is unnamed and
  // plays no part in the result.
  result = planStates(soap, planList, storeOf(soap).find(sectionID, nullptr), !sectionID.empty());
  return SOAP_OK;
}
