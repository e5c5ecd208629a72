/*
 * Asks the table type service for the entries below a parent and converts them into records. The
 * request goes through runConnectedSoapCall, where one lambda makes the call and the other reads
 * the reply into the result. The singleton has no state, so calls do not influence each other.
 */
#include "dtpTableTypeInterface.h"

#include "SoapServiceCall.h"
#include "TableTypeWSSoapBinding.h"
#include "UserDetailHolder.h"
#include "dtpZOLTStringUtils.h"

namespace {
// The line the operation's fault entries are known by.
constexpr unsigned kFaultLine = 54;
}  // namespace

// The function-local static is built on the first call, and C++ guarantees that this happens once
// even with several threads.
dtpTableTypeInterface& dtpTableTypeInterface::getInstance() {
  static dtpTableTypeInterface instance;
  return instance;
}

std::vector<dtpTableTypeDetail> dtpTableTypeInterface::getTableTypeList(const dtpContextID& context,
                                                                        const dtpWorkspaceID& workspace,
                                                                        const std::wstring& parentID) {
  using Utils = dtpZOLTStringUtils;
  // Stays empty when no reply arrives. An empty reply looks the same to the caller, because the
  // status travels on the records and there are none to carry it.
  std::vector<dtpTableTypeDetail> result;
  tableType__TableTypeDetailArray* reply = nullptr;
  runConnectedSoapCall<TableTypeWSSoapBinding, UserDetailHolder<tableType__UserDetail>>(
      {__FILE__, "getTableTypeList", "getTableTypeList", L"", SoapCallLine::current(kFaultLine)},
      [&](TableTypeWSSoapBinding& binding, tableType__UserDetail* user) {
        return binding.getList(user, Utils::toUTF8(parentID), Utils::toUTF8(context.getID()),
                               Utils::toUTF8(workspace.getID()), reply);
      },
      [&] {
        if (!reply) return;
        const std::wstring status = Utils::fromUTF8(reply->status);
        result.reserve(reply->value.size());
        for (const tableType__TableTypeDetail* entry : reply->value) {
          // Nil entries are skipped: a reply of three entries with one nil gives two records, both
          // with the status read above.
          if (!entry) continue;
          result.emplace_back(status, dtpAttribID(Utils::fromUTF8(entry->id)), Utils::fromUTF8(entry->name),
                              entry->isGroup);
        }
      });
  return result;
}
