/*
 * Fetches user type icons and user type details from the object type service and turns the SOAP
 * replies into plain records. Both requests go through runConnectedSoapCall, with one lambda that
 * makes the call and fills a reply pointer and another that converts that reply. Icon lists are
 * not kept, while details go into a map keyed by user type ID that holds entries for one pair of
 * context and workspace at a time. The map and that pair are function-local statics, not members,
 * and a notification from dtpDBInterface empties the map.
 */
#include "dtpObjectTypeInterface.h"

#include <map>
#include <memory>

#include "ObjectTypeWSSoapBinding.h"
#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "WstringSoapArrayHolder.h"
#include "dtpDBInterface.h"
#include "dtpZOLTStringUtils.h"

namespace {

using Utils = dtpZOLTStringUtils;
using ObjtUser = UserDetailHolder<objt__UserDetail>;

// The lines the fault entries of the two operations are known by.
constexpr unsigned kFaultLineObjectTypeList = 143;
constexpr unsigned kFaultLineUserTypeDetail = 189;

// Both callers pass a fixed line, so their fault entries keep the same line number when code above
// them moves.
SoapCallSite site(const char* method, SoapCallLine where = SoapCallLine::current()) {
  return {__FILE__, method, method, L"", where};
}

dtpObjectTypeDetail toObjectTypeDetail(const objt__ObjectUserTypeIcon& icon) {
  dtpObjectTypeDetail detail(Utils::fromUTF8(icon.status), Utils::fromUTF8Ptr(icon.objectUserTypeID),
                             Utils::fromUTF8Ptr(icon.iconName));
  // Absent or empty icon data skips the decoding and leaves iconData as the constructor set it.
  if (icon.icon && !icon.icon->empty()) detail.iconData = base64Decode(*icon.icon);
  return detail;
}

// Used for the type itself and for its children, so a nil pointer gives an empty ID and name in
// both places.
std::pair<dtpUserTypeDetail::ID, std::wstring> toUserType(const objt__UserTypeInfo* info) {
  if (!info) return {};
  return {dtpUserTypeDetail::ID(Utils::fromUTF8Ptr(info->userTypeID)), Utils::fromUTF8(info->name)};
}

dtpUserTypeDetail toUserTypeDetail(const objt__UserTypeDetail& reply) {
  dtpUserTypeDetail detail;
  detail.status = Utils::fromUTF8(reply.status);
  std::tie(detail.userTypeID, detail.name) = toUserType(reply.info);
  // A nil child keeps its place as an empty pair.
  detail.children.reserve(reply.children.size());
  for (const objt__UserTypeInfo* child : reply.children) detail.children.push_back(toUserType(child));
  detail.validAttributes.reserve(reply.validAttr.size());
  // Empty names are dropped, unlike nil children: "a", "", "b" gives two attributes, so positions
  // can differ from the reply.
  for (const std::string& attribute : reply.validAttr)
    if (!attribute.empty()) detail.validAttributes.emplace_back(Utils::fromUTF8(attribute));
  return detail;
}

}  // namespace

std::unique_ptr<dtpObjectTypeInterface>& dtpObjectTypeInterface::instanceSlot() {
  static std::unique_ptr<dtpObjectTypeInterface> instance;
  return instance;
}

// The instance is created and attached to the connection subject on the first call. With a
// connection already usable, update is called by hand, because the notification for that
// connection may have gone out before the attach.
dtpObjectTypeInterface& dtpObjectTypeInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpObjectTypeInterface());
    dtpDBInterface& connection = dtpDBInterface::getInstance();
    slot->attach(&connection);
    if (connection.getConnection().isUsable()) slot->update(&connection);
  }
  return *slot;
}

dtpObjectTypeInterface::dtpObjectTypeInterface() = default;
dtpObjectTypeInterface::~dtpObjectTypeInterface() = default;

// Other subjects are ignored. The remembered context and workspace stay, which does no harm
// because an empty cache has nothing to match.
void dtpObjectTypeInterface::update(Subject* subject) {
  if (subject == &dtpDBInterface::getInstance()) userTypeCache().clear();
}

std::map<dtpUserTypeDetail::ID, dtpUserTypeDetail>& dtpObjectTypeInterface::userTypeCache() {
  static std::map<dtpUserTypeDetail::ID, dtpUserTypeDetail> cache;
  return cache;
}

dtpContextID& dtpObjectTypeInterface::lastContextID() {
  static dtpContextID context;
  return context;
}

dtpWorkspaceID& dtpObjectTypeInterface::lastWorkspaceID() {
  static dtpWorkspaceID workspace;
  return workspace;
}

std::vector<dtpObjectTypeDetail> dtpObjectTypeInterface::getObjectTypeList(
    const std::vector<std::wstring>& userTypeIDs, bool getStandardIcons) {
  std::vector<dtpObjectTypeDetail> result;
  WstringSoapArrayHolder ids(userTypeIDs);
  objt__StringList idList;
  // The array comes from ids, so ids has to stay alive until the call has returned.
  idList.value = ids.getSoapArray();
  objt__ObjectUserTypeIconArray* reply = nullptr;
  runConnectedSoapCall<ObjectTypeWSSoapBinding, ObjtUser>(
      site("getObjectTypeList", SoapCallLine::current(kFaultLineObjectTypeList)),
      [&](ObjectTypeWSSoapBinding& binding, objt__UserDetail* user) {
        return binding.getObjectUserTypeIcon(user, &idList, getStandardIcons, reply);
      },
      [&] {
        if (!reply) return;
        result.reserve(reply->value.size());
        // A nil icon names no user type: it is left out.
        for (const objt__ObjectUserTypeIcon* icon : reply->value)
          if (icon) result.push_back(toObjectTypeDetail(*icon));
      });
  return result;
}

dtpUserTypeDetail dtpObjectTypeInterface::getUserTypeDetail(const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace,
                                                            const dtpUserTypeDetail::ID& userTypeID) {
  // The key is the user type ID alone, so entries of another context or workspace must go before
  // the lookup. Asking for T1 and then T2 in C1/W1 keeps both; asking for T1 in C2/W1 then clears
  // both and calls the server again.
  if (context.compare(lastContextID()) != 0 || workspace.compare(lastWorkspaceID()) != 0) userTypeCache().clear();
  lastContextID().setID(context.getID());
  lastWorkspaceID().setID(workspace.getID());
  auto cached = userTypeCache().find(userTypeID);
  // A hit returns a copy, so a caller may change it without touching the cache.
  if (cached != userTypeCache().end()) return cached->second;

  dtpUserTypeDetail result;
  objt__UserTypeDetail* reply = nullptr;
  runConnectedSoapCall<ObjectTypeWSSoapBinding, ObjtUser>(
      site("getUserTypeDetail", SoapCallLine::current(kFaultLineUserTypeDetail)),
      [&](ObjectTypeWSSoapBinding& binding, objt__UserDetail* user) {
        return binding.getUserTypeDetail(user, Utils::toUTF8(context.getID()), Utils::toUTF8(workspace.getID()),
                                         Utils::toUTF8(userTypeID.getID()), reply);
      },
      [&] {
        if (!reply) return;
        result = toUserTypeDetail(*reply);
        // Under the ID asked for, whatever ID the reply names.
        userTypeCache()[userTypeID] = result;
      });
  return result;
}
