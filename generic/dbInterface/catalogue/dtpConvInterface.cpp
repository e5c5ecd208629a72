/*
 * Keeps the server's conversion table in memory and answers lookups by name from it. A change of
 * the database interface only empties the table and sets needsReload; the next reader fetches it
 * through loadCache.
 */
#include "dtpConvInterface.h"

#include <memory>

#include "ConversionWSSoapBinding.h"
#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {

std::unique_ptr<dtpConvInterface>& instanceSlot() {
  static std::unique_ptr<dtpConvInterface> instance;
  return instance;
}

const char kRequestFormat[] = "InDesign";

}  // namespace

dtpConvInterface& dtpConvInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpConvInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

void dtpConvInterface::resetForTesting() { instanceSlot().reset(); }

dtpConvInterface::dtpConvInterface() = default;
dtpConvInterface::~dtpConvInterface() = default;

// Does not read anything itself. References to entries of the list end here, while the entry held
// in currentDetail is left for getConvDetail to reset.
void dtpConvInterface::update(Subject* subject) {
  if (subject != &dtpDBInterface::getInstance()) return;
  needsReload = true;
  convDetails.clear();
}

void dtpConvInterface::loadCache() {
  if (!needsReload) return;
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  // Returns with needsReload still set, so the next reader tries again once the connection is
  // usable.
  if (!connection.isUsable()) return;

  conv__ConvDetailArray* reply = nullptr;
  // The entries are written while the reply is read, under this function's name.
  const char* function = __func__;
  runSoapCall<ConversionWSSoapBinding, UserDetailHolder<conv__UserDetail>>(
      connection, {__FILE__, __func__, "loadCache", L""},
      [&](ConversionWSSoapBinding& binding, conv__UserDetail* user) {
        return binding.getConvDetail(user, std::string(kRequestFormat), reply);
      },
      [&] {
        if (!reply) return;
        convDetails.reserve(convDetails.size() + reply->value.size());
        for (const conv__ConvDetail* entry : reply->value) {
          if (!entry) continue;
          dtpConvDetail detail(dtpDBInterface::getStatusOK(), entry->pubID, entry->convNo,
                               dtpZOLTStringUtils::fromUTF8(entry->name),
                               dtpZOLTStringUtils::fromUTF8Ptr(entry->convStart),
                               dtpZOLTStringUtils::fromUTF8Ptr(entry->convStop),
                               entry->wrapInTags ? *entry->wrapInTags : false);
          dtpLogMessage(__FILE__, __LINE__, function, kLogInfo, "dtpConvDetail: %ls, %d, %d, %ls, %ls, %ls, %ls",
                        detail.status.c_str(), detail.pubID, static_cast<int>(detail.convNo),
                        detail.name.c_str(), detail.convStart.c_str(), detail.convStop.c_str(),
                        detail.wrapInTags ? L"true" : L"false");
          convDetails.push_back(std::move(detail));
        }
      });
  needsReload = false;
}

const std::vector<dtpConvDetail>& dtpConvInterface::getConvDetailList() {
  loadCache();
  return convDetails;
}

// Returns a reference to currentDetail, which a later call can overwrite. After "lt" was found,
// asking for an unknown name still returns the "lt" entry.
const dtpConvDetail& dtpConvInterface::getConvDetail(const std::wstring& name) {
  // The flag is tested here because loadCache may clear it; the remembered entry belongs to the
  // table before the reload and is reset.
  if (needsReload) {
    loadCache();
    currentDetail = dtpConvDetail();
  }
  if (currentDetail.name == name) return currentDetail;
  for (const auto& entry : convDetails) {
    if (entry.name == name) {
      currentDetail = entry;
      break;
    }
  }
  return currentDetail;
}

void dtpConvInterface::checkConvTableSettings() {
  loadCache();
  for (const auto& entry : convDetails) {
    // The first "lt" entry decides, later ones are not looked at. The literal is a backslash
    // followed by "<", so a start text of "<" alone leads to the alert.
    if (entry.name != L"lt") continue;
    if (entry.convStart.find(L"\\<") != std::wstring::npos) return;
    break;
  }
  dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTltTagMappingNotSetStringKey", false);
}
