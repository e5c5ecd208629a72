// The facade's icon cache: the icons built into the plug-in, and the icons of
// the server's object user types, asked for once per type.
//
// Emptied by every login and reload of the connection, and by the host's command
// for changing the user-interface preferences, so that icons are built anew.

#include <cstdint>
#include <vector>

#include "dtpLogFunctions.h"
#include "dtpObjectTypeDetail.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTStringUtils.h"
#include "dtpBuiltInIcons.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

// Each built-in image as a byte vector of its own, kept until unload.
const std::vector<std::vector<std::uint8_t>>& builtInIconBytes() {
  static const std::vector<std::vector<std::uint8_t>> copies = [] {
    std::vector<std::vector<std::uint8_t>> bytes;
    bytes.reserve(dtpBuiltInIconCount);
    for (std::size_t i = 0; i < dtpBuiltInIconCount; ++i)
      bytes.emplace_back(dtpBuiltInIcons[i].bytes, dtpBuiltInIcons[i].bytes + dtpBuiltInIcons[i].size);
    return bytes;
  }();
  return copies;
}

}  // namespace

dtpUIDBFacade::UIData* dtpUIDBFacade::getUIData(const std::wstring& name, const UIDataFactory& factory) {
  if (uiDataNames.empty()) {
    const std::size_t first = uiData.size();
    const auto& bytes = builtInIconBytes();
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      uiDataNames[dtpBuiltInIcons[k].name] = first + k;
      uiData.push_back(factory.create(bytes[k]));
    }
  }
  if (auto found = uiDataNames.find(name); found != uiDataNames.end()) return uiData[found->second];
  if (!indtpUIDBInterface::isConnected()) return nullptr;

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpUIDBFacade", "dtpUIDBFacade::getUIData getting icon data for %s\n",
                        dtpZOLTStringUtils::toUTF8(name).c_str());
  for (const dtpObjectTypeDetail& type : indtpUIDBInterface::getObjectTypeDetail({name}, false)) {
    // A type the server does not know comes back with a failure status and
    // no icon: nothing is cached for it, so it is asked for again later.
    if (type.userTypeID.empty() || type.status != L"OK") continue;
    if (!type.iconName.empty()) {
      auto standard = uiDataNames.find(type.iconName);
      if (standard != uiDataNames.end()) {
        uiDataNames[type.userTypeID] = standard->second;
      } else {
        dtpLogErrorAlert(DTP_SRC, "Couldn't find standard icon %ls for user type %ls", type.iconName.c_str(),
                         type.userTypeID.c_str());
        uiDataNames[type.userTypeID] = 0;
      }
    } else {
      uiDataNames[type.userTypeID] = uiData.size();
      uiData.push_back(factory.create(type.iconData));
    }
  }
  auto found = uiDataNames.find(name);
  return found != uiDataNames.end() ? uiData[found->second] : nullptr;
}

void dtpUIDBFacade::clearUIData() {
  for (auto it = uiData.rbegin(); it != uiData.rend(); ++it) delete *it;
  uiData.clear();
  uiDataNames.clear();
}
