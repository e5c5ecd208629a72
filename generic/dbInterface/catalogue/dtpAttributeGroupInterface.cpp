/*
 * Asks the attribute group service for names, groups, paths and transformations and turns the
 * replies into the program's own records. The request methods share one pattern: a first lambda
 * sends the request, a second converts the reply, and the result stays empty if the second does
 * not run. Names and transformation assignments are kept in file-level tables, which update
 * empties when the database interface reports a change; the other answers are asked for anew on
 * each call. Name lookups go through the name table, then the pseudo-attributes, then the server,
 * and fall back to the ID text.
 */
#include "dtpAttributeGroupInterface.h"

#include <map>
#include <memory>
#include <utility>

#include "AttributeGroupWSSoapBinding.h"
#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "dtpAttribIDSoapArrayHolder.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpReferenceTypeInterface.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"
#include "indtpZOLTUtils.h"

namespace {

using Utils = dtpZOLTStringUtils;
using AttribUser = UserDetailHolder<attrib__UserDetail>;

// Key of the name table. The same attribute can have a different name in another context or
// workspace, so all three take part in the order.
struct AttributeNameKey {
  dtpContextID context;
  dtpWorkspaceID workspace;
  dtpAttribID attribute;

  // A non-zero comparison decides at once; only equal contexts go on to the workspace, and only
  // equal workspaces to the attribute. The map needs this strict order: two keys of which neither
  // is less count as the same entry.
  bool operator<(const AttributeNameKey& other) const {
    if (const int byContext = dtpDB_ID::compareText(context.getID(), other.context.getID())) return byContext < 0;
    if (const int byWorkspace = dtpDB_ID::compareText(workspace.getID(), other.workspace.getID()))
      return byWorkspace < 0;
    return attribute.compare(other.attribute) < 0;
  }
};

// Key of the transformation table: a type ID and whether that ID is meant as an attribute. The
// same ID with the flag false and true gives two separate entries, false sorting first.
struct TransformationKey {
  std::wstring typeID;
  bool typeIsAttr = false;

  bool operator<(const TransformationKey& other) const {
    if (const int byType = dtpDB_ID::compareText(typeID, other.typeID)) return byType < 0;
    return typeIsAttr < other.typeIsAttr;
  }
};

// The transformations that apply to everything.
const TransformationKey kGlobalKey{};

// Filled by getAttributeName and cacheAttributeNames, emptied by update. getAttributeName hands
// out references into it; inserting into a std::map leaves them valid, while clearing it or
// assigning to the same entry affects what they refer to.
std::map<AttributeNameKey, std::wstring> attributeNames;
// Maps a type to the IDs of the transformations allowed for it. A wholly empty map means "not
// loaded yet" to isTransformValid, so even a lookup that enters an empty set changes that state.
std::map<TransformationKey, std::set<std::wstring>> transformationCache;

// Pairs an attribute ID with the key of its display name; update translates the key.
struct PseudoAttribute {
  const wchar_t* id;
  const char* key;
};
const PseudoAttribute kPseudoAttributes[] = {
    {L"vemra.pseudoObjectID", "0xa7a00kinZOLTObjIDPseudoAttrKey"},
    {L"vemra.pseudoObjectName", "0xa7a00kinZOLTObjNamePseudoAttrKey"},
    {L"vemra.pseudoKeyletter", "0xa7a00kZOLTKeyletterPseudoAttrKey"},
    {L"vemra.pseudoExportData", "0xa7a00kZOLTExportDataPseudoAttrKey"},
};

// Group trees deeper than this are refused whole: the conversion and every
// later walk over the record recurse once per level.
constexpr int kMaxGroupNesting = 256;

SoapCallSite site(const char* method, SoapCallLine where = SoapCallLine::current()) {
  return {__FILE__, method, method, L"", where};
}

// Converts in the server's order. Because nil entries are dropped, positions in the result need
// not match those in the reply.
std::vector<dtpAttributeDetail> toAttributeList(const std::vector<attrib__AttributeDetail*>& entries) {
  std::vector<dtpAttributeDetail> list;
  list.reserve(entries.size());
  // A nil entry names no attribute: it is left out.
  for (const attrib__AttributeDetail* entry : entries)
    if (entry) list.emplace_back(dtpAttribID(Utils::fromUTF8(entry->id)), Utils::fromUTF8(entry->name));
  return list;
}

// False when the tree is nested deeper than allowed.
bool toGroupDetail(const attrib__AttributeGroupDetail* entry, dtpAttributeGroupDetail& group, int depth) {
  if (!entry) return true;
  // The root has depth 0, so depths 0 to 255 are accepted, which makes 256 levels; an entry at
  // depth 256 stops the conversion. A nil entry at that depth is still accepted, as it was
  // answered above.
  if (depth >= kMaxGroupNesting) return false;
  group.status = Utils::fromUTF8(entry->status);
  group.groupID = dtpAttribID(Utils::fromUTF8(entry->id));
  group.name = Utils::fromUTF8(entry->name);
  // Sized before the loop so that each child is filled in place at its own index. A nil child
  // counts as converted and stays in the list as an empty group, unlike a nil attribute, which is
  // left out.
  group.groups.resize(entry->attributeGroups.size());
  for (std::size_t i = 0; i < entry->attributeGroups.size(); ++i)
    if (!toGroupDetail(entry->attributeGroups[i], group.groups[i], depth + 1)) return false;
  group.attributes = toAttributeList(entry->attributeDetails);
  return true;
}

// Starts the recursion at depth 0. A refusal can leave the group partly filled, so that object is
// dropped and a new empty one returned; callers see either the whole tree or nothing.
dtpAttributeGroupDetail toGroupDetail(const attrib__AttributeGroupDetail* entry) {
  dtpAttributeGroupDetail group;
  if (toGroupDetail(entry, group, 0)) return group;
  dtpLogErrorAlert(DTP_SRC, "Server reply refused: attribute groups nested deeper than %d levels", kMaxGroupNesting);
  return dtpAttributeGroupDetail();
}

bool contains(const std::set<std::wstring>& ids, const std::wstring& id) { return ids.count(id) != 0; }

// Answers the cached set of the key; an absent key is entered empty, so that
// a miss is not asked again.
const std::set<std::wstring>& transformationsOf(const TransformationKey& key) { return transformationCache[key]; }

// Adds the reply to the table by type rather than by transformation. A transformation T that
// applies to types A and B ends up in the sets of both; the sets absorb duplicates.
void loadTransformations(const attrib__AllTransformList& reply) {
  for (const attrib__TransformationInfo* info : reply.transforms) {
    if (!info) continue;
    const std::wstring id = Utils::fromUTF8(info->transID);
    // No list of types means no restriction, so the ID goes under the global key. A list that
    // holds only nil entries is not empty and therefore enters the ID nowhere.
    if (info->appliesTo.empty()) {
      transformationCache[kGlobalKey].insert(id);
      continue;
    }
    for (const attrib__TransformationAppliesTo* appliesTo : info->appliesTo) {
      if (!appliesTo) continue;
      // The flag is optional in the reply; when it is absent the type counts as an attribute.
      const bool typeIsAttr = appliesTo->typeIsAttr ? *appliesTo->typeIsAttr : true;
      transformationCache[{Utils::fromUTF8(appliesTo->typeID), typeIsAttr}].insert(id);
    }
  }
}

}  // namespace

// Creates the instance on first use and attaches it to the database interface. With a usable
// connection update is run at once by hand; otherwise the pseudo-attribute names wait for the
// first notification.
dtpAttributeGroupInterface& dtpAttributeGroupInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpAttributeGroupInterface());
    dtpDBInterface& connection = dtpDBInterface::getInstance();
    slot->attach(&connection);
    // The pseudo-attribute names are there from the start.
    if (connection.getConnection().isUsable()) slot->update(&connection);
  }
  return *slot;
}

// The function-local static is built on the first call, so it does not depend on the
// initialisation order of other source files.
std::unique_ptr<dtpAttributeGroupInterface>& dtpAttributeGroupInterface::instanceSlot() {
  static std::unique_ptr<dtpAttributeGroupInterface> instance;
  return instance;
}

// Never emptied: in server mode it keeps what an earlier update entered.
std::map<std::wstring, std::wstring>& dtpAttributeGroupInterface::pseudoAttributeNames() {
  static std::map<std::wstring, std::wstring> names;
  return names;
}

dtpAttributeGroupInterface::dtpAttributeGroupInterface() = default;
dtpAttributeGroupInterface::~dtpAttributeGroupInterface() = default;

// Reacts only to the database interface, recognised by its address. After the call, references
// obtained earlier from the name table are no longer valid, and the next transformation question
// loads its table again.
void dtpAttributeGroupInterface::update(Subject* subject) {
  if (subject != &dtpDBInterface::getInstance()) return;
  attributeNames.clear();
  // Assigning by key overwrites the earlier text, so the names follow the translation in force at
  // the time of the update.
  if (!indtpZOLTUtils::isServerMode())
    for (const PseudoAttribute& pseudo : kPseudoAttributes) pseudoAttributeNames()[pseudo.id] = translateString(pseudo.key);
  transformationCache.clear();
}

std::vector<dtpAttributeDetail> dtpAttributeGroupInterface::getAttributeList(const dtpContextID& context,
                                                                             const dtpWorkspaceID& workspace,
                                                                             const std::set<dtpAttribID>& attributes) {
  std::vector<dtpAttributeDetail> result;
  // The holder and the array are locals of the whole method because the request lambda passes the
  // address of the array to the binding.
  dtpAttribIDSoapArrayHolder ids(attributes);
  attrib__StringArray idArray;
  idArray.value = ids.getSoapArray();
  attrib__AttributeList* reply = nullptr;
  runConnectedSoapCall<AttributeGroupWSSoapBinding, AttribUser>(
      site("getAttributeList"),
      [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        return binding.getAttributeDetails(user, Utils::toUTF8(context.getID()), Utils::toUTF8(workspace.getID()),
                                           &idArray, reply);
      },
      [&] {
        if (reply) result = toAttributeList(reply->attributeDetails);
      });
  return result;
}

// Answers from the name table, then from the pseudo-attributes, and asks the server last. The cost
// of a miss is one request per attribute; callers with many attributes can fill the table first
// through cacheAttributeNames.
const std::wstring& dtpAttributeGroupInterface::getAttributeName(const dtpContextID& context,
                                                                 const dtpWorkspaceID& workspace,
                                                                 const dtpAttribID& attribute) {
  AttributeNameKey key{context, workspace, attribute};
  auto cached = attributeNames.find(key);
  if (cached != attributeNames.end()) return cached->second;
  auto pseudo = pseudoAttributeNames().find(attribute.getID());
  if (pseudo != pseudoAttributeNames().end()) return pseudo->second;
  // The braces build a set holding just this attribute. An empty list, whatever its cause, leads
  // to the ID being cached as the name, so the server is not asked again for this key until update
  // clears the table.
  const std::vector<dtpAttributeDetail> list = getAttributeList(context, workspace, {attribute});
  // The first record's name, whatever its ID: the server was asked for this one.
  // A record the server did not find ("Not found") has no name; cached as
  // the name it would show every caller a blank, so the ID stands.
  std::wstring name = list.empty() || list.front().name.empty() ? attribute.getID() : list.front().name;
  // The reference must point to the map's own string, not to the local name, which is moved from
  // here and ends with the method.
  return attributeNames.emplace(std::move(key), std::move(name)).first->second;
}

// Narrows the request to attributes without a name, then fills the gaps in three steps: server
// names, reference type names, ID texts. With A cached and B, C, D asked for as well, the server
// may name B and a reference type C; D then gets its own ID as name.
void dtpAttributeGroupInterface::cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::set<dtpAttribID>& attributes) {
  std::set<dtpAttribID> missing;
  for (const dtpAttribID& attribute : attributes) {
    if (attributeNames.count({context, workspace, attribute}) || pseudoAttributeNames().count(attribute.getID()))
      continue;
    missing.insert(attribute);
  }
  // Leaves before the attribute request and before the reference types are fetched, so a repeated
  // call for known attributes costs only lookups.
  if (missing.empty()) return;
  for (const dtpAttributeDetail& detail : getAttributeList(context, workspace, missing)) {
    // Not found: no name to cache; the ID stands for it below.
    if (detail.name.empty()) continue;
    attributeNames[{context, workspace, detail.attribID}] = detail.name;
    missing.erase(detail.attribID);
  }
  // Asset reference types name attributes too.
  const std::vector<dtpAttributeDetail> referenceTypes =
      dtpReferenceTypeInterface::getInstance().getAssetReferenceTypeList(context);
  for (const dtpAttributeDetail& detail : referenceTypes) {
    // Runs after the server's names and assigns by key, so a reference type with the same ID
    // replaces the name entered above. Reference types nobody asked for are entered too.
    attributeNames[{context, workspace, detail.attribID}] = detail.name;
    missing.erase(detail.attribID);
  }
  // What is still missing gets its ID as name, which keeps later lookups from asking for it again.
  for (const dtpAttribID& attribute : missing) attributeNames[{context, workspace, attribute}] = attribute.getID();
}

// The recurse flag is only passed on; the conversion follows whatever depth the reply has. An
// empty record comes back when there is no reply or its tree is refused for its depth.
dtpAttributeGroupDetail dtpAttributeGroupInterface::getAttributeGroupDetail(const dtpDB_ID& groupID,
                                                                            const dtpContextID& context,
                                                                            const dtpWorkspaceID& workspace,
                                                                            bool recurse) {
  dtpAttributeGroupDetail result;
  attrib__AttributeGroupDetail* reply = nullptr;
  runConnectedSoapCall<AttributeGroupWSSoapBinding, AttribUser>(
      site("getAttributeGroupDetail"),
      [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        return binding.getAttributeGroup(user, Utils::toUTF8(groupID.getID()), Utils::toUTF8(context.getID()),
                                         Utils::toUTF8(workspace.getID()), recurse, reply);
      },
      [&] { result = toGroupDetail(reply); });
  return result;
}

// The flag selects which of two service operations searches for the ID. Both fill the same reply
// type, so one conversion serves them, with the same limit on nesting.
dtpAttributeGroupDetail dtpAttributeGroupInterface::getPath(const std::wstring& searchID, bool isGroup,
                                                            const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace) {
  dtpAttributeGroupDetail result;
  attrib__AttributeGroupDetail* reply = nullptr;
  runConnectedSoapCall<AttributeGroupWSSoapBinding, AttribUser>(
      site("getPath"),
      [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string contextText = Utils::toUTF8(context.getID());
        const std::string workspaceText = Utils::toUTF8(workspace.getID());
        const std::string searchText = Utils::toUTF8(searchID);
        return isGroup ? binding.getPathToAttributeGroup(user, contextText, workspaceText, searchText, reply)
                       : binding.getPathToAttribute(user, contextText, workspaceText, searchText, reply);
      },
      [&] { result = toGroupDetail(reply); });
  return result;
}

// Asks the server on each call and does not touch the transformation table, which isTransformValid
// fills from a different operation.
std::vector<dtpTransformation> dtpAttributeGroupInterface::getTransformations(const dtpContextID& context,
                                                                              const dtpWorkspaceID& workspace,
                                                                              const std::wstring& typeID,
                                                                              bool typeIsAttrib) {
  std::vector<dtpTransformation> result;
  // The type ID ends at its first NUL character, as a C string would.
  const std::wstring type = typeID.substr(0, typeID.find(L'\0'));
  attrib__TransformList* reply = nullptr;
  runConnectedSoapCall<AttributeGroupWSSoapBinding, AttribUser>(
      site("getTransformations"),
      [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        return binding.getTransformations(user, Utils::toUTF8(context.getID()), Utils::toUTF8(workspace.getID()),
                                          Utils::toUTF8(type), typeIsAttrib, reply);
      },
      [&] {
        // A reply with any status other than OK is treated like no reply: the list stays empty.
        if (!reply || Utils::fromUTF8(reply->status) != dtpDBInterface::getStatusOK()) return;
        result.reserve(reply->Transforms.size());
        for (const attrib__Transformation* entry : reply->Transforms) {
          // A nil entry becomes a default record here instead of being left out, so the result has
          // as many entries as the reply.
          if (!entry) {
            result.emplace_back();
            continue;
          }
          result.emplace_back(dtpDBInterface::getStatusOK(), Utils::fromUTF8(entry->id),
                              Utils::fromUTF8(entry->name));
        }
      });
  return result;
}

// Loads the assignments of all transformations on the first question that needs them and answers
// later ones from the table. An identifier without a transformation passes before the connection
// is looked at; with one, an unusable connection gives false even if the table is filled.
bool dtpAttributeGroupInterface::isTransformValid(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpAttribID& attribute) {
  const std::wstring& transformation = attribute.getTransformationID().getID();
  if (transformation.empty()) return true;
  if (!dtpDBInterface::getInstance().getConnection().isUsable()) return false;
  if (transformationCache.empty()) {
    // Tells a call that did not succeed from one that succeeded with nothing to enter. Both leave
    // the table empty, but only the first ends the method here.
    bool loaded = false;
    attrib__AllTransformList* reply = nullptr;
    runConnectedSoapCall<AttributeGroupWSSoapBinding, AttribUser>(
        site("isTransformValid"),
        [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
          return binding.getAllTransformations(user, Utils::toUTF8(context.getID()),
                                               Utils::toUTF8(workspace.getID()), reply);
        },
        [&] {
          loaded = true;
          if (reply) loadTransformations(*reply);
        });
    // The cache stays empty: the next question loads again.
    if (!loaded) return false;
  }
  // The lookup enters the global key if it is absent, so after a successful but empty reply the
  // table is no longer empty and is not loaded again before the next update.
  if (contains(transformationsOf(kGlobalKey), transformation)) return true;
  // A term property of 0 looks the ID up as an attribute, any other value as a non-attribute type:
  // the keys are {ID, true} and {ID, false}.
  return contains(transformationsOf({attribute.getID(), attribute.getTermProperty() == 0}), transformation);
}

// Returns the attributes the server lists for one reference type, without entering their names
// into the name table.
std::vector<dtpAttributeDetail> dtpAttributeGroupInterface::getReferenceAttributes(const dtpContextID& context,
                                                                                   const dtpWorkspaceID& workspace,
                                                                                   const dtpDB_ID& referenceTypeID) {
  std::vector<dtpAttributeDetail> result;
  attrib__AttributeList* reply = nullptr;
  runConnectedSoapCall<AttributeGroupWSSoapBinding, AttribUser>(
      site("getReferenceAttributes"),
      [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        return binding.getRefAttributes(user, Utils::toUTF8(context.getID()), Utils::toUTF8(workspace.getID()),
                                        Utils::toUTF8(referenceTypeID.getID()), reply);
      },
      [&] {
        if (reply) result = toAttributeList(reply->attributeDetails);
      });
  return result;
}
