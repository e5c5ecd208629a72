#include "inZOLTAssetUtilsUI.h"

#include "HostRegistry.h"
#include "IinZOLTLogicCmd.h"
#include "InterfacePtr.h"
#include "dtpFreshFile.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTAssetUtilsFiles.h"

namespace inZOLTAssetUtils {

// The UI writes the assets it shows with its own asset utilities; only the
// asset location is the logic plug-in's.
std::wstring detail::assetLocation() {
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) {
    dtpSoftwareAssert(DTP_SRC, "logicCmd");
    return std::wstring();
  }
  return logic->getAssetLocation();
}

std::wstring writeBytesToFile(const IDFile& file, const std::vector<std::uint8_t>& bytes) {
  if (FILE* out = openFreshFile(file.path())) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return dtpZOLTStringUtils::fromUTF8(FileUtils::SysFileToPMString(file).GetUTF8String());
}

}  // namespace inZOLTAssetUtils
