// AttributeGroupWS: the attribute group tree, attribute details, reference
// attributes, transformations and paths to attributes and groups.

#include "Catalogue.h"
#include "SoapFront.h"

#include <functional>

namespace {

zoltserver::Catalogue& catalogueOf(struct soap* soap) { return zoltserver::soapCallOf(soap).catalogue; }

// Depth first, the group itself before its children, so the first match in tree order wins. A null
// group returns itself, which lets callers pass an empty tree or a null child without a check.
attrib__AttributeGroupDetail* findGroup(attrib__AttributeGroupDetail* group, const std::string& id) {
  if (!group || group->id == id)
    return group;
  for (attrib__AttributeGroupDetail* child : group->attributeGroups)
    if (attrib__AttributeGroupDetail* found = findGroup(child, id))
      return found;
  return nullptr;
}

// Looks through the group's own attributes before going down into its sub-groups; the result
// points into the tree and is not a copy.
attrib__AttributeDetail* findAttribute(attrib__AttributeGroupDetail* group, const std::string& id) {
  if (!group)
    return nullptr;
  for (attrib__AttributeDetail* a : group->attributeDetails)
    if (a && a->id == id)
      return a;
  for (attrib__AttributeGroupDetail* child : group->attributeGroups)
    if (attrib__AttributeDetail* found = findAttribute(child, id))
      return found;
  return nullptr;
}

// Copies id, name and status only. Replies that need a reduced group build on this copy, because
// the stored groups are shared by all requests and must not be trimmed in place. The copy belongs
// to the soap context and goes when that is cleaned up.
attrib__AttributeGroupDetail* shallow(struct soap* soap, const attrib__AttributeGroupDetail& group) {
  auto* g = soap_new_attrib__AttributeGroupDetail(soap);
  g->id = group.id;
  g->name = group.name;
  g->status = group.status;
  return g;
}

// The chain of groups from the top down to the group that `holds`, each
// holding only the next one; the last holds what `last` adds.
attrib__AttributeGroupDetail* pathTo(struct soap* soap, attrib__AttributeGroupDetail* top,
                                     const std::function<bool(attrib__AttributeGroupDetail*)>& holds,
                                     const std::function<void(attrib__AttributeGroupDetail*, attrib__AttributeGroupDetail*)>& last) {
  if (!top)
    return nullptr;
  // The test runs on the group before its children, so the path stops at the highest matching
  // group of a branch. `last` is called right after `holds` said yes for the same group, which
  // lets the two share captured state.
  if (holds(top)) {
    attrib__AttributeGroupDetail* g = shallow(soap, *top);
    last(top, g);
    return g;
  }
  // Copies are made only on the way back up from a hit. With T over A over B and a match at B, B
  // is copied first, then wrapped in a copy of A, then in one of T; siblings off the path never
  // appear.
  for (attrib__AttributeGroupDetail* child : top->attributeGroups)
    if (attrib__AttributeGroupDetail* below = pathTo(soap, child, holds, last)) {
      attrib__AttributeGroupDetail* g = shallow(soap, *top);
      g->attributeGroups.push_back(below);
      return g;
    }
  return nullptr;
}

// An unknown id is answered inside a normal reply, with the id repeated and the status telling the
// outcome, rather than as a SOAP fault.
attrib__AttributeGroupDetail* notFound(struct soap* soap, const std::string& id) {
  auto* g = soap_new_attrib__AttributeGroupDetail(soap);
  g->id = id;
  g->status = "Not found";
  return g;
}

} // namespace

int attrib__getAttributeGroup(struct soap* soap, attrib__UserDetail* user, std::string groupID, std::string,
                              std::string, bool recurse, attrib__AttributeGroupDetail*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  attrib__AttributeGroupDetail* group = findGroup(catalogueOf(soap).attributeTree, groupID);
  if (!group) {
    result = notFound(soap, groupID);
  } else if (recurse) {
    // The whole subtree is handed out as stored, not copied, so nothing here may change it after
    // this point.
    result = group;
  } else {
    // One level: the group's attributes and its sub-groups without their content.
    result = shallow(soap, *group);
    result->attributeDetails = group->attributeDetails;
    for (attrib__AttributeGroupDetail* child : group->attributeGroups)
      if (child)
        result->attributeGroups.push_back(shallow(soap, *child));
  }
  return SOAP_OK;
}

int attrib__getAttributeDetails(struct soap* soap, attrib__UserDetail* user, std::string, std::string,
                                attrib__StringArray* ids, attrib__AttributeList*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = soap_new_attrib__AttributeList(soap);
  // A missing id list counts as an empty one. The reply has one entry per asked id in the order
  // asked, and a repeated id is answered again.
  for (const std::string& id : ids ? ids->value : std::vector<std::string>{}) {
    attrib__AttributeDetail* found = findAttribute(catalogueOf(soap).attributeTree, id);
    if (!found) {
      found = soap_new_attrib__AttributeDetail(soap);
      found->id = id;
      found->status = "Not found";
    }
    result->attributeDetails.push_back(found);
  }
  return SOAP_OK;
}

int attrib__getTransformations(struct soap* soap, attrib__UserDetail* user, std::string, std::string,
                               std::string typeID, bool typeIsAttrib, attrib__TransformList*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = soap_new_attrib__TransformList(soap);
  result->status = "OK";
  for (const attrib__TransformationInfo* info : catalogueOf(soap).transformations->transforms) {
    if (!info)
      continue;
    // Without appliesTo a transformation applies to everything; without
    // typeIsAttr an appliesTo names an attribute.
    bool applies = info->appliesTo.empty();
    // One matching entry is enough. An entry for typeID "X" without typeIsAttr matches a request
    // for "X" with typeIsAttrib true, but not one with false.
    for (const attrib__TransformationAppliesTo* to : info->appliesTo)
      if (to && to->typeID == typeID && (to->typeIsAttr ? *to->typeIsAttr : true) == typeIsAttrib)
        applies = true;
    if (applies) {
      auto* t = soap_new_attrib__Transformation(soap);
      t->id = info->transID;
      t->name = info->transName;
      result->Transforms.push_back(t);
    }
  }
  return SOAP_OK;
}

int attrib__getRefAttributes(struct soap* soap, attrib__UserDetail* user, std::string, std::string,
                             std::string refTypeID, attrib__AttributeList*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  auto& known = catalogueOf(soap).referenceAttributes;
  auto it = known.find(refTypeID);
  // A reference type without an entry gives an empty list, with no status to tell it from a type
  // that has no attributes. find is used so that asking does not add a key to the catalogue.
  result = it != known.end() ? it->second : soap_new_attrib__AttributeList(soap);
  return SOAP_OK;
}

int attrib__getAllTransformations(struct soap* soap, attrib__UserDetail* user, std::string, std::string,
                                  attrib__AllTransformList*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = catalogueOf(soap).transformations;
  return SOAP_OK;
}

int attrib__getPathToAttribute(struct soap* soap, attrib__UserDetail* user, std::string, std::string,
                               std::string searchID, attrib__AttributeGroupDetail*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  // Set by the first lambda when it finds the attribute and read by the second, which runs only
  // after that hit.
  attrib__AttributeDetail* wanted = nullptr;
  result = pathTo(
      soap, catalogueOf(soap).attributeTree,
      [&](attrib__AttributeGroupDetail* g) {
        // The assignment doubles as the answer: a is known to be non-null here, so the comparison
        // yields true.
        for (attrib__AttributeDetail* a : g->attributeDetails)
          if (a && a->id == searchID)
            return (wanted = a) != nullptr;
        return false;
      },
      [&](attrib__AttributeGroupDetail*, attrib__AttributeGroupDetail* g) { g->attributeDetails.push_back(wanted); });
  if (!result)
    result = notFound(soap, searchID);
  return SOAP_OK;
}

int attrib__getPathToAttributeGroup(struct soap* soap, attrib__UserDetail* user, std::string, std::string,
                                    std::string searchID, attrib__AttributeGroupDetail*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  // The search is for the parent: `holds` looks for the id among a group's children, and the last
  // step adds that child as an outline. With T over A over B, asking for B stops at A and gives T,
  // A, B, where B comes without its attributes and sub-groups.
  result = pathTo(
      soap, catalogueOf(soap).attributeTree,
      [&](attrib__AttributeGroupDetail* g) {
        for (attrib__AttributeGroupDetail* child : g->attributeGroups)
          if (child && child->id == searchID)
            return true;
        return false;
      },
      [&](attrib__AttributeGroupDetail* stored, attrib__AttributeGroupDetail* g) {
        for (attrib__AttributeGroupDetail* child : stored->attributeGroups)
          if (child && child->id == searchID)
            g->attributeGroups.push_back(shallow(soap, *child));
      });
  if (!result)
    result = notFound(soap, searchID);
  return SOAP_OK;
}
