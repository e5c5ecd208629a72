// The local files of server assets, built into both plug-ins: the UI writes
// the assets it shows itself.
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "dtpAssetDetail.h"
#include "dtpContextID.h"
#include "dtpFreshFile.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpWorkspaceID.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTAssetUtilsFiles.h"
#include "inZOLTHostGlue.h"

namespace inZOLTAssetUtils {

namespace detail {

std::wstring pathOf(const IDFile& file) { return fromPMString(FileUtils::SysFileToPMString(file)); }
IDFile fileOf(const std::wstring& path) { return FileUtils::PMStringToSysFile(toPMString(path)); }

// The host reads ":" as a separator as well as "/", so a ".." level in either
// form would put a server's name outside the folder it is written into.
bool leavesFolder(const std::wstring& name) {
  for (std::size_t start = 0;;) {
    const std::size_t end = name.find_first_of(L"/:", start);
    if (name.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"..") == 0) return true;
    if (end == std::wstring::npos) return false;
    start = end + 1;
  }
}

}  // namespace detail

using detail::fileOf;
using detail::leavesFolder;
using detail::pathOf;

namespace {

const char* const kCategory = "inZOLTAssetUtils";
constexpr std::size_t kChunk = 0x7FFFFFFF;

// The record holds the full year and the month 1 to 12, as the server writes them.
std::time_t hostTime(const std::tm& date) {
  std::tm local = date;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace

std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpAssetDetail& asset, bool lowResolution) {
  if (!asset.relativePath.empty()) {
    std::wstring relative = asset.relativePath;
    if (leavesFolder(relative) || leavesFolder(asset.name)) return std::wstring();
    std::wstring path = detail::assetLocation();
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "asset location (%ls)\n", path.c_str());
    for (wchar_t& c : relative)
      if (c == L'/') c = L':';
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "path 1 (%ls)\n", path.c_str());
    path += L":" + relative;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "path 2 (%ls)\n", path.c_str());
    path += L":" + asset.name;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "path 3 (%ls)\n", path.c_str());
    return path;
  }

  std::wstring name = asset.name;
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && !asset.assetRef.objectID.empty() && !asset.assetRef.objectTypeID.empty())
    name.insert(dot, L"[" + asset.assetRef.objectID + L"]");
  if (leavesFolder(name) || leavesFolder(context.getID()) || leavesFolder(workspace.getID())) return std::wstring();

  std::wstring folder = getProcessSubFolder(kTmpFolder);
  if (lowResolution) appendPathComponent(folder, L"LowRes");
  for (const std::wstring& level : {context.getID(), workspace.getID()})
    if (!level.empty()) appendPathComponent(folder, level);
  ensureFolderExists(folder);
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(name));
  return writeData(file, asset);
}

std::wstring writeData(const IDFile& file, const dtpAssetDetail& record) {
  const std::wstring path = pathOf(file);
  const std::time_t edited = hostTime(record.editDate);
  // A link, or a file sharing its content with another name, is never taken for the unchanged file.
  struct stat st;
  if (::lstat(file.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_mtime == edited &&
      static_cast<std::uint64_t>(st.st_size) == record.content.size())
    return path;

  // A fresh file: a link at the name was written through into its target.
  FILE* out = openFreshFile(file.path());
  if (!out) return path;
  // Unbuffered, so that a chunk's count is what reached the file.
  std::setvbuf(out, nullptr, _IONBF, 0);
  for (std::size_t at = 0; at < record.content.size(); at += kChunk) {
    std::size_t requested = std::min(kChunk, record.content.size() - at);
    std::size_t written = std::fwrite(record.content.data() + at, 1, requested, out);
    if (written != requested)
      dtpLogMessage(DTP_SRC, kLogError,
                    "writeData writing to %ls requested to write %d bytes but actually wrote %d bytes", path.c_str(),
                    static_cast<int>(requested), static_cast<int>(written));
  }
  std::fclose(out);
  struct timeval times[2] = {{edited, 0}, {edited, 0}};
  ::utimes(file.path().c_str(), times);
  return path;
}

}  // namespace inZOLTAssetUtils
