#include "inZOLTAssetUtilsUI.h"

#include "dtpFreshFile.h"
#include "dtpZOLTStringUtils.h"

namespace inZOLTAssetUtils {

std::wstring writeBytesToFile(const IDFile& file, const std::vector<std::uint8_t>& bytes) {
  if (FILE* out = openFreshFile(file.path())) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return dtpZOLTStringUtils::fromUTF8(FileUtils::SysFileToPMString(file).GetUTF8String());
}

}  // namespace inZOLTAssetUtils
